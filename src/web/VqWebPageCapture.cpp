#include "web/VqWebPageCapture.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

#include <utility>

namespace {
QString scrollScript(QPointF cssPosition)
{
    return QStringLiteral("window.scrollTo(%1,%2)")
        .arg(cssPosition.x(), 0, 'g', -1)
        .arg(cssPosition.y(), 0, 'g', -1);
}
} // namespace

VqWebPageCapture::VqWebPageCapture(QWebEngineView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    if (view)
        connect(view, &QObject::destroyed, this, &VqWebPageCapture::abandon);
}

VqWebPageCapture::~VqWebPageCapture() = default;

QWebEngineView *VqWebPageCapture::view() const
{
    return m_view;
}

void VqWebPageCapture::start()
{
    QWebEnginePage *page = m_view ? m_view->page() : nullptr;
    if (!page) {
        end(false);
        return;
    }
    // A page still laying out reports no size; a picture of none is no capture.
    if (page->contentsSize().toSize().isEmpty()) {
        m_sizeKnown = connect(page, &QWebEnginePage::contentsSizeChanged, this, [this](const QSizeF &size) {
            if (size.toSize().isEmpty())
                return;
            disconnect(m_sizeKnown);
            begin();
        });
        return;
    }
    begin();
}

void VqWebPageCapture::begin()
{
    if (m_ended || !m_view || !m_view->page()) {
        end(false);
        return;
    }
    QWebEnginePage *page = m_view->page();
    m_begun = true;
    m_scrollPosition = QPointF(page->scrollPosition().toPoint());
    m_stripeSize = m_view->size();
    m_picture = QPixmap(page->contentsSize().toSize());
    // Where no stripe reaches (a page wider than the view) stays white.
    m_picture.fill(Qt::white);
    m_shownBeforeScroll = renderedView();
    captureStripe(QPointF(0, 0));
}

void VqWebPageCapture::captureStripe(QPointF pos)
{
    if (m_ended || !m_view || !m_view->page()) {
        end(false);
        return;
    }
    m_scrollBeforeScroll = m_view->page()->scrollPosition().toPoint();
    // The page may outlive this capture and call back later.
    QPointer<VqWebPageCapture> self(this);
    m_view->page()->runJavaScript(scrollScript(pos), [self, pos](const QVariant &) {
        if (self)
            QTimer::singleShot(settleMs, self, [self, pos] { self->drawStripe(pos, lateScrollChecks); });
    });
}

bool VqWebPageCapture::hasScrolledTo(QPointF pos) const
{
    // View pixels; the last stripe stops where the page can scroll no further.
    const qreal furthest = qMax(0, m_picture.height() - m_stripeSize.height());
    const qreal wanted = qMin(pos.y() * m_view->zoomFactor(), furthest);
    return qAbs(m_view->page()->scrollPosition().y() - wanted) <= 1;
}

void VqWebPageCapture::drawStripe(QPointF pos, int checksLeft)
{
    if (m_ended || !m_view || !m_view->page()) {
        end(false);
        return;
    }
    // A busy page reports its scroll late: a stripe drawn before would land
    // at the previous stripe's place.
    if (checksLeft > 0 && !hasScrolledTo(pos)) {
        QTimer::singleShot(lateScrollCheckMs, this, [this, pos, checksLeft] { drawStripe(pos, checksLeft - 1); });
        return;
    }
    // A page that reported its scroll late repaints late too: it gets the
    // pause again from the report on.
    if (checksLeft > 0 && checksLeft < lateScrollChecks) {
        QTimer::singleShot(settleMs, this, [this, pos] { drawStripe(pos, 0); });
        return;
    }
    renderStripe(pos, staleFrameChecks);
}

QImage VqWebPageCapture::renderedView() const
{
    QPixmap shown(m_stripeSize);
    m_view->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return shown.toImage();
}

void VqWebPageCapture::renderStripe(QPointF pos, int checksLeft)
{
    if (m_ended || !m_view || !m_view->page()) {
        end(false);
        return;
    }
    const QImage stripe = renderedView();
    // A loaded machine can show the page's last frame well after the scroll
    // was reported: a view that scrolled yet shows what it showed before
    // waits for its next frame, for a while (the page may look the same).
    const bool scrolled = m_view->page()->scrollPosition().toPoint() != m_scrollBeforeScroll;
    if (checksLeft > 0 && scrolled && stripe == m_shownBeforeScroll) {
        QTimer::singleShot(lateScrollCheckMs, this, [this, pos, checksLeft] { renderStripe(pos, checksLeft - 1); });
        return;
    }
    m_shownBeforeScroll = stripe;
    {
        QPainter painter(&m_picture);
        // The reported position: a last stripe the page cannot scroll to in
        // full lands flush with the page's bottom, over the previous one.
        painter.drawImage(QRect(m_view->page()->scrollPosition().toPoint(), m_stripeSize), stripe);
    }
    const qreal zoom = m_view->zoomFactor();
    const QPointF next = pos + QPointF(0, m_stripeSize.height() / zoom);
    if (next.y() < m_picture.height() / zoom)
        captureStripe(next);
    else
        end(true);
}

void VqWebPageCapture::abandon()
{
    end(false);
}

void VqWebPageCapture::end(bool withPicture)
{
    if (m_ended)
        return;
    m_ended = true;
    disconnect(m_sizeKnown);
    const QPixmap picture = std::exchange(m_picture, QPixmap());
    if (m_view && m_view->page() && m_begun) {
        if (withPicture)
            Q_EMIT captured(picture, m_view->url());
        // scrollTo takes CSS pixels; the position was read in view pixels.
        if (m_view && m_view->page()) {
            m_view->page()->runJavaScript(scrollScript(m_scrollPosition / m_view->zoomFactor()),
                                          QWebEngineScript::MainWorld);
        }
    }
    deleteLater();
}
