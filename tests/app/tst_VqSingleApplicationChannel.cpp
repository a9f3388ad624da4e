// The single-instance channel in one process: roles, the block, frames, stale primaries, a primary's defences.
#include "support/VqLocalSockets.h"
#include "support/VqOpenFileLimit.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "app/SingleApplicationPrivate.h"
#include "app/VqInstanceBlock.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>
#include <vector>

#include <signal.h>

namespace {
using InstanceRole = SingleApplicationPrivate::Role;
using Channel = std::unique_ptr<SingleApplicationPrivate>;

// Upper bound for the waits, not a delay: the waits return as soon as their condition holds, so a
// long value costs time only when a test is failing.
constexpr int channelTimeoutMs = 30000;
// The whole answer to one accepted frame. exchange() compares everything it read with this single
// byte, so two acknowledgements arriving together would count as Reply::Other.
const QByteArray acknowledgement("\n");

// Starts from the real environment and replaces what must not depend on the account running the
// tests. The user name goes into the block name and into the block, so it is fixed here. The 50 ms
// limit keeps the row with a wrong checksum in deadPrimaryIsReplacedAtOnce() short.
SingleApplicationPrivate::Environment testEnvironment(const QString &runtimeDirectory)
{
    SingleApplicationPrivate::Environment environment = SingleApplicationPrivate::systemEnvironment();
    environment.runtimeDirectory = runtimeDirectory;
    environment.userName = QStringLiteral("tester");
    environment.inconsistentBlockTimeoutMs = 50;
    return environment;
}

// The channel has no role until startUp() is called. Several tests build one merely to learn
// blockName() or serverPath(), and nothing needs to be running for that.
Channel makeChannel(const SingleApplicationPrivate::Environment &environment,
                    SingleApplication::Options options = SingleApplication::UserScope)
{
    return std::make_unique<SingleApplicationPrivate>(options, QString(), environment);
}

// The block lies beside the socket and shares its name, so for a socket "X" it is "X.block". Tests
// that prepare a block by hand have to keep to this naming, or the channel will not find it.
QString blockPath(const SingleApplicationPrivate &channel)
{
    return channel.serverPath() + QStringLiteral(".block");
}

// Sockets are listed only with QDir::System and dot files only with QDir::Hidden, so without these
// flags a stray file could go unnoticed. The default order is by name, which
// filesLiveInTheRuntimeFolderOnly() needs when it compares with a fixed list.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Encodes into eight bytes and keeps the last ones, where the low-order part stands: bigEndian(44,
// 4) gives 00 00 00 2c. A value too large for the requested width loses its high bytes without
// notice.
QByteArray bigEndian(quint64 value, int bytes)
{
    QByteArray all(8, '\0');
    qToBigEndian(value, all.data());
    return all.right(bytes);
}

// A block as a primary leaves it when it ends without clean-up.
bool recordPrimary(const QString &path, qint64 pid)
{
    // An existing block is taken over as well as a new one; only a failed open ends the helper. No
    // server is started, so the record names a primary that nobody can reach unless the test also
    // sets up a listener at the socket path.
    VqInstanceBlock block(path);
    if (block.openLocked() == VqInstanceBlock::OpenResult::Failed)
        return false;
    block.reset();
    block.setPrimary(pid, "ghost");
    return true;
}

// Runs a sender on a thread of its own while the test's thread serves the primary.
class SenderThread final
{
public:
    // The thread runs from construction on, so everything the work refers to must exist already. A
    // second thread is needed because sendMessage() blocks until it is answered, and the primary
    // can answer only while the test's own thread turns its event loop.
    explicit SenderThread(std::function<void()> work)
        : m_thread(QThread::create(std::move(work)))
    {
        m_thread->start();
    }
    // Joins without a time limit. Locals declared before the SenderThread are destroyed after it,
    // so work that captured them by reference never outlives them, even when a failed check leaves
    // the test early. Work that still needs the primary at this point ends through its own
    // timeout, as no event loop runs here.
    ~SenderThread() { m_thread->wait(); }
    Q_DISABLE_COPY_MOVE(SenderThread)

    bool isFinished() const { return m_thread->isFinished(); }

private:
    std::unique_ptr<QThread> m_thread;
};

// Stands in for a primary: keeps every byte that senders write and
// acknowledges each whole frame, while the event loop runs.
class RecordingPrimary final
{
public:
    // One newConnection signal may stand for several waiting peers, so the queue is emptied each
    // time. The socket is the context of its own readyRead connection, which therefore ends with
    // the socket. A failed listen() is not reported here; tests ask isListening().
    explicit RecordingPrimary(const QString &path)
    {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(path);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { take(socket); });
        });
    }
    Q_DISABLE_COPY_MOVE(RecordingPrimary)

    bool isListening() const { return m_server.isListening(); }
    QByteArray received() const { return m_received; }

private:
    // Headers and bodies take turns on a connection, and a read may end in the middle of either.
    // Bytes that do not yet make up a frame stay in unread until more arrive.
    struct Connection
    {
        QByteArray unread;
        quint64 bodyLength = 0; // 0 while a header is awaited
    };

    void take(QLocalSocket *socket)
    {
        // One read can hold part of a frame or several frames. The raw bytes are recorded before
        // any splitting, so received() shows exactly what was sent even if it makes no sense as
        // frames.
        const QByteArray bytes = socket->readAll();
        m_received += bytes;
        Connection &connection = m_connections[socket];
        connection.unread += bytes;
        for (;;) {
            // With no body pending, the next frame is an 8-byte header. An opening of 55 bytes
            // thus passes as 8 bytes, which set bodyLength to 55, then as 55 bytes, which set it
            // back to 0, and each of the two steps earns one acknowledgement.
            const qsizetype frameLength = connection.bodyLength ? qsizetype(connection.bodyLength) : 8;
            if (connection.unread.size() < frameLength)
                return;
            // Must come before the removal below, as the length is read from the front of unread
            // while the header is still there.
            connection.bodyLength = connection.bodyLength ? 0 : qFromBigEndian<quint64>(connection.unread.constData());
            connection.unread.remove(0, frameLength);
            socket->write(acknowledgement);
        }
    }

    QLocalServer m_server;
    // Bytes of all connections end up in one sequence, in order of arrival. Comparing it with an
    // expected stream makes sense only while a single sender is connected.
    QByteArray m_received;
    QHash<QLocalSocket *, Connection> m_connections;
};

enum class Reply { Acknowledged, Closed, Other };

