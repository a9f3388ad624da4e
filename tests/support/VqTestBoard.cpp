/*
 * Shows one page in a real view and drives it as a user would. The mouse helpers all end in
 * sendMouse(), which turns scene coordinates into viewport pixels and sends the event with the
 * buttons held in m_heldButtons. Menus block their caller, so a timer waits for them and runs the
 * action left by whenMenuOpens(). context() stays the test context even under a given board, while
 * undoStack() follows that board.
 */
#include "support/VqTestBoard.h"

#include "delegates/DelegateButton.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"
#include "scene/VqUndoCommand.h"

#include "foundation/VqPageBackground.h"
#include "foundation/VqStylusTool.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace {
/// Sets board, when there is one, as the page context; returns it.
VqPageContext *setAsContext(VqPageContext *board)
{
    // Runs during member initialisation, after m_environment has set the test context and before
    // the page is created, so the page is made under the given board.
    if (board)
        VqPageContext::set(board);
    return board;
}
} // namespace

VqTestBoard::VqTestBoard(const QString &documentFolder, VqPageContext *board, std::unique_ptr<QGraphicsView> view)
    : m_board(setAsContext(board))
    , m_page(VqGraphicsScene::create(
          documentFolder.isEmpty() ? nullptr : VqPageTestEnvironment::makeDocument(documentFolder), true))
    , m_view(view ? std::move(view) : std::make_unique<QGraphicsView>())
{
    VqPageContext::current().setStylusTool(int(VqStylusTool::Selector));

    m_view->setObjectName(QStringLiteral("ControlView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without anchors the view does not shift itself when its transform or size changes; setZoom()
    // centres it explicitly.
    m_view->setTransformationAnchor(QGraphicsView::NoAnchor);
    m_view->setResizeAnchor(QGraphicsView::NoAnchor);
    m_view->resize(viewSize);
    // A fixed scene rectangle: otherwise the view follows the items' extent and
    // every added item would move the scene under the pixels.
    m_view->setSceneRect(QRectF(-viewSize.width() / 2.0, -viewSize.height() / 2.0, viewSize.width(),
                                viewSize.height()));
    m_view->setScene(m_page.get());
    m_view->show();
    m_exposed = QTest::qWaitForWindowExposed(m_view.get());

    context().setControlView(m_view.get());
    context().setActiveScene(m_page);
    QObject::connect(m_page.get(), &QGraphicsScene::selectionChanged, m_page.get(),
                     &VqGraphicsScene::updateSelectionFrame);
    setZoom(1.0);

    // With interval 0 the timer fires whenever an event loop has nothing else to do, the menu's
    // own loop included.
    m_menuWatch.setInterval(0);
    QObject::connect(&m_menuWatch, &QTimer::timeout, [this] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The timer is stopped and the action taken out before it runs: act may start an event
        // loop or call whenMenuOpens() for a further menu, and that new request must survive.
        m_menuWatch.stop();
        const std::function<void(QMenu *)> act = std::exchange(m_menuAction, nullptr);
        act(menu);
        // Triggering an action from code leaves the popup open, and QMenu::exec() would then not
        // return to its caller.
        if (menu->isVisible())
            menu->close();
    });
}

QRegularExpression VqTestBoard::unexpectedWarning()
{
    // The lookahead rejects exactly the listed messages; the $ inside it keeps a longer message
    // with the same beginning unexpected.
    return QRegularExpression(QStringLiteral(
        "^(?!This plugin does not support (raise\\(\\)|grabbing the (keyboard|mouse)|propagateSizeHints\\(\\))$)"));
}

VqTestBoard::~VqTestBoard()
{
    m_menuWatch.stop();
    // A page destroyed with items still selected signals a selection change
    // while it is half destroyed; the frame must not be updated then.
    m_page->clearSelection();
    QObject::disconnect(m_page.get(), &QGraphicsScene::selectionChanged, m_page.get(), nullptr);
    context().setControlView(nullptr);
    // The page can outlive the view through pagePointer(), so the two are parted before the view
    // is deleted.
    m_view->setScene(nullptr);
    m_view.reset();
}

QUndoStack &VqTestBoard::undoStack()
{
    return m_board ? *m_board->undoStack() : m_environment.undoStack();
}

VqUndoType VqTestBoard::lastCommandType()
{
    const QUndoStack &stack = undoStack();
    // An empty stack is asked for command -1, for which QUndoStack returns null; the result is
    // then None.
    const auto *command = dynamic_cast<const VqUndoCommand *>(stack.command(stack.count() - 1));
    return command ? command->commandType() : VqUndoType::None;
}

VqTestPageContext &VqTestBoard::context()
{
    return m_environment.context();
}

VqGraphicsScene &VqTestBoard::page()
{
    return *m_page;
}

std::shared_ptr<VqGraphicsScene> VqTestBoard::pagePointer() const
{
    return m_page;
}

QGraphicsView &VqTestBoard::view()
{
    return *m_view;
}

bool VqTestBoard::isExposed() const
{
    return m_exposed;
}

void VqTestBoard::setZoom(double zoom, double systemScaleFactor)
{
    // Read before the view changes: the context's zoom is the view's scale over the scale factor.
    VqTestPageContext &pageContext = context();
    const bool scaleFactorChanged = !qFuzzyCompare(pageContext.systemScaleFactor(), systemScaleFactor);
    const bool zoomChanged = !qFuzzyCompare(pageContext.currentZoom(), zoom);
    // Zoom 2 with a scale factor of 1.5 scales by 3, so one scene unit covers 3 pixels.
    const double scale = zoom * systemScaleFactor;
    m_view->setTransform(QTransform::fromScale(scale, scale));
    m_view->centerOn(0, 0);
    // Set before the zoom, so that a receiver of zoomChanged reads the new scale factor too.
    pageContext.setSystemScaleFactor(systemScaleFactor);
    pageContext.setCurrentZoom(zoom);
    // setCurrentZoom() is silent when only the scale factor changed.
    if (scaleFactorChanged && !zoomChanged)
        emit pageContext.zoomChanged(zoom);
}

void VqTestBoard::setSnapping(bool on, int gridSize)
{
    context().setSnapping(on);
    // The crossed background is set even when on is false; whether it is dark stays as it was.
    m_page->setBackground(m_page->isDarkBackground(), VqPageBackground::Crossed);
    m_page->setBackgroundGridSize(gridSize);
}

VqGraphicsPixmapItem *VqTestBoard::addPicture(const QSize &size, const QPointF &centre)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(40, 120, 200));
    return m_page->addPixmap(pixmap, nullptr, centre);
}

