// The board's page navigator as the user drives it in the running board:
// presses through the window, a press held for the long-press delay, then the
// drag events the platform would send, with the page order read back from the
// document's page files.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqRunningBoard.h"

#include "documents/VqBoardThumbnailsView.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "gui/VqLeftPalette.h"
#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include <QColor>
#include <QCoreApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWindow>

#include <memory>

namespace tst_VqBoardThumbnailsViewHelpers {
QList<QUuid> pageOrder(const std::shared_ptr<VqDocumentProxy> &document)
{
    QList<QUuid> order;
    for (int index = 0; index < document->pageCount(); ++index)
        order << VqSvgSubsetAdaptor::sceneUuid(document, index);
    return order;
}

/// Keeps a timer from timing out while it is installed: a slow run's press
/// must not reach the long-press delay in a test of what comes before it.
class TimerHold final : public QObject
{
public:
    // Deleting a filter removes it from the timer.
    explicit TimerHold(QTimer *timer) { timer->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::Timer; }
};
} // namespace tst_VqBoardThumbnailsViewHelpers

using namespace tst_VqBoardThumbnailsViewHelpers;

class tst_VqBoardThumbnailsView final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pressOnAnotherPage_showsItOnTheBoard();
    void holdDragAndDrop_movesThePageToTheTarget();
    void releaseBeforeTheDelay_startsNoDrag();
    void dropOnItself_movesNothing();
    void dragFromAnotherWidget_isNotAccepted();
    void documentSwitch_showsTheNewScene_data();
    void documentSwitch_showsTheNewScene();

private:
    VqBoardThumbnailsView *view() const;
    QTimer *longPressTimer() const;
    VqThumbnail *thumbnail(int index) const;
    /// Where page index's thumbnail shows, in viewport coordinates, scrolled into sight.
    QPoint pointOn(int index, double heightFraction = 0.5) const;
    void press(QPoint viewportPos) const;
    void release(QPoint viewportPos) const;
    /// Presses page index, holds it past the delay and leaves the drag pending.
    void holdOn(int index);
    bool dragEnter(QPoint viewportPos) const;
    void dragMove(QPoint viewportPos) const;
    void drop(QPoint viewportPos) const;
    /// A document of count pages whose files are written, page 0 shown.
    void prepareDocument(int count);

    std::unique_ptr<VqRunningBoard> m_board;
    QPoint m_heldAt; // where holdOn() pressed; released in cleanup()
};

void tst_VqBoardThumbnailsView::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    QVERIFY(view());
    // Opened as a drag on its tab strip opens it: the palette starts collapsed to width 0.
    VqLeftPalette *palette = m_board->board().paletteManager()->leftPalette();
    palette->resize(300, palette->height());
    QTRY_VERIFY(view()->isVisible() && view()->viewport()->width() > 100);
    view()->setDragExecutionSkipped(true);
    m_heldAt = QPoint();
}

void tst_VqBoardThumbnailsView::cleanup()
{
    // The application's button state outlives the board.
    if (!m_heldAt.isNull() && m_board && view())
        release(m_heldAt);
    m_board.reset();
}

VqBoardThumbnailsView *tst_VqBoardThumbnailsView::view() const
{
    return m_board->window().findChild<VqBoardThumbnailsView *>(QStringLiteral("VqBoardThumbnailsView"));
}

QTimer *tst_VqBoardThumbnailsView::longPressTimer() const
{
    return view()->findChild<QTimer *>(QStringLiteral("longPressTimer"));
}

VqThumbnail *tst_VqBoardThumbnailsView::thumbnail(int index) const
{
    return view()->document()->thumbnailScene()->thumbnail(index);
}

QPoint tst_VqBoardThumbnailsView::pointOn(int index, double heightFraction) const
{
    VqThumbnail *shown = thumbnail(index);
    view()->ensureVisible(shown, 50, 50);
    const QRectF cell = shown->sceneBoundingRect();
    return view()->mapFromScene(QPointF(cell.center().x(), cell.top() + cell.height() * heightFraction));
}

// Through the window, as the platform delivers it: the application's button state follows.
void tst_VqBoardThumbnailsView::press(QPoint viewportPos) const
{
    QWidget *viewport = view()->viewport();
    QTest::mousePress(viewport->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      viewport->mapTo(viewport->window(), viewportPos));
}

void tst_VqBoardThumbnailsView::release(QPoint viewportPos) const
{
    QWidget *viewport = view()->viewport();
    QTest::mouseRelease(viewport->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        viewport->mapTo(viewport->window(), viewportPos));
}

void tst_VqBoardThumbnailsView::holdOn(int index)
{
    m_heldAt = pointOn(index);
    press(m_heldAt);
    QTimer *timer = longPressTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 350);
    // Stands in for the timer's timeout after 350 ms, unless a slow run let the
    // press's own event processing reach it first.
    if (timer->isActive())
        view()->longPressTimeout();
    QVERIFY(view()->pendingDrag());
}

