#include "documents/VqBoardThumbnailsView.h"

#include <QString>

VqBoardThumbnailsView::VqBoardThumbnailsView(QWidget *parent, const char *name)
    : QGraphicsView(parent)
{
    setObjectName(QString::fromLatin1(name));
}

VqBoardThumbnailsView::~VqBoardThumbnailsView() = default;
