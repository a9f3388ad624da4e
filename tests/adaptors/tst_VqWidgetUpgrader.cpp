// Upgrading the widget copies of an older document from the installed widgets:
// replacement of listed or outdated copies, updates within a major version,
// compatibility marks, and copies that keep the document's own files.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqWidgetUpgrader.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace VqWidgetUpgraderTest {
// The identifier that ties a document's copy to its installed widget in most of these tests. It
// stands before the configs below because kBadlyListedConfig is built from it, and objects at
// namespace scope in one file are initialised in the order they are written.
const QString kClock = QStringLiteral("org.example.clock");

// Equal arguments give equal bytes, so the tests can build the same config again to compare a file
// with it. An empty version leaves the attribute in place with an empty value.
QByteArray config(const QString &identifier, const QString &version)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<widget xmlns=\"http://www.w3.org/ns/widgets\" id=\"%1\" version=\"%2\">\n"
                          "  <content src=\"index.html\"/>\n</widget>\n")
        .arg(identifier, version)
        .toUtf8();
}

// A config whose digest the checksum list names as an outdated clock, although it names itself otherwise.
const QByteArray kListedConfig = config(QStringLiteral("org.example.legacy-clock"), QStringLiteral("3.0"));
// A config whose digest stands only in a line of two fields, which does not count.
const QByteArray kBadlyListedConfig = config(kClock, QStringLiteral("1.0")).replace("UTF-8", "utf-8");

QByteArray md5Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// True only if both files were written; the page is not tried after the config failed. The page
// text serves as the mark by which the tests tell whose copy they find after an upgrade.
bool writeWidget(const QString &folder, const QByteArray &configXml, const QByteArray &page)
{
    return VqTestFiles::writeFile(folder + QStringLiteral("/config.xml"), configXml)
        && VqTestFiles::writeFile(folder + QStringLiteral("/index.html"), page);
}
} // namespace VqWidgetUpgraderTest

using namespace VqWidgetUpgraderTest;

// The tests share one pattern: put widgets into the installed folders, put copies into the
// document's folder, run upgradeDocumentWidgets once, then read the files and compatibility marks
// back. The checksum list lasts for the whole run, while the library, the document and the
// settings that point to them are made anew by init() and dropped by cleanup(), so no row sees the
// widgets of another.
class tst_VqWidgetUpgrader final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void upgrade_replacesListedOrOutdatedCopies_data();
    void upgrade_replacesListedOrOutdatedCopies();
    void upgrade_updatesWithinTheMajorVersion_data();
    void upgrade_updatesWithinTheMajorVersion();
    void upgrade_takesTheUsersWidgetOverTheLibrarys();
    void upgrade_marksCopiesWithoutInstalledCounterpartIncompatible();
    void upgrade_keepsFilesOnlyInTheDocumentCopy();
    void upgrade_failedCopyKeepsTheOldFileWhole_data();
    void upgrade_failedCopyKeepsTheOldFileWhole();

private:
    QString documentWidget(const QUuid &uuid) const;
    QString installWidget(const QString &library, const QString &name, const QByteArray &configXml,
                          const QByteArray &page);
    QString userFolder(const QString &name);

    // Held by value so that the folder with the checksum list outlives every test, unlike the two
    // folders below.
    QTemporaryDir m_etc;
    // The value from before the run; null stands for a variable that was not set.
    QByteArray m_previousEtc;
    std::unique_ptr<QTemporaryDir> m_library;
    std::unique_ptr<QTemporaryDir> m_documentFolder;
    std::shared_ptr<VqDocumentProxy> m_document;
    // Folders to delete after each test. They lie in the user's content directory, which no
    // temporary folder here cleans up.
    QStringList m_userWidgets;
};

