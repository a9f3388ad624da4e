#include "documents/VqThumbnailsView.h"

#include "documents/VqThumbnailArranger.h"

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
