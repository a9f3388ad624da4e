#pragma once
#include <QGraphicsView>
#include <QPointer>

class QPointF;
class VqBoardController;
class VqSnapIndicator;

/// A view of the board's pages: the control view (object name "ControlView")
/// or the display view. It has what the page model relies on; input and the
/// rest are not built yet.
class VqBoardView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardView)
public:
    explicit VqBoardView(QWidget *parent = nullptr);
    /// A view of controller's pages; the kinds of view are told apart once the
    /// board view's input is built.
    VqBoardView(VqBoardController *controller, QWidget *parent, bool isControl, bool isDesktop);
    /// A view that will draw only the layer kinds startLayer to endLayer.
    VqBoardView(VqBoardController *controller, int startLayer, int endLayer, QWidget *parent, bool isControl,
                bool isDesktop);
    ~VqBoardView() override;

    /// Flashes the snap indicator (created on first use, 120 x 120 pixels)
    /// centred on scenePoint (scene coordinates), turned to corner and by
    /// -angleDeg.
    void updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg);

private:
    QPointer<VqSnapIndicator> m_snapIndicator; // a child of this view
};