void VqTestBoard::select(const QList<QGraphicsItem *> &items)
{
    // Clearing and each newly selected item can signal a change, so updateSelectionFrame() may
    // also run for states in between.
    m_page->clearSelection();
    for (QGraphicsItem *item : items)
        item->setSelected(true);
}

QPoint VqTestBoard::viewPoint(const QPointF &scenePos) const
{
    return m_view->mapFromScene(scenePos);
}

QPointF VqTestBoard::scenePoint(const QPoint &viewPos) const
{
    return m_view->mapToScene(viewPos);
}

QGraphicsItem *VqTestBoard::itemAt(const QPointF &scenePos) const
{
    return m_view->itemAt(viewPoint(scenePos));
}

void VqTestBoard::press(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    // Qt counts the pressed button among those held during a press but not during its release, so
    // press() and release() update m_heldButtons before sending.
    m_heldButtons = Qt::LeftButton;
    sendMouse(QEvent::MouseButtonPress, scenePos, Qt::LeftButton, modifiers);
}

void VqTestBoard::moveTo(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    sendMouse(QEvent::MouseMove, scenePos, Qt::NoButton, modifiers);
}

void VqTestBoard::release(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    m_heldButtons = Qt::NoButton;
    sendMouse(QEvent::MouseButtonRelease, scenePos, Qt::LeftButton, modifiers);
}

void VqTestBoard::drag(const QPointF &from, const QPointF &to, int steps, Qt::KeyboardModifiers modifiers)
{
    press(from, modifiers);
    // From (0, 0) to (40, 0) in 4 steps, the moves go to x = 10, 20, 30 and 40; with 0 steps there
    // is no move.
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps, modifiers);
    release(to, modifiers);
}

void VqTestBoard::click(const QPointF &scenePos, Qt::KeyboardModifiers modifiers)
{
    press(scenePos, modifiers);
    release(scenePos, modifiers);
}

void VqTestBoard::clickButton(DelegateButton *button, int heldMs)
{
    // The function refers to this board, so the button must not call it once the board is gone.
    button->setClock([this] { return m_buttonClockMs; });
    const QPointF centre = button->sceneBoundingRect().center();
    press(centre);
    // Moving the clock between press and release is what makes the hold last heldMs; it is not set
    // back between clicks.
    m_buttonClockMs += heldMs;
    release(centre);
}

void VqTestBoard::whenMenuOpens(std::function<void(QMenu *)> act)
{
    // One action waits at a time: a second call before a menu opens replaces the first.
    m_menuAction = std::move(act);
    m_menuWatch.start();
}

QAction *VqTestBoard::menuEntry(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    // The whole text must match, including an ampersand that marks a shortcut key; the first match
    // wins.
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&text](const QAction *action) { return action->text() == text; });
    return found == actions.end() ? nullptr : *found;
}

std::function<void(QMenu *)> VqTestBoard::chooseMenuEntry(const QString &text)
{
    return [text](QMenu *menu) {
        QAction *action = menuEntry(menu, text);
        // On failure QVERIFY2 leaves the lambda, so trigger() is not reached with a null action.
        QVERIFY2(action, qPrintable(text));
        action->trigger();
    };
}

void VqTestBoard::sendMouse(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
                            Qt::KeyboardModifiers modifiers)
{
    QWidget *viewport = m_view->viewport();
    const QPoint local = viewPoint(scenePos);
    // The event goes to the viewport, so its position is in viewport pixels, not in those of the
    // view around it.
    QMouseEvent event(type, local, viewport->mapToGlobal(local), button, m_heldButtons, modifiers);
    // Delivered directly rather than queued, so the handlers have run when the helper returns.
    QApplication::sendEvent(viewport, &event);
}
