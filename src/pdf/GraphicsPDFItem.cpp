/*
 * Shows one page of a PDF on a graphics scene by passing size queries and painting on to a
 * renderer shared with other items. The constructor registers the item with the renderer and the
 * destructor takes it off again, which may delete the renderer. In between, the renderer's update
 * signal reaches the derived class through requestRepaint(). Without a renderer the queries give
 * empty values.
 */
#include "pdf/GraphicsPDFItem.h"

#include "pdf/PDFRenderer.h"

#include "foundation/VqLog.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QList>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

GraphicsPDFItem::GraphicsPDFItem(PDFRenderer *renderer, int pageNumber, QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_renderer(renderer)
    , m_pageNumber(pageNumber)
{
    setCacheMode(QGraphicsItem::NoCache);
    if (m_renderer) {
        // The renderer files the item under pageNumber(), so m_pageNumber must be set by now and
        // must not change later.
        m_renderer->addReference(this);
        connect(m_renderer, &PDFRenderer::signalUpdateParent, this, &GraphicsPDFItem::OnRequireUpdate);
    }
}

GraphicsPDFItem::~GraphicsPDFItem()
{
    if (m_renderer) {
        // The connection goes first, since releaseReference() may delete the renderer.
        disconnect(m_renderer, nullptr, this, nullptr);
        m_renderer->releaseReference(this);
    }
}

QRectF GraphicsPDFItem::boundingRect() const
{
    if (!m_renderer || !m_renderer->isValid())
        return QRectF();
    return QRectF(QPointF(0, 0), m_renderer->pageSize(m_pageNumber));
}

void GraphicsPDFItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget)
    if (!m_renderer || !m_renderer->isValid()) {
        qCWarning(lcPdf, "GraphicsPDFItem::paint: Invalid renderer");
        return;
    }
    if (!option) {
        qCWarning(lcPdf, "GraphicsPDFItem::paint: option is null, ignoring painting");
        return;
    }
    // Qt sets exposedRect to the whole bounding rectangle unless the item has the
    // ItemUsesExtendedStyleOption flag.
    m_renderer->render(painter, m_pageNumber, m_cacheAllowed, option->exposedRect);
}

void GraphicsPDFItem::setCacheAllowed(bool allowed)
{
    // Takes effect at the next paint(); no repaint is requested here.
    m_cacheAllowed = allowed;
}

bool GraphicsPDFItem::isCacheAllowed() const
{
    return m_cacheAllowed;
}

int GraphicsPDFItem::pageNumber() const
{
    return m_pageNumber;
}

PDFRenderer *GraphicsPDFItem::renderer() const
{
    return m_renderer;
}

void GraphicsPDFItem::OnRequireUpdate()
{
    // The signal names no page, so each item connected to the renderer refreshes, whichever page
    // has new images.
    requestRepaint();
}

QUuid GraphicsPDFItem::fileUuid() const
{
    return m_renderer ? m_renderer->fileUuid() : QUuid();
}

QByteArray GraphicsPDFItem::fileData() const
{
    return m_renderer ? m_renderer->fileData() : QByteArray();
}

QSizeF GraphicsPDFItem::pagePointSize() const
{
    return m_renderer ? m_renderer->pagePointSize(m_pageNumber) : QSizeF(0, 0);
}

bool GraphicsPDFItem::isShownIn(const QPaintDevice *viewport) const
{
    if (!isVisible() || !scene())
        return false;
    const QList<QGraphicsView *> views = scene()->views();
    return std::any_of(views.cbegin(), views.cend(), [viewport](const QGraphicsView *view) {
        // Only addresses are compared; viewport is not dereferenced.
        return view->isVisible() && static_cast<const QPaintDevice *>(view->viewport()) == viewport;
    });
}
