// Widget elements of page files: the package brought into the document, the
// snapshot, preferences, frozen state, incompatible widgets, and references
// that must lead nowhere outside the document.
#include "formats/VqTestPageFiles.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestWarnings.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetReader.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace WidgetElementsTest {
// Kept without braces. Package folders are named with them, so tests write "{%1}.wgt" for the
// folder and plain "%1" for the vq:uuid attribute.
const QString widgetUuid = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");

// Makes the smallest package the tests need: a folder whose config.xml names the widget Clock and
// its start page clock.html. The incompatible widget test compares both names, so they must change
// together. False as soon as one file cannot be written; the second is then not tried.
bool writePackage(const QString &folder)
{
    return VqTestFiles::writeFile(folder + QStringLiteral("/config.xml"),
                                  "<widget xmlns=\"http://www.w3.org/ns/widgets\"><name>Clock</name>"
                                  "<content src=\"clock.html\"/></widget>")
           && VqTestFiles::writeFile(folder + QStringLiteral("/clock.html"), "<html/>");
}

// Gives the first W3C widget among the page's items, or null if there is none, which is how the
// tests see that a reference was refused. The item stays the page's, so the caller keeps the page
// alive while using it.
VqGraphicsW3CWidgetItem *onlyWidget(const VqGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (auto *widget = dynamic_cast<VqGraphicsW3CWidgetItem *>(item))
            return widget;
    }
    return nullptr;
}

// "key=value" in key order (Qt Test cannot print a failed QMap comparison here).
QStringList entriesText(const QMap<QString, QString> &entries)
{
    QStringList texts;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        texts << entry.key() + QLatin1Char('=') + entry.value();
    return texts;
}

// The widget's element in a page file's text, the page's own uuid left out.
QByteArray widgetElement(const QByteArray &pageFile)
{
    const qsizetype start = pageFile.indexOf("<foreignObject");
    const QByteArray end("</foreignObject>");
    // The length runs past the closing tag: a start at 100 and a closing tag at 300 give 300 + 16
    // - 100 = 216 bytes. A page without a widget gives an empty array, so two such pages compare
    // equal and a caller must also check the content.
    return start < 0 ? QByteArray() : pageFile.mid(start, pageFile.indexOf(end, start) + end.size() - start);
}

// As large as the widget that addLibraryWidget() makes, and red so that it cannot be taken for the
// light grey placeholder.
QImage redPicture()
{
    QImage picture(200, 150, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    return picture;
}
} // namespace WidgetElementsTest

using namespace WidgetElementsTest;

// Saves pages with widgets into a temporary document, reads them back and looks at the files in
// between. A second temporary folder, the library, plays the world outside the document: packages
// are copied from it, and references read from page files must not change it.
class tst_VqWidgetElements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void save_copiesALibraryPackageOnce();
    // Qt Test runs a function ending in _data first, then the test of the same name once for each
    // row, with init() and cleanup() around each row.
    void save_failedCopyKeepsTheOldPackage_data();
    void save_failedCopyKeepsTheOldPackage();
    void preferences_writtenInKeyOrderAndReadBack();
    void pageCopy_writesTheSameWidget();
    void frozen_roundTrips_data();
    void frozen_roundTrips();
    void incompatibleWidget_showsAGreyPlaceholder();
    void unsafeReferences_touchNothingOutside_data();
    void unsafeReferences_touchNothingOutside();
    void foreignObjectOfAPackage_readsAsWidgetItem_data();
    void foreignObjectOfAPackage_readsAsWidgetItem();

private:
    /// A widget of the outside package on a new page, 200 x 150, with a red snapshot.
    VqGraphicsW3CWidgetItem *addLibraryWidget(const std::shared_ptr<VqGraphicsScene> &page) const;
    QByteArray pageFile() const;

    // Declared before the document and the library, so it also outlives them if cleanup() has not
    // reset them.
    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
    // Removed from disk with its contents when reset, so each test starts with an unchanged
    // package.
    std::unique_ptr<QTemporaryDir> m_library;
};

void tst_VqWidgetElements::initTestCase()
{
    // Widget items run their pages in the web engine.
    VqTestWebEngine::start();
}

