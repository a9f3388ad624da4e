#pragma once
#include <QGraphicsView>
#include <QPointer>

class QPointF;

/// A view of the board's pages: the control view (object name "ControlView")
/// or the display view. This is the part the page model relies on; input and
/// the rest arrive with the board's own step.
class VqBoardView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardView)
public:
    explicit VqBoardView(QWidget *parent = nullptr);
    ~VqBoardView() override;

    /// Shows the snap indicator, a 120 x 120 pixel child of the viewport named
    /// "SnapIndicator" created on first use, centred on scenePoint (scene
    /// coordinates). corner and angleDeg will turn its drawing; the indicator
    /// of this step is a plain square.
    void updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg);

private:
    QPointer<QWidget> m_snapIndicator; // a child of the viewport
};
