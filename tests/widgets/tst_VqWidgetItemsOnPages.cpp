/*
 * Puts widget items on board pages and checks what the page does with them: whether their web page
 * runs, whether an undo step is recorded and which document files are listed. Each test gets a new
 * environment, document and page from init(), and undo steps are counted on that environment's
 * stack, so counts do not carry over. Several widgets are made from paths where nothing was
 * written, because the class and the listed names do not need the package. A package file is
 * written only where its content decides the outcome, as with a start page or a declared role.
 */
#include "support/VqTestWebEngine.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestComparisons.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "scene/VqTestPictures.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"

#include "delegates/VqGraphicsAudioItem.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsVideoItem.h"

#include "document/VqDocumentProxy.h"

#include "widgets/VqGraphicsAppleWidgetItem.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "board/VqDrawingController.h"

#include "foundation/VqStylusTool.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QTest>
#include <QTransform>
#include <QUndoStack>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <vector>

using VqTestComparisons::asSet;
using VqTestFiles::writeFile;
using VqTestPages::strokesGroupOf;
using VqTestPages::updatedAtKey;
using VqTestPictures::somePixmap;

namespace {

// Gives the pixmap as the bytes of an image file, the form in which addImage() takes pictures. The
// result of saving is not looked at here; the caller checks the items made from the bytes.
QByteArray encoded(const QPixmap &pixmap, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, format);
    return bytes;
}

} // namespace

// Web widget items on pages: placed, recorded, detached and listed with the
// page's files.
class tst_VqWidgetItemsOnPages final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void addAndRemove_widgetRegistersAndDetaches();
    void addGraphicsWidget_contentWidget_isCentredSelectedAndRecorded();
    void addGraphicsWidget_otherWidget_goesToControlViewUnrecorded();
    void widget_detachedOnlyWhileOffPage();
    void fileDependencies_listsFilesOfItems();
    void addWidget_makesItsClass();
    void saveWidgetSnapshots_reachesGroupedWidgets();
    void delegateOfBoardItemIsItsOwn();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_documentA;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqWidgetItemsOnPages::initTestCase()
{
    // Widget items run their pages in the web engine.
    VqTestWebEngine::start();
}

void tst_VqWidgetItemsOnPages::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // The controller is one object for the whole process, so a tool chosen by an earlier test
    // would still be set.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    m_env = std::make_unique<VqSceneTestEnvironment>();
    m_documentA = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_documentA->isValid());
    m_page = m_documentA->newPage();
}

// Lets go of the page first, while the environment and the document it belongs to still exist.
void tst_VqWidgetItemsOnPages::cleanup()
{
    m_page.reset();
    m_env.reset();
    m_documentA.reset();
}

void tst_VqWidgetItemsOnPages::addAndRemove_widgetRegistersAndDetaches()
{
    // Only a page inside the package gets the script objects.
    QVERIFY(writeFile(m_documentA->filePath(QStringLiteral("a.wgt/index.html")), "<p/>"));
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(m_documentA->filePath(QStringLiteral("a.wgt"))));
    m_page->addItem(widget);
    QVERIFY(widget->pellam());
    QVERIFY(widget->isWebActive());

    // Taking the widget off the page stops its web page but does not delete it. The page goes on
    // owning the item, so the test must not delete it either.
    m_page->removeItem(widget);
    QVERIFY(!widget->isWebActive());
}

void tst_VqWidgetItemsOnPages::addGraphicsWidget_contentWidget_isCentredSelectedAndRecorded()
{
    // A scale factor of 2 must be undone on the widget: 1 / 2 gives the 0.5 checked below.
    m_env->board().setSystemScaleFactor(2.0);
    // No config.xml declares a role here, so the widget counts as content and goes onto the page.
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(m_documentA->filePath(QStringLiteral("a.wgt"))));
    widget->resize(40, 20);

    m_page->addGraphicsWidget(widget, QPointF(100, 100));
    QCOMPARE(widget->scene(), m_page.get());
    QCOMPARE(widget->transform(), QTransform::fromScale(0.5, 0.5));
    // Half of the unscaled size is taken from the given point: 100 - 40 / 2 = 80 and 100 - 20 / 2
    // = 90.
    QCOMPARE(widget->pos(), QPointF(80, 90));
    QVERIFY(widget->isSelected());
    QCOMPARE(m_env->undoStack().count(), 1);
    // Adding content marks the document as changed, through the time kept under this key.
    QVERIFY(m_documentA->proxy()->allMetaData().contains(updatedAtKey));
}

