#pragma once
#include <QGraphicsScene>
#include <QList>

#include <memory>

class QGraphicsPixmapItem;
class QImage;
class VqDocument;
class VqGraphicsScene;

/// The page thumbnails of one document, one selectable picture per page in
/// page order, laid out in one column. The pictures come from the thumbnail
/// files beside the page files; a page without a file shows an empty entry.
/// Ranges [from, to) take −1 for "to the end". GUI thread.
class VqThumbnailScene final : public QGraphicsScene
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqThumbnailScene)
public:
    /// One empty entry per page of document's record; document owns the scene.
    explicit VqThumbnailScene(VqDocument *document);
    ~VqThumbnailScene() override;

    int thumbnailCount() const;
    /// The entry at position index; null past the end.
    QGraphicsPixmapItem *thumbnailAt(int index) const;
    /// The page index an entry shows, as last numbered.
    static int pageIndexOf(const QGraphicsPixmapItem *thumbnail);
    /// The width the entries are shown at, in device pixels. GUI thread.
    static int shownWidthPx();
    /// picture scaled down to widthPx when wider, as the entries hold their
    /// pictures: a wider one shows no more, and a document's every page has
    /// one. Any thread.
    static QImage narrowedTo(const QImage &picture, int widthPx);

    /// Reads the thumbnail files of the pages from index on; entries with a picture are skipped.
    void loadThumbnails(int fromIndex);
    /// With page, first writes that page's thumbnail file from it; then inserts
    /// an entry for page index read from its file.
    void insertThumbnail(int index, const std::shared_ptr<VqGraphicsScene> &page);
    /// Nothing for an index past the end; rearrange renumbers and lays out from index.
    void deleteThumbnail(int index, bool rearrange);
    void moveThumbnail(int fromIndex, int toIndex);
    void reloadThumbnail(int index);
    /// Shows picture, the content of page index's thumbnail file, in its entry.
    void showThumbnail(int index, const QImage &picture);
    void renumberThumbnails(int fromIndex, int toIndex = -1);
    void arrangeThumbnails(int fromIndex, int toIndex = -1);
    void selectThumbnail(int index, bool deselectOthers, bool selected);

private:
    void readPicture(QGraphicsPixmapItem *thumbnail, int pageIndex) const;
    QGraphicsPixmapItem *newThumbnail();
    int rangeEnd(int toIndex) const;

    VqDocument *m_document;                    // the owner
    QList<QGraphicsPixmapItem *> m_thumbnails; // in page order; owned by the scene
};