// Writes one frame as a raw peer and waits for the primary's answer.
Reply exchange(QLocalSocket &peer, const QByteArray &frame)
{
    // The primary under test lives on this same thread, so a blocking wait on the socket would
    // starve it. This loop drives both ends, and it stops at the first answer, at a disconnect or
    // at the time limit. An empty frame writes nothing and merely waits for what the primary does.
    QEventLoop loop;
    QObject::connect(&peer, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&peer, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(channelTimeoutMs, &loop, &QEventLoop::quit);
    peer.write(frame);
    loop.exec();
    // Looked at before the state of the socket, so an answer followed by a close is judged by its
    // bytes. Without bytes, a peer still connected means the time ran out, which gives
    // Reply::Other rather than Reply::Closed.
    if (peer.bytesAvailable() > 0)
        return peer.readAll() == acknowledgement ? Reply::Acknowledged : Reply::Other;
    return peer.state() == QLocalSocket::UnconnectedState ? Reply::Closed : Reply::Other;
}
} // namespace

// Lets Reply serve as a column type for QFETCH. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reply)

class tst_VqSingleApplicationChannel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void blockName_data();
    void blockName();
    void runtimeFolderIsNeverTheTemporaryFolder_data();
    void runtimeFolderIsNeverTheTemporaryFolder();
    void filesLiveInTheRuntimeFolderOnly();
    void firstStartIsPrimaryAndLaterStartsAreNumbered();
    void blockOnDiskFollowsThePrimary();
    void userNameIsCutTo127Bytes_data();
    void userNameIsCutTo127Bytes();
    void messagesAreAcknowledgedBeforeTheirReceiversRun();
    void receiverOutlivesItsSenderLeaving();
    void messagesWaitingForTheirReceiversAreBounded_data();
    void messagesWaitingForTheirReceiversAreBounded();
    void wireFormatSendsTheOpeningOncePerConnection();
    void unansweredMessageFails();
    void frames_data();
    void frames();
    void messageOfASenderThatLeftIsDelivered();
    void connectionOwingAFrameIsClosedAfterTheTimeout_data();
    void connectionOwingAFrameIsClosedAfterTheTimeout();
    void connectionBeyondTheLimitInProgressIsClosedAtOnce();
    void serverListensAgainAfterLosingItsSocket_data();
    void serverListensAgainAfterLosingItsSocket();
    void primaryThatLostItsRoleLeavesTheSuccessorsRecord();
    void announcingStarts_data();
    void announcingStarts();
    void deadPrimaryIsReplacedAtOnce_data();
    void deadPrimaryIsReplacedAtOnce();
    void unusableBlockFails_data();
    void unusableBlockFails();

private:
    // A secondary started on another thread sends message to the primary of
    // this test's runtime folder; true when it was delivered in time.
    bool secondarySends(const QByteArray &message);

    // A fresh folder for each data row, so no block, socket or start count carries over from one
    // row to the next.
    std::unique_ptr<QTemporaryDir> m_runtime;
    // Built anew by init(), so a test may change it freely. Changes have to be made before
    // makeChannel(), which hands the environment over at construction.
    SingleApplicationPrivate::Environment m_environment;
};

bool tst_VqSingleApplicationChannel::secondarySends(const QByteArray &message)
{
    bool delivered = false;
    // Reads m_environment from the other thread, which works because the test's thread only waits
    // meanwhile. In startUp(true, 1000), the first argument permits the secondary role.
    SenderThread sender([this, &delivered, message] {
        Channel secondary = makeChannel(m_environment);
        delivered = secondary->startUp(true, 1000) == InstanceRole::Secondary
            && secondary->sendMessage(message, channelTimeoutMs);
    });
    // qWaitFor() turns the event loop, and that is what lets the primary accept and acknowledge.
    // The && keeps delivered from being read before the thread has finished. True means
    // acknowledged; the receiver may still have to run, so callers wait for the signal separately.
    return QTest::qWaitFor([&sender] { return sender.isFinished(); }, channelTimeoutMs) && delivered;
}

void tst_VqSingleApplicationChannel::init()
{
    // Any warning a test has not announced with QTest::ignoreMessage() fails it, so tests without
    // such a call also prove that the channel stays silent. Qt Test drops this setting after each
    // test function, which is why it is made again here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Outside the temporary folder, so that tests can show nothing lands there.
    m_runtime = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/runtime-XXXXXX"));
    QVERIFY(m_runtime->isValid());
    m_environment = testEnvironment(m_runtime->path());
}

void tst_VqSingleApplicationChannel::cleanup()
{
    // Runs after the test function has returned, when its channels and sockets are already
    // destroyed, so the folder is removed with nothing of the test's still using it.
    m_runtime.reset();
}

void tst_VqSingleApplicationChannel::blockName_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("otherUser");
    QTest::addColumn<QString>("otherVersion");
    QTest::addColumn<QString>("identityText");
    QTest::addColumn<bool>("sameName");

    // Each row changes at most one input of the name against the base values "tester", "1.0.0" and
    // an empty identity text. The pairs with and without UserScope or IgnoreVersion show that the
    // option alone decides whether that input counts.
    const int userScope = SingleApplication::UserScope;
    const int ignoreVersion = SingleApplication::UserScope | SingleApplication::IgnoreVersion;
    QTest::newRow("same values") << userScope << "tester" << "1.0.0" << "" << true;
    QTest::newRow("other user, user scope") << userScope << "guest" << "1.0.0" << "" << false;
    QTest::newRow("other user, no user scope") << 0 << "guest" << "1.0.0" << "" << true;
    QTest::newRow("other version") << userScope << "tester" << "2.0.0" << "" << false;
    QTest::newRow("other version, version ignored") << ignoreVersion << "tester" << "2.0.0" << "" << true;
    QTest::newRow("identity text") << userScope << "tester" << "1.0.0" << "board" << false;
}

void tst_VqSingleApplicationChannel::blockName()
{
    QFETCH(int, options);
    QFETCH(QString, otherUser);
    QFETCH(QString, otherVersion);
    QFETCH(QString, identityText);
    QFETCH(bool, sameName);

    const SingleApplication::Options flags(options);
    // The application version is global to the process and goes into the block name. It is put
    // back before the first QCOMPARE, because a failing check returns at once and would leave the
    // changed version to the tests that follow.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    const QString name = makeChannel(m_environment, flags)->blockName();
    SingleApplicationPrivate::Environment other = m_environment;
    other.userName = otherUser;
    QCoreApplication::setApplicationVersion(otherVersion);
    const QString otherName = SingleApplicationPrivate(flags, identityText, other).blockName();
    QCoreApplication::setApplicationVersion(version);

    QCOMPARE(otherName == name, sameName);
    // 44 characters with one closing "=" are what base64 makes of 32 bytes: ten groups of three
    // give 40 characters, and the last two bytes give three characters and the padding. The name
    // is also a file name, so a "/" would point into another folder.
    for (const QString &blockName : {name, otherName}) {
        QCOMPARE(blockName.size(), 44);
        QVERIFY(blockName.endsWith(QLatin1Char('=')));
        QVERIFY(!blockName.contains(QLatin1Char('/')));
    }
}

