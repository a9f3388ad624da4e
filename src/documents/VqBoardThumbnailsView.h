#pragma once
#include <QGraphicsView>

class QWidget;

/// The page thumbnails of the document on the board, shown in the page
/// navigation tab.
class VqBoardThumbnailsView : public QGraphicsView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardThumbnailsView)
public:
    /// name becomes the object name.
    VqBoardThumbnailsView(QWidget *parent, const char *name);
    ~VqBoardThumbnailsView() override;
};