void tst_VqWidgetUpgrader::initTestCase()
{
    // The checksum list is read once per run, so it is written before any widget is described.
    QVERIFY(m_etc.isValid());
    m_previousEtc = qgetenv("VELTRO_ETC_DIR");
    qputenv("VELTRO_ETC_DIR", QFile::encodeName(m_etc.path()));
    // The first digest line ends in a comma and so has three fields, the last one empty. The
    // second lacks that comma and has just two, which makes it the line that must not count. Both
    // name the clock as identifier.
    const QByteArray list = "# digest,identifier,\n" + md5Hex(kListedConfig) + ',' + kClock.toUtf8() + ",\n"
        + md5Hex(kBadlyListedConfig) + ',' + kClock.toUtf8() + '\n';
    QVERIFY(VqTestFiles::writeFile(m_etc.filePath(QStringLiteral("widgets.md5sum")), list));
}

void tst_VqWidgetUpgrader::cleanupTestCase()
{
    // A variable that was not set before is removed again, because setting it to an empty value
    // would leave it defined.
    if (m_previousEtc.isNull())
        qunsetenv("VELTRO_ETC_DIR");
    else
        qputenv("VELTRO_ETC_DIR", m_previousEtc);
}

void tst_VqWidgetUpgrader::init()
{
    // Qt Test drops these patterns at the end of each test function, so they are set here for each
    // one and not once in initTestCase().
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_library = std::make_unique<QTemporaryDir>();
    m_documentFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_library->isValid() && m_documentFolder->isValid());
    VqSettings *settings = VqSettings::instance();
    // Both installed locations lead into the temporary library, so widgets really installed on the
    // machine cannot decide a result. A test that needs one of them fills it through
    // installWidget().
    settings->setValue(QStringLiteral("Library/ApplicationsDirectory"), m_library->filePath(QStringLiteral("apps")));
    settings->setValue(QStringLiteral("Library/InteractivitiesDirectory"),
                       m_library->filePath(QStringLiteral("interactivities")));
    m_document = std::make_shared<VqDocumentProxy>();
    // The upgrader is handed the document alone and learns the folder from it. documentWidget()
    // builds its paths from the same folder, so both look at the same copies.
    m_document->setPersistencePath(m_documentFolder->path());
}

// Qt Test also calls this after a failed check, so the settings and the user's folders are put
// right even when a test stops half way.
void tst_VqWidgetUpgrader::cleanup()
{
    VqSettings *settings = VqSettings::instance();
    settings->removeSetting(QStringLiteral("Library/ApplicationsDirectory"));
    settings->removeSetting(QStringLiteral("Library/InteractivitiesDirectory"));
    for (const QString &folder : std::as_const(m_userWidgets))
        QDir(folder).removeRecursively();
    m_userWidgets.clear();
    m_document.reset();
    m_documentFolder.reset();
    m_library.reset();
}

QString tst_VqWidgetUpgrader::documentWidget(const QUuid &uuid) const
{
    // QUuid::toString() keeps the braces, so a copy lies in widgets/{...}.wgt. The tests keep the
    // uuid where they later ask the document for its compatibility mark.
    return m_documentFolder->filePath(QStringLiteral("widgets/") + uuid.toString() + QStringLiteral(".wgt"));
}

// Returns the widget's folder, or an empty string if a file could not be written, so that callers
// can check the installation and go on using the path in one step.
QString tst_VqWidgetUpgrader::installWidget(const QString &library, const QString &name,
                                            const QByteArray &configXml, const QByteArray &page)
{
    const QString folder = library + QLatin1Char('/') + name;
    return writeWidget(folder, configXml, page) ? folder : QString();
}

QString tst_VqWidgetUpgrader::userFolder(const QString &name)
{
    // The folder is noted before anything is written to it, so cleanup() removes it even if the
    // installation fails. The name must be the one then given to installWidget(), because only the
    // parent directory is returned.
    m_userWidgets << VqSettings::userInteractiveContentDirectory() + QLatin1Char('/') + name;
    return VqSettings::userInteractiveContentDirectory();
}

