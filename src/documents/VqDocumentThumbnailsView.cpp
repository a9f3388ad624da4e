#include "documents/VqDocumentThumbnailsView.h"

#include "documents/VqThumbnailScene.h"

#include "document/VqDocument.h"
#include "document/VqDocumentProxy.h"

#include <QBrush>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QResizeEvent>
#include <QWidget>

VqDocumentThumbnailsView::VqDocumentThumbnailsView(QWidget *parent)
    : QGraphicsView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

VqDocumentThumbnailsView::~VqDocumentThumbnailsView() = default;

void VqDocumentThumbnailsView::setDocument(const std::shared_ptr<VqDocument> &document)
{
    m_currentDocument = document;
    setScene(document ? document->thumbnailScene() : nullptr);
}

std::shared_ptr<VqDocument> VqDocumentThumbnailsView::document() const
{
    return m_currentDocument;
}

QList<QGraphicsItem *> VqDocumentThumbnailsView::selectedThumbnails() const
{
    return m_currentDocument ? scene()->selectedItems() : QList<QGraphicsItem *>();
}

void VqDocumentThumbnailsView::selectItemAt(int index, bool isControlPressed)
{
    if (!m_currentDocument)
        return;
    m_currentDocument->thumbnailScene()->selectThumbnail(index, !isControlPressed, true);
}

void VqDocumentThumbnailsView::clearSelection()
{
    if (m_currentDocument)
        scene()->clearSelection();
}

void VqDocumentThumbnailsView::setSceneBackgroundBrush(const QBrush &brush)
{
    if (m_currentDocument)
        scene()->setBackgroundBrush(brush);
}

void VqDocumentThumbnailsView::setThumbnailWidth(double thumbnailWidth)
{
    m_thumbnailWidth = thumbnailWidth;
}

void VqDocumentThumbnailsView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    Q_EMIT resized();
}
