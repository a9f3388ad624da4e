// Two real program processes sharing one runtime folder: hand-off, a second start leaving during its import, a second start without file bringing the first's window back, a start after the primary was killed, a flood of connections.
#include "support/VqLocalSockets.h"
#include "support/VqOpenFileLimit.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestZip.h"

#include "interchange/VqIwbNamespaces.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {
constexpr int processTimeoutMs = 60000;
const QString windowShown = QStringLiteral("main window shown");
// The usual limit on open files, and more connections than it allows.
constexpr rlim_t usualOpenFileLimit = 1024;
constexpr int floodConnections = 1100;
// Enough pages for an import that takes seconds.
constexpr int longLessonPages = 400;

QString logFilePath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/log/Veltro.log");
}

// Kills process unless it has ended by itself; true once it has ended either
// way. Qt's waitForFinished answers false for a process already known to have
// ended, so that case is not waited for.
bool endProcess(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return true;
    process->kill();
    return process->waitForFinished(processTimeoutMs);
}

bool containsImportOf(const QString &log, const QString &path)
{
    const QRegularExpression line(QStringLiteral("importing file ") + QRegularExpression::escape(path) + QLatin1Char('$'),
                                  QRegularExpression::MultilineOption);
    return line.match(log).hasMatch();
}

// A peer that opens connections to a local socket, never writes, and holds
// them until it is destroyed. It stops at the first connection that fails.
class SilentConnections final
{
public:
    SilentConnections(const QString &path, int count)
    {
        while (int(m_descriptors.size()) < count) {
            const int fd = VqLocalSockets::connectTo(path, processTimeoutMs);
            if (fd < 0)
                break;
            m_descriptors.push_back(fd);
        }
    }
    ~SilentConnections()
    {
        for (const int fd : m_descriptors)
            ::close(fd);
    }
    Q_DISABLE_COPY_MOVE(SilentConnections)

    int size() const { return int(m_descriptors.size()); }

private:
    std::vector<int> m_descriptors;
};
} // namespace

class tst_VqSingleInstanceProcesses final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void laterStartsHandTheirFileToTheFirst();
    void startLeavingWhileItsFileImportsLeavesTheFirstRunning();
    void startWithoutFileBringsTheHiddenFirstWindowBack();
    void startAfterTheFirstWasKilledBecomesPrimary();
    void primaryOutlastsAFloodOfConnections();

private:
    /// Starts program (the program itself unless given); with openFileLimit,
    /// under that soft limit on open files.
    QProcess *start(const QStringList &arguments, rlim_t openFileLimit = RLIM_INFINITY,
                    const QString &program = QStringLiteral(VQ_VELTRO_EXECUTABLE));
    /// The exit code of a start that must end by itself; -1 when it did not.
    int runToEnd(const QStringList &arguments, const QString &program = QStringLiteral(VQ_VELTRO_EXECUTABLE));
    /// The log written since this test began; every process of the test appends to it.
    QString newLog() const;
    QString makePicture(const QString &name) const;
    /// An IWB package of pageCount pages named name, whose lesson is its base name.
    QString makeLesson(const QString &name, int pageCount) const;
    /// The number of pages of the repository's document of lesson; -1 when there is none.
    static int pagesOfLesson(const QString &lesson);
    /// The socket the primary listens on: the entry of the runtime folder beside the block.
    QString serverPath() const;

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_files;
    QProcessEnvironment m_environment;
    qint64 m_logOffset = 0;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void tst_VqSingleInstanceProcesses::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(VQ_VELTRO_EXECUTABLE)).isExecutable(), VQ_VELTRO_EXECUTABLE);
}

void tst_VqSingleInstanceProcesses::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // A runtime folder of this test's own (0700, as the program demands); the
    // other folders come from the test's private environment.
    m_runtime = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/runtime-XXXXXX"));
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid() && m_files->isValid());
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    m_logOffset = QFileInfo(logFilePath()).size();
}

void tst_VqSingleInstanceProcesses::cleanup()
{
    for (const std::unique_ptr<QProcess> &process : m_processes)
        endProcess(process.get());
    m_processes.clear();
    m_files.reset();
    m_runtime.reset();
}

