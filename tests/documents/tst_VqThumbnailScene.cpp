// The page thumbnails of a document as the user sees them: pictures filled in
// the background from the thumbnail files, laid out in the visible view's
// grid, and the close button acting on the page it was pressed on.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "document/VqAssetPageFiles.h"

#include "documents/VqBackgroundLoader.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"
#include "documents/VqThumbnailTextItem.h"
#include "documents/VqThumbnailUI.h"
#include "documents/VqThumbnailsView.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "app/VqAnswerProvider.h"

#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqImageBudget.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsPixmapItem>
#include <QImage>
#include <QList>
#include <QMouseEvent>
#include <QWidget>
#include <QPixmap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace {
// Page i's thumbnail file is 40 + i pixels wide, so a picture tells its page;
// or widthPx wide, as the program writes them.
std::shared_ptr<VqDocumentProxy> thumbnailedDocument(const QString &folder, int pageCount, int widthPx = -1)
{
    // Each page gets a page file with empty content and a thumbnail 30 pixels high. With the
    // default width, page 0 is 40 wide and page 3 is 43, so a list of widths shows both which
    // pages exist and their order.
    for (int index = 0; index < pageCount; ++index) {
        QImage picture(widthPx > 0 ? widthPx : 40 + index, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // A failed write of either file ends the helper with a null document, so the tests check
        // the result with QVERIFY before they use it.
        if (!VqAssetPageFiles::writePage(folder, index, QString())
            || !picture.save(VqThumbnailAdaptor::thumbnailPath(folder, index)))
            return nullptr;
    }
    auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(folder);
    document->setPageCount(pageCount);
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Rivers"));
    return document;
}

// The widths come in page order, and a null pixmap counts as 0. Each thumbnail is dereferenced, so
// the tests wait for thumbnailItemCount() to reach the page count before they call this.
QList<int> pictureWidths(VqThumbnailScene *scene)
{
    QList<int> widths;
    for (int index = 0; index < scene->thumbnailCount(); ++index)
        widths.append(scene->thumbnail(index)->pixmap().width());
    return widths;
}

// Counts the thumbnails that are really in the scene, which is how the tests notice that
// background loading has got through the pages. The cast is needed because items() also returns
// child items such as pictures and labels.
int thumbnailItemCount(const VqThumbnailScene *scene)
{
    int count = 0;
    const QList<QGraphicsItem *> items = scene->items();
    for (const QGraphicsItem *item : items)
        count += dynamic_cast<const VqThumbnail *>(item) ? 1 : 0;
    return count;
}

// sendEvent() delivers each event before it returns, so the widget has handled both press and
// release when this function ends. The release carries NoButton as its held buttons, since the
// left button is up by then.
void clickWithoutEventLoop(QWidget *widget, QPoint position)
{
    const QPointF global = widget->mapToGlobal(QPointF(position));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(position), global, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(position), global, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(widget, &release);
}

// The label's share of a cell is one line of the default font plus 20. It is measured at run time
// because the font height differs between machines, so expected positions are built from it and
// not from fixed numbers.
int expectedLabelHeight()
{
    return QFontMetrics(QFont()).height() + 20;
}

// An arranger with fixed answers for columns, cell width and buttons, so that the tests can work
// out positions by hand. What is not overridden here, such as availableViewWidth(), still comes
// from VqThumbnailArranger.
class GridArranger final : public VqThumbnailArranger
{
public:
    GridArranger(QAbstractScrollArea *view, int columns, double width, bool buttons)
        : VqThumbnailArranger(view)
        , m_columns(columns)
        , m_width(width)
        , m_buttons(buttons)
    {
    }
    int columnCount() const override { return m_columns; }
    double thumbnailWidth() const override { return m_width; }
    bool showsButtons() const override { return m_buttons; }

private:
    int m_columns;
    double m_width;
    bool m_buttons;
};
} // namespace

