#pragma once
#include <QFlags>
#include <QGraphicsItem>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTransform>
#include <QVariant>

#include <memory>

class DelegateButton;
class QAction;
class QGraphicsSceneHoverEvent;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class QPainter;
class QString;
class QStyleOptionGraphicsItem;
class QWidget;
class VqGraphicsDelegateFrame;
class VqGraphicsScene;
class VqGraphicsToolBarItem;
enum class VqItemLayer : int;

/// The interaction layer of one board item, created and owned by the item
/// (VqGraphicsItem). While the item is the only selected one, the delegate
/// shows its controls: the frame (VqGraphicsDelegateFrame), the buttons
/// (close, duplicate with Duplicable, menu, layer up and layer down, plus
/// those of subclasses) and, with HasToolBar, a tool bar that shows only when
/// marked visible on the board. Every control is scaled by the anti-scale
/// ratio 1 / (system scale factor x current zoom of the board), so it keeps its
/// size on screen at any zoom. The delegate receives the events its item
/// forwards, records each move or transformation as one undo step, starts the
/// drag of the item's mime data, and carries the commands of the buttons and
/// of the item menu.
///
/// Two items matter: delegatedItem() is the decorated item; delegated() is what
/// selection, z order, the menu and duplication act on (the item's group
/// container when it is grouped, else the item). The undo step, lock,
/// display-screen visibility and removal act on delegatedItem().
///
/// Controls are controls of the page, not content: the frame enters the scene
/// through QGraphicsScene's own addItem (the page neither owns nor counts it)
/// and is a QObject child of the delegate; the buttons are child items of the
/// frame; the tool bar is a child item of the delegated item and lives as long
/// as it. The item menu is a child of the board's control view, built on its
/// first showing; the delegate deletes it when it goes.
///
/// Commands that need the page (pageScene()) do nothing when the item is on
/// no VqGraphicsScene. Undo commands go to the page context's undo stack
/// (dropped when there is none). Nothing is reported to the user or logged.
class VqGraphicsItemDelegate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsItemDelegate)
public:
    /// A flag counts as set when it shares a bit with the stored set (so the
    /// two-bit Flippable counts when either bit is set); see testFlag().
    enum class FeatureFlag : int {
        Flippable = 3,              ///< side drags may pass the opposite side and mirror the item
        Rotatable = 4,              ///< the frame's rotation handle, the selection frame's rotation button
        ResizableHorizontally = 8,  ///< left and right handles
        ResizableVertically = 16,   ///< top and bottom handles; with the above, the corner handle
        Resizable = 24,
        Duplicable = 32,            ///< the duplicate button
        LayerButtons = 128,         ///< the selection frame's layer buttons (the delegate always has its own)
        CommonFlags = 248,          ///< resizable both ways, duplicable, bit 64, layer buttons
        HasToolBar = 256,           ///< createControls() makes the tool bar
        HasWebInspectorEntry = 512, ///< the menu's "Web Inspector" entry
        RespectRatio = 1024,        ///< corner drags keep the aspect ratio
        ExtraTopBand = 2048,        ///< the frame's top band is 45 thicker, room for a tool-bar row
    };
    Q_DECLARE_FLAGS(FeatureFlags, FeatureFlag)

    /// delegated is the decorated item (not owned; may be null, then no item
    /// data is written); flags are stored through setFlags(). No controls yet.
    VqGraphicsItemDelegate(QGraphicsItem *delegated, QObject *parent, FeatureFlags flags);
    /// Stops following the page's zoom; the frame goes with the delegate, the
    /// menu is deleted later.
    ~VqGraphicsItemDelegate() override;

    /// The decorated item.
    QGraphicsItem *delegatedItem() const;
    /// The item's parent when that is a group container, else the item.
    QGraphicsItem *delegated() const;

    FeatureFlags flags() const;
    /// Stores flags; the item's VqItemDataKey::Flippable becomes true exactly
    /// when both bits of Flippable are set, Rotatable exactly when Rotatable is
    /// (the group container reads its merged state back from this data).
    void setFlags(FeatureFlags flags);
    /// Sets or clears flag in a copy of the stored set and hands it to setFlags().
    void setFlag(FeatureFlag flag, bool on);
    /// True when the stored set shares a bit with flag.
    bool testFlag(FeatureFlag flag) const;
    /// VqItemDataKey::Locked of delegatedItem().
    bool isLocked() const;
    /// Writes VqItemDataKey::Locked on delegatedItem() only (the group container
    /// uses it); the user's command is lock().
    void setLocked(bool locked);

    /// Takes ownership of the data a drag of the item will carry (deleting data
    /// given before that no drag used). The pixmap and SVG items set both on
    /// every press.
    void setMimeData(QMimeData *mimeData);
    void setDragPixmap(const QPixmap &pixmap);

    /// Follows scene's zoomChanged (onZoomChanged()) instead of that of the page
    /// now holding the item. Called by VqGraphicsScene::addItem.
    void connectToScene(VqGraphicsScene *scene);
    /// 1 / (system scale factor x current zoom) of the page context at the
    /// last update; 1 before the first and without a board.
    double antiScaleRatio() const;
    /// The band width at zoom 1, VqSettings::itemFrameWidth (20); the buttons
    /// are spaced 1.6 times this, times antiScaleRatio().
    double frameWidth() const;
    /// Null while the controls do not exist.
    VqGraphicsDelegateFrame *frame() const;
    /// Null without HasToolBar or before createControls().
    VqGraphicsToolBarItem *toolBarItem() const;
    /// Every button, in creation order: close, duplicate (Duplicable only),
    /// menu, layer up, layer down, then those of subclasses. Empty while the
    /// controls do not exist.
    const QList<DelegateButton *> &buttons() const;
    /// The item menu; null before its first showing.
    QMenu *menu() const;

    /// Makes whatever control is missing, all hidden; the frame enters no scene
    /// yet. The page calls it (then updateAntiScale()) when the item becomes the
    /// only selected one; the text and media items call it themselves.
    virtual void createControls();
    /// Takes the frame out of its scene, deletes it later (its buttons with it)
    /// and empties the buttons (freeButtons()). The tool bar stays.
    virtual void freeControls();
    /// Recomputes antiScaleRatio(), then positionHandles().
    virtual void updateAntiScale();
    /// The frame and the close, menu, layer-up and layer-down buttons all exist.
    virtual bool controlsExist() const;

    // The item's forwarded events. A true result from press or move means the
    // item skips its own base handling.

    /// Starts the undo step; selects delegated() and returns true when it was
    /// not selected, else returns false.
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent *event);
    /// With mime data set, runs a move drag carrying it (which uses it up) and
    /// returns true; false otherwise.
    virtual bool mouseMoveEvent(QGraphicsSceneMouseEvent *event);
    /// Unless the modifiers are exactly Ctrl: deselects every other selected
    /// item of the scene of delegated(). Commits the undo step. True.
    virtual bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event);
    /// Whether delegated() is selected.
    virtual bool wheelEvent(QGraphicsSceneWheelEvent *event);
    virtual void hoverEnterEvent(QGraphicsSceneHoverEvent *event);
    virtual void hoverLeaveEvent(QGraphicsSceneHoverEvent *event);
    /// True: the item goes on with its own key handling.
    virtual bool keyPressEvent(QKeyEvent *event);
    virtual bool keyReleaseEvent(QKeyEvent *event);
    /// Returns value unchanged. On a page, selection lifts delegated() above the
    /// content (hiding it from the display screen with HiddenOnDisplay) and
    /// deselection puts it back and frees the controls; moves mark the page
    /// modified and carry the controls along.
    virtual QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value);
    /// The page (VqGraphicsScene) holding delegated(); empty when none.
    virtual std::shared_ptr<VqGraphicsScene> pageScene() const;
    /// A grey veil over a selected item without controls, what each item of a
    /// multiple selection shows; nothing with the play tool.
    virtual void paintDecorations(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget);
    /// Fits and shows the controls around a selected item (the frame not with
    /// the play tool); hides them otherwise. Nothing without controls.
    virtual void positionHandles();
    /// positionHandles(): the page and its undo commands call it on a group's
    /// delegate after changing the group's members.
    virtual void refresh();
    /// Does nothing; the media delegate shows its tool bar.
    virtual void showToolBar(bool autoHide);
    /// Lays the buttons out around the frame by their sections, at the
    /// anti-scale ratio; with show, shows them.
    void positionButtons(bool show);
    /// The distance between the left edges of neighbouring title-bar buttons
    /// (frame coordinates); 0 without controls.
    qreal titleBarButtonSpacing() const;
    /// Puts the frame in the scene of delegatedItem() when it is in none, gives
    /// it antiScaleRatio() and fits it (VqGraphicsDelegateFrame::positionHandles()).
    void updateFrame();

    /// Records position, transform, z value and (VqResizableGraphicsItem) size
    /// of delegatedItem() as the state before the next undo step.
    void startUndoStep();
    /// Pushes one VqGraphicsItemTransformUndoCommand when the position, the
    /// transform or the size (fuzzy comparison) differs from startUndoStep()'s;
    /// nothing otherwise. A change of the z value alone pushes nothing.
    void commitUndoStep();

