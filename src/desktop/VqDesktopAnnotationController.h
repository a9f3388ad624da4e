#pragma once
#include <QObject>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QEvent;
class QString;
class QWidget;
class VqBoardView;
class VqDesktopEraserPalette;
class VqDesktopMarkerPalette;
class VqDesktopPalette;
class VqDesktopPenPalette;
class VqDesktopPropertyPalette;
class VqGraphicsScene;

/// Drawing over the desktop: a transparent full-screen board view with a scene
/// of its own, the desktop palette and the pen, marker and eraser property
/// palettes, and the screen captures that go to the board. Created and owned
/// by the application controller. The layer needs X11: where it takes no
/// input (the input mask) clicks reach the windows below.
class VqDesktopAnnotationController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopAnnotationController)
public:
    /// Monotonic milliseconds; the tool buttons' long presses are measured with it.
    using Clock = std::function<qint64()>;
    /// A press held longer than this opens the tool's property palette.
    static constexpr int longPressMilliseconds = 250;
    /// A held button opens the property palette this long after its press.
    static constexpr int holdTimeoutMilliseconds = 350;

    /// rightPalette (may be null, not owned) is the board's right dock palette.
    VqDesktopAnnotationController(QObject *parent, QWidget *rightPalette);
    /// Deletes the drawing view and with it the palettes.
    ~VqDesktopAnnotationController() override;

    /// The transparent view drawn on over the desktop; the display manager's desktop widget.
    VqBoardView *drawingView() const;
    /// The scene of the desktop annotations, part of no document.
    std::shared_ptr<VqGraphicsScene> desktopScene() const;
    VqDesktopPalette *desktopPalette() const;
    VqDesktopPenPalette *penPalette() const;
    VqDesktopMarkerPalette *markerPalette() const;
    VqDesktopEraserPalette *eraserPalette() const;
    /// Fits the board's dock palettes to the drawing view's height.
    void relayoutDockPalettes();
    /// Whether the display screen shows the mirror, for the desktop palette.
    void updateShowHideState(bool mirroring);
    bool isMirroringShown() const;
    /// One rectangle per visible palette among the desktop, pen, marker and
    /// eraser palettes, in view coordinates.
    QPainterPath palettesPath() const;
    /// Where the layer takes input, in view coordinates: the whole view with a
    /// drawing tool; every widget shown on the layer (palettes, docks, the
    /// keyboard, the add-item chooser) and the stroke rectangles with the
    /// selector or during a capture.
    QRegion inputRegion() const;
    /// The input region last applied (the window's shape on X11); it follows
    /// tools, strokes, palettes and the view's size within one turn of the event loop.
    QRegion inputMask() const;
    /// Replaces the monotonic clock of the tool buttons' presses (tests).
    void setClock(Clock clock);

public Q_SLOTS:
    /// Enter desktop annotation: the desktop palette (placed on the first show)
    /// and the drawing view shown, the desktop mode's own tool selected. The
    /// first show tells the user when no compositing manager runs.
    void showAnnotationLayer();
    /// Leave it: the view and the palette hidden, the board's tool back.
    void hideAnnotationLayer();
    /// Hides the view and the desktop palette.
    void close();
    /// Shows the palette's mirroring switch only when there is a display screen.
    void screenLayoutChanged();
    /// Back to the board: the application controller's showBoard().
    void goToOrbelle();
    /// The user drags a rectangle on a still of the screen; it goes to the board.
    void customCapture();
    /// The whole screen, strokes included and palettes left out, goes to the board.
    void screenCapture();
    void stylusToolChanged(int tool);
    /// Transparent layer for the selector and during captures, a nearly
    /// invisible grey one that takes input otherwise; the input mask follows.
    void updateBackground();
    void desktopPenActionToggled(bool checked);
    void desktopMarkerActionToggled(bool checked);
    void desktopEraserActionToggled(bool checked);
    /// Removes every stroke of the desktop scene; the board's pages keep theirs.
    void eraseDesktopAnnotations();
    void penActionPressed();
    void markerActionPressed();
    void eraserActionPressed();
    void penActionReleased();
    void markerActionReleased();
    void eraserActionReleased();
    void selectorActionPressed();
    void pointerActionPressed();
    void selectorActionReleased();
    void pointerActionReleased();
    void switchCursor(int tool);
    /// Connects the tool buttons of a newly built (maximised) desktop palette.
    void onDesktopPaletteMaximized();
    /// Disconnects the pen, marker and eraser buttons of the palette being minimised.
    void onDesktopPaletteMinimize();
    void onTransparentWidgetResized();
    /// Applies inputRegion() as the view's mask when it changed, and draws
    /// what the new mask uncovers.
    void refreshMask();
    /// Hides the three property palettes.
    void onToolClicked();

