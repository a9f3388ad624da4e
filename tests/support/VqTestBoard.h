#pragma once
#include "support/VqPageTestEnvironment.h"

#include "scene/VqUndoType.h"

#include <QGraphicsView>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <QTimer>
#include <Qt>

#include <functional>
#include <memory>

class DelegateButton;
class QAction;
class QGraphicsItem;
class QMenu;
class QUndoStack;
class VqGraphicsPixmapItem;
class VqGraphicsScene;
class VqPageContext;

/// Stands in for the board in the delegate tests: one page shown in a real
/// control view (a QGraphicsView named "ControlView", 1000 x 800 pixels, no
/// frame, no scroll bars, the scene origin at the viewport's centre) under the
/// offscreen platform, with a test page context set for its lifetime. The
/// context knows the view as its control view and the page as its active
/// scene; the selector tool is current.
///
/// Given a board (a page context the caller keeps), the page is made and shown
/// under it instead, in view when one is given: the caller tells the board the
/// view and the page.
///
/// The page's selectionChanged runs its updateSelectionFrame(), as the board
/// view does after every selection it makes, so a single selected item shows
/// its own controls and several the selection frame.
///
/// Mouse helpers take scene coordinates, turn them into viewport pixels (the
/// nearest pixel of QGraphicsView::mapFromScene) and send real QMouseEvents to
/// the viewport, so the view, the scene's grabber logic and the items' handlers
/// all run. The left button is held from press() to release(). Create the board
/// in init() and drop it in cleanup().
class VqTestBoard final
{
public:
    static constexpr QSize viewSize{1000, 800};
    /// A picture of this size centred on the origin has the bounding rectangle
    /// (-100, -50) to (100, 50) (a selectable pixmap item's has half a unit of
    /// margin all round), so at zoom 1 its frame spans (-120, -70) to (120, 70).
    static constexpr QSize roundFramePictureSize{199, 99};

    /// For QTest::failOnWarning() in init(): every warning fails the test except
    /// the offscreen platform's notes that it cannot raise windows or grab the
    /// keyboard or mouse, which it writes whenever a menu pops up.
    static QRegularExpression unexpectedWarning();

    /// A page without document for an empty documentFolder, else of a document
    /// in that folder.
    explicit VqTestBoard(const QString &documentFolder = QString(), VqPageContext *board = nullptr,
                         std::unique_ptr<QGraphicsView> view = nullptr);
    ~VqTestBoard();
    Q_DISABLE_COPY_MOVE(VqTestBoard)

    /// The undo stack of the context the page is shown under.
    QUndoStack &undoStack();
    /// The type of the undo stack's last command; None when there is none or
    /// it is no VqUndoCommand.
    VqUndoType lastCommandType();
    VqTestPageContext &context();
    VqGraphicsScene &page();
    std::shared_ptr<VqGraphicsScene> pagePointer() const;
    QGraphicsView &view();
    /// Whether the view's window was exposed (always, offscreen).
    bool isExposed() const;

    /// Shows the page at zoom x systemScaleFactor, as the board does: the view's
    /// transform scales by the product (its m11) around the scene origin, the
    /// context reports both values and emits zoomChanged (also when only the
    /// scale factor changed), which the page and the selection frame follow.
    /// Under a given board, only the view's transform tells that board.
    void setZoom(double zoom, double systemScaleFactor = 1.0);
    /// The test context's snapping switch. Snapping snaps to the page's grid: this
    /// also gives the page a crossed background with the grid size gridSize.
    void setSnapping(bool on, int gridSize = 20);

    /// A new picture of size (scene units, filled with one colour) centred on
    /// centre, added to the page as the board adds pictures (movable,
    /// selectable, one undo step), not selected. Its item is at pos() = its
    /// top-left corner, with no transform.
    VqGraphicsPixmapItem *addPicture(const QSize &size, const QPointF &centre);
    /// Exactly items end selected (the others deselected), as the board view
    /// selects; the page's controls follow.
    void select(const QList<QGraphicsItem *> &items);

    /// The viewport pixel the helpers use for scenePos.
    QPoint viewPoint(const QPointF &scenePos) const;
    /// The scene point of a viewport pixel.
    QPointF scenePoint(const QPoint &viewPos) const;
    /// The top-most item the view finds at scenePos.
    QGraphicsItem *itemAt(const QPointF &scenePos) const;

    void press(const QPointF &scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// A move with the left button held when a press is under way, else a hover move.
    void moveTo(const QPointF &scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(const QPointF &scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Press at from, steps moves along the straight line to to (the last one at
    /// to), release at to.
    void drag(const QPointF &from, const QPointF &to, int steps = 4,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Press and release at scenePos.
    void click(const QPointF &scenePos, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Presses the centre of button's scene bounding rectangle, lets heldMs pass
    /// on the button's clock (installed by this call; no waiting) and releases:
    /// a click below DelegateButton::longClickMs, a long click from it on.
    void clickButton(DelegateButton *button, int heldMs = 0);

    /// Runs act on the next menu that pops up, inside the menu's own event loop
    /// (QMenu::exec blocks the caller), then closes it if it is still open. Call
    /// it before the command that shows the menu.
    void whenMenuOpens(std::function<void(QMenu *)> act);
    /// The action of menu whose text is text; null when there is none.
    static QAction *menuEntry(const QMenu *menu, const QString &text);
    /// For whenMenuOpens(): triggers the entry text, failing the test without one.
    static std::function<void(QMenu *)> chooseMenuEntry(const QString &text);

private:
    void sendMouse(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers);

    VqPageTestEnvironment m_environment; // first in, last out: the page and commands use it
    VqPageContext *m_board;              // the one the page is shown under; null: the test context
    std::shared_ptr<VqGraphicsScene> m_page;
    std::unique_ptr<QGraphicsView> m_view;
    Qt::MouseButtons m_heldButtons = Qt::NoButton;
    qint64 m_buttonClockMs = 1000000;     // the time clickButton() gives the buttons
    QTimer m_menuWatch;                   // polls for the menu whenMenuOpens() waits for
    std::function<void(QMenu *)> m_menuAction;
    bool m_exposed = false;
};