// Most scene tests follow one path: write a folder of pages, get the VqDocument for its proxy,
// take that document's scene and wait until its thumbnails have arrived. The temporary folder is
// declared first and so outlives the document and the view, which are destroyed in reverse order.
class tst_VqThumbnailScene final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void thumbnailLayout_scalesPictureDownAndPutsLabelUnderIt_data();
    void thumbnailLayout_scalesPictureDownAndPutsLabelUnderIt();
    void label_numbersFromOneAndElidesItsBeginning();
    void button_coversWholePixelsOfItsSquare_data();
    void button_coversWholePixelsOfItsSquare();
    void loader_readsFilesInOrderAndGivesEmptyBytesForMissingOnes();
    void loading_fillsThumbnailsFromTheFilesOnDisk();
    void loading_keepsPicturesAtTheShownWidthAndWidensThemWithIt();
    void pictures_pastTheirBudgetAreFreedAndReadAgainWhenShown();
    void arrange_placesCellsOfTheVisibleViewAndSizesTheScene_data();
    void arrange_placesCellsOfTheVisibleViewAndSizesTheScene();
    void closeButton_deletesThePressedPageOrNothing_data();
    void closeButton_deletesThePressedPageOrNothing();
    void lastPage_cannotBeClosed();
    void missingThumbnails_progressReachesTheStatusLine_data();
    void missingThumbnails_progressReachesTheStatusLine();
};

void tst_VqThumbnailScene::initTestCase()
{
    // Runs once before the first test; the button test then looks the icons up by name.
    VqThumbnailUI::initIcons();
}

void tst_VqThumbnailScene::init()
{
    // Qt Test drops these patterns at the end of each test function, so they are set before every
    // one and not once in initTestCase().
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqThumbnailScene::cleanup()
{
    // Runs after each test and each data row, when the test's local objects are already gone.
    // lastPage_cannotBeClosed() has destroyed the manager itself by then, so destroy() has to bear
    // a second call.
    VqPersistenceManager::destroy();
}

void tst_VqThumbnailScene::thumbnailLayout_scalesPictureDownAndPutsLabelUnderIt_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QPointF>("imagePos");
    QTest::addColumn<qreal>("labelY");
    // The room for the picture is 150 x 113. Width decides here: 150 / 400 = 0.375, which makes
    // the picture 112.5 high, and the label starts 5 below it at 117.5.
    QTest::newRow("400x300 in a 150-wide cell") << QSize(400, 300) << 0.375 << QPointF(0, 0) << 117.5;
    // Pictures are not enlarged: 100 x 50 stays as it is, with (150 - 100) / 2 = 25 free on the
    // left and the label at 50 + 5 = 55.
    QTest::newRow("smaller picture kept at its size, centred") << QSize(100, 50) << 1.0 << QPointF(25, 0) << 55.0;
    // Height decides here: 113 / 226 = 0.5, so the picture becomes 56.5 wide, sits at x = 46.75,
    // and the label follows at 113 + 5 = 118.
    QTest::newRow("tall picture fits the room's height") << QSize(113, 226) << 0.5 << QPointF(150 - 56.5, 0) / 2
                                                         << 118.0;
}

void tst_VqThumbnailScene::thumbnailLayout_scalesPictureDownAndPutsLabelUnderIt()
{
    QFETCH(QSize, picture);
    QFETCH(qreal, scale);
    QFETCH(QPointF, imagePos);
    QFETCH(qreal, labelY);
    VqThumbnail thumbnail;
    QPixmap pixmap(picture);
    pixmap.fill(Qt::white);
    thumbnail.setPixmap(pixmap);

    const double cellHeight = VqThumbnail::heightForWidth(150);
    thumbnail.setThumbnailSize(QSizeF(150, cellHeight));

    QCOMPARE(cellHeight, 113.0 + expectedLabelHeight());
    QCOMPARE(thumbnail.imageItem()->transform(), QTransform::fromScale(scale, scale));
    QCOMPARE(thumbnail.imageItem()->pos(), imagePos);
    QCOMPARE(thumbnail.label()->pos(), QPointF(0, labelY));
    QCOMPARE(thumbnail.label()->boundingRect().width(), 150.0);
    // The thumbnail's own rectangle reaches 5 beyond the cell on each side, hence 150 + 10 wide
    // and 10 higher than the cell.
    QCOMPARE(thumbnail.rect(), QRectF(-5, -5, 160, cellHeight + 10));
}