void tst_VqSingleApplicationChannel::runtimeFolderIsNeverTheTemporaryFolder_data()
{
    QTest::addColumn<bool>("variableSet");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("othersMayEnter");
    QTest::addColumn<bool>("accepted");

    // A folder that is not accepted gives way to the private folder in the cache location.
    QTest::newRow("private folder") << true << true << false << true;
    // The folder's permissions count only when it exists, so othersMayEnter varies only in rows
    // that create it.
    QTest::newRow("folder others may enter") << true << true << true << false;
    QTest::newRow("missing folder") << true << false << false << false;
    QTest::newRow("variable not set") << false << false << false << false;
}

void tst_VqSingleApplicationChannel::runtimeFolderIsNeverTheTemporaryFolder()
{
    QFETCH(bool, variableSet);
    QFETCH(bool, folderExists);
    QFETCH(bool, othersMayEnter);
    QFETCH(bool, accepted);

    const QString path = m_runtime->filePath(QStringLiteral("user-runtime"));
    if (folderExists) {
        QVERIFY(QDir().mkdir(path));
        // With these bits the folder has mode 0755, without them 0700. They are set explicitly, as
        // the mode mkdir() gives depends on the umask of the process.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | (othersMayEnter ? others : QFileDevice::Permissions())));
    }
    // The variable belongs to the whole process. It is put back straight after the single call
    // that reads it and before the comparisons, since a failed one would return and leave later
    // tests with a changed runtime folder.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    if (variableSet)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    else
        qunsetenv("XDG_RUNTIME_DIR");
    const QStringList temporaryBefore = entriesOf(QDir::tempPath());

    const QString runtimeDirectory = SingleApplicationPrivate::systemEnvironment().runtimeDirectory;

    qputenv("XDG_RUNTIME_DIR", saved);
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Veltro-runtime");
    QCOMPARE(runtimeDirectory, accepted ? path : fallback);
    // In Qt's flags the owner's rights are 0x7000, the current user's 0x0700, the group's 0x0070
    // and those of others 0x0007. The mask leaves out the current user's digit, which only repeats
    // rights held anyway. Mode 0700 gives 0x7000 and passes; mode 0755 would give 0x7055 and fail.
    if (!accepted)
        QCOMPARE(QFileInfo(fallback).permissions() & QFileDevice::Permissions(0x7077),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); // owner only
    QCOMPARE(entriesOf(QDir::tempPath()), temporaryBefore);
}

void tst_VqSingleApplicationChannel::filesLiveInTheRuntimeFolderOnly()
{
    // Taken before the channel exists, so that files made by its construction, its start or the
    // exchange of a message would all show in the comparison at the end.
    const QStringList temporaryBefore = entriesOf(QDir::tempPath());
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    QVERIFY(secondarySends("hello"));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, channelTimeoutMs);

    const QString name = primary->blockName();
    // Exactly the socket and the block: a secondary that started, sent and left adds no file of
    // its own, and no separate lock file appears.
    QCOMPARE(entriesOf(m_runtime->path()), QStringList({name, name + QStringLiteral(".block")}));
    const QFileInfo block(blockPath(*primary));
    QCOMPARE(block.size(), qint64(VqInstanceBlock::sizeBytes));
    // The bits for the current user are masked out as they mirror the owner's. What is left must
    // be precisely read and write for the owner, so a single bit for group or others fails the
    // check.
    QCOMPARE(block.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(entriesOf(QDir::tempPath()), temporaryBefore);
}

void tst_VqSingleApplicationChannel::firstStartIsPrimaryAndLaterStartsAreNumbered()
{
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QVERIFY(primary->isPrimary());
    QCOMPARE(primary->instanceId(), 0u);
    QCOMPARE(primary->primaryPid(), QCoreApplication::applicationPid());
    QCOMPARE(primary->primaryUser(), QStringLiteral("tester"));
    // Sending is for secondaries; a primary gets false at once instead of connecting to its own
    // server, which could not answer while this thread is blocked.
    QVERIFY(!primary->sendMessage("to myself", channelTimeoutMs));

    std::vector<Channel> secondaries;
    // The secondaries are kept alive in the vector, so the numbers 1, 2 and 3 are given out while
    // their predecessors still exist.
    for (quint32 n = 1; n <= 3; ++n) {
        secondaries.push_back(makeChannel(m_environment));
        QCOMPARE(secondaries.back()->startUp(true, 1000), InstanceRole::Secondary);
        QVERIFY(!secondaries.back()->isPrimary());
        QCOMPARE(secondaries.back()->instanceId(), n);
    }
    QCOMPARE(secondaries.back()->primaryPid(), QCoreApplication::applicationPid());
    // The number comes from a count of starts, not of living instances. With all three secondaries
    // gone, the next start is still 4, so a number is not given twice under the same primary.
    secondaries.clear();
    Channel later = makeChannel(m_environment);
    QCOMPARE(later->startUp(true, 1000), InstanceRole::Secondary);
    QCOMPARE(later->instanceId(), 4u);
}

void tst_VqSingleApplicationChannel::blockOnDiskFollowsThePrimary()
{
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    const QString path = blockPath(*primary);
    // Each channel is a temporary and is gone by the end of its statement, yet it has raised the
    // stored count, which is why expectBlock() looks for 2.
    for (int n = 0; n < 2; ++n)
        QCOMPARE(makeChannel(m_environment)->startUp(true, 1000), InstanceRole::Secondary);

    // Pins the layout by offset: the primary flag at 0, the count of secondaries at 4, the process
    // id at 8, 128 bytes of user name from 16 and the checksum at 144, with numbers in
    // little-endian order. The checksum covers the 144 bytes before it. Processes share this file,
    // so moving a field breaks them for one another.
    const auto expectBlock = [&path](char flag, qint64 pid, const QByteArray &user) {
        const QByteArray block = VqTestFiles::readFile(path);
        QCOMPARE(block.size(), VqInstanceBlock::sizeBytes);
        QCOMPARE(block.at(0), flag);
        QCOMPARE(qFromLittleEndian<quint32>(block.constData() + 4), 2u);
        QCOMPARE(qFromLittleEndian<qint64>(block.constData() + 8), pid);
        // The rest of the field must be zero, not merely ended by one: "tester" is followed by 122
        // zero bytes.
        QCOMPARE(block.mid(16, 128), user + QByteArray(128 - user.size(), '\0'));
        QCOMPARE(qFromLittleEndian<quint16>(block.constData() + 144),
                 qChecksum(QByteArrayView(block).first(144), Qt::ChecksumIso3309));
    };
    expectBlock(1, QCoreApplication::applicationPid(), "tester");
    primary.reset();
    // An orderly end clears the flag, the name and the process id, which becomes -1, and renews
    // the checksum. The count of 2 stays. The start below therefore finds a consistent block
    // without a primary and takes the role without a warning, which init() would turn into a
    // failure.
    expectBlock(0, -1, QByteArray());

    QCOMPARE(makeChannel(m_environment)->startUp(true, 1000), InstanceRole::Primary);
}