public Q_SLOTS:
    /// Takes delegatedItem() off its page (it stays owned by the page) with its
    /// controls; with canUndo pushes a VqGraphicsItemUndoCommand. Nothing when
    /// the item is on no page.
    virtual void remove(bool canUndo);
    /// remove(true): the close button's command.
    void remove();
    /// Builds the menu on its first call, updates its states and runs it at the
    /// bottom-right corner of the menu button (blocks until it closes).
    void showMenu();
    /// Shows delegatedItem() and its descendants on the display screen or
    /// hides them there (their layer kind); emits showOnDisplayChanged(show).
    virtual void showHide(bool show);
    /// "Visible on Extended Screen": showHide(visible) unless the item hides
    /// itself while selected; the "Hide ... when selected" entry is enabled
    /// exactly when visible.
    virtual void showOnDisplay(bool visible);
    /// "Hide on Extended Screen when selected", for delegated() and its
    /// descendants; while "Visible ..." is checked the display screen follows
    /// at once.
    virtual void hideOnDisplayWhenSelected(bool hide);
    /// "Locked", for delegatedItem() and its descendants; a locked frame shows
    /// no handles.
    virtual void lock(bool locked);
    /// The page context's duplicateItem(delegated()).
    virtual void duplicate();
    /// One step up or down, or to the top or bottom, of delegated() within its
    /// z-layer, recorded by the page as a z-level undo command.
    void increaseZLevelUp();
    void increaseZLevelDown();
    void increaseZlevelTop();
    void increaseZlevelBottom();
    /// updateAntiScale() for the page's zoomChanged(), which carries the zoom;
    /// the page context's current values are read instead.
    void onZoomChanged(double zoomFactor);