Q_SIGNALS:
    /// A captured picture; pageMode is always false.
    void imageCaptured(const QPixmap &pixmap, bool pageMode);
    /// Declared for returning to the board, which goes through goToOrbelle().
    void restoreOrbelle();

protected:
    /// Follows the palettes on the view: moved, resized, shown or hidden.
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void updateColors();

private:
    /// A drawing tool's button with its long press.
    struct ToolButton
    {
        int tool = 0;
        QAction *action = nullptr;
        VqDesktopPropertyPalette *palette = nullptr;
        QTimer holdTimer;
        qint64 pressTimeMs = 0;
        bool pressPending = false;
    };
    /// Tells the user, through the main window, that the layer will show black.
    void tellCompositingManagerMissing();
    void toolPressed(ToolButton &button);
    void toolReleased(ToolButton &button);
    void togglePropertyPalette(VqDesktopPropertyPalette *palette);
    void showOnlyPropertyPalette(VqDesktopPropertyPalette *palette, const QString &actionName, bool visible);
    void placePropertyPalette(VqDesktopPropertyPalette *palette, const QString &actionName);
    QPixmap grabControlScreen() const;
    /// The widgets shown on the layer, its own viewport and scroll bars left out.
    QList<QWidget *> layerWidgets() const;
    /// Leaves the tool, lets clicks through and hides the palettes; returns those hidden.
    QList<QWidget *> beginCapture();
    /// Takes clicks again as the tool says.
    void endCapture();
    /// Takes every widget of the layer off the screen and has the view drawn
    /// without them; returns those to show again.
    QList<QWidget *> hidePalettesForCapture();
    void showPalettesAfterCapture(const QList<QWidget *> &palettes);
    /// Coalesces the mask updates of one turn of the event loop.
    void scheduleMaskRefresh();
    void watchChild(QObject *child);

    QPointer<QWidget> m_rightPalette; // not owned
    VqBoardView *m_drawingView;       // owned; a top-level window
    std::shared_ptr<VqGraphicsScene> m_desktopScene;
    VqDesktopPalette *m_desktopPalette = nullptr;           // child of the view
    VqDesktopPenPalette *m_penPalette = nullptr;            // child of the view
    VqDesktopMarkerPalette *m_markerPalette = nullptr;      // child of the view
    VqDesktopEraserPalette *m_eraserPalette = nullptr;      // child of the view
    ToolButton m_pen;
    ToolButton m_marker;
    ToolButton m_eraser;
    Clock m_clock;
    QTimer m_maskTimer;
    QRegion m_appliedMask;
    bool m_maskApplied = false;
    bool m_palettePlaced = false;
    QPoint m_firstPlace; // the desktop palette's first place, until the first show ends
    bool m_captureTransparency = false;
    bool m_arrowHit = false;
    bool m_areaCaptureRunning = false;
    bool m_madeNonActivating = false;
    bool m_compositingChecked = false; // the first show asked whether a compositing manager runs
    bool m_mirroringShown = false;
    int m_boardStylusTool = 0;
    int m_desktopStylusTool = 0;
};