void tst_VqSingleApplicationChannel::userNameIsCutTo127Bytes_data()
{
    QTest::addColumn<QByteArray>("userName");
    QTest::addColumn<QByteArray>("stored");

    // The cut is made by bytes, not characters. 100 two-byte characters make 200 bytes, and the
    // first 127 hold 63 whole characters and the first half of the 64th.
    const QByteArray twoByteCharacters = QStringLiteral("é").repeated(100).toUtf8();
    QTest::newRow("127 bytes") << QByteArray(127, 'a') << QByteArray(127, 'a');
    QTest::newRow("128 bytes") << QByteArray(128, 'a') << QByteArray(127, 'a');
    QTest::newRow("200 bytes of two-byte characters") << twoByteCharacters << twoByteCharacters.left(127);
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_VqSingleApplicationChannel::userNameIsCutTo127Bytes()
{
    QFETCH(QByteArray, userName);
    QFETCH(QByteArray, stored);

    VqInstanceBlock block(m_runtime->filePath(QStringLiteral("names.block")));
    QCOMPARE(block.openLocked(), VqInstanceBlock::OpenResult::Created);
    block.reset();
    // Fills the field first, so that remains of a longer name would show up behind a shorter one.
    // The empty row depends on this: its result must be empty although the field has just been
    // full.
    block.setPrimary(7, QByteArray(128, 'x'));
    block.setPrimary(7, userName);
    QCOMPARE(block.primaryUser(), stored);
    QVERIFY(block.isConsistent());
}

void tst_VqSingleApplicationChannel::messagesAreAcknowledgedBeforeTheirReceiversRun()
{
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QList<bool> results;
    SenderThread sender([&] {
        Channel secondary = makeChannel(m_environment);
        if (secondary->startUp(true, 1000) != InstanceRole::Secondary)
            return;
        for (const QByteArray &message : {QByteArray("hello"), QByteArray("again")})
            results << secondary->sendMessage(message, channelTimeoutMs);
    });
    QList<QPair<quint32, QByteArray>> messages;
    qsizetype receivedWhileTheFirstRan = -1;
    // Connecting after the sender has started loses nothing: the primary works on this thread, and
    // its event loop first runs in the QTRY below.
    connect(primary.get(), &SingleApplicationPrivate::receivedMessage, this,
            [&](quint32 instanceId, const QByteArray &message) {
                messages << qMakePair(instanceId, message);
                // Turns the event loop, as an import does, until both sends have returned.
                if (message == "hello") {
                    // This can succeed only if acknowledging does not wait for receivers.
                    // Otherwise the sender would wait for this function to return while this
                    // function waits for the sender, until the time limit.
                    QVERIFY(QTest::qWaitFor([&sender] { return sender.isFinished(); }, channelTimeoutMs));
                    // The second message has been accepted by now, but it must not be handed over
                    // inside the receiver of the first. So the list still holds one entry here,
                    // and the second follows after this function returns.
                    receivedWhileTheFirstRan = messages.size();
                }
            });

    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, channelTimeoutMs);

    QCOMPARE(results, QList<bool>({true, true}));
    const QList<QPair<quint32, QByteArray>> expected{{1u, "hello"}, {1u, "again"}};
    QCOMPARE(messages, expected);
    QCOMPARE(receivedWhileTheFirstRan, 1);
}

void tst_VqSingleApplicationChannel::receiverOutlivesItsSenderLeaving()
{
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    // Gives up soon, as a start stopped by the user does.
    constexpr int leavingSenderTimeoutMs = 2000;
    bool firstDelivered = false;
    // The secondary is destroyed as soon as its send returns, so its connection closes while the
    // primary is still inside the receiver of that message. Handing over a message must not depend
    // on the connection that brought it.
    SenderThread leaving([&] {
        Channel secondary = makeChannel(m_environment);
        firstDelivered = secondary->startUp(true, 1000) == InstanceRole::Secondary
            && secondary->sendMessage("first", leavingSenderTimeoutMs);
    });
    QByteArrayList messages;
    bool secondDelivered = false;
    connect(primary.get(), &SingleApplicationPrivate::receivedMessage, this,
            [&](quint32, const QByteArray &message) {
                messages << message;
                // Turns the event loop, as an import does, while the sender
                // leaves and its connection goes; then another start sends.
                if (message == "first") {
                    QVERIFY(QTest::qWaitFor([&leaving] { return leaving.isFinished(); }, channelTimeoutMs));
                    // A whole new start, connection and message are served from inside the first
                    // receiver. The send succeeds here, while the message itself reaches the
                    // receivers only after "first" is done, as the order of the list confirms.
                    secondDelivered = secondarySends("second");
                }
            });

    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, channelTimeoutMs);

    QVERIFY(firstDelivered);
    QVERIFY(secondDelivered);
    QCOMPARE(messages, QByteArrayList({"first", "second"}));
}

void tst_VqSingleApplicationChannel::messagesWaitingForTheirReceiversAreBounded_data()
{
    QTest::addColumn<int>("messageBytes");
    QTest::addColumn<int>("messageCount");
    QTest::addColumn<int>("acceptedCount");

    // Each flood row sends one message more than its bound admits. The bytes row works with the
    // integer quotient of the two limits, and it tests the byte bound only as long as that
    // quotient stays below the count bound. If the limits change, this relation must hold.
    const int largest = int(SingleApplicationPrivate::maxFrameLengthBytes);
    const int largestWithinBytes = int(SingleApplicationPrivate::maxWaitingBytes / largest);
    const int countBound = SingleApplicationPrivate::maxWaitingMessages;
    QTest::newRow("flood past the count bound is refused") << 16 << countBound + 1 << countBound;
    QTest::newRow("flood past the byte bound is refused") << largest << largestWithinBytes + 1 << largestWithinBytes;
    QTest::newRow("messages within the bounds all arrive in order") << 1024 << 10 << 10;
}

