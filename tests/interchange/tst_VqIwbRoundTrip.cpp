// A document written by the program's own page writer, exported as an IWB
// package and imported back, keeps its pages and what is on them.
#include "adaptors/VqImportFixture.h"
#include "formats/VqSamplePage.h"

#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqDocumentManager.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSettings.h"

#include "interchange/VqCFFAdaptor.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <algorithm>
#include <memory>

namespace VqIwbRoundTripTest {

// The item is handed to the page, and the pointer returned serves to put it into a group
// afterwards.
VqGraphicsTextItem *addText(VqGraphicsScene &page, const QString &html, const QPointF &position)
{
    auto *text = new VqGraphicsTextItem;
    text->setHtml(html);
    text->resize(260, 0);
    text->setPos(position);
    text->setFlag(QGraphicsItem::ItemIsMovable, true);
    text->setFlag(QGraphicsItem::ItemIsSelectable, true);
    page.addItem(text);
    return text;
}

// Page one groups a picture with a text; page two groups a stroke with a picture.
std::shared_ptr<VqGraphicsScene> lessonPage(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(document);
    // This stroke joins neither group, so both pages also carry an item outside their group.
    VqSamplePage::addPressureStroke(*page, 4, QColor(200, 30, 40), QPointF(-250, -100));
    QGraphicsItem *stroke =
        VqSamplePage::addLineStroke(*page, {{-200, 200}, {-150, 210}, {-100, 190}}, 3.5, QColor(10, 10, 160));
    QGraphicsItem *picture =
        VqSamplePage::addImage(*page, QSize(40, 30), Qt::darkCyan, QTransform::fromTranslate(-120, 40));
    // The page number makes the two texts differ: index 0 gives "page 1" and index 1 gives "page
    // 2".
    const QString html = QStringLiteral("<p>Rivers of <b>Europe</b></p><p>page %1</p>").arg(pageIndex + 1);
    QGraphicsItem *text = addText(*page, html, QPointF(60, -200));
    // One of the three items stays loose each time: the line stroke at index 0, the text at index
    // 1. Over the two pages both are therefore carried once inside a group and once outside.
    if (pageIndex == 0)
        VqSamplePage::group(*page, {picture, text});
    else
        VqSamplePage::group(*page, {stroke, picture});
    return page;
}

// A tally that stands for a page when it is compared with another. Positions, colours and the
// wording of texts do not enter into it, so a change in those goes unseen here.
struct PageCounts
{
    int pictures = 0;
    int texts = 0;
    int strokePolygons = 0;
    QList<int> groupSizes; // the number of items of each group, sorted
};

// The scene lists the children of groups beside the groups themselves, so a grouped item counts
// twice over: the picture and the text of page one each add to their own count and together make a
// group of 2.
PageCounts countsOf(const std::shared_ptr<VqGraphicsScene> &page)
{
    PageCounts counts;
    const QList<QGraphicsItem *> items = page->items();
    for (QGraphicsItem *item : items) {
        switch (item->type()) {
        case VqItemType::Pixmap: ++counts.pictures; break;
        case VqItemType::Text: ++counts.texts; break;
        case VqItemType::Polygon: ++counts.strokePolygons; break;
        case VqItemType::GroupContainer: counts.groupSizes.append(int(item->childItems().size())); break;
        default: break;
        }
    }
    // The scene lists items by stacking order, so groups of 2 and 3 items could come out as [3, 2]
    // or [2, 3]. Sorting lets the tallies match whichever group lies on top.
    std::sort(counts.groupSizes.begin(), counts.groupSizes.end());
    return counts;
}

// Whether two pictures of a page show the same: the same size, every pixel
// within what compression and a line's edge a fraction of a pixel away change.
bool looksAlike(const QImage &first, const QImage &second)
{
    // Equal sizes also keep the reads from the second picture within its bounds, as the loops
    // below run over the size of the first.
    if (first.size() != second.size())
        return false;
    // The limit holds for each colour channel by itself: a red of 100 against 164 still passes,
    // against 165 it fails the whole picture. Alpha is not compared.
    constexpr int tolerance = 64;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y);
            const QRgb b = second.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > tolerance || qAbs(qGreen(a) - qGreen(b)) > tolerance
                || qAbs(qBlue(a) - qBlue(b)) > tolerance)
                return false;
        }
    }
    return true;
}