void tst_VqThumbnailScene::label_numbersFromOneAndElidesItsBeginning()
{
    VqThumbnail thumbnail;
    thumbnail.setPageIndex(0);
    thumbnail.setThumbnailSize(QSizeF(150, VqThumbnail::heightForWidth(150)));
    QCOMPARE(thumbnail.label()->toPlainText(), QStringLiteral("Page 1"));

    // Index 123456788 is shown as page 123456789, too long for a cell 50 wide. The end of the
    // number tells pages apart, so the cut must fall at the beginning, marked by the ellipsis
    // character 0x2026.
    thumbnail.setPageIndex(123456788);
    thumbnail.setThumbnailSize(QSizeF(50, VqThumbnail::heightForWidth(50)));

    const QString shown = thumbnail.label()->toPlainText();
    QVERIFY2(shown.startsWith(QChar(0x2026)) && shown.endsWith(QStringLiteral("89")), qPrintable(shown));
}

void tst_VqThumbnailScene::button_coversWholePixelsOfItsSquare_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("triggered");
    QTest::newRow("close, top-left corner") << "close" << QPointF(0, 0) << true;
    // The press is rounded to whole pixels before the test against the square. 31.4 becomes 31,
    // the last pixel of a 32-wide button, while 31.6 becomes 32 and lies outside.
    QTest::newRow("close, 31.4 in") << "close" << QPointF(31.4, 31.4) << true;
    QTest::newRow("close, 31.6 rounds out") << "close" << QPointF(31.6, 10) << false;
    QTest::newRow("duplicate starts 42 right") << "duplicate" << QPointF(42, 5) << true;
    // 41.4 rounds to 41, one pixel left of the square that starts at 42.
    QTest::newRow("duplicate, left of its square") << "duplicate" << QPointF(41.4, 5) << false;
}

void tst_VqThumbnailScene::button_coversWholePixelsOfItsSquare()
{
    QFETCH(QString, icon);
    QFETCH(QPointF, press);
    QFETCH(bool, triggered);
    const VqThumbnailUI::VqThumbnailUIIcon *button = VqThumbnailUI::getIcon(icon);
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(32, 32));
    QCOMPARE(button->triggered(press), triggered);
}

void tst_VqThumbnailScene::loader_readsFilesInOrderAndGivesEmptyBytesForMissingOnes()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(VqTestFiles::writeFile(folder.filePath(QStringLiteral("a")), "first"));
    QVERIFY(VqTestFiles::writeFile(folder.filePath(QStringLiteral("c")), "third"));
    // File b is left out on purpose. The indices 4, 7 and 9 are not consecutive, so the test also
    // shows that a result carries the index it was queued with and not its position in the queue.
    VqBackgroundLoader loader({{4, folder.filePath(QStringLiteral("a"))}, {7, folder.filePath(QStringLiteral("b"))}},
                              nullptr);
    loader.addPaths({{9, folder.filePath(QStringLiteral("c"))}});
    // Paths are waiting although the worker has not been started, so the loader does not count as
    // idle.
    QVERIFY(!loader.isIdle());

    loader.start();

    QList<std::pair<int, QByteArray>> results;
    // QTRY_COMPARE evaluates its expression again and again, so the lambda adds whatever has
    // arrived to the list outside it and returns the running total.
    const auto collect = [&] {
        while (loader.hasResult())
            results.append(loader.takeResult());
        return results.size();
    };
    QTRY_COMPARE_WITH_TIMEOUT(collect(), 3, 5000);
    QCOMPARE(results, (QList<std::pair<int, QByteArray>>{{4, "first"}, {7, {}}, {9, "third"}}));
    QVERIFY(loader.isIdle());
    // With nothing left, takeResult() returns index 0 and empty bytes. That looks like the result
    // for a missing file of page 0, so hasResult() must be asked first.
    QCOMPARE(loader.takeResult(), (std::pair<int, QByteArray>{0, {}}));
    // The worker now waits for a permit: destruction wakes it and returns.
}

void tst_VqThumbnailScene::loading_fillsThumbnailsFromTheFilesOnDisk()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = thumbnailedDocument(folder.path(), 25);
    QVERIFY(record);

    // The document starts the pass of loading.
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();

    // Loading goes on while the event loop runs, so the test waits until the 25 thumbnails are in
    // the scene before it asks for one by index.
    QTRY_COMPARE_WITH_TIMEOUT(thumbnailItemCount(scene), 25, 5000);
    QList<int> expected;
    for (int index = 0; index < 25; ++index) {
        expected.append(40 + index);
        QCOMPARE(scene->thumbnail(index)->pageIndex(), index);
    }
    QCOMPARE(pictureWidths(scene), expected);
}

