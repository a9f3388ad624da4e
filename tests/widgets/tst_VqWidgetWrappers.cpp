// Wrapper widgets: packages written around captured HTML and around plug-in
// content from the "npapi-wrapper" templates of the etc folder. No web engine
// runs; the tests read the files a widget item would load.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "foundation/VqSettings.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

/// The root element of the config.xml in widgetPath, parsed with namespaces; null when it does not parse.
QDomElement configurationOf(const QString &widgetPath)
{
    static QDomDocument document; // keeps the returned element's document alive
    // The document is replaced on every call, so finish with one returned element before asking
    // for the next.
    document = QDomDocument();
    QString error;
    // Namespace processing is switched on here; without it namespaceURI() and attributeNS() would
    // find nothing.
    if (!document.setContent(VqTestFiles::readFile(widgetPath + QStringLiteral("/config.xml")), true, &error)) {
        // Beside giving the reason, this warning fails the running test through the pattern that
        // init sets, even if the caller does not look for a null element.
        qWarning("config.xml does not parse: %s", qPrintable(error));
        return QDomElement();
    }
    return document.documentElement();
}

// Reads the first direct child of that name. QDom's null elements answer with empty text, so an
// absent child shows up as a failed comparison and not as a crash.
QString childText(const QDomElement &element, const QString &tagName)
{
    return element.firstChildElement(tagName).text();
}

// The start file as the package declares it, relative to the package folder.
QString contentSource(const QDomElement &widget)
{
    return widget.firstChildElement(QStringLiteral("content")).attribute(QStringLiteral("src"));
}

} // namespace

// Calls the static writers of the widget item with temporary folders and inspects the packages
// they leave on disk: names, exact bytes where the format matters, and parsed XML elsewhere. Each
// writer returns the path of the new package, or nothing on failure, and the tests use that path
// to find the files.
class tst_VqWidgetWrappers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void htmlWrapperTakesTheNextFreePath();
    void htmlWrapperInAnUnwritableFolderGivesNothing();
    void pluginWrapperFillsTheTemplates_data();
    void pluginWrapperFillsTheTemplates();
    void pluginWrapperEscapesTheAddress();
    void pluginWrapperWithoutTemplateWritesNothing();
    void boardWrappersGoToTheWebFolder();
    void templateKeys_data();
    void templateKeys();
};

void tst_VqWidgetWrappers::initTestCase()
{
    // The template store is read once per process, at the first wrapper request.
    QVERIFY(VqTestFiles::installEtcFiles());
}

void tst_VqWidgetWrappers::init()
{
    // Set before every row, because Qt drops the patterns after each test function.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqWidgetWrappers::htmlWrapperTakesTheNextFreePath()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // This folder does not exist yet, so the first call also has to create it.
    const QDir folder(temp.filePath(QStringLiteral("captured")));
    const QString html = QStringLiteral("<p class=\"note\">Tides &amp; moons</p>");
    const QString name = QStringLiteral("0f4c2a9e-6b1d-4e8a-9c3f-2d7b5e1a8c40");

    // The same name is asked for twice. The first package gets it plain, and the second, finding
    // it taken, gets a "1" before the suffix without touching the first.
    const QString first = VqGraphicsW3CWidgetItem::writeHtmlWrapper(html, folder, QSize(320, 240), name);
    const QString second = VqGraphicsW3CWidgetItem::writeHtmlWrapper(html, folder, QSize(640, 480), name);
    QCOMPARE(first, folder.path() + QLatin1Char('/') + name + QStringLiteral(".wgt"));
    QCOMPARE(second, folder.path() + QLatin1Char('/') + name + QStringLiteral("1.wgt"));

    // Both packages are checked after the second was written, so an overwritten first package
    // would show up as the wrong size.
    const QList<QPair<QString, QSize>> wrappers{{first, QSize(320, 240)}, {second, QSize(640, 480)}};
    for (const auto &[path, size] : wrappers) {
        const QByteArray config = VqTestFiles::readFile(path + QStringLiteral("/config.xml"));
        // The text is checked byte by byte before parsing, since a parser would hide line endings:
        // plain line feeds, eleven of them, the last one closing the file.
        QVERIFY(config.endsWith('\n'));
        QVERIFY(!config.contains('\r'));
        QCOMPARE(config.count('\n'), 11);

        const QDomElement widget = configurationOf(path);
        QCOMPARE(widget.tagName(), QStringLiteral("widget"));
        QCOMPARE(widget.namespaceURI(), VqSettings::widgetsNamespaceUri);
        // The identifier is made from the requested name and not from the folder. The second
        // package lies in a folder ending in "1.wgt" and yet has the same id, name and page file
        // as the first.
        QCOMPARE(widget.attribute(QStringLiteral("id")), VqSettings::widgetIdPrefix + name);
        QCOMPARE(widget.attribute(QStringLiteral("version")), QStringLiteral("2.0"));
        QCOMPARE(widget.attribute(QStringLiteral("width")), QString::number(size.width()));
        QCOMPARE(widget.attribute(QStringLiteral("height")), QString::number(size.height()));
        // This attribute lives in a namespace of its own, so it is looked up by namespace and not
        // by a prefix.
        QCOMPARE(widget.attributeNS(VqSettings::widgetNamespaceUri, QStringLiteral("resizable")),
                 QStringLiteral("true"));
        QCOMPARE(childText(widget, QStringLiteral("name")), name);
        QCOMPARE(contentSource(widget), name + QStringLiteral(".html"));

        const QByteArray page = VqTestFiles::readFile(path + QLatin1Char('/') + name + QStringLiteral(".html"));
        QVERIFY(page.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\""));
        QCOMPARE(page.count('\n'), 9);
        // The captured HTML is placed in the body as it is: its "&amp;" is not escaped a second
        // time.
        QVERIFY(page.contains("  <body>\n" + html.toUtf8() + "\n  </body>\n</html>\n"));
    }
}