// Puts a tally into one string, so that a failed comparison prints both sides in full. Groups of 2
// and 3 items end the line as "groups of [2 3]".
QString describe(const PageCounts &counts)
{
    QStringList groups;
    for (int size : counts.groupSizes)
        groups << QString::number(size);
    return QStringLiteral("%1 pictures, %2 texts, %3 stroke polygons, groups of [%4]")
        .arg(counts.pictures)
        .arg(counts.texts)
        .arg(counts.strokePolygons)
        .arg(groups.join(QLatin1Char(' ')));
}
} // namespace VqIwbRoundTripTest

using namespace VqIwbRoundTripTest;

class tst_VqIwbRoundTrip final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void writtenDocument_importsBackWithItsPagesAndItems();

private:
    // Made anew in init() and dropped in cleanup(), so no test function sees the files of another.
    std::unique_ptr<VqImportFixture> m_fixture;
};

void tst_VqIwbRoundTrip::init()
{
    // Qt Test keeps this setting for the current test function only, which is why it is made here
    // for each one. It comes first so that warnings raised while the fixture is built count too.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqIwbRoundTrip::cleanup()
{
    m_fixture.reset();
}

// Writes two pages, tallies them as read back from the file, exports the document, imports the
// package and tallies the pages again. Each step needs the result of the one before, so the first
// failure ends the test.
void tst_VqIwbRoundTrip::writtenDocument_importsBackWithItsPagesAndItems()
{
    VqTemporaryDocument source;
    QVERIFY(source.isValid());
    // Set before the metadata is written, so that persist() has the name to store.
    source.proxy()->setMetaData(VqSettings::documentNameKey, QStringLiteral("Rivers"));
    QString error;
    QVERIFY2(VqMetadataDcSubsetAdaptor::persist(source.proxy(), &error), qPrintable(error));
    QList<PageCounts> written;
    for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
        QVERIFY2(VqSvgSubsetAdaptor::persistScene(source.proxy(), lessonPage(source.proxy(), pageIndex), pageIndex,
                                                  &error),
                 qPrintable(error));
        // The expected tally comes from the page as reread, not from the scene in memory. What
        // writing and reading a page changes by itself is then not blamed on the export or the
        // import.
        const std::shared_ptr<VqGraphicsScene> reread = VqSvgSubsetAdaptor::loadScene(source.proxy(), pageIndex);
        QVERIFY(reread);
        written.append(countsOf(reread));
    }
    // Checks the expected values themselves: had the groups been lost on writing, both sides would
    // hold empty lists and the comparison after the import would still pass.
    QCOMPARE(written.at(0).groupSizes, QList<int>({2}));
    QCOMPARE(written.at(1).groupSizes, QList<int>({2}));

    const QString package = m_fixture->filePath(QStringLiteral("rivers.iwb"));
    VqCFFAdaptor adaptor;
    QVERIFY(adaptor.convertVQZToIWB(source.path(), package));
    // Success alone is not enough: a single message from the conversion fails the test.
    QCOMPARE(adaptor.getConversionMessages(), QStringList());
    const std::shared_ptr<VqDocumentProxy> imported =
        VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(imported);
    QCOMPARE(imported->pageCount(), 2);
    for (int pageIndex = 0; pageIndex < 2; ++pageIndex) {
        const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(imported, pageIndex);
        QVERIFY(page);
        QCOMPARE(describe(countsOf(page)), describe(written.at(pageIndex)));
        // The thumbnail shows the page as it reads back from its file.
        const QImage thumbnail(VqThumbnailAdaptor::thumbnailPath(imported->persistencePath(), pageIndex));
        // The fresh rendering is encoded and decoded as well, so both pictures have been through
        // compression before they are compared.
        QVERIFY(looksAlike(thumbnail, QImage::fromData(VqThumbnailAdaptor::encodePicture(
                                          VqThumbnailAdaptor::renderPicture(*page)))));
    }
}

VQ_TEST_CLASS(tst_VqIwbRoundTrip)
#include "tst_VqIwbRoundTrip.moc"
