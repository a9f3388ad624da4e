#pragma once
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QObject>
#include <QtGlobal>

#include <memory>

class QGraphicsItem;
class QGraphicsSvgItem;
class QPointF;
class VqGraphicsScene;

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

    /// The page holding the instrument; empty when it is on none.
    virtual std::shared_ptr<VqGraphicsScene> ownerScene() const;

    /// angle rounded to the nearest multiple of step (halves away from zero);
    /// unchanged when step is not finite or not above 0, as a hand-edited
    /// settings file may give.
    static qreal snapAngle(qreal angle, qreal step);

    /// Outline, graduations and text; edge and middle of the body's gradient.
    /// Each follows the dark or light background of ownerScene().
    QColor drawColor() const;
    QColor edgeFillColor() const;
    QColor middleFillColor() const;
    /// "Arial", 16 pixels.
    static QFont graduationFont();

    static QCursor moveCursor();
    static QCursor rotateCursor();
    static QCursor closeCursor();
    static QCursor drawRulerLineCursor();

protected:
    /// Makes item movable, hoverable and sending geometry changes, and gives it
    /// the hidden close handle and help icon as children.
    void create(QGraphicsItem *item);

    bool mShowButtons = false;
    QGraphicsSvgItem *mCloseSvgItem = nullptr; // child of the instrument's item
    QGraphicsSvgItem *mMoveSvgItem = nullptr;  // child of the instrument's item
    double mAntiScaleRatio = 1.0;
    double mPixelsPerCentimeter = 0.0;
};
