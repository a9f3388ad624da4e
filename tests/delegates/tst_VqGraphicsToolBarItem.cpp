// The tool bar: construction, lining up, painting.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "delegates/VqGraphicsToolBarItem.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSettings.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <memory>

namespace {

// Allows one step of rounding per channel. Unlike a check of opaque colours it includes alpha,
// because the bar is translucent and is painted onto an empty image.
bool nearlyEqual(const QColor &actual, const QColor &expected)
{
    const auto close = [](int a, int b) { return qAbs(a - b) <= 1; };
    return close(actual.red(), expected.red()) && close(actual.green(), expected.green())
        && close(actual.blue(), expected.blue()) && close(actual.alpha(), expected.alpha());
}

} // namespace

// Tests the tool bar without its delegate: each test makes a bar directly on an item of the board
// and checks its initial state, the positions it gives its elements, or the pixels it paints.
class tst_VqGraphicsToolBarItem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newBar_spansItsItemHidden();
    void arrangeItems_linesUpFromTheLeft_data();
    void arrangeItems_linesUpFromTheLeft();
    void paint_roundedTranslucentBarWithoutOutline();

private:
    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqGraphicsToolBarItem::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqGraphicsToolBarItem::cleanup()
{
    // There is no selection to clear first, as no test here selects an item.
    m_board.reset();
}

void tst_VqGraphicsToolBarItem::newBar_spansItsItemHidden()
{
    // No pen: the item's bounding rect is exactly 300 wide.
    auto *item = new QGraphicsRectItem(0, 0, 300, 80);
    item->setPen(Qt::NoPen);
    m_board->page().addItem(item);

    const auto *bar = new VqGraphicsToolBarItem(item);

    QCOMPARE(bar->parentItem(), item);
    // The width is taken from the parent's bounding rectangle, while the height is 26 and not the
    // parent's 80.
    QCOMPARE(bar->rect(), QRectF(0, 0, 300, 26));
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->pen().style(), Qt::NoPen);
    QVERIFY(!bar->data(VqItemDataKey::LayerKind).isValid());
    QVERIFY(!bar->isVisibleOnBoard());
    QVERIFY(bar->isShifting());
    QCOMPARE(bar->elementSpacing(), 2);
}

// Each x is the previous one plus the previous width plus the spacing of 2, with the fraction cut
// off. For 20.6 and 10.5: 0 + 20.6 + 2 = 22.6 becomes 22, then 22 + 10.5 + 2 = 34.5 becomes 34.
// Cutting just at the end would give 35 for the last one.
void tst_VqGraphicsToolBarItem::arrangeItems_linesUpFromTheLeft_data()
{
    QTest::addColumn<QList<qreal>>("widths");
    QTest::addColumn<QList<qreal>>("xs");
    QTest::newRow("whole widths") << QList<qreal>{20, 30, 20} << QList<qreal>{0, 22, 54};
    QTest::newRow("fractions are cut at each step") << QList<qreal>{20.6, 10.5, 5} << QList<qreal>{0, 22, 34};
    QTest::newRow("one item") << QList<qreal>{40} << QList<qreal>{0};
    QTest::newRow("no item") << QList<qreal>{} << QList<qreal>{};
}

void tst_VqGraphicsToolBarItem::arrangeItems_linesUpFromTheLeft()
{
    QFETCH(QList<qreal>, widths);
    QFETCH(QList<qreal>, xs);
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(300, 80), QPointF(0, 0));
    auto *bar = new VqGraphicsToolBarItem(picture);
    // Moves the bar so that element positions in the bar's coordinates, where y must be 0, differ
    // from those in the picture's.
    bar->setPos(0, 40);
    QList<QGraphicsItem *> items;
    for (const qreal width : widths) {
        auto *item = new QGraphicsRectItem(0, 0, width, 10, bar);
        item->setPen(Qt::NoPen);
        // Each element starts misplaced and hidden, so arrangeItems() has to set both its position
        // and its visibility.
        item->setPos(100, 100);
        item->hide();
        items.append(item);
    }
    bar->setItems(items);

    bar->arrangeItems();

    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items.at(i)->pos(), QPointF(xs.at(i), 0));
        // Asked relative to the bar, because the bar itself is hidden and isVisible() would be
        // false for its children.
        QVERIFY(items.at(i)->isVisibleTo(bar));
    }
}

void tst_VqGraphicsToolBarItem::paint_roundedTranslucentBarWithoutOutline()
{
    VqGraphicsPixmapItem *picture = m_board->addPicture(QSize(300, 80), QPointF(0, 0));
    auto *bar = new VqGraphicsToolBarItem(picture);
    QImage image(300, 26, QImage::Format_ARGB32);
    // A new QImage has undefined contents; the checks on the corners need pixels that start fully
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    option.rect = bar->rect().toRect();
    option.exposedRect = bar->rect();

    // Painting is called directly, so it works although the bar is hidden, and the image is
    // exactly as large as the bar.
    bar->paint(&painter, &option, nullptr);
    painter.end();

    QVERIFY(nearlyEqual(image.pixelColor(150, 13), VqSettings::controlsColor));
    // The middle of the top row, where an outline would show as a different colour.
    QVERIFY2(nearlyEqual(image.pixelColor(150, 0), VqSettings::controlsColor), "no outline on the edge");
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // rounded corner
    QCOMPARE(image.pixelColor(299, 25).alpha(), 0);
}

VQ_TEST_CLASS(tst_VqGraphicsToolBarItem)
#include "tst_VqGraphicsToolBarItem.moc"