void tst_VqThumbnailScene::loading_keepsPicturesAtTheShownWidthAndWidensThemWithIt()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record
        = thumbnailedDocument(folder.path(), 3, VqThumbnailAdaptor::thumbnailWidth);
    QVERIFY(record);
    VqSetting *shownWidth = VqSettings::instance()->documentThumbnailWidth;
    // The setting belongs to a shared instance. The guard resets it even when a failed check
    // returns early, so later tests do not start with this width.
    const auto resetWidth = qScopeGuard([shownWidth] { shownWidth->reset(); });
    shownWidth->set(150);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    QTRY_COMPARE_WITH_TIMEOUT(thumbnailItemCount(scene), 3, 5000);
    // The files are wider than the thumbnails shown, and the pictures are held at the shown width
    // of 150, not at the width of the file.
    QCOMPARE(pictureWidths(scene), QList<int>(3, 150));

    shownWidth->set(300);
    // A picture held at 150 has too little detail for 300, so the files are read again in the
    // background, and the test has to wait for the result.
    QTRY_COMPARE_WITH_TIMEOUT(pictureWidths(scene), QList<int>(3, 300), 5000);

    // Narrower thumbnails draw the pictures smaller: nothing is read again.
    shownWidth->set(100);
    QCOMPARE(pictureWidths(scene), QList<int>(3, 300));
}

void tst_VqThumbnailScene::pictures_pastTheirBudgetAreFreedAndReadAgainWhenShown()
{
    constexpr int pageCount = 12;
    constexpr int kept = 3;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record
        = thumbnailedDocument(folder.path(), pageCount, VqThumbnailAdaptor::thumbnailWidth);
    QVERIFY(record);
    // Files 400 x 30 are kept 150 x 11.
    VqImageBudget &budget = VqThumbnailScene::pictureBudget();
    const qint64 limitBytes = budget.limitBytes();
    // The budget is shared by the scenes, so its limit is put back at the end. The guard is
    // declared before the document and the view and therefore acts after both are destroyed.
    const auto restoreLimit = qScopeGuard([&budget, limitBytes] { budget.setLimitBytes(limitBytes); });
    // Room for three pictures at 4 bytes a pixel: 3 * 150 * 11 * 4 = 19800 bytes.
    budget.setLimitBytes(kept * 150 * 11 * 4);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    VqThumbnailsView view;
    view.setArranger(new GridArranger(&view, 1, 150, false));
    // At 200 high the view shows just a few of the 12 cells, each of which is at least 113 high.
    // The rest are out of view and may be freed.
    view.resize(300, 200);
    view.setScene(scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE_WITH_TIMEOUT(thumbnailItemCount(scene), pageCount, 5000);
    // As the program's thumbnail views do once shown: pictures read before the
    // view was visible were placed without an arranger. The paint that follows
    // tells the budget which pictures are in view now; on a slow machine every
    // picture may have come before the view's first paint.
    scene->arrangeThumbnails(0);
    view.viewport()->repaint();

    // A freed picture leaves its thumbnail in the scene with a null pixmap, so the pixmaps are
    // counted here and not the items.
    const auto heldPictures = [scene] {
        int held = 0;
        for (int index = 0; index < pageCount; ++index)
            held += scene->thumbnail(index)->pixmap().isNull() ? 0 : 1;
        return held;
    };
    // Maps the viewport into scene coordinates and tests it against the thumbnail's rectangle, so
    // a thumbnail that is partly visible counts as in view.
    const auto inView = [&view, scene](int index) {
        return view.mapToScene(view.viewport()->rect()).boundingRect().intersects(
            scene->thumbnail(index)->sceneBoundingRect());
    };
    int shown = 0;
    for (int index = 0; index < pageCount; ++index)
        shown += inView(index) ? 1 : 0;
    // Makes sure the case is worth testing: with fewer than 9 pages in view, some page is neither
    // shown nor among the three the budget has room for.
    QVERIFY(shown < pageCount - kept);
    // Pictures in view may stay even past the limit, so the bound is the shown ones plus the three
    // that fit.
    QVERIFY(heldPictures() <= shown + kept);
    // Those loaded last stay, those shown too; one in the middle went.
    const int middle = pageCount / 2;
    VqThumbnail *freed = scene->thumbnail(middle);
    QVERIFY(!inView(middle));
    QVERIFY(freed->isPictureDropped());
    // The pictures have equal sizes, so their labels sit at the same height. Compared further
    // down, this shows that freeing and reading again did not shift the label.
    const QPointF labelOfAKeptPicture = scene->thumbnail(0)->label()->pos();

    view.ensureVisible(freed);

    QVERIFY(inView(middle));
    // Scrolling takes effect at once, but the file is read in the background, so the picture comes
    // back some time later.
    QTRY_VERIFY_WITH_TIMEOUT(!freed->isPictureDropped(), 5000);
    QCOMPARE(freed->pixmap().size(), QSize(150, 11));
    QCOMPARE(freed->label()->pos(), labelOfAKeptPicture);
    QVERIFY(heldPictures() <= shown + kept);
}

void tst_VqThumbnailScene::arrange_placesCellsOfTheVisibleViewAndSizesTheScene_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("cell");
    // Ten pages in rows of three need 4 rows. Index 7 falls in column 7 % 3 = 1 and row 7 / 3 = 2;
    // the point holds column first, then row.
    QTest::newRow("10 pages in 3 columns") << 3 << 10 << 4 << 7 << QPoint(1, 2);
    QTest::newRow("one column, centred") << 1 << 3 << 3 << 2 << QPoint(0, 2);
}

