/*
 * Tests that turn pages into JPEG thumbnails and check the result by file name, picture size,
 * pixel counts, raw bytes and progress messages. One group builds a scene in memory and hands it
 * to persistScene, then reads back the file written next to the document's pages. The other group
 * writes SVG page files by hand, sets the page count on the proxy and calls getOrRender, get,
 * loadAll or generateMissingThumbnails, which have to load the page before they can draw it. The
 * helpers in the anonymous namespace write those page files, count pixels and record messages. A
 * fresh environment surrounds each data row, so rows share no state through it.
 */
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "formats/VqThumbnailAdaptor.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QSize>
#include <QTest>

#include <memory>

using VqTestFiles::readFile;
using VqTestFiles::writeFile;

namespace {

// Plain text stands in for a thumbnail because it cannot be decoded as an image. A file that still
// holds these bytes was left alone, and one that decodes to a picture was written anew.
const QByteArray notRewritten("thumbnail that must stay");

// Takes the path from the adaptor itself, so the other tests do not depend on the naming rule.
// Only thumbnailUrl_namesPageFile spells out the names.
QString thumbnailFile(const VqTemporaryDocument &document, int pageIndex)
{
    return VqThumbnailAdaptor::thumbnailPath(document.path(), pageIndex);
}

// What a test page file holds beyond its size.
struct PageContent
{
    // Callers fill this struct by position, so the order of the fields matters: {index == 2} sets
    // only this one, while farItems_thumbnailShowsThePage passes all four.
    bool dark = false;
    QString background = QStringLiteral("plain"); // "plain", "crossed" or "ruled"
    QString viewBox;                              // empty: the page's own, with a margin
    QString items;                                // elements after the background rectangle
};

// A page file of the given size, as the page writer leaves it.
bool writePageFile(const QString &folder, int pageIndex, const QSize &size, const PageContent &content = {})
{
    // The page's origin is its centre, so the default box starts at minus half the size and adds a
    // margin of 50 on each side. A 1280 x 960 page gives "-690 -530 1380 1060".
    const QString viewBox = !content.viewBox.isEmpty() ? content.viewBox
                                                       : QStringLiteral("%1 %2 %3 %4")
                                                             .arg(-size.width() / 2 - 50)
                                                             .arg(-size.height() / 2 - 50)
                                                             .arg(size.width() + 100)
                                                             .arg(size.height() + 100);
    const auto truth = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    // The arguments go in by stages: the first call fills %1 to %3, the next two fill %4 and %5,
    // and the last fills %6 to %10 in one pass. Because the items come in that last pass, nothing
    // in them is taken for a placeholder. A new placeholder has to keep this numbering in step
    // with the order of the calls.
    const QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:vq=\"%1\" version=\"1.1\" vq:version=\"4.8.0\" "
        "vq:uuid=\"%2\" viewBox=\"%3\" vq:nominal-size=\"%4x%5\" vq:dark-background=\"%6\" "
        "vq:crossed-background=\"%7\" vq:ruled-background=\"%8\" vq:grid-size=\"40\" pageDpi=\"96\">\n"
        "    <rect fill=\"%9\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>\n"
        "%10</svg>\n")
                            .arg(VqSettings::documentNamespaceUri, QUuid::createUuid().toString(QUuid::WithoutBraces),
                                 viewBox)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(truth(content.dark), truth(content.background == QLatin1String("crossed")),
                                 truth(content.background == QLatin1String("ruled")),
                                 content.dark ? QStringLiteral("black") : QStringLiteral("white"), content.items);
    // The index is padded to at least three digits, and longer numbers are kept whole: 7 gives
    // page007.svg and 1234 gives page1234.svg. The folder is joined with + so that a percent sign
    // in its path is not treated as a placeholder.
    return writeFile(folder + QStringLiteral("/page%1.svg").arg(pageIndex, 3, 10, QLatin1Char('0')), svg.toUtf8());
}

