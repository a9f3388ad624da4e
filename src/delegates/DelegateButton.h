#pragma once
#include <QElapsedTimer>
#include <QGraphicsSvgItem>
#include <QString>

#include <functional>

class QGraphicsSceneMouseEvent;
class QPainter;
class QStyleOptionGraphicsItem;
class QTimerEvent;
class QWidget;

/// A button drawn from an SVG picture, one of the controls around board items
/// (the item delegates' buttons, the selection frame's buttons).
///
/// It carries LayerKind Control, so the display screen never shows it, uses
/// no item cache and takes the left mouse button only. A press ends in exactly
/// one signal at its release: longClicked() when the button was held
/// longClickMs or more, clicked(false) otherwise. Times come from a monotonic
/// clock (never the time of day), which tests may replace (setClock()).
///
/// With the progress indicator on, a press held a moment shows an arc growing
/// clockwise from 12 o'clock, which closes to a full circle when the press
/// becomes a long click.
class DelegateButton : public QGraphicsSvgItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DelegateButton)
public:
    /// Milliseconds after which a press is a long click.
    static constexpr int longClickMs = 1200;
    /// Returns the current time of a monotonic clock in milliseconds.
    using Clock = std::function<qint64()>;

    /// Renders fileName (a resource path such as ":/images/close.svg") as a
    /// child of parent (the delegate's frame; null for the selection frame,
    /// which parents and places its buttons itself). delegated is the board
    /// item the button is a control of (not owned). section is the
    /// Qt::WindowFrameSection that tells the layout where the button goes:
    /// NoSection, TopLeftSection, BottomLeftSection or TitleBarArea.
    DelegateButton(const QString &fileName, QGraphicsItem *delegated, QGraphicsItem *parent, int section);
    ~DelegateButton() override;

    /// VqItemType::DelegateButton.
    int type() const override;

    /// Shows fileName from now on, through its shared renderer
    /// (VqSvgRendererCache; the media controls switch their play and sound
    /// pictures this way).
    void setFileName(const QString &fileName);
    /// Whether a press draws the progress arc (the layer buttons, whose long
    /// click moves to the top or bottom).
    void setShowProgressIndicator(bool show);
    /// When true, presses and releases are left unaccepted so that they also
    /// reach the items below (the selection frame's rotation button).
    void setTransparentToMouseEvent(bool transparent);
    /// The Qt::WindowFrameSection given at construction.
    int section() const;

    /// Replaces the button's clock; a null clock restores the monotonic default.
    /// For tests, which feed the time instead of waiting.
    void setClock(Clock nowMs);

    /// The arc's span in whole degrees for a press held elapsedMs: elapsedMs
    /// capped at longClickMs, times 360, divided by longClickMs (integer
    /// arithmetic); 180 for 600 ms, 360 from longClickMs on, 0 for 0 or less.
    static int progressDegrees(int elapsedMs);

    /// The picture, and the progress arc while it runs.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    /// A press released before longClickMs; checked is always false.
    void clicked(bool checked = false);
    /// A press released after longClickMs or more.
    void longClicked();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    /// The progress timer's ticks: measures the time held and repaints.
    void timerEvent(QTimerEvent *event) override;

private Q_SLOTS:
    /// 300 ms after a press: starts the progress timer when still pressed.
    void startShowProgress();

private:
    qint64 now() const;

    QGraphicsItem *m_delegatedItem; // not owned
    Clock m_clock;                  // null: m_monotonic
    QElapsedTimer m_monotonic;      // started at construction
    qint64 m_pressedAtMs = 0;       // m_clock time of the last press
    bool m_transparentToMouseEvent = false;
    bool m_pressed = false;
    int m_progressTimerId = -1;
    int m_elapsedMs = 0;            // time held as last measured by the progress timer
    bool m_showProgressIndicator = false;
    int m_section;
};