void tst_VqThumbnailScene::arrange_placesCellsOfTheVisibleViewAndSizesTheScene()
{
    QFETCH(int, columns);
    QFETCH(int, pageCount);
    QFETCH(int, rows);
    QFETCH(int, index);
    QFETCH(QPoint, cell);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = thumbnailedDocument(folder.path(), pageCount);
    QVERIFY(record);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    VqThumbnailsView view;
    view.setArranger(new GridArranger(&view, columns, 150, false));
    view.resize(700, 900); // tall enough for no scroll bar
    view.setScene(scene);
    QVERIFY(!scene->arranger()); // a hidden view does not lay the scene out

    view.show();
    // Showing the view hands its arranger to the scene within the call, so there is nothing to
    // wait for.
    QCOMPARE(scene->arranger(), view.arranger());
    QTRY_COMPARE_WITH_TIMEOUT(thumbnailItemCount(scene), pageCount, 5000);

    const double V = view.arranger()->availableViewWidth();
    const double H = 113 + expectedLabelHeight();
    // There is a margin of 20 on each side and a gap of 20 between rows. Four rows give 4 * H + 3
    // * 20 + 40.
    QCOMPARE(view.sceneRect(), QRectF(0, 0, V + 40, rows * H + (rows - 1) * 20 + 40));
    // A single column is centred in the available width; several columns start at the left margin.
    const double offset = columns == 1 ? (V - 150) / 2 : 0;
    const VqThumbnail *thumbnail = scene->thumbnail(index);
    // The step from cell to cell is 150 + 20 = 170 across and H + 20 down, so column 1 starts at
    // 20 + 170 = 190.
    QCOMPARE(thumbnail->pos(), QPointF(20 + cell.x() * 170 + offset, 20 + cell.y() * (H + 20)));
    QCOMPARE(QPoint(thumbnail->column(), thumbnail->row()), cell);
}

void tst_VqThumbnailScene::closeButton_deletesThePressedPageOrNothing_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QList<int>>("widthsLeft");
    // Page i's picture is 40 + i wide; page 1 (41) is pressed.
    QTest::newRow("pressed twice: the second press finds its page gone") << "press again" << QList<int>{40, 42, 43};
    // After the move the order is 40, 42, 43, 41. A deletion that kept the old index 1 would take
    // 42; the expected widths show that it follows the page to its new place.
    QTest::newRow("page moved before the deletion") << "move to 3" << QList<int>{40, 42, 43};
}