void tst_VqWidgetItemsOnPages::addGraphicsWidget_otherWidget_goesToControlViewUnrecorded()
{
    // The declared role alone makes this widget a tool; without it the widget would be placed as
    // in the test above.
    QVERIFY(VqTestFiles::writeFile(m_documentA->filePath(QStringLiteral("tool.wgt/config.xml")),
                                   "<widget vq:roles='tool'/>"));
    auto *widget =
        new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(m_documentA->filePath(QStringLiteral("tool.wgt"))));

    m_page->addGraphicsWidget(widget, QPointF());
    QVERIFY(!widget->scene());
    // On no scene and yet owned by the page, so other code must not delete it.
    QVERIFY(m_page->ownsItem(widget));
    // A tool is not page content: there is nothing to undo and the document does not count as
    // changed.
    QCOMPARE(m_env->undoStack().count(), 0);
    QVERIFY(!m_documentA->proxy()->allMetaData().contains(updatedAtKey));
}

// Follows a removed widget through undo and redo. Its web page must run exactly while the widget
// is on the page, whichever way it got there or left.
void tst_VqWidgetItemsOnPages::widget_detachedOnlyWhileOffPage()
{
    const auto page = VqGraphicsScene::create(nullptr, true);
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(QStringLiteral("/library/clock.wgt")));
    page->addItem(widget);
    page->removeItem(widget);
    // The second argument is the item removed, the third the item added, here none. Pushing runs
    // redo() at once, so the command meets a widget that is already off the page.
    m_env->undoStack().push(new VqGraphicsItemUndoCommand(page, widget, nullptr));

    m_env->undoStack().undo();
    QCOMPARE(widget->scene(), page.get());
    QVERIFY(widget->isWebActive());

    m_env->undoStack().redo();
    QCOMPARE(widget->scene(), nullptr);
    QVERIFY(!widget->isWebActive());
}

void tst_VqWidgetItemsOnPages::fileDependencies_listsFilesOfItems()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage();

    auto *video = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(document.filePath(QStringLiteral("videos/clip.mp4"))),
                                                       nullptr);
    page->addItem(video);
    auto *audio = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(document.filePath(QStringLiteral("audios/song.ogg"))),
                                                       nullptr);
    page->addItem(audio);
    // The package lies outside the widgets folder, yet it is listed below as widgets/{uuid}.wgt:
    // the list gives the names used within the document, not the place the item was made from.
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(document.filePath(QStringLiteral("clock.wgt"))));
    page->addItem(widget);
    auto *svg = new VqGraphicsSvgItem(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"));
    page->addItem(svg);
    VqGraphicsPixmapItem *png = page->addImage(encoded(somePixmap(), "PNG"), nullptr);
    VqGraphicsPixmapItem *jpeg = page->addImage(encoded(somePixmap(), "JPEG"), nullptr);
    QVERIFY(png && jpeg);
    // Strokes and a ruler have no files, so they must add nothing to the list.
    page->addItem(strokesGroupOf({QLineF(0, 0, 10, 10)}));
    page->addRuler(QPointF(0, 0));

    const QString pngFile = QStringLiteral("images/") + png->uuid().toString() + QStringLiteral(".png");
    const QString jpegFile = QStringLiteral("images/") + jpeg->uuid().toString() + QStringLiteral(".png.jpeg");
    // Adding an image writes its file at once, without a save of the page. JPEG data gets the
    // double ending .png.jpeg.
    QVERIFY2(QFileInfo::exists(document.filePath(pngFile)), qPrintable(pngFile));
    QVERIFY2(QFileInfo::exists(document.filePath(jpegFile)), qPrintable(jpegFile));
    const QList<QUrl> expected = {
        QUrl(QStringLiteral("videos/clip.mp4")),
        QUrl(QStringLiteral("audios/song.ogg")),
        QUrl(QStringLiteral("widgets/") + widget->uuid().toString() + QStringLiteral(".wgt")),
        QUrl(QStringLiteral("widgets/") + widget->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png")),
        QUrl(QStringLiteral("images/") + svg->uuid().toString() + QStringLiteral(".svg")),
        QUrl(pngFile),
        QUrl(jpegFile),
    };
    const QList<QUrl> dependencies = page->fileDependencies();
    // The size is compared as well because sets hide duplicates. Order is left open.
    QCOMPARE(dependencies.size(), expected.size());
    QCOMPARE(asSet(dependencies), asSet(expected));
    QVERIFY(dependencies.contains(QUrl(QStringLiteral("videos/clip.mp4"))));
    QVERIFY(dependencies.first().isRelative());

    QCOMPARE(page->relativeDependencies(video), QList<QUrl>{QUrl(QStringLiteral("videos/clip.mp4"))});
    QCOMPARE(page->relativeDependencies(widget).size(), 2);

    // A grouped image is listed through its group and by itself.
    page->createGroup({png, svg});
    // Both grouped items, the PNG and the SVG, now come twice, so the 7 entries become 9. Code
    // using this list must cope with duplicates.
    const QList<QUrl> grouped = page->fileDependencies();
    QCOMPARE(grouped.count(QUrl(pngFile)), 2);
    QCOMPARE(grouped.size(), expected.size() + 2);
}

// Makes one item of each kind, on no page, and asks for its delegate in two ways: through the
// item's own interface and through the static lookup that takes a plain QGraphicsItem. Both must
// give the same object.
void tst_VqWidgetItemsOnPages::delegateOfBoardItemIsItsOwn()
{
    const QUrl video = QUrl::fromLocalFile(QStringLiteral("/doc/videos/clip.mp4"));
    const QUrl audio = QUrl::fromLocalFile(QStringLiteral("/doc/audios/sound.mp3"));
    std::vector<std::unique_ptr<QGraphicsItem>> items;
    items.emplace_back(new VqGraphicsPixmapItem);
    items.emplace_back(new VqGraphicsStrokesGroup);
    items.emplace_back(new VqGraphicsGroupContainerItem);
    items.emplace_back(new VqGraphicsVideoItem(video, nullptr));
    items.emplace_back(new VqGraphicsAudioItem(audio, nullptr));
    items.emplace_back(new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(QStringLiteral("/doc/clock.wgt"))));

    for (const auto &item : items) {
        // The cast goes sideways from QGraphicsItem to VqGraphicsItem and its result is used
        // directly, so a kind added to this list must implement both.
        VqGraphicsItemDelegate *own = dynamic_cast<VqGraphicsItem *>(item.get())->delegate();
        QVERIFY2(own, qPrintable(QString::number(item->type())));
        QCOMPARE(VqGraphicsItem::delegateOf(item.get()), own);
    }
}