void tst_VqSingleInstanceProcesses::laterStartsHandTheirFileToTheFirst()
{
    QProcess *primary = start({QStringLiteral("-log")});
    QTRY_VERIFY_WITH_TIMEOUT(newLog().contains(windowShown), processTimeoutMs);
    const QString first = makePicture(QStringLiteral("first.png"));
    const QString second = makePicture(QStringLiteral("second.png"));
    const QString missing = m_files->filePath(QStringLiteral("missing.png"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    QCOMPARE(runToEnd({first}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(containsImportOf(newLog(), first), processTimeoutMs);
    QVERIFY(newLog().contains(QStringLiteral("received ping")));

    QCOMPARE(runToEnd({missing, second}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(containsImportOf(newLog(), second), processTimeoutMs);
    QVERIFY(!newLog().contains(missing));

    QCOMPARE(runToEnd({QStringLiteral("-log")}), 0);
    QCOMPARE(newLog().count(windowShown), 1);
    QCOMPARE(primary->state(), QProcess::Running);
}

void tst_VqSingleInstanceProcesses::startLeavingWhileItsFileImportsLeavesTheFirstRunning()
{
    QProcess *primary = start({QStringLiteral("-log")});
    QTRY_VERIFY_WITH_TIMEOUT(newLog().contains(windowShown), processTimeoutMs);
    const QString longLesson = makeLesson(QStringLiteral("long-lesson.iwb"), longLessonPages);
    const QString lastLesson = makeLesson(QStringLiteral("last-lesson.iwb"), 1);
    QVERIFY(!longLesson.isEmpty() && !lastLesson.isEmpty());

    QProcess *second = start({longLesson});
    QTRY_VERIFY_WITH_TIMEOUT(containsImportOf(newLog(), longLesson), processTimeoutMs);
    // Stopped by the user while the first imports its file, unless it has already gone.
    QVERIFY(endProcess(second));

    // A further start, usually while the import still runs, is answered; its
    // file follows the first one's.
    QCOMPARE(runToEnd({lastLesson}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(pagesOfLesson(QStringLiteral("last-lesson")), 1, processTimeoutMs);
    QCOMPARE(pagesOfLesson(QStringLiteral("long-lesson")), longLessonPages);
    QCOMPARE(primary->state(), QProcess::Running);
}

// The driver runs the program as main() does; both starts are the driver, so
// that they share one instance block.
void tst_VqSingleInstanceProcesses::startWithoutFileBringsTheHiddenFirstWindowBack()
{
    const QString driver = QStringLiteral(VQ_SHELL_DRIVER);
    m_environment.insert(QStringLiteral("VELTRO_DRIVER_HIDE_UNTIL_RAISED"), QStringLiteral("1"));
    QProcess *first = start({}, RLIM_INFINITY, driver);
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += first->readAllStandardOutput()).contains("minimised=1\n"), processTimeoutMs);

    QCOMPARE(runToEnd({}, driver), 0);

    QVERIFY(first->waitForFinished(processTimeoutMs));
    output += first->readAllStandardOutput();
    QVERIFY2(output.contains("minimised=0\n"), output.constData());
}

void tst_VqSingleInstanceProcesses::startAfterTheFirstWasKilledBecomesPrimary()
{
    QProcess *killed = start({QStringLiteral("-log")});
    QTRY_VERIFY_WITH_TIMEOUT(newLog().contains(windowShown), processTimeoutMs);
    killed->kill();
    QVERIFY(killed->waitForFinished(processTimeoutMs));

    QProcess *successor = start({QStringLiteral("-log")});
    QTRY_COMPARE_WITH_TIMEOUT(newLog().count(windowShown), 2, processTimeoutMs);
    QByteArray errors;
    QTRY_VERIFY_WITH_TIMEOUT((errors += successor->readAllStandardError()).contains("SingleApplication: the primary instance"),
                             processTimeoutMs);

    const QString picture = makePicture(QStringLiteral("after.png"));
    QVERIFY(!picture.isEmpty());
    QCOMPARE(runToEnd({picture}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(containsImportOf(newLog(), picture), processTimeoutMs);
    QCOMPARE(successor->state(), QProcess::Running);
}

void tst_VqSingleInstanceProcesses::primaryOutlastsAFloodOfConnections()
{
    QProcess *primary = start({QStringLiteral("-log")}, usualOpenFileLimit);
    QTRY_VERIFY_WITH_TIMEOUT(newLog().contains(windowShown), processTimeoutMs);
    const QString socket = serverPath();
    QVERIFY(!socket.isEmpty());
    {
        const VqOpenFileLimit room(2 * floodConnections);
        const SilentConnections flood(socket, floodConnections);
        QCOMPARE(flood.size(), floodConnections);
    }

    const QString picture = makePicture(QStringLiteral("after-flood.png"));
    QVERIFY(!picture.isEmpty());
    QCOMPARE(runToEnd({picture}), 0);
    QTRY_VERIFY_WITH_TIMEOUT(containsImportOf(newLog(), picture), processTimeoutMs);
    QCOMPARE(newLog().count(windowShown), 1);
    QCOMPARE(primary->state(), QProcess::Running);
}

QProcess *tst_VqSingleInstanceProcesses::start(const QStringList &arguments, rlim_t openFileLimit, const QString &program)
{
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess *process = m_processes.back().get();
    if (openFileLimit != RLIM_INFINITY)
        process->setChildProcessModifier([openFileLimit] { VqOpenFileLimit::setSoftLimit(openFileLimit); });
    process->setProcessEnvironment(m_environment);
    process->setWorkingDirectory(m_files->path());
    process->start(program, arguments);
    return process;
}

int tst_VqSingleInstanceProcesses::runToEnd(const QStringList &arguments, const QString &program)
{
    QProcess *process = start(arguments, RLIM_INFINITY, program);
    const bool ended = process->waitForFinished(processTimeoutMs) && process->exitStatus() == QProcess::NormalExit;
    return ended ? process->exitCode() : -1;
}

QString tst_VqSingleInstanceProcesses::newLog() const
{
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logOffset))
        return QString();
    return QString::fromUtf8(log.readAll());
}

QString tst_VqSingleInstanceProcesses::makePicture(const QString &name) const
{
    const QString path = m_files->filePath(name);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture.save(path) ? path : QString();
}

QString tst_VqSingleInstanceProcesses::makeLesson(const QString &name, int pageCount) const
{
    QString pages;
    for (int page = 1; page <= pageCount; ++page) {
        pages += QStringLiteral("<svg:page id=\"%1\">").arg(page);
        for (int shape = 0; shape < 20; ++shape)
            pages += QStringLiteral("<svg:rect x=\"%1\" y=\"%2\" width=\"20\" height=\"10\" fill=\"red\"/>")
                         .arg(shape * 30)
                         .arg(page % 500);
        pages += QStringLiteral("</svg:page>");
    }
    const QByteArray content = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<iwb xmlns=\"%1\" xmlns:iwb=\"%1\" xmlns:svg=\"%2\" version=\"1.0\">"
                                              "<svg:svg viewbox=\"-400 -300 800 600\"><svg:pageset>%3</svg:pageset>"
                                              "</svg:svg></iwb>\n")
                                   .arg(VqIwbNamespaces::iwb, VqIwbNamespaces::svg, pages)
                                   .toUtf8();
    const QString path = m_files->filePath(name);
    const QList<VqTestZip::Entry> entries{{QStringLiteral("content.xml"), content},
                                          {QStringLiteral("noise.bin"), VqTestFiles::noise(content.size() / 50)}};
    return VqTestZip::writeZip(path, entries) ? path : QString();
}

int tst_VqSingleInstanceProcesses::pagesOfLesson(const QString &lesson)
{
    const QDir repository(VqSettings::userDocumentDirectory());
    for (const QString &folder : repository.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir document(repository.filePath(folder));
        const QByteArray metadata = VqTestFiles::readFile(document.filePath(QStringLiteral("metadata.rdf")));
        if (metadata.contains('>' + lesson.toUtf8() + '<'))
            return int(document.entryList({QStringLiteral("page*.svg")}, QDir::Files).size());
    }
    return -1;
}

QString tst_VqSingleInstanceProcesses::serverPath() const
{
    for (const QString &name : QDir(m_runtime->path()).entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(QLatin1String(".block")))
            return m_runtime->filePath(name);
    }
    return QString();
}

VQ_TEST_SCENARIO(tst_VqSingleInstanceProcesses)
#include "tst_VqSingleInstanceProcesses.moc"