// The page drawn for the board, without any thumbnail step: what a user sees on screen.
QImage screenImage(VqGraphicsScene &page)
{
    // 200 x 150 has the same 4:3 ratio that is asked of normalizedSceneRect below, so source and
    // target match in shape. The white fill is needed because a new QImage holds undefined pixels,
    // which would make two renderings of one page differ.
    QImage image(200, 150, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page.render(&painter, QRectF(image.rect()), page.normalizedSceneRect(4.0 / 3.0));
    return image;
}

// The messages handed to the callback it makes, in order.
struct MessageRecorder
{
    QStringList messages;
    VqSvgSubsetAdaptor::MessageCallback callback()
    {
        // The lambda holds a pointer to this recorder, so the recorder must stay in place and
        // outlive every use of the callback. The tests keep both in the same function body.
        return [this](const QString &message) { messages << message; };
    }
};

// Counts pixels that are clearly red rather than exactly #ff0000, since scaling and JPEG
// compression shift the colours a little, above all along edges.
int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    }
    return count;
}

// Compares the gray value strictly, so with a limit of 128 a pixel of gray 127 counts and one of
// 128 does not. Black and white lie far enough from that limit for compression noise not to
// matter.
int pixelsDarkerThan(const QImage &image, int gray)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < gray ? 1 : 0;
    }
    return count;
}

} // namespace

// Page thumbnails: size and proportions, background, tools left out, rewriting, generation.
class tst_VqThumbnails final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, not once per program. A slot ending in
    // _data supplies the rows for the slot of the same name without that ending, so the two must
    // be renamed together.
    void init();
    void cleanup();

    void thumbnailUrl_namesPageFile_data();
    void thumbnailUrl_namesPageFile();
    void persistScene_widthAndPageRatio_data();
    void persistScene_widthAndPageRatio();
    void thumbnail_invalidPageSize_givesDefaultSize_data();
    void thumbnail_invalidPageSize_givesDefaultSize();
    void persistScene_backgroundFill_data();
    void persistScene_backgroundFill();
    void persistScene_toolsLeftOut_data();
    void persistScene_toolsLeftOut();
    void persistScene_rewritesOnlyWhenNeeded_data();
    void persistScene_rewritesOnlyWhenNeeded();
    void persistScene_unwritableFolder_fails();

    void farItems_thumbnailShowsThePage_data();
    void farItems_thumbnailShowsThePage();

    void getOrRender_rendersOnlyItsPage();
    void getOrRender_pageNotLoading_givesNullPixmap();
    void get_generatesEveryMissingThumbnail_noMessage();
    void loadAll_announcesThePagesAndGivesEachThumbnail();
    void generateMissing_manyPages_countsMade_data();
    void generateMissing_manyPages_countsMade();

private:
    // Lives from init to cleanup. Documents and pages are locals of the test functions, so they
    // are destroyed before the environment is.
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqThumbnails::init()
{
    // The pattern matches any text, so a single Qt warning fails the running test, even where the
    // checks pass. The setting lasts for one test function only, which is why it is made here each
    // time.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqThumbnails::cleanup()
{
    m_env.reset();
}

void tst_VqThumbnails::thumbnailUrl_namesPageFile_data()
{
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("first page") << 0 << QStringLiteral("page000.thumbnail.jpg");
    QTest::newRow("index 12") << 12 << QStringLiteral("page012.thumbnail.jpg");
    // Three digits are a minimum width, not a limit: a larger index must not be cut.
    QTest::newRow("four digits") << 1234 << QStringLiteral("page1234.thumbnail.jpg");
}

void tst_VqThumbnails::thumbnailUrl_namesPageFile()
{
    QFETCH(int, pageIndex);
    QFETCH(QString, fileName);
    // The folder name contains %1 on purpose. If the path went through QString::arg together with
    // the page number, the number would land in the folder name; if the percent sign were
    // mishandled in the URL, the path would not come back unchanged.
    const auto document = VqPageTestEnvironment::makeDocument(QStringLiteral("/documents/lesson %1"));

    const QUrl url = VqThumbnailAdaptor::thumbnailUrl(document, pageIndex);

    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), QStringLiteral("/documents/lesson %1/") + fileName);
    QCOMPARE(VqThumbnailAdaptor::thumbnailPath(QStringLiteral("/documents/lesson %1"), pageIndex),
             url.toLocalFile());
}