void tst_VqWidgetItemsOnPages::addWidget_makesItsClass()
{
    const auto packageUrl = [this](const char *name) { return QUrl::fromLocalFile(m_documentA->filePath(name)); };
    // None of these packages exists, so the class is chosen by the ending of the name.
    QVERIFY(dynamic_cast<VqGraphicsW3CWidgetItem *>(m_page->addWidget(packageUrl("a.wgt"), QPointF())));
    QVERIFY(dynamic_cast<VqGraphicsAppleWidgetItem *>(m_page->addWidget(packageUrl("b.wdgt"), QPointF())));
    // An unknown ending makes no item and records nothing; the caller gets null.
    QVERIFY(!m_page->addWidget(packageUrl("c.txt"), QPointF()));
    // Apple widgets declare no roles: they float as tools, unrecorded.
    QCOMPARE(m_env->undoStack().count(), 1);
}

void tst_VqWidgetItemsOnPages::saveWidgetSnapshots_reachesGroupedWidgets()
{
    const auto page = m_documentA->newPage();
    const QUrl url = QUrl::fromLocalFile(m_documentA->filePath(QStringLiteral("clock.wgt")));
    VqGraphicsWidgetItem *alone = page->addW3CWidget(url, QPointF());
    VqGraphicsWidgetItem *grouped = page->addW3CWidget(url, QPointF(100, 0));
    for (VqGraphicsWidgetItem *widget : {alone, grouped})
        widget->resize(20, 20);
    // The widget is now a child of the group and no longer stands directly on the page, so saving
    // has to look inside groups to find it.
    page->createGroup({grouped, page->addPixmap(somePixmap(), nullptr)});

    page->saveWidgetSnapshots();
    // The reader takes the size from the file itself. A missing or unreadable file gives an
    // invalid size and fails the comparison.
    for (VqGraphicsWidgetItem *widget : {alone, grouped})
        QCOMPARE(QImageReader(widget->snapshotUrl().toLocalFile()).size(), QSize(20, 20));
}

VQ_TEST_CLASS(tst_VqWidgetItemsOnPages)
#include "tst_VqWidgetItemsOnPages.moc"