void tst_VqWidgetElements::init()
{
    // Holds for one test function only, so it is set here and not in initTestCase(). A warning a
    // test expects must be announced with ignoreMessage(), which takes precedence.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqSceneTestEnvironment>();
    m_document = std::make_unique<VqTemporaryDocument>();
    m_library = std::make_unique<QTemporaryDir>();
    QVERIFY(m_document->isValid());
    QVERIFY(writePackage(m_library->filePath(QStringLiteral("clock.wgt"))));
}

// Releases in the reverse order of init(), so that the library and the document go while the
// environment still stands.
void tst_VqWidgetElements::cleanup()
{
    m_library.reset();
    m_document.reset();
    m_env.reset();
}

VqGraphicsW3CWidgetItem *tst_VqWidgetElements::addLibraryWidget(const std::shared_ptr<VqGraphicsScene> &page) const
{
    // The item refers to the package in the library; nothing is copied into the document until the
    // page is saved.
    auto *widget = static_cast<VqGraphicsW3CWidgetItem *>(
        page->addW3CWidget(QUrl::fromLocalFile(m_library->filePath(QStringLiteral("clock.wgt"))), QPointF()));
    widget->resize(200, 150);
    // False leaves the widget unfrozen. Tests that need a frozen one set the snapshot again with
    // true.
    widget->setSnapshot(redPicture(), false);
    return widget;
}

QByteArray tst_VqWidgetElements::pageFile() const
{
    // Reads page 0 from disk at each call, so the result is that of the latest save. A test
    // comparing two saves must keep the first text before it saves again.
    return VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(m_document->path(), 0));
}

// Saves the same page twice with a change to the library package in between. The first save must
// bring in the package and the snapshot, the second must leave the copy as it is.
void tst_VqWidgetElements::save_copiesALibraryPackageOnce()
{
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    VqGraphicsW3CWidgetItem *widget = addLibraryWidget(page);
    // The uuid is written in two ways in the widgets folder: with braces for the package,
    // "{uuid}.wgt", and without them for the snapshot, "uuid.png".
    const QString braced = widget->uuid().toString();
    const QString copy = m_document->filePath(QStringLiteral("widgets/") + braced + QStringLiteral(".wgt"));

    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));
    QCOMPARE(VqTestFiles::namesIn(copy), QStringList({"clock.html", "config.xml"}));
    const QString snapshot = m_document->filePath(QStringLiteral("widgets/")
                                                  + widget->uuid().toString(QUuid::WithoutBraces) + ".png");
    // Also covers a missing file: a null image has no pixel to give, and the invalid colour
    // returned is not red.
    QCOMPARE(QImage(snapshot).pixelColor(0, 0), QColor(Qt::red));
    const QByteArray file = pageFile();
    QVERIFY(file.contains(QStringLiteral("vq:src=\"widgets/%1.wgt\"").arg(braced).toUtf8()));
    // The iframe is written one smaller than the item each way, 199 x 149 for 200 x 150. Its
    // source is the start page named in config.xml, inside the document's copy and not in the
    // library.
    QVERIFY(file.contains(QStringLiteral("<xhtml:iframe style=\"border: none\" width=\"199\" height=\"149\" "
                                         "src=\"widgets/%1.wgt/clock.html\"/>")
                              .arg(braced)
                              .toUtf8()));

    // A file added to the source after the first save. If the second save copied again, added.js
    // would appear in the listing of the copy.
    QVERIFY(VqTestFiles::writeFile(m_library->filePath(QStringLiteral("clock.wgt/added.js"))));
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));
    QCOMPARE(VqTestFiles::namesIn(copy), QStringList({"clock.html", "config.xml"}));
}

void tst_VqWidgetElements::save_failedCopyKeepsTheOldPackage_data()
{
    QTest::addColumn<bool>("packageLinked");
    QTest::newRow("package gone") << false;
    QTest::newRow("package is a link: not followed") << true;
}

