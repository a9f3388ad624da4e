#pragma once
#include <QFlags>
#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QTransform>
#include <QVariant>

#include <memory>

class QGraphicsSceneMouseEvent;
class QKeyEvent;
class QMimeData;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class VqGraphicsDelegateFrame;
class VqGraphicsScene;
class VqGraphicsToolBarItem;

/// The per-item interaction layer of one board item: controls (frame, tool
/// bar), selection mark, drag, z-order commands and the undo of moves and
/// transformations. The item owns its delegate (VqGraphicsItem).
///
/// This is the part the page model relies on; the buttons, the menu and the
/// frame's handles arrive with the delegates' own step.
class VqGraphicsItemDelegate : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsItemDelegate)
public:
    enum class FeatureFlag : int {
        Flippable = 3,              ///< two bits, set and tested together
        Rotatable = 4,
        ResizableHorizontally = 8,
        ResizableVertically = 16,
        Resizable = 24,
        Duplicable = 32,
        LayerButtons = 128,
        CommonFlags = 248,          ///< resizable, duplicable, bit 64, layer buttons
        HasToolBar = 256,
        HasWebInspectorEntry = 512,
        RespectRatio = 1024,
        ExtraTopBand = 2048,
    };
    Q_DECLARE_FLAGS(FeatureFlags, FeatureFlag)

    /// delegated is the decorated item (not owned); flags are stored through setFlags().
    VqGraphicsItemDelegate(QGraphicsItem *delegated, QObject *parent, FeatureFlags flags);
    /// Deletes the controls that still exist.
    ~VqGraphicsItemDelegate() override;

    /// The decorated item.
    QGraphicsItem *delegatedItem() const;
    /// What selection and z-order act on: the item's group container when it is
    /// grouped, else the item.
    QGraphicsItem *delegated() const;

    FeatureFlags flags() const;
    /// Stores flags; the item's Flippable data becomes true exactly when both
    /// bits of Flippable are set, Rotatable exactly when Rotatable is.
    void setFlags(FeatureFlags flags);
    /// Sets or clears the bits of flag, through setFlags().
    void setFlag(FeatureFlag flag, bool on);
    /// The item's Locked data.
    bool isLocked() const;
    void setLocked(bool locked);

    /// Follows scene's zoomChanged (with updateAntiScale()) instead of the
    /// previously connected page's.
    void connectToScene(VqGraphicsScene *scene);
    /// 1 / (system scale factor x current zoom) of the board controller; 1
    /// without one.
    double antiScaleRatio() const;
    virtual void updateAntiScale();

    /// Creates the frame and, with HasToolBar, the tool bar once, in the item's
    /// scene (as controls, not page content), hidden until positionHandles().
    virtual void createControls();
    /// Shows the controls when the delegated item is selected, hides them otherwise.
    virtual void positionHandles();
    /// Null before createControls().
    VqGraphicsDelegateFrame *frame() const;
    VqGraphicsToolBarItem *toolBarItem() const;

    /// Takes ownership, deleting the previous mime data; the next drag hands it on.
    void setMimeData(QMimeData *mimeData);
    void setDragPixmap(const QPixmap &pixmap);

    /// Starts an undo step; false when the delegated item is already selected,
    /// otherwise selects it and returns true.
    virtual bool mousePressEvent(QGraphicsSceneMouseEvent *event);
    /// With mime data runs a move drag (from the event's widget) carrying it and
    /// the drag picture, clears the picture and returns true; false without.
    virtual bool mouseMoveEvent(QGraphicsSceneMouseEvent *event);
    /// With Ctrl held, deselects every other selected item; commits the undo step.
    virtual bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event);
    /// True: the item passes the key on to its base class.
    virtual bool keyPressEvent(QKeyEvent *event);
    virtual bool keyReleaseEvent(QKeyEvent *event);
    /// Returns value unchanged. On the way: a selection change shows or hides
    /// the controls and lifts the item to the selected z level or restores it;
    /// position, transform and z changes mark the page modified.
    virtual QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value);
    /// A grey veil (136, 136, 136, alpha 119) over option's rectangle when the
    /// option says selected, no controls show and the tool is not play.
    void paintSelection(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget);

    /// Records position, transform, z value and (resizable items) size of the
    /// item as the "before" state of the next transform undo step.
    void startUndoStep();
    /// Pushes a transform undo command when position, transform or size changed
    /// since startUndoStep().
    void commitUndoStep();

public Q_SLOTS:
    /// Takes the item off its page with its controls; with canUndo pushes an
    /// item undo command. Nothing when the item is in no page.
    virtual void remove(bool canUndo);
    void increaseZLevelUp();
    void increaseZLevelDown();
    void increaseZlevelTop();
    void increaseZlevelBottom();
    void onZoomChanged(double zoomFactor);

protected Q_SLOTS:
    /// "Set as background": the item, untransformed and centred on the page
    /// origin, becomes the page's background object with adaptation; one
    /// transform undo command.
    void setAsBackground();

protected:
    /// The page that holds the item, empty when none does.
    std::shared_ptr<VqGraphicsScene> pageScene() const;

private:
    void changeZLevel(int destination);
    void showControls(bool show);

    QGraphicsItem *m_delegatedItem; // not owned
    FeatureFlags m_flags;
    QPointer<VqGraphicsDelegateFrame> m_frame;  // owned; the page may have deleted it first
    QPointer<VqGraphicsToolBarItem> m_toolBar;  // owned; likewise
    QPointer<VqGraphicsScene> m_connectedScene; // whose zoomChanged is followed
    double m_antiScaleRatio = 1.0;
    QTransform m_undoStartTransform;
    QPointF m_undoStartPos;
    qreal m_undoStartZValue = 0;
    QSizeF m_undoStartSize;
    std::unique_ptr<QMimeData> m_mimeData;
    QPixmap m_dragPixmap;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VqGraphicsItemDelegate::FeatureFlags)