void tst_VqWidgetWrappers::htmlWrapperInAnUnwritableFolderGivesNothing()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // A folder below a plain file cannot be made, whoever runs the test.
    QVERIFY(VqTestFiles::writeFile(temp.filePath(QStringLiteral("plain"))));
    // The parent "plain" is a file, so creating this folder fails.
    const QDir folder(temp.filePath(QStringLiteral("plain/captured")));
    const QString config = folder.path() + QStringLiteral("/page.wgt/config.xml");

    // The expected text includes the full path of the first file that cannot be opened, and it
    // must be announced before the call. No other warning may follow.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Cannot open file ") + config));
    // Failure is reported by an empty path, so callers must check it before using the package.
    QCOMPARE(VqGraphicsW3CWidgetItem::writeHtmlWrapper(QStringLiteral("<p>x</p>"), folder, QSize(10, 10),
                                                       QStringLiteral("page")),
             QString());
}

void tst_VqWidgetWrappers::pluginWrapperFillsTheTemplates_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("asFileUrl");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QSize>("size");

    // The first two rows give no MIME type, so "swf" from the file name picks the template; they
    // differ in whether the source is a plain path or a file URL.
    QTest::newRow("path, template by extension") << "movie.swf" << false << "" << QSize(400, 300);
    QTest::newRow("file URL, template by extension") << "clip.swf" << true << "" << QSize(640, 360);
    // "bin" has no template of its own, so only the given MIME type can pick one here.
    QTest::newRow("template by MIME type, unknown extension")
        << "reel.bin" << false << "application/x-shockwave-flash" << QSize(200, 150);
}

void tst_VqWidgetWrappers::pluginWrapperFillsTheTemplates()
{
    QFETCH(QString, fileName);
    QFETCH(bool, asFileUrl);
    QFETCH(QString, mimeType);
    QFETCH(QSize, size);

    // Source and target lie in separate folders, so a file found in the package was really copied
    // there.
    QTemporaryDir downloads;
    QTemporaryDir target;
    QVERIFY(downloads.isValid() && target.isValid());
    const QString source = downloads.filePath(fileName);
    // The content is not a playable movie; the wrapper is expected to copy bytes and not to look
    // into them.
    const QByteArray movie("FWS movie bytes");
    QVERIFY(VqTestFiles::writeFile(source, movie));
    const QString url = asFileUrl ? QUrl::fromLocalFile(source).toString() : source;
    // The name up to the first dot, so "movie.swf" gives "movie". It serves as the package's name
    // when the caller supplies none.
    const QString baseName = QFileInfo(fileName).baseName();

    const QString path = VqGraphicsW3CWidgetItem::writePluginWrapper(url, QDir(target.path()), mimeType, size, QString());

    QCOMPARE(path, target.path() + QLatin1Char('/') + baseName + QStringLiteral(".wgt"));
    // The package must hold exactly the two filled templates and the copied movie. The list is
    // sorted so that the comparison does not depend on the order written here.
    QStringList names{QStringLiteral("config.xml"), QStringLiteral("index.htm"), fileName};
    names.sort();
    QCOMPARE(VqTestFiles::namesIn(path), names);
    QCOMPARE(VqTestFiles::readFile(path + QLatin1Char('/') + fileName), movie);

    const QByteArray page = VqTestFiles::readFile(path + QStringLiteral("/index.htm"));
    const QByteArray config = VqTestFiles::readFile(path + QStringLiteral("/config.xml"));
    // Placeholders in the templates begin with "{in."; one left in the output would mean that a
    // value was not filled in.
    QVERIFY(!page.contains("{in."));
    QVERIFY(!config.contains("{in."));
    // The page names the wrapped file beside it and takes the wanted size.
    QVERIFY(page.contains(fileName.toUtf8()));
    // For the first row the page has to contain "400px" and "300px".
    QVERIFY(page.contains(QByteArray::number(size.width()) + "px"));
    QVERIFY(page.contains(QByteArray::number(size.height()) + "px"));

    const QDomElement widget = configurationOf(path);
    QCOMPARE(widget.namespaceURI(), VqSettings::widgetsNamespaceUri);
    // For a local source the identifier uses the bare file name and not its path, so it does not
    // depend on where the file was.
    QCOMPARE(widget.attribute(QStringLiteral("id")), VqSettings::widgetIdPrefix + fileName);
    QCOMPARE(widget.attribute(QStringLiteral("width")), QString::number(size.width()));
    QCOMPARE(widget.attribute(QStringLiteral("height")), QString::number(size.height()));
    QCOMPARE(childText(widget, QStringLiteral("name")), baseName);
    QCOMPARE(contentSource(widget), QStringLiteral("index.htm"));
}