void tst_VqThumbnails::persistScene_widthAndPageRatio_data()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("4:3") << QSize(800, 600) << QSize(400, 300);
    QTest::newRow("16:9") << QSize(1600, 900) << QSize(400, 225);
    QTest::newRow("portrait twice as high") << QSize(600, 1200) << QSize(400, 800);
    // The width is fixed at 400 and the height follows the page: 400 * 769 / 1024 is 300.39, which
    // is cut to 300.
    QTest::newRow("height truncated") << QSize(1024, 769) << QSize(400, 300);
    // Here 400 * 1 / 100000 is 0.004, which would be cut to 0. An image without height is null and
    // cannot be saved, so one pixel is the least height expected.
    QTest::newRow("very flat: one pixel high") << QSize(100000, 1) << QSize(400, 1);
}

void tst_VqThumbnails::persistScene_widthAndPageRatio()
{
    QFETCH(QSize, pageSize);
    QFETCH(QSize, expected);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage(false);
    page->setNominalSize(pageSize);

    QVERIFY(VqThumbnailAdaptor::persistScene(document.proxy(), page, 3, false));

    QImageReader reader(thumbnailFile(document, 3));
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.read().size(), expected);
}

void tst_VqThumbnails::thumbnail_invalidPageSize_givesDefaultSize_data()
{
    QTest::addColumn<QSize>("pageSize");
    // QSize() is -1 x -1 and therefore invalid, whereas the two rows below count as valid for Qt,
    // because isValid accepts zero. Each of the three would break a ratio of height to width.
    QTest::newRow("page without document size") << QSize();
    QTest::newRow("zero height") << QSize(800, 0);
    QTest::newRow("zero width") << QSize(0, 600);
}

void tst_VqThumbnails::thumbnail_invalidPageSize_givesDefaultSize()
{
    QFETCH(QSize, pageSize);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    // A page of no document keeps an invalid size.
    const auto page = VqGraphicsScene::create(nullptr, false);
    // Only the rows with a zero side reach the setter. The first row leaves the scene with the
    // size it has when created without a document.
    if (pageSize.isValid())
        page->setNominalSize(pageSize);

    QVERIFY(VqThumbnailAdaptor::persistScene(document.proxy(), page, 0, false));

    QCOMPARE(QImage(thumbnailFile(document, 0)).size(), QSize(400, 300));
}

void tst_VqThumbnails::persistScene_backgroundFill_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("expectDark");
    QTest::newRow("dark page on black") << true << true;
    QTest::newRow("light page on white") << false << false;
}

void tst_VqThumbnails::persistScene_backgroundFill()
{
    QFETCH(bool, dark);
    QFETCH(bool, expectDark);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage(false);
    page->setNominalSize(800, 600);
    page->setBackground(dark, VqPageBackground::Plain);

    QVERIFY(VqThumbnailAdaptor::persistScene(document.proxy(), page, 0, false));

    const QImage thumbnail(thumbnailFile(document, 0));
    const int darkPixels = pixelsDarkerThan(thumbnail, 128);
    // The count must be exact: all 120000 pixels are dark for the black page and none for the
    // white one. A light border or a background that stops short of the edge would fail the dark
    // row.
    QCOMPARE(darkPixels, expectDark ? 400 * 300 : 0);
}

void tst_VqThumbnails::persistScene_toolsLeftOut_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("inThumbnail");
    // The number selects the branch of the switch in the test, where anything other than 0 and 1
    // adds the axes.
    QTest::newRow("ruler") << 0 << false;
    QTest::newRow("mask") << 1 << false;
    QTest::newRow("axes") << 2 << true;
}

void tst_VqThumbnails::persistScene_toolsLeftOut()
{
    QFETCH(int, tool);
    QFETCH(bool, inThumbnail);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage(false);
    page->setNominalSize(800, 600);
    // A mask rendered without a view is white on a light page, like the page.
    page->setBackground(tool == 1, VqPageBackground::Plain);
    // The look of the bare page is kept before the tool is added, and a thumbnail of it is stored
    // under index 0. Both serve as the reference for the same scene once it holds the tool.
    const QImage withoutToolOnScreen = screenImage(*page);
    QVERIFY(VqThumbnailAdaptor::persistScene(document.proxy(), page, 0, true));
    switch (tool) {
    case 0:
        page->addRuler(QPointF(0, 0));
        break;
    case 1:
        page->addCurtain(QPointF(0, 0));
        break;
    default:
        page->addAxes(QPointF(0, 0));
        break;
    }
    // Guards the comparison at the end. If the tool were not visible at all, equal thumbnails
    // would prove nothing about its being left out.
    QVERIFY2(screenImage(*page) != withoutToolOnScreen, "the tool shows on the board");

    QVERIFY(VqThumbnailAdaptor::persistScene(document.proxy(), page, 1, true));

    // The same scene was saved under two indexes, so the files differ only if the tool was drawn.
    // Comparing bytes works because encoding the same picture with the same settings gives the
    // same file.
    QCOMPARE(readFile(thumbnailFile(document, 1)) != readFile(thumbnailFile(document, 0)), inThumbnail);
}

