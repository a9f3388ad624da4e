// The whole program through the driver: log file, translation, start mode, closing sequence.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"

#include "app/VqLogHandler.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Runs the shell driver as a separate process and judges it by what it leaves behind: its output
// lines, log, settings file, document folders and the web engine's cookie databases. Environment
// variables beginning with VELTRO_DRIVER_ tell the driver what to do during a run. Log and user
// settings are removed before each test, but documents stay, so tests on documents list the
// folders before the run and look at what was added. A second run then shows whether a stored
// document can be found again.
class tst_VqShellLifecycle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void logFlags_data();
    void logFlags();
    void shippedTranslationIsFound();
    void systemLocaleWithoutLanguage_runsInTheSourceLanguage_data();
    void systemLocaleWithoutLanguage_runsInTheSourceLanguage();
    void mainObjectsAreCreatedInOrder();
    void startMode_data();
    void startMode();
    void toolBarPositionReachesTheSettingsFile_data();
    void toolBarPositionReachesTheSettingsFile();
    void oversizedLogIsReplaced();
    void strokeDrawnInOneRunIsFoundInTheNext_data();
    void strokeDrawnInOneRunIsFoundInTheNext();
    void startAndQuitWithoutDrawingLeavesNoDocument();
    void fileHandedOverAndCloseDuringAnImportWaitForIt();
    void quitWhileAPdfGivenAtStartIsMadeLeavesItWhole();
    void widgetsOnThePageAndPinnedQuitCleanlyAndComeBack();
    void quitWithABrowserTabAndAToolWidget_data();
    void quitWithABrowserTabAndAToolWidget();

private:
    /// The names of the document folders in the repository.
    static QStringList documentFolders();
    /// The names of the cookies in the web engine's cookie databases on disk.
    static QStringList cookieNamesOnDisk();

    /// Runs the driver to its end; the lines of its standard output, and its
    /// standard error when errors is given. Fails the test when it does not
    /// end by itself or exits with another code than 0.
    bool runDriver(const QStringList &arguments, QStringList *output,
                   const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                   QByteArray *errorOutput = nullptr);
    /// Runs the driver to find the one document created since the repository
    /// held the folders before; its report line. Fails the test unless there
    /// is exactly one and the driver reports it.
    bool findDocumentCreatedSince(const QStringList &before, QString *report);
    /// The log's lines without their line ends; fails the test unless every
    /// line has the log's form and the file ends with a line end.
    bool readLogMessages(QStringList *messages);

    QString m_logPath;
    QString m_userSettingsPath;
};

void tst_VqShellLifecycle::initTestCase()
{
    // A failure here keeps all the tests from running, as each of them starts this program.
    QVERIFY(QFileInfo(QStringLiteral(VQ_SHELL_DRIVER)).isExecutable());
    // The driver runs with this process's environment, so it finds the same folders.
    m_logPath = VqSettings::userDataDirectory() + QStringLiteral("/log/Veltro.log");
    m_userSettingsPath = VqSettings::userDataDirectory() + QStringLiteral("/VeltroUser.config");
}

void tst_VqShellLifecycle::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // A log left by an earlier row would break the rows that expect none, and a stored start mode
    // would change the next run. This runs before every data row, not just once per test function.
    for (const QString &path : {m_logPath, m_userSettingsPath}) {
        if (QFileInfo::exists(path))
            QVERIFY(QFile::remove(path));
    }
}

bool tst_VqShellLifecycle::runDriver(const QStringList &arguments, QStringList *output,
                                     const QProcessEnvironment &environment, QByteArray *errorOutput)
{
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(VQ_SHELL_DRIVER), arguments);
    // Waits up to 60 seconds. A driver still running after that is killed, so that its errors can
    // be read and shown with the failure.
    const bool ended = driver.waitForFinished(60000);
    if (!ended)
        driver.kill();
    const QByteArray errors = driver.readAllStandardError();
    if (errorOutput)
        *errorOutput = errors;
    // On failure the QVERIFY macros return without a value, which a function returning bool does
    // not allow. The lambda takes that return, and currentTestFailed() carries the outcome to the
    // caller. The exit status is checked before the code, since the code means nothing after a
    // crash.
    [&] {
        QVERIFY2(ended, qPrintable("the driver did not quit; its errors:\n" + errors));
        QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
        QVERIFY2(driver.exitCode() == 0, qPrintable("exit code " + QString::number(driver.exitCode()) + "\n" + errors));
    }();
    *output = QString::fromUtf8(driver.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Also false when the same test had already failed before this call.
    return !QTest::currentTestFailed();
}

