/*
 * Checks what cleaning a document deletes and what it must leave. Each test builds a document in a
 * temporary folder from asset files and hand-written SVG pages, takes a listing with
 * treeWithContents, calls cleanDocument and compares the listing afterwards. The moment of the
 * listing carries the meaning: files written after it must be gone, files written before it must
 * remain. Tests that expect a refusal announce its warning beforehand, since init makes an
 * unannounced one fail the test.
 */
#include "document/VqAssetPageFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "document/DocumentCleaner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

using VqAssetPageFiles::writePage;
using VqTestFiles::treeWithContents;
using VqTestFiles::writeFile;

namespace {

// Writes an asset file for each path, relative to folder.
bool writeAssets(const QString &folder, const QStringList &paths)
{
    // all_of stops at the first file that cannot be written, so after a false result some of the
    // files may exist.
    return std::all_of(paths.cbegin(), paths.cend(),
                       [&folder](const QString &path) { return writeFile(folder + QLatin1Char('/') + path); });
}

void cleanDocument(const QString &folder)
{
    DocumentCleaner::cleanDocuments({QUrl::fromLocalFile(folder)});
}

} // namespace

class tst_DocumentCleaner final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void keepsReferencedAssetsAndRemovesTheRest();
    void pageThatCannotBeRead_keepsEveryAsset();
    void removesUnnamedObjectsOfReferencedWidget();
    void widgetObjectsOutsideTheWidgetsFolderStay_data();
    void widgetObjectsOutsideTheWidgetsFolderStay();
    void linkedAssetFolderIsLeftAlone();
};