void tst_VqThumbnails::persistScene_rewritesOnlyWhenNeeded_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("overrideModified");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("written");
    // One reason is enough to write: a modified page, the override or a missing file. This is the
    // only row with none of them.
    QTest::newRow("unchanged page keeps its thumbnail") << false << false << true << false;
    QTest::newRow("modified page") << true << false << true << true;
    QTest::newRow("override") << false << true << true << true;
    QTest::newRow("deleted thumbnail made again") << false << false << false << true;
}

void tst_VqThumbnails::persistScene_rewritesOnlyWhenNeeded()
{
    QFETCH(bool, modified);
    QFETCH(bool, overrideModified);
    QFETCH(bool, fileExists);
    QFETCH(bool, written);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage(false);
    page->setNominalSize(800, 600);
    // Set after the size, so that the row's value is the one in force whatever the size setter
    // does to the flag.
    page->setModified(modified);
    const QString path = thumbnailFile(document, 0);
    if (fileExists)
        QVERIFY(writeFile(path, notRewritten));
    const QDateTime before = QFileInfo(path).lastModified();

    // Success is expected in every row, including the one where nothing is written: an up-to-date
    // thumbnail is not a failure.
    QVERIFY(VqThumbnailAdaptor::persistScene(document.proxy(), page, 0, overrideModified));

    // Making a thumbnail must not clear the modified flag, since the page itself has not been
    // saved by it.
    QCOMPARE(page->isModified(), modified);
    QCOMPARE(readFile(path) != notRewritten, written);
    // The placeholder text does not decode, so an untouched file gives a null image, whose size is
    // 0 x 0.
    QCOMPARE(QImage(path).size(), written ? QSize(400, 300) : QSize(0, 0));
    // The time stamp is compared as well, because equal bytes alone would not reveal a file that
    // was rewritten with the same content.
    if (!written)
        QCOMPARE(QFileInfo(path).lastModified(), before);
}

void tst_VqThumbnails::persistScene_unwritableFolder_fails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Tests run as root: a plain file where the document folder should be.
    const QString folder = dir.filePath(QStringLiteral("document"));
    QVERIFY(writeFile(folder));
    const auto document = VqPageTestEnvironment::makeDocument(folder);
    const auto page = VqGraphicsScene::create(document, false);
    page->setNominalSize(800, 600);

    QVERIFY(!VqThumbnailAdaptor::persistScene(document, page, 0, true));
    // The failed attempt must not replace or empty the file that stands in the folder's place.
    QCOMPARE(readFile(folder), QByteArray("x"));
}

void tst_VqThumbnails::farItems_thumbnailShowsThePage_data()
{
    QTest::addColumn<QString>("background");
    QTest::addColumn<double>("far");
    QTest::addColumn<QString>("viewBox");
    // Qt Test stores a const char pointer as a QString, so these values fit the QString column
    // without conversion.
    for (const char *background : {"crossed", "ruled"}) {
        const QByteArray kind = QByteArray(background) + ", ";
        QTest::newRow(kind + "item at 1e7") << background << 1e7 << QString();
        QTest::newRow(kind + "item at 1e9") << background << 1e9 << QString();
        // The far edge lies at 3e38 * 1.01 = 3.03e38, still below the largest float of about
        // 3.4e38. A much larger factor or distance would leave that range.
        QTest::newRow(kind + "item at 3e38, as far as a page file reaches") << background << 3e38 << QString();
        // The view box runs from -1e15 to 1e15 on both axes, so the far square starts exactly at
        // its corner. In the other rows the box is empty and writePageFile supplies the page's
        // own.
        QTest::newRow(kind + "item and view box at 1e15") << background << 1e15
                                                          << QStringLiteral("-1e+15 -1e+15 2e+15 2e+15");
    }
}