void tst_VqThumbnailScene::closeButton_deletesThePressedPageOrNothing()
{
    QFETCH(QString, meanwhile);
    QFETCH(QList<int>, widthsLeft);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = thumbnailedDocument(folder.path(), 4);
    QVERIFY(record);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    VqThumbnailsView view;
    view.setArranger(new GridArranger(&view, 1, 150, true));
    view.resize(300, 900);
    view.setScene(scene);
    view.show();
    QTRY_COMPARE_WITH_TIMEOUT(thumbnailItemCount(scene), 4, 5000);
    VqAnswerProvider answers(true);
    // The first call scans, and its progress dialog would run the deletion before the move.
    VqPersistenceManager::instance();
    const VqThumbnail *pressed = scene->thumbnail(1);
    // The button square starts at the picture's top-left corner, so 10 in from there hits it. The
    // point is worked out once, before the first press, and used again for the second.
    const QPoint onClose = view.mapFromScene(pressed->mapToScene(pressed->imageItem()->pos() + QPointF(10, 10)));

    // Sent, not posted: no event-loop turn runs the deletion in between.
    clickWithoutEventLoop(view.viewport(), onClose);
    if (meanwhile == QLatin1String("press again"))
        clickWithoutEventLoop(view.viewport(), onClose);
    else
        companion->movePage(1, 3);
    QTRY_COMPARE_WITH_TIMEOUT(record->pageCount(), 3, 5000);
    // One more turn of the event loop lets a second deletion run if one is queued. Without it the
    // checks below could pass too early.
    QTest::qWait(0);

    QCOMPARE(record->pageCount(), 3);
    QCOMPARE(pictureWidths(scene), widthsLeft);
}

void tst_VqThumbnailScene::lastPage_cannotBeClosed()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = thumbnailedDocument(folder.path(), 2);
    QVERIFY(record);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    VqAnswerProvider answers(true);

    QVERIFY(companion->deletePages({0}));
    // Whether a page can be deleted depends on the page count, so the thumbnail that stays must
    // change too. After the duplication both the old page and the new one have to be deletable
    // again.
    QVERIFY(!scene->thumbnail(0)->isDeletable());
    companion->duplicatePage(0);
    QVERIFY(scene->thumbnail(0)->isDeletable());
    QVERIFY(scene->thumbnail(1)->isDeletable());
    VqPersistenceManager::destroy(); // its writes end before the folder goes
}

void tst_VqThumbnailScene::missingThumbnails_progressReachesTheStatusLine_data()
{
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("lastMessage");
    QTest::newRow("eight pages, two made") << 8 << "2 thumbnails generated ...";
    QTest::newRow("five pages: only the page loader speaks") << 5 << "Loading scene (5/5)";
}

void tst_VqThumbnailScene::missingThumbnails_progressReachesTheStatusLine()
{
    QFETCH(int, pageCount);
    QFETCH(QString, lastMessage);
    VqSceneTestEnvironment environment;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> record = thumbnailedDocument(folder.path(), pageCount);
    QVERIFY(record);
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(record);
    VqThumbnailScene *scene = companion->thumbnailScene();
    QTRY_COMPARE_WITH_TIMEOUT(thumbnailItemCount(scene), pageCount, 5000);
    // Two files are removed in both rows: 3 and 7 of eight pages, 3 and 4 of five. The rows differ
    // in the page count alone.
    const QList<int> missing{3, pageCount - 1};
    for (const int index : missing)
        QVERIFY(QFile::remove(VqThumbnailAdaptor::thumbnailPath(folder.path(), index)));

    // One page is asked for, yet the checks below expect both missing files to be back, and they
    // do so without waiting: the files are made before the call returns.
    scene->reloadThumbnail(3);

    QCOMPARE(environment.applicationController().lastMessage(), lastMessage);
    for (const int index : missing)
        QVERIFY(QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(folder.path(), index)));
    // The picture was 43 wide before. The new file has the full thumbnail width, and the picture
    // held from it is no wider than what is shown.
    QCOMPARE(scene->thumbnail(3)->pixmap().width(),
             std::min(VqThumbnailScene::shownWidthPx(), VqThumbnailAdaptor::thumbnailWidth));
}

VQ_TEST_CLASS(tst_VqThumbnailScene)
#include "tst_VqThumbnailScene.moc"
