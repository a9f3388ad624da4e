#pragma once
#include <QGraphicsView>
#include <QPointer>

class QPointF;

/// A view of the board's pages: the control view (object name "ControlView")
/// or the display view. It has what the page model relies on; input and the
/// rest are not built yet.
class VqBoardView final : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardView)
public:
    explicit VqBoardView(QWidget *parent = nullptr);
    ~VqBoardView() override;

    /// Shows the snap indicator, a 120 x 120 pixel child of the viewport named
    /// "SnapIndicator" created on first use, centred on scenePoint (scene
    /// coordinates). corner and angleDeg are not used yet: the indicator is a
    /// plain square.
    void updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg);

private:
    QPointer<QWidget> m_snapIndicator; // a child of the viewport
};