// Lets the copying of the package fail in two ways. The save as a whole must still succeed, with a
// warning, and the page must go on naming the package it had.
void tst_VqWidgetElements::save_failedCopyKeepsTheOldPackage()
{
    QFETCH(bool, packageLinked);
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    VqGraphicsW3CWidgetItem *widget = addLibraryWidget(page);
    const QString package = m_library->filePath(QStringLiteral("clock.wgt"));
    if (packageLinked) {
        // The real folder moves to "private" and a link takes its old path. The files can still be
        // reached through the link, so the copy fails only because links are not followed.
        QVERIFY(QDir().rename(package, m_library->filePath(QStringLiteral("private"))));
        QVERIFY(QFile::link(m_library->filePath(QStringLiteral("private")), package));
    } else {
        QVERIFY(QDir(package).removeRecursively());
    }
    // Must come before the save, since only messages arriving later are matched. It also makes the
    // warning compulsory: the test fails if it is not given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^cannot copy the widget package ")));

    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));

    // The reference keeps the package's own folder name, clock.wgt. A name made from the uuid
    // would point to a folder that was never filled.
    QVERIFY(pageFile().contains("vq:src=\"widgets/clock.wgt\""));
    // No empty or partly filled folder may stay behind under the new name either.
    QVERIFY(!QFileInfo::exists(m_document->filePath(QStringLiteral("widgets/") + widget->uuid().toString()
                                                    + QStringLiteral(".wgt"))));
}

void tst_VqWidgetElements::preferences_writtenInKeyOrderAndReadBack()
{
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    VqGraphicsW3CWidgetItem *widget = addLibraryWidget(page);
    // Set in the order b, a, so that finding a before b in the file shows ordering by key and not
    // by time of setting.
    widget->setPreference(QStringLiteral("b"), QStringLiteral("2"));
    widget->setPreference(QStringLiteral("a"), QStringLiteral("1"));
    widget->setDatastoreEntry(QStringLiteral("k"), QStringLiteral("v"));

    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));
    const QByteArray file = pageFile();
    const qsizetype a = file.indexOf("<vq:preference key=\"a\" value=\"1\"/>");
    const qsizetype b = file.indexOf("<vq:preference key=\"b\" value=\"2\"/>");
    // This covers both searches: indexOf() gives -1 for a missing text, and b > a with a at least
    // 0 rules that out for b as well.
    QVERIFY(a >= 0 && b > a);

    const std::shared_ptr<VqGraphicsScene> reread = VqSvgSubsetAdaptor::loadScene(m_document->proxy(), 0);
    VqGraphicsW3CWidgetItem *read = onlyWidget(*reread);
    QVERIFY(read);
    QCOMPARE(entriesText(read->preferences()), QStringList({"a=1", "b=2"}));
    QCOMPARE(entriesText(read->datastoreEntries()), QStringList({"k=v"}));
    // A widget read from a file can be selected but not moved by the scene itself, and reading it
    // does not start its web page.
    QVERIFY(read->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    QVERIFY(!read->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(!read->isWebActive());
}

// Saves a page and then its deep copy over the same page file, and compares the widget's element
// of both. State that the copying loses, such as a preference, a datastore entry or the frozen
// mark, shows as a difference.
void tst_VqWidgetElements::pageCopy_writesTheSameWidget()
{
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    VqGraphicsW3CWidgetItem *widget = addLibraryWidget(page);
    widget->setSnapshot(redPicture(), true);
    widget->setPreference(QStringLiteral("a"), QStringLiteral("1"));
    widget->setDatastoreEntry(QStringLiteral("k"), QStringLiteral("v"));
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));
    // Taken before the second save, which overwrites this file.
    const QByteArray fromPage = pageFile();

    // What the repository's writer thread saves.
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page->sceneDeepCopy(), 0));

    QCOMPARE(widgetElement(pageFile()), widgetElement(fromPage));
    // Shows that the element was found and that the frozen mark was part of the comparison; two
    // empty texts would have passed the line above.
    QVERIFY(widgetElement(fromPage).contains("vq:frozen=\"true\""));
}

void tst_VqWidgetElements::frozen_roundTrips_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("snapshotKept");
    QTest::newRow("frozen") << true << true;
    QTest::newRow("unfrozen") << false << true;
    // The frozen state needs its picture: with the snapshot file gone the widget reads as
    // unfrozen, although the page file says frozen.
    QTest::newRow("frozen, snapshot missing: unfrozen") << true << false;
}