void tst_VqWidgetUpgrader::upgrade_replacesListedOrOutdatedCopies_data()
{
    QTest::addColumn<QByteArray>("configXml");
    QTest::addColumn<QString>("scriptName");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("replaced");
    // The same version as the installed clock, so the version gives no reason to replace the copy.
    // In the rows that use it, the script's name and content alone decide.
    const QByteArray current = config(kClock, QStringLiteral("1.0"));
    // The copy calls itself org.example.legacy-clock 3.0, yet the clock 1.0 replaces it: the
    // listed digest supplies the identifier and outweighs the higher version.
    QTest::newRow("listed digest, installed version older")
        << kListedConfig << QStringLiteral("app.js") << QByteArray("var x = 1;") << true;
    // The digest is in the list, but in the line of two fields. The config otherwise reads as
    // clock 1.0 and the script is harmless, so nothing else could cause a replacement.
    QTest::newRow("digest in a line of two fields")
        << kBadlyListedConfig << QStringLiteral("app.js") << QByteArray("var x = 1;") << false;
    QTest::newRow("event handler assigned")
        << current << QStringLiteral("app.js") << QByteArray("widget.onenter = handler;") << true;
    // The same handler name as in the row before, followed by .connect instead of an assignment,
    // so the name alone does not make a script outdated.
    QTest::newRow("event handler connected")
        << current << QStringLiteral("app.js") << QByteArray("widget.onenter.connect(handler);") << false;
    // The word function does occur in this script, but on the second line. It spares a pellam
    // member only on the member's own line, as the next row shows.
    QTest::newRow("pellam member read")
        << current << QStringLiteral("app.js") << QByteArray("var n = pellam.pageCount;\nvar f = function() {};")
        << true;
    QTest::newRow("pellam member with function on its line")
        << current << QStringLiteral("app.js") << QByteArray("pellam.pageCount(function(n) { show(n); });") << false;
    QTest::newRow("script in a sub-folder")
        << current << QStringLiteral("js/app.js") << QByteArray("widget.onleave = handler;") << true;
    QTest::newRow("json suffix examined")
        << current << QStringLiteral("data.json") << QByteArray("widget.onremove = handler;") << true;
    // This row and the next two carry the very assignment that gets app.js replaced above, so only
    // the file's name can explain that the copy stays.
    QTest::newRow("jquery never examined")
        << current << QStringLiteral("jquery.min.js") << QByteArray("widget.onenter = handler;") << false;
    QTest::newRow("hidden file never examined")
        << current << QStringLiteral(".app.js") << QByteArray("widget.onenter = handler;") << false;
    QTest::newRow("text file never examined")
        << current << QStringLiteral("notes.txt") << QByteArray("widget.onenter = handler;") << false;
}

// The installed clock is always version 1.0 in the apps folder. The two page texts show which copy
// won, and the config shows that a replacement covers more than the page.
void tst_VqWidgetUpgrader::upgrade_replacesListedOrOutdatedCopies()
{
    QFETCH(QByteArray, configXml);
    QFETCH(QString, scriptName);
    QFETCH(QByteArray, script);
    QFETCH(bool, replaced);
    QVERIFY(!installWidget(m_library->filePath(QStringLiteral("apps")), QStringLiteral("Clock.wgt"),
                  config(kClock, QStringLiteral("1.0")), "installed page").isEmpty());
    const QUuid uuid = QUuid::createUuid();
    const QString widget = documentWidget(uuid);
    QVERIFY(writeWidget(widget, configXml, "document page"));
    // The script's name may contain a folder, as js/app.js does, so it is joined to the widget's
    // path as it stands.
    QVERIFY(VqTestFiles::writeFile(widget + QLatin1Char('/') + scriptName, script));

    VqWidgetUpgrader().upgradeDocumentWidgets(m_document);

    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/index.html")),
             replaced ? QByteArray("installed page") : QByteArray("document page"));
    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/config.xml")),
             replaced ? config(kClock, QStringLiteral("1.0")) : configXml);
    // Holds for both outcomes: a replaced copy is compatible, and so is one that had no need of
    // replacement.
    QVERIFY(m_document->isWidgetCompatible(uuid));
}

