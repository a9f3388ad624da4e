#pragma once
#include <QObject>
#include <QPixmap>
#include <QPointer>

class QWidget;
class VqBoardView;

/// Drawing over the desktop: a transparent full-screen board view shown while
/// the program's own window steps aside. Created and owned by the application
/// controller.
class VqDesktopAnnotationController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDesktopAnnotationController)
public:
    /// rightPalette (may be null, not owned) is the board's right dock palette.
    VqDesktopAnnotationController(QObject *parent, QWidget *rightPalette);
    /// Deletes the drawing view.
    ~VqDesktopAnnotationController() override;

    /// The transparent view drawn on over the desktop; the display manager's desktop widget.
    VqBoardView *drawingView() const;
    /// Fits the board's dock palettes to the drawing view; nothing while there are none.
    void relayoutDockPalettes();
    /// Whether the display screen shows the mirror, for the desktop palette.
    void updateShowHideState(bool mirroring);
    bool isMirroringShown() const;

public Q_SLOTS:
    /// Enter desktop annotation: the drawing view shown.
    void showAnnotationLayer();
    /// Leave it: the drawing view hidden.
    void hideAnnotationLayer();
    /// Hides the drawing view.
    void close();
    /// Nothing to follow until the desktop palette exists.
    void screenLayoutChanged();

Q_SIGNALS:
    /// A captured picture and whether it is a whole page.
    void imageCaptured(const QPixmap &pixmap, bool pageMode);
    /// The user leaves desktop annotation.
    void restoreOrbelle();

private:
    QPointer<QWidget> m_rightPalette; // not owned
    VqBoardView *m_drawingView;       // owned; a top-level window
    bool m_mirroringShown = false;
};
