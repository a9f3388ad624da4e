// The zoom palette: the board's zoom as "2.5 x" while zoomed, hidden half a
// second after the zoom came back to normal, and a button that restores it.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqZoomPalette.h"

#include "foundation/VqSettings.h"

#include <QGraphicsView>
#include <QPushButton>
#include <QTest>
#include <QTransform>
#include <QWidget>

#include <memory>

namespace tst_VqZoomPaletteHelpers {
// Relies on the order in which the palette creates its buttons: the one showing the zoom first,
// the restore button second.
QPushButton *zoomButton(const VqZoomPalette *palette)
{
    return palette->findChildren<QPushButton *>().at(0);
}

QPushButton *restoreButton(const VqZoomPalette *palette)
{
    return palette->findChildren<QPushButton *>().at(1);
}
} // namespace tst_VqZoomPaletteHelpers

using namespace tst_VqZoomPaletteHelpers;

// The tests change the zoom through the environment's board controller, or through a view attached
// to it, and check how the palette follows. The palette is never shown by the tests themselves: it
// must appear on its own when the board reports a zoom.
class tst_VqZoomPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void zoomChange_showsTheZoom_data();
    void zoomChange_showsTheZoom();
    void delayedHide_keepsThePaletteWhenZoomedAgain_data();
    void delayedHide_keepsThePaletteWhenZoomedAgain();
    void pageChange_refreshesTheText();
    void restoreButton_restoresTheZoomAndHides();
    void zoomText_togglesTheRestoreButtonKeepingTheBottomEdge();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    std::unique_ptr<QWidget> m_parent;
    VqZoomPalette *m_palette = nullptr; // child of m_parent
};

void tst_VqZoomPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(800, 600);
    m_parent->show();
    m_palette = new VqZoomPalette(m_parent.get());
}

void tst_VqZoomPalette::cleanup()
{
    // The palette goes with its parent, before the environment whose board it follows.
    m_parent.reset();
    m_environment.reset();
}

// Normal means strictly between 0.9 and 1.1. A zoom of 1.05 reads "1.0 x" and lets the palette
// hide, while 0.9 and 1.1 show their own value and keep it open.
void tst_VqZoomPalette::zoomChange_showsTheZoom_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stays");

    QTest::newRow("zoomed in") << 2.5 << "2.5 x" << true;
    QTest::newRow("zoomed out") << 0.8 << "0.8 x" << true;
    QTest::newRow("inside the normal band reads one") << 1.05 << "1.0 x" << false;
    QTest::newRow("upper bound is outside the band") << 1.1 << "1.1 x" << true;
    QTest::newRow("lower bound is outside the band") << 0.9 << "0.9 x" << true;
}

void tst_VqZoomPalette::zoomChange_showsTheZoom()
{
    QFETCH(double, zoom);
    QFETCH(QString, text);
    QFETCH(bool, stays);
    VqBoardController &board = m_environment->board();
    QVERIFY(!m_palette->isVisible());
    // Zooming to 3.0 first makes the palette visible, so each row starts from an open palette with
    // another text.
    board.setCurrentZoom(3.0);
    QVERIFY(m_palette->isVisible());

    board.setCurrentZoom(zoom);

    QCOMPARE(zoomButton(m_palette)->text(), text);
    QVERIFY(m_palette->isVisible());
    // QRect::right() is the last column inside, hence the added 1. In a parent 800 wide, a margin
    // of 10 would put the edge at 790.
    if (stays) {
        // Unplaced, it keeps to the right side of its parent.
        QCOMPARE(m_palette->geometry().right() + 1, m_parent->width() - VqSettings::boardMargin);
    } else {
        // The palette was still visible just above, so the hiding is delayed; the macro runs the
        // event loop until it happens or the time is up.
        QTRY_VERIFY(!m_palette->isVisible());
    }
}

void tst_VqZoomPalette::delayedHide_keepsThePaletteWhenZoomedAgain_data()
{
    QTest::addColumn<double>("zoomWhenDue");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("still normal") << 1.0 << true;
    QTest::newRow("zoomed again") << 2.0 << false;
}

// Going from 2.5 to 1.0 starts the delay. Calling hide() directly avoids the wait and shows that
// the zoom at that moment decides: at 2.0 the call must leave the palette open.
void tst_VqZoomPalette::delayedHide_keepsThePaletteWhenZoomedAgain()
{
    QFETCH(double, zoomWhenDue);
    QFETCH(bool, hidden);
    VqBoardController &board = m_environment->board();
    board.setCurrentZoom(2.5);
    board.setCurrentZoom(1.0);
    board.setCurrentZoom(zoomWhenDue);

    m_palette->hide(); // what the pending delay calls

    QCOMPARE(m_palette->isHidden(), hidden);
}

void tst_VqZoomPalette::pageChange_refreshesTheText()
{
    QGraphicsView view;
    VqBoardController &board = m_environment->board();
    board.setControlView(&view);
    // Scaling the view directly bypasses the controller, so no zoom change is announced. Only the
    // scene notification below can bring the 3.0 into the text.
    view.setTransform(QTransform::fromScale(3, 3));

    board.notifyActiveSceneChanged();

    QCOMPARE(zoomButton(m_palette)->text(), QStringLiteral("3.0 x"));
    QVERIFY(m_palette->isVisible());
    // The view is local, so the controller must let go of it before it is destroyed.
    board.setControlView(nullptr);
}

void tst_VqZoomPalette::restoreButton_restoresTheZoomAndHides()
{
    QGraphicsView view;
    VqBoardController &board = m_environment->board();
    board.setControlView(&view);
    view.setTransform(QTransform::fromScale(2.5, 2.5));
    // Emitted by hand, since changing the view's transform does not make the controller announce
    // the zoom.
    emit board.zoomChanged(2.5);
    QVERIFY(m_palette->isVisible());

    QTest::mouseClick(restoreButton(m_palette), Qt::LeftButton);

    // The zoom is back at once, but the palette closes only after its delay, so that check has to
    // wait.
    QCOMPARE(board.currentZoom(), 1.0);
    QCOMPARE(zoomButton(m_palette)->text(), QStringLiteral("1.0 x"));
    QTRY_VERIFY(!m_palette->isVisible());
    board.setControlView(nullptr);
}

// Clicking the zoom text folds the palette and a second click unfolds it, with the top edge moving
// instead of the bottom one. From y 500 and height 80 to height 40, for example, y must become 540
// to keep the bottom at 579.
void tst_VqZoomPalette::zoomText_togglesTheRestoreButtonKeepingTheBottomEdge()
{
    m_environment->board().setCurrentZoom(2.5);
    const int bottom = m_palette->geometry().bottom();
    const int fullHeight = m_palette->height();

    QTest::mouseClick(zoomButton(m_palette), Qt::LeftButton);
    QVERIFY(restoreButton(m_palette)->isHidden());
    QVERIFY(m_palette->height() < fullHeight);
    QCOMPARE(m_palette->geometry().bottom(), bottom);

    QTest::mouseClick(zoomButton(m_palette), Qt::LeftButton);
    QVERIFY(!restoreButton(m_palette)->isHidden());
    QCOMPARE(m_palette->height(), fullHeight);
    QCOMPARE(m_palette->geometry().bottom(), bottom);
}

VQ_TEST_CLASS(tst_VqZoomPalette)
#include "tst_VqZoomPalette.moc"