void tst_VqWidgetWrappers::pluginWrapperEscapesTheAddress()
{
    QTemporaryDir target;
    QVERIFY(target.isValid());
    // The address carries the characters that matter in markup: a quote that would end an
    // attribute, tags, an apostrophe and an ampersand. It is remote, so it is referred to and not
    // copied.
    const QString url = QStringLiteral("http://127.0.0.1/play.swf?title=\"><script>alert('x')</script>&n=1");
    const QString name = QStringLiteral("clip \"<b>\"");

    const QString path = VqGraphicsW3CWidgetItem::writePluginWrapper(
        url, QDir(target.path()), QStringLiteral("application/x-shockwave-flash"), QSize(400, 300), name);
    // The folder keeps the name unescaped; escaping belongs to the text written into the files.
    QCOMPARE(path, target.path() + QLatin1Char('/') + name + QStringLiteral(".wgt"));

    const QString page = QString::fromUtf8(VqTestFiles::readFile(path + QStringLiteral("/index.htm")));
    QVERIFY(!page.contains(QStringLiteral("<script>")));
    // All five characters are replaced: quote, both angle brackets, apostrophe and ampersand. The
    // script tag is thereby plain text inside the address.
    QVERIFY(page.contains(QStringLiteral("play.swf?title=&quot;&gt;&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;n=1")));

    // The parser gives back the texts as they were, and nothing rewrote the start file.
    const QDomElement widget = configurationOf(path);
    QVERIFY(!widget.isNull());
    // For a remote source the identifier holds the whole address, query included, and parsing has
    // to return it character for character.
    QCOMPARE(widget.attribute(QStringLiteral("id")), VqSettings::widgetIdPrefix + url);
    QCOMPARE(childText(widget, QStringLiteral("name")), name);
    QCOMPARE(contentSource(widget), QStringLiteral("index.htm"));
    // Counted at every depth: had the address or name broken out of its place, it could have
    // brought in another content element.
    QCOMPARE(widget.elementsByTagName(QStringLiteral("content")).size(), 1);
}

void tst_VqWidgetWrappers::pluginWrapperWithoutTemplateWritesNothing()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Neither the extension nor the MIME type given below has a template.
    const QString source = temp.filePath(QStringLiteral("sheet.qqq"));
    QVERIFY(VqTestFiles::writeFile(source));
    const QDir folder(temp.filePath(QStringLiteral("wrappers")));

    QCOMPARE(VqGraphicsW3CWidgetItem::writePluginWrapper(source, folder, QStringLiteral("application/x-unknown"),
                                                         QSize(400, 300), QString()),
             QString());
    // The target folder has not even been created, so the template is looked up before anything is
    // written.
    QCOMPARE(VqTestFiles::namesIn(temp.path()), QStringList{QStringLiteral("sheet.qqq")});
}

void tst_VqWidgetWrappers::boardWrappersGoToTheWebFolder()
{
    const QString url = QStringLiteral("http://127.0.0.1/board.swf");
    // This variant takes no folder, since it chooses the place for board content itself; the "swf"
    // in the address picks the template.
    const QString path = VqGraphicsW3CWidgetItem::createPluginWrapper(url, QString(), QSize(300, 200), QString());

    QCOMPARE(path, VqSettings::userInteractiveContentDirectory() + QStringLiteral("/Web/board.wgt"));
    QCOMPARE(configurationOf(path).attribute(QStringLiteral("id")), VqSettings::widgetIdPrefix + url);
    // The package lies in the user's content directory and not in a temporary folder, so the test
    // removes it itself; otherwise the next run would find the name taken.
    QVERIFY(QDir(path).removeRecursively());
}

void tst_VqWidgetWrappers::templateKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("served");

    // One template is found under two kinds of key, the MIME type and the file extension.
    QTest::newRow("MIME type") << "application/x-shockwave-flash" << true;
    QTest::newRow("extension") << "swf" << true;
    // Keys are matched exactly, so callers have to pass the extension in lower case.
    QTest::newRow("extension in upper case") << "SWF" << false;
    // The templates' own file suffix must not be mistaken for an extension that they serve.
    QTest::newRow("page suffix") << "htm" << false;
    QTest::newRow("other MIME type") << "application/pdf" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_VqWidgetWrappers::templateKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, served);
    // The query looks up templates without writing a package, so a caller can ask before choosing
    // a wrapper.
    QCOMPARE(VqGraphicsW3CWidgetItem::hasWrapperTemplate(key), served);
}

VQ_TEST_CLASS(tst_VqWidgetWrappers)
#include "tst_VqWidgetWrappers.moc"