void tst_VqWidgetElements::frozen_roundTrips()
{
    QFETCH(bool, frozen);
    QFETCH(bool, snapshotKept);
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    VqGraphicsW3CWidgetItem *widget = addLibraryWidget(page);
    widget->setSnapshot(redPicture(), frozen);
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));
    // The mark follows the widget's state at the time of saving, so it is there in the third row
    // too. The picture is removed only after this.
    QCOMPARE(pageFile().contains("vq:frozen=\"true\""), frozen);
    if (!snapshotKept)
        QVERIFY(QFile::remove(widget->snapshotUrl().toLocalFile()));

    const std::shared_ptr<VqGraphicsScene> reread = VqSvgSubsetAdaptor::loadScene(m_document->proxy(), 0);
    VqGraphicsW3CWidgetItem *read = onlyWidget(*reread);

    QVERIFY(read);
    // In the third row true && false gives false, so the mark in the file alone is not enough.
    QCOMPARE(read->isFrozen(), frozen && snapshotKept);
    QCOMPARE(read->snapshot().isNull(), !snapshotKept);
    // The item's full size comes back, not the 199 x 149 written on its iframe.
    QCOMPARE(read->size(), QSizeF(200, 150));
}

void tst_VqWidgetElements::incompatibleWidget_showsAGreyPlaceholder()
{
    QVERIFY(writePackage(m_document->filePath(QStringLiteral("widgets/{%1}.wgt").arg(widgetUuid))));
    // The document's proxy holds this verdict under the widget's uuid, so the uuid here must be
    // the one in the vq:uuid attribute below.
    m_document->proxy()->setWidgetCompatible(QUuid::fromString(widgetUuid), false);

    // The one argument fills both %1 marks. The element has neither a snapshot file nor a frozen
    // mark, so the picture and the frozen state checked below come from the incompatibility alone.
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadSceneFromData(
        m_document->proxy(),
        VqTestPageFiles::pageText(QStringLiteral("<foreignObject vq:src=\"widgets/{%1}.wgt\" vq:uuid=\"%1\" "
                                                 "width=\"200\" height=\"150\"/>")
                                      .arg(widgetUuid)));

    VqGraphicsW3CWidgetItem *widget = onlyWidget(*page);
    QVERIFY(widget);
    // The package is still read: name and start page come from its config.xml even though the
    // widget is not shown running.
    QCOMPARE(widget->metadata().name, QStringLiteral("Clock"));
    QCOMPARE(widget->startFileName(), QStringLiteral("clock.html"));
    const QImage placeholder = widget->snapshot();
    QCOMPARE(placeholder.size(), QSize(200, 150));
    QCOMPARE(placeholder.pixelColor(0, 0), QColor(Qt::lightGray));
    QVERIFY(placeholder != QImage(placeholder.size(), placeholder.format()).convertToFormat(placeholder.format()));
    // A placeholder counts as frozen and yet is not freezable. The two answers are independent, so
    // isFrozen() alone does not say that somebody froze the widget.
    QVERIFY(widget->isFrozen());
    QVERIFY(!widget->isFreezable());
    QVERIFY(!widget->canBeTool());
}

void tst_VqWidgetElements::unsafeReferences_touchNothingOutside_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<bool>("widgetRead");
    QTest::addColumn<QString>("warning");
    // A mark to be replaced in the test itself. This function runs before init(), when the library
    // folder does not exist yet and m_library is null.
    const QString outside = QStringLiteral("%OUTSIDE%/clock.wgt");
    // From the widgets folder the first ".." leads to the document and the second to its parent,
    // so this names outside.wgt beside the document.
    QTest::newRow("up and out of widgets") << "widgets/../../outside.wgt" << widgetUuid << false
                                           << "refused file reference outside the document folder: "
                                              "widgets/../../outside.wgt";
    QTest::newRow("relative, no widgets folder") << "../clock.wgt" << widgetUuid << false
                                                 << "refused file reference outside the document folder: "
                                                    "../clock.wgt";
    // init() has put a real package at this path, so a reader following it would find one. The
    // widget is read all the same, but its url must lie in the document.
    QTest::newRow("absolute: read from this document's widgets folder")
        << outside << widgetUuid << true << "";
    // Here the source is harmless and the uuid leads out: a snapshot named after it would be
    // widgets/../../x.png, a file beside the document.
    QTest::newRow("uuid leading out: no snapshot") << QStringLiteral("widgets/{%1}.wgt").arg(widgetUuid) << "../../x"
                                                   << true << "";
}

