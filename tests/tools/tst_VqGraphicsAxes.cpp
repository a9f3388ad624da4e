/*
 * Tests the axes item in two ways: dragging its ends in a view over a page, and building the scale
 * directly from bounds, unit and font without any page. The drag and scale tests take their cases
 * from the tables in the _data functions. The copy test needs no page either, as it compares an
 * item with its deep copy.
 */
#include "support/VqTestRunner.h"

#include "support/VqInstrumentView.h"
#include "support/VqPageTestEnvironment.h"

#include "tools/VqAxesScale.h"
#include "tools/VqGraphicsAxes.h"

#include "scene/VqGraphicsScene.h"

#include <QFont>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

QFont axesNumberFont()
{
    // A size in pixels keeps the text widths independent of the screen's resolution, and the
    // expected numbers depend on those widths.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    return font;
}

// Keeps the scale's own order, so the tests compare the order of the numbers as well as their
// texts.
QStringList numberTexts(const VqAxesScale &scale)
{
    QStringList texts;
    for (const VqAxesScale::Number &number : scale.numbers())
        texts.append(number.text);
    return texts;
}

} // namespace

class tst_VqGraphicsAxes final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dragEnd_stopsEachHalfAt50_data();
    void dragEnd_stopsEachHalfAt50();
    void scale_numbersByRoomForTwoDigits_data();
    void scale_numbersByRoomForTwoDigits();
    void deepCopy_keepsNumbersHidden();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqGraphicsAxes::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_page = VqGraphicsScene::create(nullptr, true);
}

void tst_VqGraphicsAxes::cleanup()
{
    // The page goes first, while the environment it was made in still stands.
    m_page.reset();
    m_env.reset();
}

void tst_VqGraphicsAxes::dragEnd_stopsEachHalfAt50_data()
{
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QRectF>("bounds");
    // The axes start as -200 to 200 both ways, and each press is 5 inside an end. Dragging the
    // left end from -195 to -55 moves it by 140, from -200 to -60, which is allowed. A drag to 300
    // would carry it past the origin, so it stops at -50 and leaves a width of 250.
    QTest::newRow("left end past the origin") << QPointF(-195, 0) << QPointF(300, 0) << QRectF(-50, -200, 250, 400);
    QTest::newRow("right end past the origin") << QPointF(195, 0) << QPointF(-300, 0) << QRectF(-200, -200, 250, 400);
    QTest::newRow("top end past the origin") << QPointF(0, -195) << QPointF(0, 250) << QRectF(-200, -50, 400, 250);
    QTest::newRow("bottom end past the origin") << QPointF(0, 195) << QPointF(0, -250) << QRectF(-200, -200, 400, 250);
    QTest::newRow("left end to 60: taken") << QPointF(-195, 0) << QPointF(-55, 0) << QRectF(-60, -200, 260, 400);
    QTest::newRow("left end outwards: no limit") << QPointF(-195, 0) << QPointF(-395, 0) << QRectF(-400, -200, 600, 400);
}

void tst_VqGraphicsAxes::dragEnd_stopsEachHalfAt50()
{
    QFETCH(QPointF, end);
    QFETCH(QPointF, to);
    QFETCH(QRectF, bounds);
    // The page takes ownership with addItem().
    auto *axes = new VqGraphicsAxes;
    m_page->addItem(axes);

    VqInstrumentView view(m_page.get());
    view.drag(end, to);

    QCOMPARE(axes->bounds(), bounds);
    // A drag of an end changes the bounds alone; the origin must stay where it was.
    QCOMPARE(axes->pos(), QPointF(0, 0));
}

void tst_VqGraphicsAxes::scale_numbersByRoomForTwoDigits_data()
{
    QTest::addColumn<qreal>("unit");
    QTest::addColumn<bool>("showNumbers");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QStringList>("numbers");
    // Bold 16 px "-00" is 24 wide: a unit of 29 or more numbers every tick.
    const QStringList sparse{QStringLiteral("-5"), QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("5")};
    QStringList every;
    // Half an axis is 200 long and 200 / 30 is 6.67, so the ticks run from -6 to 6. The origin has
    // a tick but no number.
    for (int i = -6; i <= 6; ++i) {
        if (i != 0)
            every.append(QString::number(i));
    }
    // With unit 20 the tenth tick would fall on the very end of the axis at 200 and is not
    // counted: -9 to 9 makes 19 ticks on each axis. The numbers of one axis follow those of the
    // other.
    QTest::newRow("unit 20: ±1 and multiples of 5") << 20.0 << true << 2 * 19 << (sparse + sparse);
    QTest::newRow("unit 30: every tick") << 30.0 << true << 2 * 13 << (every + every);
    QTest::newRow("numbers hidden") << 20.0 << false << 2 * 19 << QStringList();
    QTest::newRow("unit 0: no graduations") << 0.0 << true << 0 << QStringList();
    QTest::newRow("negative unit: no graduations") << -20.0 << true << 0 << QStringList();
}

void tst_VqGraphicsAxes::scale_numbersByRoomForTwoDigits()
{
    QFETCH(qreal, unit);
    QFETCH(bool, showNumbers);
    QFETCH(int, ticks);
    QFETCH(QStringList, numbers);
    const QRectF bounds(-200, -200, 400, 400);

    const VqAxesScale scale(bounds, unit, axesNumberFont(), showNumbers);

    QCOMPARE(scale.ticks().size(), ticks);
    QCOMPARE(numberTexts(scale), numbers);
    // A number near an end must not stick out of the bounds.
    for (const VqAxesScale::Number &number : scale.numbers())
        QVERIFY(bounds.contains(number.rect));
}

void tst_VqGraphicsAxes::deepCopy_keepsNumbersHidden()
{
    VqGraphicsAxes axes;
    axes.setRect(-100, -80, 300, 200);
    axes.setShowNumbers(false);

    // The caller owns the copy.
    const std::unique_ptr<VqItem> copy(axes.deepCopy());

    const auto *copiedAxes = dynamic_cast<const VqGraphicsAxes *>(copy.get());
    QVERIFY(copiedAxes);
    QVERIFY(!copiedAxes->showNumbers());
    QCOMPARE(copiedAxes->bounds(), QRectF(-100, -80, 300, 200));
}

VQ_TEST_CLASS(tst_VqGraphicsAxes)
#include "tst_VqGraphicsAxes.moc"
