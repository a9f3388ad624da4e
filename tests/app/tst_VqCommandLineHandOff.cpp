// Second starts of the real program whose command line must not or cannot hand a file over.
#include "support/VqTestRunner.h"

#include "support/VqTestFiles.h"

#include "foundation/VqSettings.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {
// Upper limit, in milliseconds, for one wait on a started process or on its log line; a wait
// returns as soon as its condition holds.
constexpr int startTimeoutMs = 60000;
const QString shownMessage = QStringLiteral("main window shown");
// Not valid UTF-8, the encoding of the C.UTF-8 locale the starts run in.
const QByteArray invalidByteName("\xff.svg");

// The test process and the started program must resolve the same user data directory. Otherwise
// programLog() stays empty and initTestCase() runs into its timeout.
QString programLogPath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/log/Veltro.log");
}
} // namespace

// One primary instance is started in initTestCase() and keeps running. The test functions start
// further processes that share its runtime directory, wait for them to exit, and judge them by
// exit code, standard error and the common log.
class tst_VqCommandLineHandOff final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void languageCodeNamingAFile_handsNothingOver();
    void nameInvalidInTheLocale_failsOnStandardError();

private:
    /// Starts the program in the files folder; argumentsScript, a shell word
    /// list, may write bytes no QString holds ("$(printf '\377')").
    QProcess *start(const QString &argumentsScript);
    /// The log the primary and every later start wrote since the test case began.
    QString programLog() const;

    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_files;
    // Size of the log before the primary starts. programLog() reads from here, so lines left by
    // earlier runs can neither satisfy nor spoil a check. It is 0 if there is no log yet.
    qint64 m_logOffset = 0;
    // Owns the processes. The raw pointers start() returns stay valid while the vector grows,
    // because only the unique_ptr objects move.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void tst_VqCommandLineHandOff::initTestCase()
{
    QVERIFY2(QFileInfo(QStringLiteral(VQ_VELTRO_EXECUTABLE)).isExecutable(), VQ_VELTRO_EXECUTABLE);
    m_runtime = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/runtime-XXXXXX"));
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid() && m_files->isValid());
    // Has to be taken before the first start, or the primary's own "main window shown" line could
    // fall before the offset and be missed.
    m_logOffset = QFileInfo(programLogPath()).size();
    start(QStringLiteral("-log"));
    // The tests need an instance that is already up; a start made too early would have nobody to
    // hand its file to.
    QTRY_VERIFY_WITH_TIMEOUT(programLog().contains(shownMessage), startTimeoutMs);
}

void tst_VqCommandLineHandOff::init()
{
    // Applies to messages of the test process only. The started programs write theirs to their own
    // output and log.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqCommandLineHandOff::cleanupTestCase()
{
    // The primary is normally still running here. Processes are ended and waited for before their
    // QProcess objects go, and before the directories they work in are removed.
    for (const std::unique_ptr<QProcess> &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(startTimeoutMs);
        }
    }
    m_processes.clear();
    // m_files is null if initTestCase() failed at the executable check. The badly encoded name is
    // removed by its bytes first, since a QString cannot carry it back to the file system.
    if (m_files)
        VqTestFiles::removeNamedByBytes(m_files->path(), invalidByteName);
    m_files.reset();
    m_runtime.reset();
}

void tst_VqCommandLineHandOff::languageCodeNamingAFile_handsNothingOver()
{
    // The value of -lang must also be the name of an existing file in the working directory, or a
    // mistaken hand-off could not show up.
    const QString code = m_files->filePath(QStringLiteral("de.png"));
    const QString picture = m_files->filePath(QStringLiteral("picture.png"));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(code) && image.save(picture));

    QProcess *second = start(QStringLiteral("-lang de.png"));
    QVERIFY(second->waitForFinished(startTimeoutMs));
    QCOMPARE(second->exitCode(), 0);
    // The running instance takes messages in order: once the picture is in,
    // a hand-off of the code would have been too.
    QProcess *third = start(QStringLiteral("picture.png"));
    QVERIFY(third->waitForFinished(startTimeoutMs));
    QCOMPARE(third->exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(programLog().contains(QStringLiteral("importing file ") + picture), startTimeoutMs);
    // Looks for the full path of de.png, so the bare argument "de.png" in a log line does not
    // count as a hand-off.
    QVERIFY(!programLog().contains(code));
}

void tst_VqCommandLineHandOff::nameInvalidInTheLocale_failsOnStandardError()
{
    QVERIFY(VqTestFiles::createNamedByBytes(m_files->path(), invalidByteName));

    // The C++ literal passes '\377' to the shell, where printf turns the octal number into the
    // single byte 0xff. The double quotes keep the resulting name one word, equal to
    // invalidByteName.
    QProcess *second = start(QStringLiteral("\"$(printf '\\377').svg\""));
    QVERIFY(second->waitForFinished(startTimeoutMs));

    QCOMPARE(second->exitCode(), 1);
    // decodeName() gives the lossy text form of the name, which is all a message can show. The
    // path is absolute although the argument was relative.
    const QString expected = QStringLiteral("Veltro: could not hand %1 to the running instance\n")
                                 .arg(m_files->filePath(QFile::decodeName(invalidByteName)));
    const QString errors = QString::fromUtf8(second->readAllStandardError());
    QVERIFY2(errors.contains(expected), qPrintable(errors));
}

// Returns without waiting for the process to start or end; callers wait themselves and must not
// delete the result, which m_processes owns.
QProcess *tst_VqCommandLineHandOff::start(const QString &argumentsScript)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime->path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // LC_ALL would take precedence over LANG and bring back the locale of the calling environment.
    environment.remove(QStringLiteral("LC_ALL"));
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess *process = m_processes.back().get();
    process->setProcessEnvironment(environment);
    // Lets the scripts name files relatively: "picture.png" means the one in m_files.
    process->setWorkingDirectory(m_files->path());
    // The executable path arrives as $0, so it needs no quoting inside the script: "-lang de.png"
    // becomes exec "$0" -lang de.png. Because of exec the program replaces the shell, so exit code
    // and kill() concern the program itself.
    process->start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + argumentsScript,
                    QStringLiteral(VQ_VELTRO_EXECUTABLE)});
    return process;
}

// Reads everything since m_logOffset anew on each call, so it can be polled. A log that cannot be
// opened yet counts as empty.
QString tst_VqCommandLineHandOff::programLog() const
{
    QFile log(programLogPath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(m_logOffset))
        return QString();
    return QString::fromUtf8(log.readAll());
}

VQ_TEST_SCENARIO(tst_VqCommandLineHandOff)
#include "tst_VqCommandLineHandOff.moc"