bool tst_VqBoardThumbnailsView::dragEnter(QPoint viewportPos) const
{
    QDrag *drag = view()->pendingDrag();
    QMimeData foreign;
    QDragEnterEvent event(viewportPos, Qt::MoveAction, drag ? drag->mimeData() : &foreign, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(view()->viewport(), &event);
    return event.isAccepted();
}

void tst_VqBoardThumbnailsView::dragMove(QPoint viewportPos) const
{
    QDragMoveEvent event(viewportPos, Qt::MoveAction, view()->pendingDrag()->mimeData(), Qt::LeftButton,
                         Qt::NoModifier);
    QCoreApplication::sendEvent(view()->viewport(), &event);
}

void tst_VqBoardThumbnailsView::drop(QPoint viewportPos) const
{
    QDropEvent event(viewportPos, Qt::MoveAction, view()->pendingDrag()->mimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view()->viewport(), &event);
}

void tst_VqBoardThumbnailsView::prepareDocument(int count)
{
    m_board->growTo(count);
    // New pages' files are written in the background.
    QTRY_VERIFY(!pageOrder(m_board->document()).contains(QUuid()));
    QCOMPARE(view()->document(), VqDocument::getDocument(m_board->document()));
    QCOMPARE(view()->document()->thumbnailScene()->thumbnailCount(), count);
}

void tst_VqBoardThumbnailsView::pressOnAnotherPage_showsItOnTheBoard()
{
    prepareDocument(3);
    QCOMPARE(m_board->board().activeSceneIndex(), 0);
    const QPoint onPage2 = pointOn(2);
    const TimerHold hold(longPressTimer());

    press(onPage2);
    release(onPage2);

    QCOMPARE(m_board->board().activeSceneIndex(), 2);
    QVERIFY(thumbnail(2)->isSelected());
    QVERIFY(!thumbnail(0)->isSelected());
    QVERIFY(!view()->pendingDrag());
}

void tst_VqBoardThumbnailsView::holdDragAndDrop_movesThePageToTheTarget()
{
    prepareDocument(5);
    const QList<QUuid> before = pageOrder(m_board->document());
    m_board->board().setActiveDocumentScene(3);
    holdOn(3);
    if (QTest::currentTestFailed())
        return;
    // Made at a child's default width of 100: the picture is (100 - 40) / 2 wide, the hot spot at its centre.
    const QPixmap picture = view()->pendingDrag()->pixmap();
    QCOMPARE(picture.width(), 30);
    QCOMPARE(view()->pendingDrag()->hotSpot(), QPoint(15, picture.height() / 2));

    QVERIFY(dragEnter(m_heldAt));
    const QPoint upperHalfOfPage0 = pointOn(0, 0.25);
    dragMove(upperHalfOfPage0);
    // The indicator, light grey, lies in the gap above page 0.
    const QRectF page0 = thumbnail(0)->sceneBoundingRect();
    const QPoint inIndicator = view()->mapFromScene(QPointF(page0.center().x(), thumbnail(0)->pos().y() - 10));
    QCOMPARE(QColor(view()->viewport()->grab().toImage().pixel(inIndicator)), QColor(Qt::lightGray));
    drop(upperHalfOfPage0);

    const QList<QUuid> expected{before.at(3), before.at(0), before.at(1), before.at(2), before.at(4)};
    QCOMPARE(pageOrder(m_board->document()), expected);
    QVERIFY(!view()->pendingDrag());
}

void tst_VqBoardThumbnailsView::releaseBeforeTheDelay_startsNoDrag()
{
    prepareDocument(3);
    const QPoint onPage1 = pointOn(1);
    QTimer *timer = longPressTimer();
    const TimerHold hold(timer);
    press(onPage1);
    QVERIFY(timer->isActive());

    release(onPage1);
    QVERIFY(!timer->isActive());
    // A late timeout finds no button held.
    view()->longPressTimeout();

    QVERIFY(!view()->pendingDrag());
}

void tst_VqBoardThumbnailsView::dropOnItself_movesNothing()
{
    prepareDocument(4);
    const QList<QUuid> before = pageOrder(m_board->document());
    m_board->board().setActiveDocumentScene(2);
    holdOn(2);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(dragEnter(m_heldAt));
    dragMove(pointOn(2, 0.25));
    drop(pointOn(2, 0.25));

    QCOMPARE(pageOrder(m_board->document()), before);
    QCOMPARE(m_board->board().activeSceneIndex(), 2);
}

void tst_VqBoardThumbnailsView::dragFromAnotherWidget_isNotAccepted()
{
    prepareDocument(2);

    QVERIFY(!dragEnter(pointOn(1)));
}

void tst_VqBoardThumbnailsView::documentSwitch_showsTheNewScene_data()
{
    QTest::addColumn<bool>("toAnotherDocument");
    QTest::newRow("another document") << true;
    QTest::newRow("no document") << false;
}

void tst_VqBoardThumbnailsView::documentSwitch_showsTheNewScene()
{
    QFETCH(bool, toAnotherDocument);
    if (!toAnotherDocument) {
        m_board->board().setDocument(nullptr);
        QVERIFY(!view()->document());
        QVERIFY(!view()->scene());
        return;
    }
    const auto other = VqPersistenceManager::instance()->createDocument(QString(), QStringLiteral("Second"), true);
    QVERIFY(other);

    m_board->board().setActiveDocumentScene(other, 0);

    const std::shared_ptr<VqDocument> shown = VqDocument::getDocument(other);
    QCOMPARE(view()->document(), shown);
    QCOMPARE(view()->scene(), shown->thumbnailScene());
    // Laid out in the view's one column, and marked as the page shown.
    VqThumbnail *first = shown->thumbnailScene()->thumbnail(0);
    QCOMPARE(first->pos().y(), 20.0);
    // The cell's frame lies 5 outside it on each side.
    QCOMPARE(first->rect().width(), view()->arranger()->thumbnailWidth() + 10);
    QVERIFY(first->isSelected());
}

VQ_TEST_CLASS(tst_VqBoardThumbnailsView)
#include "tst_VqBoardThumbnailsView.moc"
