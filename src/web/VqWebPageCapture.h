#pragma once
#include <QObject>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QPointF>
#include <QSize>
#include <QUrl>

class QWebEngineView;

/// One whole-page capture of a web view: scrolls the page stripe by stripe,
/// renders the view after each scroll and stitches the stripes into one
/// picture of the page's contents size (view pixels, the zoom included). It
/// deletes itself when it ends, with or without a picture, and puts the
/// page's scroll back where it was.
class VqWebPageCapture final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWebPageCapture)
public:
    /// Pause between a stripe's scroll and its rendering, for the page to repaint.
    static constexpr int settleMs = 100;
    /// Further pauses a slow page may take to report the scroll, at most.
    static constexpr int lateScrollChecks = 40;
    static constexpr int lateScrollCheckMs = 50;
    /// Further pauses for a frame showing a reported scroll, at most.
    static constexpr int staleFrameChecks = 30;

    /// view is not owned; the capture ends without a picture when it goes.
    VqWebPageCapture(QWebEngineView *view, QObject *parent);
    ~VqWebPageCapture() override;

    /// Starts now, or once the page reports a contents size.
    void start();
    /// Ends without a picture.
    void abandon();
    /// The view captured; null once it is gone.
    QWebEngineView *view() const;

Q_SIGNALS:
    /// The whole page, emitted once, just before the capture ends.
    void captured(const QPixmap &picture, const QUrl &source);

private:
    void begin();
    /// Scrolls to pos (CSS pixels) and renders that stripe once the page settled.
    void captureStripe(QPointF pos);
    void drawStripe(QPointF pos, int checksLeft);
    /// Renders the stripe at pos into the picture once the view shows it.
    void renderStripe(QPointF pos, int checksLeft);
    QImage renderedView() const;
    /// Whether the page reports the scroll to pos (CSS pixels) done.
    bool hasScrolledTo(QPointF pos) const;
    void end(bool withPicture);

    QPointer<QWebEngineView> m_view;
    QMetaObject::Connection m_sizeKnown;
    QSize m_stripeSize;      // the view's size
    QPointF m_scrollPosition; // when the capture began, view pixels
    QPixmap m_picture;       // the page, filled stripe by stripe
    QImage m_shownBeforeScroll; // the view as rendered before the latest scroll
    QPoint m_scrollBeforeScroll; // view pixels
    bool m_begun = false; // the page has been scrolled by the capture
    bool m_ended = false;
};
