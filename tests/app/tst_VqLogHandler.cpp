// The log file's lines, its size limit and logging from several threads at once.
#include "support/VqTestRunner.h"
#include "support/VqTestFiles.h"

#include "app/VqLogHandler.h"

#include <QMutex>
#include <QMutexLocker>
#include <QTest>

#include <memory>
#include <vector>

namespace {
// Matches one whole line: date, time with milliseconds, six blanks, the message and the line end.
// The message is put in with arg() and read as part of the pattern, so it may hold groups such as
// those in the thread test.
const QString lineForm = QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} {6}%1\\n$");

// The output the log handler passes messages to (its "default output"): while
// recording it keeps them, otherwise it hands them to Qt Test's own handler.
QtMessageHandler s_testlibHandler = nullptr;
// Guards the list and the flag below, since messages arrive from several threads at once.
QMutex s_recordMutex;
QStringList s_recorded;
bool s_recording = false;
// A message whose arrival makes the double log another one, as if the default
// output itself logged something while the handler runs.
const QString reentryTrigger = QStringLiteral("outer message");

// Sits behind the log handler as its default output, so a test can tell what was passed on from
// what went to the file.
void defaultOutputDouble(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Comes before the lock, because the inner message returns to this function and the mutex is
    // not recursive. The inner text differs from the trigger, so this nests once and no deeper.
    if (message == reentryTrigger)
        VqLogHandler::logMessageHandler(QtWarningMsg, context, QStringLiteral("inner message"));
    QMutexLocker lock(&s_recordMutex);
    if (s_recording)
        s_recorded.append(message);
    else
        s_testlibHandler(type, context, message);
}

// Returns a copy made under the lock, so the caller can compare it while other threads go on
// logging.
QStringList recorded()
{
    QMutexLocker lock(&s_recordMutex);
    return s_recorded;
}
} // namespace

// A message travels from Qt to the log handler and from there to defaultOutputDouble(). The chain
// is built once for all tests, while init() and cleanup() give each test or row its own directory
// and an empty record. The checks compare the two ends, the file and the recorded list.
class tst_VqLogHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void formatLine();
    void appendLineSizeLimit_data();
    void appendLineSizeLimit();
    void appendLineToUnopenablePath();
    void messagesWithoutLogFile();
    void messagesWithLogFile();
    void messagesMadeInsideTheHandlerGoToTheDefaultOutputOnly();
    void linesFromManyThreadsStayWhole();

private:
    QString logPath() const;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_VqLogHandler::initTestCase()
{
    // The double must be in place before install(), which takes the handler it finds as its
    // default output. Qt Test's handler is kept to receive messages outside recording and to be
    // put back at the end.
    s_testlibHandler = qInstallMessageHandler(defaultOutputDouble);
    VqLogHandler::install();
    // A second installation must not make the handler its own default output.
    VqLogHandler::install();
}

void tst_VqLogHandler::cleanupTestCase()
{
    qInstallMessageHandler(s_testlibHandler);
}

void tst_VqLogHandler::init()
{
    // Concerns warnings that reach Qt Test's own handler. While recording is on the double keeps
    // them, so the warnings the tests write on purpose do not fail them.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QMutexLocker lock(&s_recordMutex);
    s_recorded.clear();
    // Switched on last, so a warning from setting up the directory still reaches Qt Test and fails
    // the test.
    s_recording = true;
}

void tst_VqLogHandler::cleanup()
{
    // Unset before the directory goes, so no later message is written to a path inside it.
    VqLogHandler::setLogFilePath(QString());
    {
        QMutexLocker lock(&s_recordMutex);
        s_recording = false;
    }
    m_dir.reset();
}

// Valid between init() and cleanup() only, as it needs the directory. The file itself is not
// created here.
QString tst_VqLogHandler::logPath() const
{
    return m_dir->filePath(QStringLiteral("Veltro.log"));
}

void tst_VqLogHandler::formatLine()
{
    // Single digits show the padding: 9:05:07 and 42 ms must become 09:05:07.042.
    const QDateTime at(QDate(2024, 3, 1), QTime(9, 5, 7, 42));
    QCOMPARE(VqLogHandler::formatLine(at, QStringLiteral("page saved")),
             QStringLiteral("2024-03-01T09:05:07.042      page saved\n"));
    const QRegularExpression form(lineForm.arg(QStringLiteral("now")));
    QVERIFY(form.match(VqLogHandler::formatLine(QDateTime::currentDateTime(), QStringLiteral("now"))).hasMatch());
}

void tst_VqLogHandler::appendLineSizeLimit_data()
{
    QTest::addColumn<qint64>("existingSize"); // -1: no file yet
    QTest::addColumn<bool>("existingKept");

    QTest::newRow("no file yet") << qint64(-1) << false;
    // The limit itself is still allowed; the file is replaced from one byte more.
    QTest::newRow("exactly the limit is kept") << VqLogHandler::maxLogFileSizeBytes << true;
    QTest::newRow("one byte over is replaced") << VqLogHandler::maxLogFileSizeBytes + 1 << false;
}