void tst_VqSingleApplicationChannel::messagesWaitingForTheirReceiversAreBounded()
{
    QFETCH(int, messageBytes);
    QFETCH(int, messageCount);
    QFETCH(int, acceptedCount);

    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QByteArrayList flood;
    // The leading number makes each message distinct, so a lost or swapped one shows. Padding
    // brings them to the exact size: with 16 bytes, message 3 is "3" and fifteen dots.
    for (int n = 0; n < messageCount; ++n)
        flood << QByteArray::number(n).leftJustified(messageBytes, '.');
    // Holds the flood back until "first" is being received. Sent earlier, some messages could be
    // taken by the receivers in between, and the number that fits would no longer be fixed.
    QSemaphore firstIsBeingReceived;
    QList<bool> results;
    SenderThread sender([&] {
        Channel secondary = makeChannel(m_environment);
        if (secondary->startUp(true, 1000) != InstanceRole::Secondary || !secondary->sendMessage("first", channelTimeoutMs)
            || !firstIsBeingReceived.tryAcquire(1, channelTimeoutMs))
            return;
        for (const QByteArray &message : std::as_const(flood)) {
            // Stops at the first refusal, as the primary closes the connection with it. The
            // results thus hold one true per accepted message and at most one false.
            results << secondary->sendMessage(message, channelTimeoutMs);
            if (!results.last())
                return;
        }
    });
    QByteArrayList messages;
    connect(primary.get(), &SingleApplicationPrivate::receivedMessage, this, [&](quint32, const QByteArray &message) {
        messages << message;
        // Turns the event loop, as an import does, while the flood comes.
        if (message == "first") {
            firstIsBeingReceived.release();
            // Keeps the receiver busy until the sender has given up or finished, so no message
            // leaves the queue meanwhile and the bound is met exactly. "first" is already being
            // received and does not count as waiting.
            QVERIFY(QTest::qWaitFor([&sender] { return sender.isFinished(); }, channelTimeoutMs));
        }
    });
    // An announced message that never comes also fails a test, so the warning is announced only in
    // rows that expect a refusal.
    if (acceptedCount < messageCount)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "^SingleApplication: closing a connection that sent a message while")));

    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1 + acceptedCount, channelTimeoutMs);

    QList<bool> expectedResults(acceptedCount, true);
    if (acceptedCount < messageCount)
        expectedResults << false;
    QCOMPARE(results, expectedResults);
    // The refused message must not turn up, while those accepted before it survive the closing of
    // their connection and keep their order.
    QCOMPARE(messages, QByteArrayList{"first"} + flood.first(acceptedCount));
    // Once the receivers have taken what waited, a message is welcome again.
    QVERIFY(secondarySends("after"));
    QTRY_COMPARE_WITH_TIMEOUT(messages.last(), QByteArray("after"), channelTimeoutMs);
}

void tst_VqSingleApplicationChannel::wireFormatSendsTheOpeningOncePerConnection()
{
    const QString name = makeChannel(m_environment)->blockName();
    // The record names this very process, which is surely alive, and the listener below answers at
    // the socket path. Both are needed for the start to settle for the secondary role instead of
    // replacing the primary.
    QVERIFY(recordPrimary(m_runtime->filePath(name + QStringLiteral(".block")), QCoreApplication::applicationPid()));
    RecordingPrimary primary(m_runtime->filePath(name));
    QVERIFY(primary.isListening());

    QList<bool> results;
    quint32 instanceId = 0;
    SenderThread sender([&] {
        Channel secondary = makeChannel(m_environment);
        if (secondary->startUp(true, 1000) != InstanceRole::Secondary)
            return;
        instanceId = secondary->instanceId();
        // The empty message comes first: it must fail without a trace in the byte stream and
        // without spoiling the messages after it. A header announcing 0 bytes would be grounds for
        // a real primary to close the connection.
        for (const QByteArray &message : {QByteArray(), QByteArray("hello"), QByteArray("again")})
            results << secondary->sendMessage(message, channelTimeoutMs);
    });
    QTRY_VERIFY_WITH_TIMEOUT(sender.isFinished(), channelTimeoutMs);

    QCOMPARE(results, QList<bool>({false, true, true}));
    QCOMPARE(instanceId, 1u);
    // The opening holds the name's length in 4 bytes, the 44 bytes of the name, the kind of
    // connection in 1, the instance number in 4 and a checksum in 2, which makes 55. The checksum
    // covers the 53 bytes before it.
    QByteArray opening = bigEndian(44, 4) + name.toLatin1() + bigEndian(3, 1) + bigEndian(1, 4);
    opening += bigEndian(qChecksum(opening, Qt::ChecksumIso3309), 2);
    QCOMPARE(opening.size(), 55);
    // Each frame has an 8-byte length before it. "again" follows "hello" directly, so the
    // connection is kept between messages and the opening is not repeated. The whole stream is 8 +
    // 55 + 8 + 5 + 8 + 5 = 89 bytes.
    const QByteArray expected = bigEndian(55, 8) + opening + bigEndian(5, 8) + "hello" + bigEndian(5, 8) + "again";
    QCOMPARE(primary.received(), expected);
}

void tst_VqSingleApplicationChannel::unansweredMessageFails()
{
    const QString name = makeChannel(m_environment)->blockName();
    QVERIFY(recordPrimary(m_runtime->filePath(name + QStringLiteral(".block")), QCoreApplication::applicationPid()));
    // Its event loop never runs while the sender waits, so nothing is acknowledged.
    RecordingPrimary primary(m_runtime->filePath(name));
    QVERIFY(primary.isListening());
    Channel secondary = makeChannel(m_environment);
    QCOMPARE(secondary->startUp(true, 1000), InstanceRole::Secondary);

    // The connection itself succeeds, because the system queues it for a listening socket before
    // anyone accepts it. So the result rests on the missing acknowledgement alone, and the short
    // limit bounds the time spent waiting for it.
    QVERIFY(!secondary->sendMessage("hello", 200));
}

