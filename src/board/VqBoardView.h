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

    /// Shows where an item snapped: the snap indicator, created on first use,
    /// centred on scenePoint (scene coordinates). corner and angleDeg, which
    /// the callers pass, will turn its mark; the plain square does not use them
    /// yet.
    void updateSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg);

private:
    QPointer<QWidget> m_snapIndicator; // a child of the viewport
};