Q_SIGNALS:
    /// From showHide(); the media item mutes itself off the display screen.
    void showOnDisplayChanged(bool shown);

protected Q_SLOTS:
    /// "Set as background": delegated() becomes the page background, fitted and
    /// centred, as one undo step.
    virtual void setAsBackground();
    /// "Web Inspector": opens the item's source in the web mode when it is an
    /// http or https URL; any other source is never opened.
    virtual void gotoContentSource();

protected:
    /// Hook of createControls(), after the base buttons: subclasses make and
    /// append their own buttons (appendButton()). Does nothing here.
    virtual void buildButtons();
    /// Empties buttons() and forgets the base buttons (they die with the frame).
    virtual void freeButtons();
    /// Adds the lock and display entries, "Set as background" when the item
    /// may be the background, and "Web Inspector" with HasWebInspectorEntry.
    /// Called once per delegate.
    virtual void buildMenu(QMenu *menu);
    /// Before each showing: the entries follow the item's state.
    virtual void updateMenuState();

    /// The three checkable entries every item menu starts with, kept in the
    /// delegate's actions so that updateMenuState() follows them; the group
    /// delegate's menu is these alone.
    void addLockAndDisplayEntries(QMenu *menu);
    /// An entry icon showing onPicture while checked and offPicture while not.
    static QIcon onOffIcon(const QString &onPicture, const QString &offPicture);
    /// Appends a button made by a subclass; it is laid out by its section.
    void appendButton(DelegateButton *button);
    /// The layer kind showHide(true) writes: Object, content the display screen shows.
    virtual VqItemLayer shownLayer() const;
    /// The layer-up and layer-down buttons; null while the controls do not exist.
    DelegateButton *layerUpButton() const;
    DelegateButton *layerDownButton() const;

private:
    /// A new button of the frame, appended to buttons().
    DelegateButton *makeButton(const QString &fileName, Qt::WindowFrameSection section);
    /// A bottom-left button with the progress arc.
    DelegateButton *makeLayerButton(const QString &fileName, const QString &toolTip);
    /// Parents button to the frame at pos (frame coordinates) with transform;
    /// with show, shows it at the z value of delegated().
    void placeButton(DelegateButton *button, const QPointF &pos, const QTransform &transform, bool show) const;
    /// One VqGraphicsItemTransformUndoCommand from the startUndoStep() state to
    /// the present one, marked set-to-background when asked.
    void pushUndoStep(bool setToBackground);
    /// VqGraphicsScene::changeZLevelTo(delegated(), destination (a
    /// VqZLayerController::MoveDestination), with undo).
    void changeZLevel(int destination);

    QGraphicsItem *m_delegatedItem; // not owned
    DelegateButton *m_closeButton = nullptr;     // child items of the frame; null without controls
    DelegateButton *m_duplicateButton = nullptr;
    DelegateButton *m_menuButton = nullptr;
    DelegateButton *m_layerUpButton = nullptr;
    DelegateButton *m_layerDownButton = nullptr;
    QPointer<QMenu> m_menu;                       // child of the control view; deleted with the delegate
    QAction *m_lockedAction = nullptr;            // the menu's entries, null until it is built
    QAction *m_visibleOnDisplayAction = nullptr;
    QAction *m_hideWhenSelectedAction = nullptr;
    QAction *m_setAsBackgroundAction = nullptr;
    QAction *m_webInspectorAction = nullptr;
    QPointer<VqGraphicsDelegateFrame> m_frame;    // owned (QObject child); the page may delete it first
    double m_frameWidth;
    double m_antiScaleRatio = 1.0;
    QList<DelegateButton *> m_buttons;            // not owned: children of the frame
    QPointer<VqGraphicsToolBarItem> m_toolBar;    // child item of the delegated item
    QPointer<VqGraphicsScene> m_connectedScene;   // whose zoomChanged is followed
    QTransform m_undoStartTransform;
    QPointF m_undoStartPos;
    qreal m_undoStartZValue = 0;
    QSizeF m_undoStartSize;                       // invalid for items that are not resizable
    std::unique_ptr<QMimeData> m_mimeData;        // until a drag takes it
    QPixmap m_dragPixmap;
    FeatureFlags m_flags;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VqGraphicsItemDelegate::FeatureFlags)