void tst_VqSingleApplicationChannel::frames_data()
{
    QTest::addColumn<QByteArrayList>("acknowledgedFrames");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QByteArray>("delivered");

    // Qt Test calls this function before init(), so the test's own environment is not ready yet.
    // The folder is not part of the name, and user and options match those in frames(), so the
    // opening built here suits the primary started there.
    const QString name = makeChannel(testEnvironment(QStringLiteral("/unused")))->blockName();
    const QByteArray opening
        = SingleApplicationPrivate::openingBody(name, SingleApplicationPrivate::ConnectionKind::MessageSender, 5);
    const QByteArrayList opened{SingleApplicationPrivate::headerFrame(quint64(opening.size())), opening};
    const auto header = [](quint64 lengthBytes) { return SingleApplicationPrivate::headerFrame(lengthBytes); };
    QByteArray wrongChecksum = opening;
    // Flipping one bit of the last byte is certain to change the stored checksum, while the
    // content it covers stays valid.
    wrongChecksum[wrongChecksum.size() - 1] = char(wrongChecksum.at(wrongChecksum.size() - 1) ^ 1);
    // Swaps the first character for one that surely differs and lets openingBody() compute a
    // fitting checksum. Length and checksum are then right, and the name is the only reason to
    // refuse.
    const QByteArray wrongName = SingleApplicationPrivate::openingBody(
        QString(name).replace(0, 1, name.at(0) == QLatin1Char('A') ? QStringLiteral("B") : QStringLiteral("A")),
        SingleApplicationPrivate::ConnectionKind::MessageSender, 5);
    // Claims a name of 65536 bytes, but only 7 follow. The primary has to compare the claimed
    // length with what the body really holds before it reads the name.
    const QByteArray nameBeyondTheBody = bigEndian(0x10000, 4) + QByteArray(7, 'n');
    const QByteArray largest(int(SingleApplicationPrivate::maxFrameLengthBytes), 'm');

    // A header is answered on its own, before any of its body is sent. The rows at 65536, 65537
    // and 0 mark both ends of the permitted range.
    QTest::newRow("opening header of 64 KiB") << QByteArrayList() << header(65536) << Reply::Acknowledged << QByteArray();
    QTest::newRow("opening header over 64 KiB") << QByteArrayList() << header(65537) << Reply::Closed << QByteArray();
    QTest::newRow("opening header of 0 bytes") << QByteArrayList() << header(0) << Reply::Closed << QByteArray();
    QTest::newRow("valid opening") << QByteArrayList{opened.first()} << opening << Reply::Acknowledged << QByteArray();
    QTest::newRow("opening with a wrong name")
        << QByteArrayList{header(quint64(wrongName.size()))} << wrongName << Reply::Closed << QByteArray();
    QTest::newRow("opening with a wrong checksum")
        << QByteArrayList{header(quint64(wrongChecksum.size()))} << wrongChecksum << Reply::Closed << QByteArray();
    QTest::newRow("opening with a name longer than the body")
        << QByteArrayList{header(quint64(nameBeyondTheBody.size()))} << nameBeyondTheBody << Reply::Closed
        << QByteArray();
    // The largest permitted message has to pass whole, though the primary may receive it in
    // several reads.
    QTest::newRow("message of exactly 64 KiB")
        << (QByteArrayList(opened) << header(65536)) << largest << Reply::Acknowledged << largest;
    QTest::newRow("message header over 64 KiB") << opened << header(65537) << Reply::Closed << QByteArray();
    QTest::newRow("message header of 0 bytes") << opened << header(0) << Reply::Closed << QByteArray();
    // After the first message the connection expects a plain header again, not another opening.
    // The header and the body of each message are acknowledged separately.
    QTest::newRow("second message on the connection")
        << (QByteArrayList(opened) << header(3) << "one" << header(3)) << QByteArray("two") << Reply::Acknowledged
        << QByteArray("two");
}

void tst_VqSingleApplicationChannel::frames()
{
    QFETCH(QByteArrayList, acknowledgedFrames);
    QFETCH(QByteArray, frame);
    QFETCH(Reply, reply);
    QFETCH(QByteArray, delivered);

    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    QLocalSocket peer;
    peer.connectToServer(primary->serverPath());
    QVERIFY(peer.waitForConnected(channelTimeoutMs));
    for (const QByteArray &earlier : acknowledgedFrames)
        QCOMPARE(exchange(peer, earlier), Reply::Acknowledged);
    // Announced only now, after the earlier frames have been accepted, and only for rows that end
    // in a close, because an announced warning that stays away fails the test.
    if (reply == Reply::Closed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SingleApplication: closing a connection")));

    QCOMPARE(exchange(peer, frame), reply);
    // Takes the last signal, as the row with two messages has already recorded "one". If nothing
    // was received, the empty array stands for it and matches rows that deliver nothing. Below, 5
    // is the instance number written into the opening by frames_data().
    QCOMPARE(received.isEmpty() ? QByteArray() : received.last().at(1).toByteArray(), delivered);
    if (!delivered.isEmpty())
        QCOMPARE(received.last().at(0).toUInt(), 5u);
}

void tst_VqSingleApplicationChannel::messageOfASenderThatLeftIsDelivered()
{
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    // The acknowledgement may be written after the peer left: a broken pipe
    // must not end the running program, as SIGPIPE's default action would.
    struct sigaction brokenPipe = {};
    // Passing no new action only reads the present one. It is read after startUp(), so it shows
    // the state a running primary has.
    QCOMPARE(::sigaction(SIGPIPE, nullptr, &brokenPipe), 0);
    QVERIFY(brokenPipe.sa_handler == SIG_IGN);
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    const QByteArray opening = SingleApplicationPrivate::openingBody(
        primary->blockName(), SingleApplicationPrivate::ConnectionKind::MessageSender, 2);
    QLocalSocket peer;
    peer.connectToServer(primary->serverPath());
    QVERIFY(peer.waitForConnected(channelTimeoutMs));
    for (const QByteArray &frame : {SingleApplicationPrivate::headerFrame(55), opening,
                                    SingleApplicationPrivate::headerFrame(5)})
        QCOMPARE(exchange(peer, frame), Reply::Acknowledged);

    // Leaves without reading the answer. disconnectFromServer() still sends what has been written,
    // so the message arrives complete, and the primary has to pass it on although the connection
    // is ending.
    peer.write("bye!!");
    peer.disconnectFromServer();

    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, channelTimeoutMs);
    QCOMPARE(received.first().at(1).toByteArray(), QByteArray("bye!!"));
}

void tst_VqSingleApplicationChannel::connectionOwingAFrameIsClosedAfterTheTimeout_data()
{
    QTest::addColumn<QByteArrayList>("acknowledgedFrames");
    QTest::addColumn<QByteArray>("lastBytes");

    const QString name = makeChannel(testEnvironment(QStringLiteral("/unused")))->blockName();
    const QByteArray opening
        = SingleApplicationPrivate::openingBody(name, SingleApplicationPrivate::ConnectionKind::MessageSender, 5);
    const QByteArrayList opened{SingleApplicationPrivate::headerFrame(quint64(opening.size())), opening};
    const QByteArray messageHeader = SingleApplicationPrivate::headerFrame(5);

    // The rows stop at each point where a frame is due or half sent, both before and after the
    // opening. An opened connection that has not begun a message is not among them; it may stay
    // idle.
    QTest::newRow("nothing sent") << QByteArrayList() << QByteArray();
    QTest::newRow("half an opening header") << QByteArrayList() << opened.first().left(4);
    QTest::newRow("opening header without its body") << QByteArrayList{opened.first()} << QByteArray();
    QTest::newRow("half a message header") << opened << messageHeader.left(4);
    QTest::newRow("part of a message") << (QByteArrayList(opened) << messageHeader) << QByteArray("he");
}