void tst_VqThumbnails::farItems_thumbnailShowsThePage()
{
    QFETCH(QString, background);
    QFETCH(double, far);
    QFETCH(QString, viewBox);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    document.proxy()->setPageCount(1);
    // A red square over the middle half of the page, and a black one far off.
    const QString farEnd = QString::number(far * 1.01, 'g', 6);
    const QString farStart = QString::number(far, 'g', 6);
    const QString items =
        QStringLiteral("<g><polygon fill=\"#ff0000\" points=\"-320,-240 320,-240 320,240 -320,240\"/></g>\n"
                       "<g><polygon fill=\"#000000\" points=\"%1,%1 %2,%1 %2,%2 %1,%2\"/></g>\n")
            .arg(farStart, farEnd);
    QVERIFY(writePageFile(document.path(), 0, QSize(1280, 960), {false, background, viewBox, items}));

    const QPixmap thumbnail = VqThumbnailAdaptor::getOrRender(document.proxy(), 0);

    QCOMPARE(thumbnail.size(), QSize(400, 300));
    // The page spans a third of the picture at least: its middle half covers 66 x 50 pixels or more.
    const int red = redPixels(thumbnail.toImage());
    // Were the page to fill only a third of the width and height, the red square would cover about
    // 66 x 50 = 3300 pixels. The limit of 3000 leaves room for blurred edges, while a view
    // stretched to reach the far square would shrink the red one to almost nothing.
    QVERIFY2(red >= 3000, qPrintable(QString::number(red)));
}

void tst_VqThumbnails::getOrRender_rendersOnlyItsPage()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    document.proxy()->setPageCount(3);
    for (int index = 0; index < 3; ++index)
        QVERIFY(writePageFile(document.path(), index, QSize(1600, 900)));

    // The middle page is asked for, so that both an earlier and a later page can show that they
    // were left without a thumbnail.
    const QPixmap thumbnail = VqThumbnailAdaptor::getOrRender(document.proxy(), 1);

    QCOMPARE(thumbnail.size(), QSize(400, 225));
    QVERIFY(QFileInfo::exists(thumbnailFile(document, 1)));
    QVERIFY(!QFileInfo::exists(thumbnailFile(document, 0)));
    QVERIFY(!QFileInfo::exists(thumbnailFile(document, 2)));
}

void tst_VqThumbnails::getOrRender_pageNotLoading_givesNullPixmap()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    // The page count promises a page, but no page file is written, so loading has to fail. Both
    // calls must then return a null pixmap, raise no warning and leave no thumbnail file behind.
    document.proxy()->setPageCount(1);

    QVERIFY(VqThumbnailAdaptor::getOrRender(document.proxy(), 0).isNull());
    QVERIFY(VqThumbnailAdaptor::get(document.proxy(), 0).isNull());
    QVERIFY(!QFileInfo::exists(thumbnailFile(document, 0)));
}

void tst_VqThumbnails::get_generatesEveryMissingThumbnail_noMessage()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    document.proxy()->setPageCount(5);
    // Only the page at index 2 is dark. The pixel count further down thus proves that get returned
    // the page asked for and not another of the five.
    for (int index = 0; index < 5; ++index)
        QVERIFY(writePageFile(document.path(), index, QSize(800, 600), {index == 2}));

    MessageRecorder recorder;
    const QPixmap thumbnail = VqThumbnailAdaptor::get(document.proxy(), 2, recorder.callback());

    QCOMPARE(thumbnail.size(), QSize(400, 300));
    QCOMPARE(pixelsDarkerThan(thumbnail.toImage(), 128), 400 * 300);
    for (int index = 0; index < 5; ++index)
        QVERIFY2(QFileInfo::exists(thumbnailFile(document, index)), qPrintable(QString::number(index)));
    // Five pages are few: only the page loader spoke.
    QCOMPARE(recorder.messages, QStringList({"Loading scene (1/5)", "Loading scene (2/5)", "Loading scene (3/5)",
                                             "Loading scene (4/5)", "Loading scene (5/5)"}));
}