void tst_VqWidgetUpgrader::upgrade_updatesWithinTheMajorVersion_data()
{
    QTest::addColumn<QString>("documentVersion");
    QTest::addColumn<QString>("installedVersion");
    QTest::addColumn<bool>("updated");
    // The parts are compared as numbers: 10 is greater than 2, although as text 1.10 would sort
    // before 1.2.
    QTest::newRow("1.2 to 1.10") << QStringLiteral("1.2") << QStringLiteral("1.10") << true;
    // The higher version does not help here, since the first part changes from 1 to 2.
    QTest::newRow("1.2 not to 2.0") << QStringLiteral("1.2") << QStringLiteral("2.0") << false;
    QTest::newRow("1.2 not to 1.2") << QStringLiteral("1.2") << QStringLiteral("1.2") << false;
    // The reverse of the first row: compared as text, 1.9 would look newer than 1.10 and the copy
    // would be taken back.
    QTest::newRow("1.10 not back to 1.9") << QStringLiteral("1.10") << QStringLiteral("1.9") << false;
    // A further part makes a version newer when the parts before it are equal.
    QTest::newRow("1.2 to 1.2.1") << QStringLiteral("1.2") << QStringLiteral("1.2.1") << true;
    // A leading 0 is treated as a major version like any other, so 0.9 may move to 0.10.
    QTest::newRow("0.9 to 0.10") << QStringLiteral("0.9") << QStringLiteral("0.10") << true;
}

// The copies hold no script and their digests are not listed, so the two versions alone decide.
// The clock is installed among the interactivities here, which shows that this folder is searched
// as well as apps.
void tst_VqWidgetUpgrader::upgrade_updatesWithinTheMajorVersion()
{
    QFETCH(QString, documentVersion);
    QFETCH(QString, installedVersion);
    QFETCH(bool, updated);
    QVERIFY(!installWidget(m_library->filePath(QStringLiteral("interactivities")), QStringLiteral("Clock.wgt"),
                  config(kClock, installedVersion), "installed page").isEmpty());
    const QUuid uuid = QUuid::createUuid();
    const QString widget = documentWidget(uuid);
    QVERIFY(writeWidget(widget, config(kClock, documentVersion), "document page"));

    VqWidgetUpgrader().upgradeDocumentWidgets(m_document);

    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/index.html")),
             updated ? QByteArray("installed page") : QByteArray("document page"));
    // The config has to follow the page: a new page beside the old version number would be taken
    // for an old copy at the next upgrade.
    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/config.xml")),
             config(kClock, updated ? installedVersion : documentVersion));
    QVERIFY(m_document->isWidgetCompatible(uuid));
}

// All the widgets have the clock's identifier and differ in place and version. The library offers
// 1.3 among its interactivities and the user has 1.2, so the expected user page shows that the
// place counts before the higher version. The document's 1.0 may move to any of them within the
// major version.
void tst_VqWidgetUpgrader::upgrade_takesTheUsersWidgetOverTheLibrarys()
{
    QVERIFY(!installWidget(m_library->filePath(QStringLiteral("apps")), QStringLiteral("Clock.wgt"),
                  config(kClock, QStringLiteral("1.1")), "applications page").isEmpty());
    QVERIFY(!installWidget(m_library->filePath(QStringLiteral("interactivities")), QStringLiteral("Clock.wgt"),
                  config(kClock, QStringLiteral("1.3")), "interactivities page").isEmpty());
    QVERIFY(!installWidget(userFolder(QStringLiteral("Clock.wgt")), QStringLiteral("Clock.wgt"),
                  config(kClock, QStringLiteral("1.2")), "user page").isEmpty());
    // Without a version the user's second copy is left out instead of replacing the first.
    QVERIFY(!installWidget(userFolder(QStringLiteral("Clock2.wgt")), QStringLiteral("Clock2.wgt"),
                  config(kClock, QString()), "unversioned page").isEmpty());
    const QString widget = documentWidget(QUuid::createUuid());
    QVERIFY(writeWidget(widget, config(kClock, QStringLiteral("1.0")), "document page"));

    VqWidgetUpgrader().upgradeDocumentWidgets(m_document);

    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/index.html")), QByteArray("user page"));
}

