/*
 * Supplies the default measures for laying out thumbnails, which a subclass completes with a
 * column count and a cell width. The width left for cells is derived through the virtual
 * margins(), so a subclass that overrides those changes it too.
 */
#include "documents/VqThumbnailArranger.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

VqThumbnailArranger::VqThumbnailArranger(QAbstractScrollArea *view)
    : m_view(view)
{
}

VqThumbnailArranger::~VqThumbnailArranger() = default;

double VqThumbnailArranger::availableViewWidth() const
{
    const QMarginsF around = margins();
    // With the default margins, a view 600 wide with a visible bar of 15 leaves 600 - 20 - 20 - 15
    // = 545.
    double width = m_view->width() - around.left() - around.right();
    const QScrollBar *bar = m_view->verticalScrollBar();
    if (bar && bar->isVisible())
        width -= bar->width();
    return width;
}

QMarginsF VqThumbnailArranger::margins() const
{
    return QMarginsF(20, 20, 20, 20);
}

QSizeF VqThumbnailArranger::spacing() const
{
    return QSizeF(20, 20);
}

bool VqThumbnailArranger::showsButtons() const
{
    return true;
}

QAbstractScrollArea *VqThumbnailArranger::view() const
{
    return m_view;
}