void tst_DocumentCleaner::init()
{
    // Qt drops this pattern when a test ends, so it is set again before each test function and
    // data row. It matches any text, which turns every warning not announced through ignoreMessage
    // into a failure.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// The pages name assets through xlink:href, vq:actionFirstParameter, vq:src, relativePath and the
// escaped HTML of a text item, so a kind of reference that the cleaner overlooked would show as a
// missing file. images/photo.png is named by neither page, yet it must survive as well.
void tst_DocumentCleaner::keepsReferencedAssetsAndRemovesTheRest()
{
    QTemporaryDir document;
    QVERIFY(document.isValid());
    QVERIFY(writeAssets(document.path(), {
        QStringLiteral("images/{i1}.png"),               // top-level image
        QStringLiteral("images/{i2}.png"),               // image nested in groups
        QStringLiteral("images/{i3}.png"),               // in a text item's HTML
        QStringLiteral("images/photo.png"),              // no identifier: never deleted
        QStringLiteral("teacherGuideObjects/{t1}.png"),  // teacher guide media after an unnamed one
        QStringLiteral("videos/{v1}.mp4"),               // after a "groups" element
        QStringLiteral("videos/{v2}.mp4"),               // item action, deep in a group
        QStringLiteral("widgets/{w1}.wgt/index.html"),   // widget on the second page
    }));
    QVERIFY(writePage(document.path(), 0, QStringLiteral(
        "<image xlink:href=\"images/{i1}.png\"/>"
        "<g><g><g><image xlink:href=\"images/{i2}.png\"/><polygon vq:actionFirstParameter=\"videos/{v2}.mp4\"/></g></g></g>"
        "<foreignObject vq:type=\"text\"><itemTextContent>&lt;img src=\"images/{i3}.png\"/&gt;</itemTextContent></foreignObject>"
        "<groups><group id=\"{g1}\"><element id=\"{e1}\"/></group></groups>"
        "<video xlink:href=\"videos/{v1}.mp4\"/>"
        "<teacherGuide><media relativePath=\"teacherGuideObjects/plain.png\"/>"
        "<media relativePath=\"teacherGuideObjects/{t1}.png\"/></teacherGuide>")));
    QVERIFY(writePage(document.path(), 1, QStringLiteral("<foreignObject vq:src=\"widgets/{w1}.wgt\"/>")));
    // Taken after the pages are written, so that they count as files to keep, and before the
    // strays below, which must all vanish, including intro.swf and widgets/w2.png, whose names
    // have no braces.
    const QStringList referenced = treeWithContents(document.path());
    // The only audio is unreferenced, so its folder goes with it.
    QVERIFY(writeAssets(document.path(), {
        QStringLiteral("intro.swf"),
        QStringLiteral("audios/{a1}.mp3"),
        QStringLiteral("images/{i4}.png"),
        QStringLiteral("teacherGuideObjects/{t2}.png"),
        QStringLiteral("videos/{v3}.mp4"),
        QStringLiteral("widgets/{w2}.wgt/index.html"),
        QStringLiteral("widgets/w2.png"),
    }));

    cleanDocument(document.path());

    QCOMPARE(treeWithContents(document.path()), referenced);
}

// One unreadable page is enough to stop deletion in the whole document: videos/{v1}.mp4 is named
// by neither page, and still stays.
void tst_DocumentCleaner::pageThatCannotBeRead_keepsEveryAsset()
{
    QTemporaryDir document;
    QVERIFY(document.isValid());
    QVERIFY(writeAssets(document.path(), {QStringLiteral("images/{i1}.png"), QStringLiteral("images/{i2}.png"),
                                          QStringLiteral("videos/{v1}.mp4")}));
    QVERIFY(writePage(document.path(), 0, QStringLiteral("<image xlink:href=\"images/{i1}.png\"/>")));
    // It breaks off: what it names after the break, nobody can tell.
    QVERIFY(writeFile(document.filePath(QStringLiteral("page001.svg")), "<svg><image xlink:href=\"images/{i2}.png\"/>"));
    const QStringList kept = treeWithContents(document.path());

    cleanDocument(document.path());

    QCOMPARE(treeWithContents(document.path()), kept);
}

void tst_DocumentCleaner::removesUnnamedObjectsOfReferencedWidget()
{
    QTemporaryDir document;
    QVERIFY(document.isValid());
    QVERIFY(writeAssets(document.path(), {QStringLiteral("widgets/{w}.wgt/index.html"),
                                          QStringLiteral("widgets/{w}.wgt/objects/named.png")}));
    // The preference value is JSON with its quotes escaped for XML; once parsed it reads
    // {"file":"objects/named.png"}, a path relative to the widget folder. stray.png is written
    // after the listing, so it alone has to go.
    QVERIFY(writePage(document.path(), 0, QStringLiteral(
        "<foreignObject vq:src=\"widgets/{w}.wgt\">"
        "<vq:preference key=\"state\" value=\"{&quot;file&quot;:&quot;objects/named.png&quot;}\"/>"
        "</foreignObject>")));
    const QStringList named = treeWithContents(document.path());
    QVERIFY(writeFile(document.filePath(QStringLiteral("widgets/{w}.wgt/objects/stray.png"))));

    cleanDocument(document.path());

    QCOMPARE(treeWithContents(document.path()), named);
}

// Each source leads to a folder with an objects/stray.png that no preference names, so a cleaner
// that followed it could delete that file. ../victim starts from the document folder and ends
// beside it; images/decoy stays within the document but not under widgets.
void tst_DocumentCleaner::widgetObjectsOutsideTheWidgetsFolderStay_data()
{
    QTest::addColumn<QString>("source");

    QTest::newRow("parent folder") << "../victim";
    QTest::newRow("absolute path") << "%1/victim";
    QTest::newRow("file URL") << "file://%1/victim";
    QTest::newRow("another asset folder") << "images/decoy";
}

void tst_DocumentCleaner::widgetObjectsOutsideTheWidgetsFolderStay()
{
    QFETCH(QString, source);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString document = root.filePath(QStringLiteral("document"));
    QVERIFY(writeAssets(root.path(), {QStringLiteral("victim/objects/stray.png"),
                                      QStringLiteral("document/images/decoy/objects/stray.png")}));
    // Two of the rows have a place for the root path. For the others, calling arg on a text
    // without a marker would make Qt log a warning, which init turns into a failure.
    if (source.contains(QLatin1String("%1")))
        source = source.arg(root.path());
    QVERIFY(writePage(document, 0, QStringLiteral("<foreignObject vq:src=\"%1\"/>").arg(source)));
    const QStringList before = treeWithContents(root.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not cleaning the objects of widget ")));

    cleanDocument(document);

    QCOMPARE(treeWithContents(root.path()), before);
}

void tst_DocumentCleaner::linkedAssetFolderIsLeftAlone()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString document = root.filePath(QStringLiteral("document"));
    // The braced name that no page uses makes this file a candidate for deletion, should the
    // cleaner go through the link.
    QVERIFY(writeAssets(root.path(), {QStringLiteral("victim/{unreferenced}.png")}));
    QVERIFY(writePage(document, 0, QString()));
    // The page is written first because the link needs an existing document folder to be placed
    // in.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("victim")), document + QStringLiteral("/images")));
    const QStringList before = treeWithContents(root.path());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Not cleaning .*/images : it lies outside")));

    cleanDocument(document);

    QCOMPARE(treeWithContents(root.path()), before);
}

VQ_TEST_CLASS(tst_DocumentCleaner)
#include "tst_DocumentCleaner.moc"