// Four copies cover the cases: outdated with nothing installed to replace it, no config to
// identify it by, outdated but replaceable, and unknown but not outdated. Only the first two end
// up incompatible.
void tst_VqWidgetUpgrader::upgrade_marksCopiesWithoutInstalledCounterpartIncompatible()
{
    QVERIFY(!installWidget(m_library->filePath(QStringLiteral("apps")), QStringLiteral("Clock.wgt"),
                  config(kClock, QStringLiteral("1.0")), "installed page").isEmpty());
    const QUuid outdatedUnknown = QUuid::createUuid();
    QVERIFY(writeWidget(documentWidget(outdatedUnknown), config(QStringLiteral("org.example.gone"), QStringLiteral("1.0")),
                        "document page"));
    QVERIFY(VqTestFiles::writeFile(documentWidget(outdatedUnknown) + QStringLiteral("/app.js"),
                                   "widget.onenter = handler;"));
    const QUuid withoutConfig = QUuid::createUuid();
    QVERIFY(VqTestFiles::writeFile(documentWidget(withoutConfig) + QStringLiteral("/index.html"), "page"));
    // The version equals the installed one, so it is the script that makes this copy outdated and
    // gets it replaced.
    const QUuid outdatedKnown = QUuid::createUuid();
    QVERIFY(writeWidget(documentWidget(outdatedKnown), config(kClock, QStringLiteral("1.0")), "document page"));
    QVERIFY(VqTestFiles::writeFile(documentWidget(outdatedKnown) + QStringLiteral("/app.js"),
                                   "widget.onenter = handler;"));
    const QUuid unknownCurrent = QUuid::createUuid();
    QVERIFY(writeWidget(documentWidget(unknownCurrent), config(QStringLiteral("org.example.own"), QStringLiteral("1.0")), "page"));
    // Both are marked incompatible beforehand, so the true expected below must have been set by
    // the upgrade and cannot be a mark left as it was.
    m_document->setWidgetCompatible(outdatedKnown, false);
    m_document->setWidgetCompatible(unknownCurrent, false);

    VqWidgetUpgrader().upgradeDocumentWidgets(m_document);

    QVERIFY(!m_document->isWidgetCompatible(outdatedUnknown));
    QVERIFY(!m_document->isWidgetCompatible(withoutConfig));
    QVERIFY(m_document->isWidgetCompatible(outdatedKnown));
    QVERIFY(m_document->isWidgetCompatible(unknownCurrent));
}

// The upgrade from 1.0 to 1.1 merges into the copy instead of exchanging the folder. Files on both
// sides take the installed content, and files that only the document has stay, also inside a
// shared sub-folder such as img.
void tst_VqWidgetUpgrader::upgrade_keepsFilesOnlyInTheDocumentCopy()
{
    const QString installed = installWidget(m_library->filePath(QStringLiteral("apps")), QStringLiteral("Clock.wgt"),
                                            config(kClock, QStringLiteral("1.1")), "installed page");
    QVERIFY(!installed.isEmpty());
    QVERIFY(VqTestFiles::writeFile(installed + QStringLiteral("/img/face.svg"), "installed face"));
    QVERIFY(VqTestFiles::writeFile(installed + QStringLiteral("/.hidden"), "installed hidden"));
    const QString widget = documentWidget(QUuid::createUuid());
    QVERIFY(writeWidget(widget, config(kClock, QStringLiteral("1.0")), "document page"));
    QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/img/face.svg"), "document face"));
    QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/img/hands.svg"), "document hands"));
    QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/saved.txt"), "document notes"));

    VqWidgetUpgrader().upgradeDocumentWidgets(m_document);

    // The face exists on both sides and is replaced, while the hands and the saved notes exist
    // only in the document and remain. The installed .hidden has no entry, since it is not to be
    // copied.
    const QStringList expected = {
        QStringLiteral("config.xml: ") + QString::fromUtf8(config(kClock, QStringLiteral("1.1"))),
        QStringLiteral("img/"),
        QStringLiteral("img/face.svg: installed face"),
        QStringLiteral("img/hands.svg: document hands"),
        QStringLiteral("index.html: installed page"),
        QStringLiteral("saved.txt: document notes"),
    };
    QCOMPARE(VqTestFiles::treeWithContents(widget), expected);
    // Hidden entries are listed too, so a working folder or backup left beside widgets would make
    // this fail.
    QCOMPARE(QDir(m_documentFolder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("widgets")});
}