void tst_VqSingleApplicationChannel::connectionOwingAFrameIsClosedAfterTheTimeout()
{
    QFETCH(QByteArrayList, acknowledgedFrames);
    QFETCH(QByteArray, lastBytes);

    // Short enough to wait for. The warning announced below contains this number, so the two have
    // to be changed together.
    m_environment.frameTimeoutMs = 1000;
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    QLocalSocket peer;
    peer.connectToServer(primary->serverPath());
    QVERIFY(peer.waitForConnected(channelTimeoutMs));
    for (const QByteArray &frame : acknowledgedFrames)
        QCOMPARE(exchange(peer, frame), Reply::Acknowledged);
    QTest::ignoreMessage(QtWarningMsg, "SingleApplication: closing a connection that delivered no whole frame within "
                                       "1000 ms");

    // The row without last bytes writes nothing and just waits for the primary to act.
    // Reply::Closed shows that the close came from the primary, as running into the limit of
    // exchange() would give Reply::Other.
    QCOMPARE(exchange(peer, lastBytes), Reply::Closed);
    QVERIFY(received.isEmpty());
}

void tst_VqSingleApplicationChannel::connectionBeyondTheLimitInProgressIsClosedAtOnce()
{
    // Nothing times out while the test runs.
    m_environment.frameTimeoutMs = 10 * channelTimeoutMs;
    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    const QByteArray opening = SingleApplicationPrivate::openingBody(
        primary->blockName(), SingleApplicationPrivate::ConnectionKind::MessageSender, 3);
    const QByteArray openingHeader = SingleApplicationPrivate::headerFrame(quint64(opening.size()));
    const auto connectPeer = [&primary] {
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(primary->serverPath());
        return peer->waitForConnected(channelTimeoutMs) ? std::move(peer) : nullptr;
    };
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    // These peers send nothing, so each holds one of the places for connections still in progress.
    // Together they fill the limit exactly, and the next one is too many.
    for (int n = 0; n < SingleApplicationPrivate::maxConnectionsInProgress; ++n) {
        silent.push_back(connectPeer());
        QVERIFY(silent.back());
    }

    const std::unique_ptr<QLocalSocket> beyond = connectPeer();
    QVERIFY(beyond);
    // The header is valid, so only the lack of a place can bring the close. No warning has been
    // announced, so this kind of refusal must also be silent.
    QCOMPARE(exchange(*beyond, openingHeader), Reply::Closed);

    // An opened connection waits for its next message without holding a place.
    QCOMPARE(exchange(*silent.front(), openingHeader), Reply::Acknowledged);
    // Completing the opening gives up the place, and the peer stays connected. The new peer below
    // can be served only because of that.
    QCOMPARE(exchange(*silent.front(), opening), Reply::Acknowledged);
    const std::unique_ptr<QLocalSocket> later = connectPeer();
    QVERIFY(later);
    QCOMPARE(exchange(*later, openingHeader), Reply::Acknowledged);
}

void tst_VqSingleApplicationChannel::serverListensAgainAfterLosingItsSocket_data()
{
    QTest::addColumn<bool>("descriptorsRunOut");

    QTest::newRow("socket file deleted") << false;
    QTest::newRow("accept failed for want of descriptors") << true;
}

void tst_VqSingleApplicationChannel::serverListensAgainAfterLosingItsSocket()
{
    QFETCH(bool, descriptorsRunOut);

    Channel primary = makeChannel(m_environment);
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QSignalSpy received(primary.get(), &SingleApplicationPrivate::receivedMessage);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SingleApplication: listening again on ")));
    if (descriptorsRunOut) {
        // Queued before the limit drops, so that the primary's accept is what fails.
        QLocalSocket unaccepted;
        unaccepted.connectToServer(primary->serverPath());
        QVERIFY(unaccepted.waitForConnected(channelTimeoutMs));
        // Set up before the limit drops, so that nothing here needs a new descriptor afterwards.
        // The wait turns the event loop, in which the primary tries to accept and fails. Its
        // server then goes down and the queued peer sees a disconnect.
        QSignalSpy dropped(&unaccepted, &QLocalSocket::disconnected);
        bool acceptFailed = false;
        {
            // Puts the limit at the lowest free descriptor, so the next one cannot be opened. The
            // scope is kept this small because the primary needs new descriptors to listen again,
            // and the check of the result comes after it too.
            const VqOpenFileLimit exhausted(VqOpenFileLimit::lowestFreeDescriptor());
            acceptFailed = dropped.wait(channelTimeoutMs);
        }
        QVERIFY(acceptFailed);
    } else {
        // The listening socket stays open, but nobody can find it by its path any more, and the
        // server gets no signal of that. The primary has to notice the missing file by itself.
        QVERIFY(QFile::remove(primary->serverPath()));
    }

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(primary->serverPath()), channelTimeoutMs);
    // A file at the path does not prove that anyone listens there; only a delivered message does.
    QVERIFY(secondarySends("still here"));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, channelTimeoutMs);
}

void tst_VqSingleApplicationChannel::primaryThatLostItsRoleLeavesTheSuccessorsRecord()
{
    Channel first = makeChannel(m_environment);
    QCOMPARE(first->startUp(true, 1000), InstanceRole::Primary);
    QVERIFY(QFile::remove(first->serverPath()));
    // Started before the first primary looks after its server, it finds no answer and takes the role.
    SingleApplicationPrivate::Environment successorEnvironment = m_environment;
    // Both channels run in this one process, so without a different id their records would look
    // the same, and the first could not tell that the role has passed on.
    successorEnvironment.processId = m_environment.processId + 1;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SingleApplication: the primary instance ")));
    Channel successor = makeChannel(successorEnvironment);
    QCOMPARE(successor->startUp(true, 1000), InstanceRole::Primary);

    // The first channel still ends as a primary would, but the record is no longer its own.
    // Clearing it would leave the running successor unrecorded, and the next start would take the
    // role as well.
    first.reset();

    QCOMPARE(successor->primaryPid(), successorEnvironment.processId);
}