bool tst_VqShellLifecycle::findDocumentCreatedSince(const QStringList &before, QString *report)
{
    // Starts as the full list and loses each folder known before, so only new ones remain.
    QStringList created = documentFolders();
    for (const QString &folder : before)
        created.removeOne(folder);
    [&] { QCOMPARE(created.size(), 1); }();
    if (QTest::currentTestFailed())
        return false;
    // The search is a further run of the driver, so it sees what the earlier run stored on disk
    // and nothing from its memory.
    QProcessEnvironment finding = QProcessEnvironment::systemEnvironment();
    finding.insert(QStringLiteral("VELTRO_DRIVER_FIND_DOCUMENT"), created.first());
    QStringList output;
    if (!runDriver({}, &output, finding))
        return false;
    // A plain run prints two lines; the report is the third. value(2) gives an empty string if it
    // is absent, where at(2) would assert.
    [&] { QCOMPARE(output.size(), 3); }();
    *report = output.value(2);
    return !QTest::currentTestFailed();
}

bool tst_VqShellLifecycle::readLogMessages(QStringList *messages)
{
    QFile log(m_logPath);
    [&] { QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.errorString())); }();
    const QString text = QString::fromUtf8(log.readAll());
    [&] { QVERIFY2(text.endsWith(QLatin1Char('\n')), "the log does not end with a line end"); }();
    // Date, "T", time with milliseconds, six spaces, then the message, which is the only captured
    // part.
    static const QRegularExpression lineForm(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} {6}(.*)$"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The text ends with a line end, so the split leaves an empty last piece: "a\nb\n" gives "a",
    // "b" and "".
    lines.removeLast();
    for (const QString &line : std::as_const(lines)) {
        const QRegularExpressionMatch match = lineForm.match(line);
        [&] { QVERIFY2(match.hasMatch(), qPrintable("not a log line: " + line)); }();
        // Messages are added to the caller's list, which is not cleared first.
        messages->append(match.captured(1));
    }
    return !QTest::currentTestFailed();
}

void tst_VqShellLifecycle::logFlags_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("logged");

    for (const char *flag : {"-log", "log", "-v", "-verbose", "verbose"})
        QTest::newRow(flag) << flag << true;
    // An empty flag stands for no argument at all: the test then passes an empty list, not an
    // empty string.
    QTest::newRow("no flag") << "" << false;
    // "--log" contains "-log", but a flag counts only as the whole argument.
    QTest::newRow("flag inside a longer argument") << "--log" << false;
}

void tst_VqShellLifecycle::logFlags()
{
    QFETCH(QString, flag);
    QFETCH(bool, logged);
    QStringList output;

    QVERIFY(runDriver(flag.isEmpty() ? QStringList() : QStringList{flag}, &output));

    QCOMPARE(QFileInfo::exists(m_logPath), logged);
    // Without a log file there is nothing more to read.
    if (!logged)
        return;
    QStringList messages;
    QVERIFY(readLogMessages(&messages));
    QVERIFY(messages.contains(QStringLiteral("main window shown")));
    // The repository's writer, stopped with the application object, may log after it.
    QVERIFY(messages.contains(QStringLiteral("application is quitting")));
    // The closing sequence runs once: quitting closes no window that would start it again.
    QCOMPARE(messages.count(QStringLiteral("User settings saved")), 1);
}

void tst_VqShellLifecycle::shippedTranslationIsFound()
{
    QStringList output;
    QVERIFY(runDriver({QStringLiteral("-log"), QStringLiteral("-lang"), QStringLiteral("fr")}, &output));

    QStringList messages;
    QVERIFY(readLogMessages(&messages));
    // French is chosen only when "i18n/Veltro_fr.qm" beside the program is found.
    QVERIFY(messages.contains(QStringLiteral("Running application in: fr")));
}

void tst_VqShellLifecycle::systemLocaleWithoutLanguage_runsInTheSourceLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("C.UTF-8") << "C.UTF-8";
}

