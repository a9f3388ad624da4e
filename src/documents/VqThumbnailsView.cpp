/*
 * Gives the scene the visible area before each paint, so that pictures are ready when
 * QGraphicsView draws; the arranger is kept for others and deleted with the view.
 */
#include "documents/VqThumbnailsView.h"

#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"

#include <QPaintEvent>
#include <QWidget>

VqThumbnailsView::VqThumbnailsView(QWidget *parent)
    : QGraphicsView(parent)
{
}

VqThumbnailsView::~VqThumbnailsView()
{
    delete m_arranger;
}

void VqThumbnailsView::setArranger(VqThumbnailArranger *arranger)
{
    m_arranger = arranger;
}

VqThumbnailArranger *VqThumbnailsView::arranger() const
{
    return m_arranger;
}

void VqThumbnailsView::paintEvent(QPaintEvent *event)
{
    // With no scene, or one of another type, the cast gives null.
    if (auto *thumbnails = qobject_cast<VqThumbnailScene *>(scene()))
        thumbnails->showPicturesIn(mapToScene(viewport()->rect()).boundingRect());
    QGraphicsView::paintEvent(event);
}