void tst_VqSingleApplicationChannel::announcingStarts_data()
{
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("secondaryAllowed");
    QTest::addColumn<InstanceRole>("role");

    QTest::newRow("secondary that notifies")
        << int(SingleApplication::UserScope | SingleApplication::NotifySecondary) << true << InstanceRole::Secondary;
    // This row leaves out NotifySecondary: a refused start announces itself to the primary
    // regardless of the option.
    QTest::newRow("start that is refused") << int(SingleApplication::UserScope) << false << InstanceRole::Refused;
}

void tst_VqSingleApplicationChannel::announcingStarts()
{
    QFETCH(int, options);
    QFETCH(bool, secondaryAllowed);
    QFETCH(InstanceRole, role);

    Channel primary = makeChannel(m_environment, SingleApplication::Options(options));
    QCOMPARE(primary->startUp(true, 1000), InstanceRole::Primary);
    QSignalSpy started(primary.get(), &SingleApplicationPrivate::instanceStarted);
    // Begins with a value that no row expects, so a thread that never got as far as assigning a
    // role cannot pass.
    InstanceRole taken = InstanceRole::Failed;
    SenderThread starter([&] {
        // Uses the long limit, as the start has to wait for a primary that is served by the test's
        // thread. The channel is a temporary and is gone before the signal is counted, so the
        // announcement must outlast its sender.
        taken = makeChannel(m_environment, SingleApplication::Options(options))
                    ->startUp(secondaryAllowed, channelTimeoutMs);
    });
    QTRY_VERIFY_WITH_TIMEOUT(starter.isFinished(), channelTimeoutMs);

    QCOMPARE(taken, role);
    QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, channelTimeoutMs);
}

void tst_VqSingleApplicationChannel::deadPrimaryIsReplacedAtOnce_data()
{
    QTest::addColumn<bool>("processAlive");
    QTest::addColumn<bool>("deadSocketFile");
    QTest::addColumn<bool>("brokenChecksum");
    QTest::addColumn<QString>("warning");

    const QString gone = QStringLiteral("^SingleApplication: the primary instance \\d+ is gone or does not answer");
    QTest::newRow("recorded process is gone") << false << false << false << gone;
    // A living process is not enough, as its id may have passed to an unrelated program. The
    // primary must also answer on its socket.
    QTest::newRow("live process without a server") << true << false << false << gone;
    QTest::newRow("socket file of a server that ended") << true << true << false << gone;
    QTest::newRow("checksum stays wrong")
        << true << false << true << QStringLiteral("^SingleApplication: Shared memory block has been in an inconsistent");
}

void tst_VqSingleApplicationChannel::deadPrimaryIsReplacedAtOnce()
{
    QFETCH(bool, processAlive);
    QFETCH(bool, deadSocketFile);
    QFETCH(bool, brokenChecksum);
    QFETCH(QString, warning);

    // Decides by row whether the recorded process counts as alive, so the result does not depend
    // on what happens to run under that id on the machine.
    m_environment.isProcessAlive = [processAlive](qint64) { return processAlive; };
    Channel channel = makeChannel(m_environment);
    // The id differs from this process's own, so the comparison after the start can tell a renewed
    // record from the old one.
    QVERIFY(recordPrimary(blockPath(*channel), QCoreApplication::applicationPid() + 1));
    if (deadSocketFile)
        QVERIFY(VqLocalSockets::makeDeadSocketFile(channel->serverPath()));
    if (brokenChecksum) {
        QFile block(blockPath(*channel));
        QVERIFY2(block.open(QIODevice::ReadWrite), qPrintable(block.errorString()));
        // Offset 144 is the checksum behind the data. Nobody repairs it, so the start waits out
        // the 50 ms set in testEnvironment() and then takes the block over.
        QVERIFY(block.seek(144));
        QVERIFY(block.putChar('\x5a') && block.putChar('\x5a'));
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    QCOMPARE(channel->startUp(true, 1000), InstanceRole::Primary);
    QCOMPARE(channel->primaryPid(), QCoreApplication::applicationPid());
    QCOMPARE(channel->primaryUser(), QStringLiteral("tester"));
    // Uses a fresh environment with the real check for living processes. With m_environment, the
    // first row would declare the new primary dead too, and this start would replace it instead of
    // becoming secondary.
    QCOMPARE(makeChannel(testEnvironment(m_runtime->path()))->startUp(true, 1000), InstanceRole::Secondary);
}

void tst_VqSingleApplicationChannel::unusableBlockFails_data()
{
    QTest::addColumn<QString>("runtimeFolder");
    QTest::addColumn<QString>("folderInTheWay");
    QTest::addColumn<QString>("critical");

    // An empty runtime folder means none is known, "missing" is a path that is never created, and
    // "." is the test's own folder. The second column is appended to the socket path, so ".block"
    // puts a folder where the block belongs, and an empty text puts one where the socket belongs.
    QTest::newRow("no runtime folder") << "" << "" << "^SingleApplication: no private runtime folder";
    QTest::newRow("runtime folder missing") << "missing" << "" << "^SingleApplication: Unable to open";
    QTest::newRow("folder at the block path") << "." << ".block" << "^SingleApplication: Unable to open";
    QTest::newRow("folder at the socket path") << "." << "" << "^SingleApplication: Unable to listen on";
}

void tst_VqSingleApplicationChannel::unusableBlockFails()
{
    QFETCH(QString, runtimeFolder);
    QFETCH(QString, folderInTheWay);
    QFETCH(QString, critical);

    m_environment.runtimeDirectory = runtimeFolder.isEmpty() ? QString() : m_runtime->filePath(runtimeFolder);
    Channel channel = makeChannel(m_environment);
    // Tells the last row from the others: there the block can be opened and only listening fails,
    // so there is a block left to examine.
    const bool socketBlocked = runtimeFolder == QLatin1String(".") && folderInTheWay.isEmpty();
    if (runtimeFolder == QLatin1String("."))
        QVERIFY(QDir().mkdir(channel->serverPath() + folderInTheWay));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(critical));

    QCOMPARE(channel->startUp(true, 1000), InstanceRole::Failed);
    QVERIFY(!channel->isPrimary());
    if (socketBlocked) {
        // The failed channel goes first, so the block is examined as it leaves it. The file must
        // already exist, hence Attached, and it must name no primary: a start that could not
        // listen may not leave a record that later starts would take for a running instance.
        channel.reset();
        VqInstanceBlock block(m_runtime->filePath(makeChannel(m_environment)->blockName() + QStringLiteral(".block")));
        QCOMPARE(block.openLocked(), VqInstanceBlock::OpenResult::Attached);
        QVERIFY(!block.hasPrimary());
        QVERIFY(block.isConsistent());
    }
}

VQ_TEST_CLASS(tst_VqSingleApplicationChannel)
#include "tst_VqSingleApplicationChannel.moc"