void tst_VqThumbnails::loadAll_announcesThePagesAndGivesEachThumbnail()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    document.proxy()->setPageCount(3);
    for (int index = 0; index < 3; ++index)
        QVERIFY(writePageFile(document.path(), index, QSize(800, 600)));
    for (const int index : {0, 2}) {
        // The pictures are 40 and 42 pixels wide, unlike a rendered thumbnail of 400. The sizes at
        // the end therefore show that existing files were loaded as they are and put at their own
        // index.
        QImage picture(40 + index, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QVERIFY(picture.save(thumbnailFile(document, index), "JPG"));
    }
    // The list starts with one entry, so that the final size of 3 also shows that an old entry
    // does not remain in addition to the new ones.
    QList<std::shared_ptr<QPixmap>> thumbnails{std::make_shared<QPixmap>()};

    MessageRecorder recorder;
    VqThumbnailAdaptor::loadAll(document.proxy(), thumbnails, recorder.callback());

    // Only the page without a thumbnail is loaded as a scene. Messages count from one, so index 1
    // appears as 2/3.
    QCOMPARE(recorder.messages, QStringList({"Loading thumbnails (3 pages)", "Loading scene (2/3)"}));
    QCOMPARE(thumbnails.size(), 3);
    const QList<QSize> sizes{thumbnails.at(0)->size(), thumbnails.at(1)->size(), thumbnails.at(2)->size()};
    QCOMPARE(sizes, (QList<QSize>{{40, 30}, {400, 300}, {42, 30}}));
}

void tst_VqThumbnails::generateMissing_manyPages_countsMade_data()
{
    QTest::addColumn<QList<int>>("missingThumbnails");
    QTest::addColumn<QList<int>>("missingPages");
    QTest::addColumn<QStringList>("messages");
    // With eight pages the progress messages appear, unlike with the five in the test of get. The
    // heading comes after the first page has loaded, and the running count follows each missing
    // page.
    QTest::newRow("two of eight missing")
        << QList<int>{3, 6} << QList<int>()
        << QStringList{"Loading scene (4/8)", "Generating preview thumbnails ...", "1 thumbnails generated ...",
                       "Loading scene (7/8)", "2 thumbnails generated ..."};
    // The page at index 7 has no file, so the count stays at 1 but is still announced after the
    // attempt.
    QTest::newRow("last missing page does not load")
        << QList<int>{3, 7} << QList<int>{7}
        << QStringList{"Loading scene (4/8)", "Generating preview thumbnails ...", "1 thumbnails generated ...",
                       "Loading scene (8/8)", "1 thumbnails generated ..."};
    // The single missing thumbnail cannot be made, so neither the heading nor a count of zero is
    // expected.
    QTest::newRow("none made: only the page loader spoke")
        << QList<int>{7} << QList<int>{7} << QStringList{"Loading scene (8/8)"};
}

void tst_VqThumbnails::generateMissing_manyPages_countsMade()
{
    QFETCH(QList<int>, missingThumbnails);
    QFETCH(QList<int>, missingPages);
    QFETCH(QStringList, messages);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    document.proxy()->setPageCount(8);
    for (int index = 0; index < 8; ++index) {
        if (!missingPages.contains(index))
            QVERIFY(writePageFile(document.path(), index, QSize(800, 600)));
        // Existing thumbnails hold the placeholder text, which lets the last loop tell an
        // untouched file from a new one.
        if (!missingThumbnails.contains(index))
            QVERIFY(writeFile(thumbnailFile(document, index), notRewritten));
    }

    MessageRecorder recorder;
    VqThumbnailAdaptor::generateMissingThumbnails(document.proxy(), recorder.callback());

    QCOMPARE(recorder.messages, messages);
    for (int index = 0; index < 8; ++index) {
        const QByteArray thumbnail = readFile(thumbnailFile(document, index));
        if (!missingThumbnails.contains(index))
            QCOMPARE(thumbnail, notRewritten);
        else
            QCOMPARE(thumbnail.isEmpty(), missingPages.contains(index));
    }
}

// The generated moc file is included after the class because Q_OBJECT is used in a source file,
// and the generated code needs the full class definition above it.
VQ_TEST_CLASS(tst_VqThumbnails)
#include "tst_VqThumbnails.moc"
