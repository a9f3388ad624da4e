#pragma once
#include <QObject>
#include <QtGlobal>

class QPointF;

/// Base of the instruments the pen can draw along (ruler, set square,
/// protractor). A concrete instrument is also a QGraphicsItem; while the
/// pointer is over its edge it is the drawing controller's active ruler, and
/// the page's pen input then draws through it (VqGraphicsScene::moveTo and
/// drawLineTo). Points are scene coordinates.
class VqAbstractDrawRuler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqAbstractDrawRuler)
public:
    explicit VqAbstractDrawRuler(QObject *parent = nullptr);
    ~VqAbstractDrawRuler() override;

    /// Starts a straight stroke along the edge nearest scenePoint. It is drawn
    /// with the drawing controller's current tool width: the width the page's
    /// input passes is not needed. The base draws nothing.
    virtual void beginEdgeStroke(const QPointF &scenePoint, double width);
    /// Draws on to scenePoint projected onto that edge. The base draws nothing.
    virtual void continueEdgeStroke(const QPointF &scenePoint, double width);

    /// angle rounded to the nearest multiple of step (halves away from zero);
    /// unchanged when step is not finite or not above 0, as a hand-edited
    /// settings file may give.
    static qreal snapAngle(qreal angle, qreal step);
};
