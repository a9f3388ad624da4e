#pragma once
#include <QGraphicsRectItem>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class MediaTimer;
class VqGraphicsMediaItem;

/// The seek bar of a media tool bar: a rounded white track with a knob at the
/// clip's position and, at its right end, the elapsed time. Pressing or
/// dragging on the track seeks the media item there.
class DelegateMediaControl : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DelegateMediaControl)
public:
    /// mediaItem: the item it seeks in (not owned); parent: the tool bar.
    DelegateMediaControl(VqGraphicsMediaItem *mediaItem, QGraphicsItem *parent);
    ~DelegateMediaControl() override;

    void updateTicker(qint64 time);
    /// A changed total lays the control out again.
    void totalTimeChanged(qint64 total);
    /// Places the time display (mm:ss, or hh:mm:ss from one hour) at the right
    /// end and the track in the rest of the rectangle.
    void updateLayout();
    /// Moves the player to the time under pos (item coordinates).
    void seekToMousePos(QPointF pos);

    qint64 currentTimeInMs() const;
    qint64 totalTimeInMs() const;
    int seekAreaBorder() const;
    QRectF seekArea() const;
    QRectF lcdTimerArea() const;
    MediaTimer *lcdTimer() const;
    QString displayFormat() const;
    /// Half the track's height.
    qreal knobRadius() const;
    /// The knob centre's x for the current time.
    int knobCentreX() const;

    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

public Q_SLOTS:
    /// Shows the current time in the display and repaints.
    virtual void updateTimeDisplay();

Q_SIGNALS:
    void used();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    /// Seeks when the knob fits around the pointer; the event is accepted then.
    void seekAtPointer(QGraphicsSceneMouseEvent *event);

    VqGraphicsMediaItem *m_mediaItem; // not owned
    qint64 m_currentTimeInMs = 0;
    qint64 m_totalTimeInMs = 0;
    int m_seekAreaBorder = 0;
    QRectF m_seekArea;
    QRectF m_lcdTimerArea;
    MediaTimer *m_lcdTimer;          // child item
    QString m_displayFormat;
};