void tst_VqShellLifecycle::systemLocaleWithoutLanguage_runsInTheSourceLanguage()
{
    QFETCH(QString, locale);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LC_MESSAGES, which overrides LANG. Setting all three keeps a value from the
    // tester's own environment from winning.
    for (const QString &variable : {QStringLiteral("LANG"), QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES")})
        environment.insert(variable, locale);
    // LANGUAGE holds a preference list of its own, which could still name a language.
    environment.remove(QStringLiteral("LANGUAGE"));
    QStringList output;

    QVERIFY(runDriver({QStringLiteral("-log")}, &output, environment));

    QStringList messages;
    QVERIFY(readLogMessages(&messages));
    QVERIFY(messages.contains(QStringLiteral("Running application in: en")));
    // The word bounds keep "ru" from matching inside a word such as "interrupted". Comparing the
    // filtered list with an empty one shows the offending lines on failure.
    const QRegularExpression russian(QStringLiteral("\\bru\\b"));
    QCOMPARE(messages.filter(russian), QStringList());
}

void tst_VqShellLifecycle::mainObjectsAreCreatedInOrder()
{
    QStringList output;
    QVERIFY(runDriver({}, &output));

    // With nothing extra asked of it, the driver prints exactly two lines: the state of the shell,
    // then the order of creation.
    QCOMPARE(output.size(), 2);
    QCOMPARE(output.at(1), QStringLiteral("created=display,window,board,web,documents,application,preferences"));
}

void tst_VqShellLifecycle::startMode_data()
{
    QTest::addColumn<QString>("startMode");
    QTest::addColumn<QString>("shown");

    QTest::newRow("documents") << "2" << "mode=2 board=0 web=0 documents=1 desktop=0";
    // Desktop has no mode number of its own in the report: it is mode 0 with the board, told apart
    // from the two rows below by desktop=1.
    QTest::newRow("desktop") << "1" << "mode=0 board=1 web=0 documents=0 desktop=1";
    QTest::newRow("empty gives the board") << "" << "mode=0 board=1 web=0 documents=0 desktop=0";
    QTest::newRow("other value gives the board") << "7" << "mode=0 board=1 web=0 documents=0 desktop=0";
}

void tst_VqShellLifecycle::startMode()
{
    QFETCH(QString, startMode);
    QFETCH(QString, shown);
    {
        // The block ends the life of the QSettings object, whose destructor writes the file.
        // Without it the driver could start before the value is on disk.
        QSettings userSettings(m_userSettingsPath, QSettings::IniFormat);
        userSettings.setValue(QStringLiteral("App/StartMode"), startMode);
    }
    QStringList output;

    QVERIFY(runDriver({}, &output));

    QVERIFY(!output.isEmpty());
    QCOMPARE(output.first(), shown);
}

void tst_VqShellLifecycle::toolBarPositionReachesTheSettingsFile_data()
{
    QTest::addColumn<QString>("moveToBottom");
    QTest::addColumn<bool>("atTop");

    QTest::newRow("moved to the bottom") << "1" << false;
    QTest::newRow("left at the top") << "0" << true;
}

void tst_VqShellLifecycle::toolBarPositionReachesTheSettingsFile()
{
    QFETCH(QString, moveToBottom);
    QFETCH(bool, atTop);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is set in both rows; "0" must leave the tool bars where they are.
    environment.insert(QStringLiteral("VELTRO_DRIVER_TOOLBARS_BOTTOM"), moveToBottom);
    QStringList output;

    QVERIFY(runDriver({}, &output, environment));

    const QSettings userSettings(m_userSettingsPath, QSettings::IniFormat);
    // A missing key counts as at the top, so the row that stays there holds whether or not the
    // driver writes the key.
    QCOMPARE(userSettings.value(QStringLiteral("App/ToolBarPositionedAtTop"), true).toBool(), atTop);
}

void tst_VqShellLifecycle::oversizedLogIsReplaced()
{
    // Only the log file is removed before a test, and its folder may not exist yet if no run has
    // logged so far. mkpath() also succeeds when the folder is there.
    QVERIFY(QDir().mkpath(QFileInfo(m_logPath).path()));
    {
        QFile log(m_logPath);
        QVERIFY2(log.open(QIODevice::WriteOnly), qPrintable(log.errorString()));
        // One byte over the limit is the smallest size that must be replaced. The block then
        // closes the file before the driver opens it.
        QVERIFY(log.resize(VqLogHandler::maxLogFileSizeBytes + 1));
    }
    QStringList output;

    QVERIFY(runDriver({QStringLiteral("-log")}, &output));

    // A log that was appended to would still be over the limit. Reading it afterwards also checks
    // each line's form, which left-over filler bytes would break.
    QVERIFY(QFileInfo(m_logPath).size() < VqLogHandler::maxLogFileSizeBytes);
    QStringList messages;
    QVERIFY(readLogMessages(&messages));
    // The repository's writer, stopped with the application object, may log after it.
    QVERIFY(messages.contains(QStringLiteral("application is quitting")));
}

QStringList tst_VqShellLifecycle::documentFolders()
{
    // Sorted by name, so two lists taken at different times can be compared as they are.
    return QDir(VqSettings::userDocumentDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void tst_VqShellLifecycle::strokeDrawnInOneRunIsFoundInTheNext_data()
{
    QTest::addColumn<QString>("stroke");
    QTest::newRow("released") << QStringLiteral("1");
    QTest::newRow("pen lifted out of the tablet's proximity") << QStringLiteral("lifted");
}

void tst_VqShellLifecycle::strokeDrawnInOneRunIsFoundInTheNext()
{
    QFETCH(QString, stroke);
    // Taken before the driver starts, since documents from earlier tests are still in the
    // repository.
    const QStringList before = documentFolders();
    QProcessEnvironment drawing = QProcessEnvironment::systemEnvironment();
    drawing.insert(QStringLiteral("VELTRO_DRIVER_DRAW_STROKE"), stroke);
    QStringList output;
    QVERIFY(runDriver({}, &output, drawing));

    QString report;
    QVERIFY(findDocumentCreatedSince(before, &report));
    // The whole line is compared, so a second stroke or a stray widget on the page fails the test
    // as well.
    QCOMPARE(report, QStringLiteral("found=1 strokes=1 shown=1 widgets=0"));
}

void tst_VqShellLifecycle::startAndQuitWithoutDrawingLeavesNoDocument()
{
    const QStringList before = documentFolders();
    QStringList output;

    QVERIFY(runDriver({}, &output));

    // Compares names, not counts: a document deleted while another is created would show too.
    QCOMPARE(documentFolders(), before);
}

// The import lets the event loop turn: what arrives meanwhile must not run inside it.
void tst_VqShellLifecycle::fileHandedOverAndCloseDuringAnImportWaitForIt()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.pdf"));
    const QString second = folder.filePath(QStringLiteral("second.pdf"));
    // The two files differ in their page count, so the documents made from them can be told apart
    // later without knowing their folder names.
    QVERIFY(VqTestPdf::writeTextPdf(first, 40));
    QVERIFY(VqTestPdf::writeTextPdf(second, 3));
    const QStringList before = documentFolders();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The first file is given as an argument; this one reaches the driver by the variable, to be
    // handed over while the first is being imported.
    environment.insert(QStringLiteral("VELTRO_DRIVER_DURING_IMPORT"), second);
    QStringList output;

    QVERIFY(runDriver({first}, &output, environment));

    QStringList created = documentFolders();
    for (const QString &name : before)
        created.removeOne(name);
    QList<int> pageFiles;
    for (const QString &name : std::as_const(created)) {
        const QDir document(VqSettings::userDocumentDirectory() + QLatin1Char('/') + name);
        // Checked for each new document, so one with pages but no metadata fails under its folder
        // name.
        QVERIFY2(document.exists(QStringLiteral("metadata.rdf")), qPrintable(name));
        pageFiles.append(document.entryList({QStringLiteral("page*.svg")}, QDir::Files).size());
    }
    // Folders are listed by name, which need not follow the order of import, so the counts are
    // sorted before the comparison.
    std::sort(pageFiles.begin(), pageFiles.end());
    // An import cut short would give a lower count, a file never imported one entry fewer, and an
    // extra document one entry more.
    QCOMPARE(pageFiles, QList<int>({3, 40}));
}

// The board shows the first page while the others are made, and a quit
// meanwhile waits for them.
void tst_VqShellLifecycle::quitWhileAPdfGivenAtStartIsMadeLeavesItWhole()
{
    constexpr int pageCount = 100;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("book.pdf"));
    QVERIFY(VqTestPdf::writeTextPdf(pdf, pageCount));
    const QStringList before = documentFolders();
    QProcessEnvironment reporting = QProcessEnvironment::systemEnvironment();
    reporting.insert(QStringLiteral("VELTRO_DRIVER_REPORT_IMPORT"), QStringLiteral("1"));
    QStringList output;

    QVERIFY(runDriver({pdf}, &output, reporting));

    // Proves that the import was reported as under way during the run. Without this the checks
    // below could pass on an import that had ended before the quit, which is not the case tested
    // here.
    QVERIFY2(output.contains(QStringLiteral("importing=1")), qPrintable(output.join('|')));
    QStringList created = documentFolders();
    for (const QString &name : before)
        created.removeOne(name);
    QCOMPARE(created.size(), 1);
    const QDir document(VqSettings::userDocumentDirectory() + QLatin1Char('/') + created.first());
    // Each "?" stands for exactly one character, so the name needs three characters after "page";
    // thumbnails end in .jpg and are counted separately.
    QCOMPARE(document.entryList({QStringLiteral("page???.svg")}, QDir::Files).size(), pageCount);
    QCOMPARE(document.entryList({QStringLiteral("page???.thumbnail.jpg")}, QDir::Files).size(), pageCount);
    // Nothing half-written: every file there is one of the document's.
    QCOMPARE(document.entryList(QDir::Files | QDir::Hidden).size(), 2 * pageCount + 1);
    // This is the one file beyond the pages and thumbnails in the count above: 100 + 100 + 1 =
    // 201.
    QVERIFY(document.exists(QStringLiteral("metadata.rdf")));
    QString report;
    // Still uses the list from before the first run, so the imported document is the one new
    // folder.
    QVERIFY(findDocumentCreatedSince(before, &report));
    QVERIFY2(report.startsWith(QStringLiteral("found=1 ")), qPrintable(report));
}

void tst_VqShellLifecycle::widgetsOnThePageAndPinnedQuitCleanlyAndComeBack()
{
    QTemporaryDir packages;
    QVERIFY(packages.isValid());
    // The packages are folders here, not archives: the files below are written beneath these
    // paths.
    const QString clock = packages.filePath(QStringLiteral("clock.wgt"));
    const QString ruler = packages.filePath(QStringLiteral("ruler.wgt"));
    QVERIFY(VqTestFiles::writeFile(clock + QStringLiteral("/config.xml"), "<widget><name>Clock</name></widget>"));
    QVERIFY(VqTestFiles::writeFile(clock + QStringLiteral("/index.html"), "<p>clock</p>"));
    // The tool role is what sets the ruler apart from the clock: one ends up as a tool, the other
    // as a widget on the page, hence one of each in the output.
    QVERIFY(VqTestFiles::writeFile(ruler + QStringLiteral("/config.xml"), "<widget vq:roles='tool'/>"));
    QVERIFY(VqTestFiles::writeFile(ruler + QStringLiteral("/index.html"), "<p>ruler</p>"));
    const QStringList before = documentFolders();
    QProcessEnvironment placing = QProcessEnvironment::systemEnvironment();
    // Both paths travel in one variable, joined by a colon.
    placing.insert(QStringLiteral("VELTRO_DRIVER_PLACE_WIDGETS"), clock + QLatin1Char(':') + ruler);
    QStringList output;
    QByteArray errors;

    QVERIFY(runDriver({}, &output, placing, &errors));

    QVERIFY(output.contains(QStringLiteral("widgets=1 tools=1")));
    // The web engine warns when a page outlives the profile it runs on.
    QVERIFY2(!errors.contains("Release of profile requested"), errors.constData());
    QString report;
    QVERIFY(findDocumentCreatedSince(before, &report));
    // Only the clock is part of the page, so the stored document holds one widget; the pinned
    // ruler is not counted in it.
    QCOMPARE(report, QStringLiteral("found=1 strokes=0 shown=0 widgets=1"));
}

QStringList tst_VqShellLifecycle::cookieNamesOnDisk()
{
    // Rows, not bytes: a deleted row's text may stay in the database's free pages.
    QStringList names;
    // Takes in every file named exactly "Cookies" at any depth below the data folder, so the
    // result does not depend on where a profile keeps its own.
    QDirIterator files(qEnvironmentVariable("XDG_DATA_HOME"), {QStringLiteral("Cookies")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The path makes the connection name unique, so the databases do not replace each other's
        // connection.
        const QString connection = QStringLiteral("cookies:") + path;
        {
            // The database and query objects must be gone before removeDatabase() is called.
            // Otherwise Qt warns that the connection is still in use, and a warning fails the
            // test.
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(path);
            // Looking must not create or change a database.
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // A file that cannot be opened adds no names.
            if (database.open()) {
                QSqlQuery query(QStringLiteral("SELECT name FROM cookies"), database);
                while (query.next())
                    names << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase(connection);
    }
    return names;
}

void tst_VqShellLifecycle::quitWithABrowserTabAndAToolWidget_data()
{
    QTest::addColumn<bool>("cookieAutoDelete");
    QTest::newRow("cookies kept") << false;
    QTest::newRow("cookies deleted at the end") << true;
}

void tst_VqShellLifecycle::quitWithABrowserTabAndAToolWidget()
{
    QFETCH(bool, cookieAutoDelete);
    QTemporaryDir packages;
    QVERIFY(packages.isValid());
    const QString ruler = packages.filePath(QStringLiteral("ruler.wgt"));
    QVERIFY(VqTestFiles::writeFile(ruler + QStringLiteral("/config.xml"), "<widget vq:roles='tool'/>"));
    QVERIFY(VqTestFiles::writeFile(ruler + QStringLiteral("/index.html"), "<p>ruler</p>"));
    VqLoopbackHttpServer site;
    // Only the page sets the cookie: a response the engine still gets once
    // the run has ended (its icon's, say) is beyond what the run can delete.
    VqLoopbackHttpServer::Reply page;
    // Max-Age gives the cookie a life of 86400 seconds, one day. Without it this would be a
    // session cookie, which ends with the browser and is no use for telling kept from deleted.
    page.headers = {{"Content-Type", "text/html"}, {"Set-Cookie", "lessonCookieOfTheRun=1; Max-Age=86400"}};
    page.body = "<p>lesson</p>";
    site.setReply(QStringLiteral("/lesson"), page);
    {
        // Closed at the end of the block, so the settings are on disk before the driver reads
        // them.
        QSettings user(m_userSettingsPath, QSettings::IniFormat);
        user.setValue(QStringLiteral("Web/CookieAutoDelete"), cookieAutoDelete);
        // A blank home page needs no network.
        user.setValue(QStringLiteral("Web/Homepage"), QStringLiteral("about:blank"));
    }
    // Runs on every way out, also when a failed check returns early, and takes the whole Web group
    // out of the settings.
    const auto restore = qScopeGuard([this] {
        QSettings user(m_userSettingsPath, QSettings::IniFormat);
        user.remove(QStringLiteral("Web"));
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only a tool is placed this time, which is why the output must say widgets=0 tools=1.
    environment.insert(QStringLiteral("VELTRO_DRIVER_PLACE_WIDGETS"), ruler);
    environment.insert(QStringLiteral("VELTRO_DRIVER_OPEN_WEB"), site.url(QStringLiteral("/lesson")).toString());
    // The loopback server answers from this thread's event loop while the driver runs.
    QProcess driver;
    driver.setProcessEnvironment(environment);
    // Connected before the start, so that the end of a short run cannot be missed.
    QSignalSpy finished(&driver, &QProcess::finished);
    driver.start(QStringLiteral(VQ_SHELL_DRIVER), QStringList());
    // Turns the event loop while it waits. runDriver() blocks in waitForFinished() instead, so
    // with it the page request would get no answer.
    QVERIFY(finished.wait(90000));
    const QByteArray errors = driver.readAllStandardError();
    // Shows just the last 4000 bytes, where the cause of a failed exit is most likely to be.
    QVERIFY2(driver.exitCode() == 0, errors.right(4000).constData());

    const QByteArray output = driver.readAllStandardOutput();
    QVERIFY2(output.contains("widgets=0 tools=1"), output.constData());
    QVERIFY2(output.contains("tabs=2"), output.constData());
    // The web engine warns when a page outlives the profile it runs on.
    QVERIFY2(!errors.contains("Release of profile requested"), errors.constData());
    // Read once the driver has ended, as deletion belongs to the end of its run. The row that
    // keeps cookies shows that this cookie does reach the disk, which gives its absence in the
    // other row a meaning.
    const bool cookieOnDisk = cookieNamesOnDisk().contains(QStringLiteral("lessonCookieOfTheRun"));
    QCOMPARE(cookieOnDisk, !cookieAutoDelete);
}

VQ_TEST_SCENARIO(tst_VqShellLifecycle)
#include "tst_VqShellLifecycle.moc"
