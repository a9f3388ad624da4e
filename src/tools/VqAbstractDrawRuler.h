#pragma once
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <memory>

class QGraphicsItem;
class QGraphicsSvgItem;
class QFontMetricsF;
class QPainter;
class VqGraphicsScene;

/// Base of the straight-edge instruments (ruler, set square, protractor). A
/// concrete instrument is also a QGraphicsItem, handed to create(); while the
/// pointer is over it with a drawing tool it is the drawing controller's active
/// ruler, and the page's pen input then draws through it. Edge-stroke points
/// are scene coordinates; rectangles and centres are item coordinates.
class VqAbstractDrawRuler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqAbstractDrawRuler)
public:
    /// Scale geometry shared by the instruments, in scene units.
    static constexpr int leftEdgeMargin = 10;         ///< left end to the zero mark
    static constexpr int roundingRadius = 5;
    static constexpr int centimeterTickLength = 15;
    static constexpr int halfCentimeterTickLength = 10;
    static constexpr int millimeterTickLength = 5;
    static constexpr int millimetersPerCentimeter = 10;
    static constexpr int millimetersPerHalfCentimeter = 5;
    static constexpr int rotationMarkRadius = 15;
    static constexpr int arcUnitsPerDegree = 16;      ///< Qt arc angles are sixteenths of a degree
    static constexpr int drawingAlpha = 192;
    static constexpr int fillAlpha = 127;
    /// How far from its origin any instrument reaches, in scene units: as long
    /// as the longest ruler, far beyond any page.
    static constexpr double maximumExtent = 35000;

    /// Takes its centimetre from the page the board shows (0 while it shows none).
    explicit VqAbstractDrawRuler(QObject *parent = nullptr);
    ~VqAbstractDrawRuler() override;

    /// Starts a straight stroke along the edge nearest scenePoint. It is drawn
    /// with the drawing controller's current tool width: the width the page's
    /// input passes is not needed. The base draws nothing.
    virtual void beginEdgeStroke(const QPointF &scenePoint, double width);
    /// Draws on to scenePoint projected onto that edge. The base draws nothing.
    virtual void continueEdgeStroke(const QPointF &scenePoint, double width);
    /// Ends the edge stroke as one undo step. The page's own release does this
    /// for pen input. The base does nothing.
    virtual void endEdgeStroke();

    /// The page holding the instrument; empty when it lies in no page.
    virtual std::shared_ptr<VqGraphicsScene> ownerScene() const = 0;
    /// Turns the instrument by angleDeg about rotationCenter().
    virtual void rotateAroundCenter(double angleDeg) = 0;
    virtual QPointF rotationCenter() const = 0;
    virtual QRectF closeButtonRect() const = 0;
    virtual void paintGraduations(QPainter *painter) = 0;
    /// The arrow-key hint while the instrument has keyboard focus.
    virtual void paintHelp(QPainter *painter) = 0;

    /// ruler when it is shown, else null: a hidden instrument guides no pen.
    static VqAbstractDrawRuler *ifShown(VqAbstractDrawRuler *ruler);
    /// angle rounded to the nearest multiple of step (halves away from zero);
    /// unchanged when step is not finite or not above 0, as a hand-edited
    /// settings file may give.
    static qreal snapAngle(qreal angle, qreal step);
    /// rect with each side brought within maximumExtent of the origin, so that
    /// painting its scales stays bounded; warns, naming instrument, when it
    /// had to.
    static QRectF withinExtent(const QRectF &rect, const char *instrument);

    /// The instruments' colours on page (dark or light background; light for
    /// none): outline, graduations and texts; fill at the ends and in the
    /// middle of the body.
    static QColor drawColorOn(const std::shared_ptr<VqGraphicsScene> &page);
    static QColor edgeFillColorOn(const std::shared_ptr<VqGraphicsScene> &page);
    static QColor middleFillColorOn(const std::shared_ptr<VqGraphicsScene> &page);
    /// The picture image turned by -angleDeg (so that it follows an
    /// instrument's scene angle), its hot spot at the unturned picture's centre.
    static QCursor turnedCursor(const QString &image, double angleDeg);
    /// A hidden handle picture, child of instrument (which owns it), on the Control layer.
    static QGraphicsSvgItem *newHiddenHandle(const QString &image, QGraphicsItem *instrument);
    /// Places copy as instrument: position, transform, z value, LayerKind and
    /// ZLayer; movable and, as every instrument, not selectable.
    static void copyInstrumentPlacement(const QGraphicsItem *instrument, QGraphicsItem *copy);

protected:
    /// Common set-up of the instrument's item: movable, selectable, geometry
    /// notices, hover, and the hidden close handle and help icon as its children.
    void create(QGraphicsItem *item);
    /// Before painting: the anti-scale ratio from the board's zoom, and the close
    /// handle at closeButtonRect().
    void preparePaint();
    /// The grid size of the page the board shows, else of the instrument's own
    /// page, as scene units per centimetre; 0 when there is neither.
    double currentPixelsPerCentimeter() const;

    static QCursor moveCursor();
    static QCursor rotateCursor();
    static QCursor closeCursor();
    static QCursor drawRulerLineCursor();
    /// The colours on the instrument's own page.
    QColor drawColor() const;
    QColor edgeFillColor() const;
    QColor middleFillColor() const;
    /// "Arial", 16 pixels.
    static QFont graduationFont();
    /// The start of paintGraduations(): the centimetre read again from the
    /// grid, then the painter saved and given graduationFont(). False, with
    /// nothing done to the painter, while there is no centimetre.
    bool beginGraduations(QPainter *painter);
    /// Whether every millimetre gets its tick and every centimetre its
    /// number: "00" fits in a centimetre less 5 units.
    bool hasDenseScale(const QFontMetricsF &metrics) const;
    /// The page scene holding item, empty for none.
    static std::shared_ptr<VqGraphicsScene> pageOf(const QGraphicsItem *item);

    bool m_showButtons = false;                  // the handles may show
    QGraphicsSvgItem *m_closeSvgItem = nullptr;  // child of the instrument's item
    QGraphicsSvgItem *m_moveSvgItem = nullptr;   // child of the instrument's item
    double m_antiScaleRatio = 1.0;               // 1 / (system scale factor x zoom) at the last paint
    double m_pixelsPerCentimeter = 0;            // scene units per centimetre
};