void tst_VqWidgetUpgrader::upgrade_failedCopyKeepsTheOldFileWhole_data()
{
    QTest::addColumn<bool>("blockTemporaryName");
    QTest::addColumn<bool>("compatible");
    // A folder where the page's new copy would be written stops root as well as any user.
    QTest::newRow("temporary name blocked by a folder") << true << false;
    // A link is never followed out of the installed widget, so the page is not a file to copy.
    QTest::newRow("installed page a dangling link") << false << true;
}

// The versions are equal, so the assignment in app.js is what starts the replacement. One file,
// the page, then cannot be copied, either because its temporary name is taken or because the
// installed page is a link to nothing. The old page must survive in both cases.
void tst_VqWidgetUpgrader::upgrade_failedCopyKeepsTheOldFileWhole()
{
    QFETCH(bool, blockTemporaryName);
    QFETCH(bool, compatible);
    const QString installed = installWidget(m_library->filePath(QStringLiteral("apps")), QStringLiteral("Clock.wgt"),
                                            config(kClock, QStringLiteral("1.0")), "installed page");
    QVERIFY(!installed.isEmpty());
    QVERIFY(VqTestFiles::writeFile(installed + QStringLiteral("/style.css"), "installed style"));
    const QUuid uuid = QUuid::createUuid();
    const QString widget = documentWidget(uuid);
    QVERIFY(writeWidget(widget, config(kClock, QStringLiteral("1.0")), "document page"));
    QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/app.js"), "widget.onenter = handler;"));
    QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/style.css"), "document style"));
    QStringList names = {QStringLiteral("app.js"), QStringLiteral("config.xml"), QStringLiteral("index.html"),
                         QStringLiteral("style.css")};
    if (blockTemporaryName) {
        // The folder inside keeps the blocking folder from being empty, so a plain removal cannot
        // clear it out of the way.
        QVERIFY(QDir().mkpath(widget + QStringLiteral("/.index.html.upgrading/inside")));
        // Put in front because the names are compared in order and the dot sorts before the
        // letters.
        names.prepend(QStringLiteral(".index.html.upgrading"));
    } else {
        QVERIFY(QFile::remove(installed + QStringLiteral("/index.html")));
        // The target is never created, so the entry exists in the installed folder but cannot be
        // read as a page.
        QVERIFY(QFile::link(installed + QStringLiteral("/missing.html"), installed + QStringLiteral("/index.html")));
    }

    VqWidgetUpgrader().upgradeDocumentWidgets(m_document);

    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/index.html")), QByteArray("document page"));
    // The page's failure does not stop the other files: the style sheet is still replaced.
    QCOMPARE(VqTestFiles::readFile(widget + QStringLiteral("/style.css")), QByteArray("installed style"));
    // A half replaced widget still runs its outdated scripts.
    QCOMPARE(m_document->isWidgetCompatible(uuid), compatible);
    // The names must match exactly, so a temporary file left behind for the config or the style
    // sheet would show. The blocking folder is expected to be there still, as the upgrade must not
    // delete what it did not make.
    QCOMPARE(VqTestFiles::namesIn(widget), names);
}

VQ_TEST_CLASS(tst_VqWidgetUpgrader)
#include "tst_VqWidgetUpgrader.moc"