// Each row is loaded and then saved, since both reading and writing could follow a reference out
// of the document. The library is compared before and after, contents included.
void tst_VqWidgetElements::unsafeReferences_touchNothingOutside()
{
    QFETCH(QString, source);
    QFETCH(QString, uuid);
    QFETCH(bool, widgetRead);
    QFETCH(QString, warning);
    source.replace(QStringLiteral("%OUTSIDE%"), m_library->path());
    // The package that the last row's source names, so that this row fails for no other reason
    // than its uuid.
    QVERIFY(writePackage(m_document->filePath(QStringLiteral("widgets/{%1}.wgt").arg(widgetUuid))));
    QVERIFY(QImage(redPicture()).save(m_library->filePath(QStringLiteral("x.png"))));
    // Taken after the last file is put there, so that a difference can only come from the load or
    // the save below.
    const QStringList libraryBefore = VqTestFiles::treeWithContents(m_library->path());
    // Rows without a text expect silence: a warning is then left to failOnWarning() and fails the
    // test.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^") + warning));

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadSceneFromData(
        m_document->proxy(),
        VqTestPageFiles::pageText(QStringLiteral("<foreignObject vq:src=\"%1\" vq:uuid=\"%2\" width=\"20\" "
                                                 "height=\"20\"/>")
                                      .arg(source, uuid)));
    VqGraphicsW3CWidgetItem *widget = onlyWidget(*page);
    QCOMPARE(widget != nullptr, widgetRead);
    if (widget) {
        QVERIFY(widget->widgetUrl().toLocalFile().startsWith(m_document->path() + QStringLiteral("/widgets/")));
        QVERIFY(widget->snapshot().isNull());
        // Gives the save a picture to write, even where the uuid would lead its file name out of
        // the document.
        widget->setSnapshot(redPicture(), true);
    }
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));

    QCOMPARE(VqTestFiles::treeWithContents(m_library->path()), libraryBefore);
    // Where "../../x" would land: widgets/../../x.png is ../x.png seen from the document's folder.
    QVERIFY(!QFileInfo::exists(m_document->filePath(QStringLiteral("../x.png"))));
}

VQ_TEST_CLASS(tst_VqWidgetElements)
void tst_VqWidgetElements::foreignObjectOfAPackage_readsAsWidgetItem_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("Apple widget") << "widgets/x.wdgt";
    QTest::newRow("both widget kinds") << "widgets/x.wdgt.wgt";
    QTest::newRow("W3C widget") << "widgets/x.wgt";
}

// No package is written for these rows, so the item is made from the reference alone. Apple and
// W3C packages give the same item type. The HTML paragraph inside the element must be passed over
// for the group after it to be read.
void tst_VqWidgetElements::foreignObjectOfAPackage_readsAsWidgetItem()
{
    QFETCH(QString, source);
    const QString itemUuid = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
    const QString afterUuid = QStringLiteral("dddddddd-0000-4000-8000-000000000004");

    const std::shared_ptr<VqGraphicsScene> page =
        VqSvgSubsetReader(m_document->proxy(),
                          VqTestPageFiles::pageText(
                              QStringLiteral("<foreignObject vq:src=\"%1\" vq:uuid=\"%2\"><p "
                                             "xmlns=\"http://www.w3.org/1999/xhtml\">x</p></foreignObject>"
                                             "<g vq:uuid=\"%3\"/>")
                                  .arg(source, itemUuid, afterUuid)),
                          VqTestPageFiles::screenDpi)
            .loadScene();

    QVERIFY(page);
    const QGraphicsItem *item = page->itemForUuid(VqTestPageFiles::uuidOf(itemUuid));
    // A missing item becomes type 0, which fails the comparison instead of being dereferenced.
    QCOMPARE(item ? item->type() : 0, int(VqItemType::Widget));
    QVERIFY(page->itemForUuid(VqTestPageFiles::uuidOf(afterUuid))); // reading goes on after it
}

#include "tst_VqWidgetElements.moc"