void tst_VqLogHandler::appendLineSizeLimit()
{
    QFETCH(qint64, existingSize);
    QFETCH(bool, existingKept);
    if (existingSize >= 0) {
        // In a block of its own, so the file is closed before appendLine() opens the same path.
        QFile existing(logPath());
        QVERIFY2(existing.open(QIODevice::WriteOnly), qPrintable(existing.errorString()));
        // Sets the size directly, which saves writing a whole log's worth of text.
        QVERIFY(existing.resize(existingSize));
    }
    const QString line = QStringLiteral("next line\n");

    QVERIFY(VqLogHandler::appendLine(logPath(), line));

    QFile log(logPath());
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.errorString()));
    // The size is checked before the line is added, so a file exactly at the limit ends up 10
    // bytes over it. In the other rows nothing is kept and the file holds just those 10 bytes.
    const qint64 keptSize = existingKept ? existingSize : 0;
    QCOMPARE(log.size(), keptSize + line.size());
    QVERIFY(log.seek(keptSize));
    QCOMPARE(QString::fromUtf8(log.readAll()), line);
}

void tst_VqLogHandler::appendLineToUnopenablePath()
{
    // A directory with the log's name makes opening fail on any platform, without touching access
    // rights.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Veltro.log")));
    QVERIFY(!VqLogHandler::appendLine(logPath(), QStringLiteral("lost\n")));
    QVERIFY(QFileInfo(logPath()).isDir());
    // The failure is told by the return value alone; logging it would send a message about the log
    // back into the log handler.
    QVERIFY(recorded().isEmpty());
}

void tst_VqLogHandler::messagesWithoutLogFile()
{
    qDebug("debug without log file");
    qWarning("warning without log file");
    // Without a log file a debug message is dropped, while a warning still goes to the default
    // output.
    QCOMPARE(recorded(), QStringList{QStringLiteral("warning without log file")});
    // Nothing may be created in the directory as long as no path is set.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void tst_VqLogHandler::messagesWithLogFile()
{
    VqLogHandler::setLogFilePath(logPath());
    qDebug("debug with log file");
    qWarning("warning with log file");
    VqLogHandler::setLogFilePath(QString());
    qWarning("after the log file was unset");

    // The debug message is missing here because it goes to the file only; the last warning came
    // after the path was unset and is missing from the file.
    QCOMPARE(recorded(), (QStringList{QStringLiteral("warning with log file"),
                                      QStringLiteral("after the log file was unset")}));
    const QStringList lines = QString::fromUtf8(VqTestFiles::readFile(logPath())).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3); // two lines and the empty rest after the last line end
    // split() took the line end away, and the pattern requires it, so it is added again.
    QVERIFY(QRegularExpression(lineForm.arg(QStringLiteral("debug with log file")))
                .match(lines.at(0) + QLatin1Char('\n')).hasMatch());
    QVERIFY(QRegularExpression(lineForm.arg(QStringLiteral("warning with log file")))
                .match(lines.at(1) + QLatin1Char('\n')).hasMatch());
    QCOMPARE(lines.at(2), QString());
}

void tst_VqLogHandler::messagesMadeInsideTheHandlerGoToTheDefaultOutputOnly()
{
    VqLogHandler::setLogFilePath(logPath());
    // Passed through "%s" so that the text is never read as a format string.
    qWarning("%s", qPrintable(reentryTrigger));

    // The inner message stands first because the double logs it before recording the outer one.
    QCOMPARE(recorded(), (QStringList{QStringLiteral("inner message"), reentryTrigger}));
    const QString log = QString::fromUtf8(VqTestFiles::readFile(logPath()));
    // One line end means one line: the message logged from inside the handler was passed on but
    // not written.
    QCOMPARE(log.count(QLatin1Char('\n')), 1);
    QVERIFY(log.endsWith(reentryTrigger + QLatin1Char('\n')));
}

// Eight threads write 500 messages each, which must give 4000 whole lines with none lost, doubled
// or mixed.
void tst_VqLogHandler::linesFromManyThreadsStayWhole()
{
    constexpr int threadCount = 8;
    constexpr int messagesPerThread = 500;
    VqLogHandler::setLogFilePath(logPath());
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < threadCount; ++t) {
        // The thread number is captured by value, since the loop variable changes while the thread
        // runs.
        threads.emplace_back(QThread::create([t] {
            for (int m = 0; m < messagesPerThread; ++m) {
                if (m % 2 == 0)
                    qDebug("thread %d message %d", t, m);
                else
                    qWarning("thread %d message %d", t, m);
            }
        }));
        threads.back()->start();
    }
    for (const auto &thread : threads)
        QVERIFY(thread->wait(QDeadlineTimer(60000)));

    // Read while the path is still set, so each line must have reached the file by the time its
    // logging call returned.
    QStringList lines = QString::fromUtf8(VqTestFiles::readFile(logPath())).split(QLatin1Char('\n'));
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), threadCount * messagesPerThread);
    // One digit is enough for the thread, as the numbers run from 0 to 7.
    const QRegularExpression form(lineForm.arg(QStringLiteral("thread (\\d) message (\\d+)")));
    // Matching shows that a line is whole; the set shows that no thread and message pair appears
    // twice in place of a lost one.
    QSet<QString> seen;
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = form.match(line + QLatin1Char('\n'));
        QVERIFY2(match.hasMatch(), qPrintable(line));
        seen.insert(match.captured(1) + QLatin1Char('/') + match.captured(2));
    }
    QCOMPARE(seen.size(), threadCount * messagesPerThread);
    // Odd message numbers are warnings, 250 in each thread, so 2000 of the 4000 messages reach the
    // default output.
    QCOMPARE(recorded().size(), threadCount * messagesPerThread / 2);
}

VQ_TEST_CLASS(tst_VqLogHandler)
#include "tst_VqLogHandler.moc"
