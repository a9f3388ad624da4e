#pragma once
#include "document/VqPageThumbnails.h"

#include <QGraphicsScene>
#include <QList>
#include <QSet>

class QImage;
class QRectF;
class VqBackgroundLoader;
class VqImageBudget;
class VqDocument;
class VqThumbnail;
class VqThumbnailArranger;

/// The page thumbnails of one document, one VqThumbnail per page in page
/// order; an entry stays null until its picture arrives from the background
/// loader or is asked for. Pictures are kept at most shownWidthPx() wide, and
/// read again from their files when that width grows. Beyond those in view,
/// the pictures of every scene share pictureBudget(): the least recently shown
/// are freed, and read again from their files before a view draws them. The scene lays itself out with the arranger of
/// the first visible VqThumbnailsView showing it, and not at all without one.
/// The document keeps the entries in step with its pages. Ranges [from, to)
/// take −1 for "to the end". GUI thread.
class VqThumbnailScene final : public QGraphicsScene, public VqPageThumbnails
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqThumbnailScene)
public:
    /// One null entry per page of document's record; document owns the scene.
    explicit VqThumbnailScene(VqDocument *document);
    ~VqThumbnailScene() override;

    VqDocument *document() const;
    VqThumbnailScene *thumbnailScene() override { return this; }
    int thumbnailCount() const;
    /// The thumbnail of page index, made at once from its file when it does
    /// not exist yet; null outside the list.
    VqThumbnail *thumbnail(int index);
    /// The thumbnail of page index when it has been made already; null otherwise.
    VqThumbnail *madeThumbnail(int index) const;
    /// The thumbnail last selected through selectThumbnail(), or null.
    VqThumbnail *selectedThumbnail() const;
    /// The arranger of the first visible thumbnails view with one, in the order views were attached; null when none.
    VqThumbnailArranger *arranger() const;

    /// The width the documents mode shows thumbnails at, in device pixels.
    static int shownWidthPx();
    /// picture scaled down to widthPx when wider. Any thread.
    static QImage narrowedTo(const QImage &picture, int widthPx);
    /// A thumbnail file's content decoded at most widthPx wide; null when it is no picture.
    static QPixmap decodedNarrowedTo(const QByteArray &file, int widthPx);
    /// The memory the pictures of every thumbnail scene share beyond those in view, 12 MB.
    static VqImageBudget &pictureBudget();
    /// The thumbnails in sceneRect are about to be drawn: their freed pictures
    /// are read again, and they become the most recently shown.
    void showPicturesIn(const QRectF &sceneRect);

    /// Starts a pass of background loading of the pages from the first page
    /// without thumbnail at or after fromIndex, replacing a running pass.
    void loadThumbnails(int fromIndex) override;
    /// One poll of the running pass: turns up to 10 files read into thumbnails, then polls again.
    void processLoaderResults();
    /// Inserts the thumbnail of page index read from its file, empty when the
    /// file is missing (index == count appends).
    void insertThumbnail(int index) override;
    /// Nothing outside the list; rearrange renumbers and lays out from index.
    void deleteThumbnail(int index, bool rearrange) override;
    void moveThumbnail(int fromIndex, int toIndex) override;
    /// Reads page index's thumbnail again; a null entry stays null.
    void reloadThumbnail(int index) override;
    /// Shows picture, drawn as page index's thumbnail file, narrowed to shownWidthPx().
    void showThumbnail(int index, const QImage &picture);
    void renumberThumbnails(int fromIndex, int toIndex = -1) override;
    void arrangeThumbnails(int fromIndex, int toIndex = -1) override;
    void selectThumbnail(int index, bool deselectOthers, bool selected) override;
    /// Asks the document to delete the page of the thumbnail with serial
    /// (VqThumbnail::serial()); nothing when that thumbnail is gone or its
    /// deletion is already under way.
    void deletePageOfThumbnail(quint64 serial);

private:
    VqThumbnail *newThumbnail(const QPixmap &picture, int index);
    /// Gives thumbnail picture as the scene keeps it: at most shownWidthPx()
    /// wide, counted in the picture budget.
    static void setPicture(VqThumbnail *thumbnail, const QPixmap &picture);
    /// Gives page index's thumbnail picture, making the thumbnail when it has none yet.
    void showPicture(int index, const QPixmap &picture);
    /// The picture of page index's thumbnail file, null when there is none; no other is made.
    QPixmap filePicture(int index) const;
    /// Whether page index has no thumbnail yet, or one whose picture its file
    /// gives wider now that the shown width grew.
    bool needsPicture(int index) const;
    /// The picture of page index's thumbnail file. A missing file has every
    /// missing thumbnail of the document made first, with the progress shown
    /// to the user.
    QPixmap storedPicture(int index) const;
    /// Makes the only thumbnail deletable or not: the last page cannot be closed.
    void setSingleThumbnailDeletable(bool deletable);
    void discardLoader();
    int rangeEnd(int toIndex) const;

    VqDocument *m_document;             // the owner
    QList<VqThumbnail *> m_thumbnails;  // in page order; items of this scene
    VqBackgroundLoader *m_loader = nullptr; // child; the running pass
    bool m_loaderDelivered = false;         // whether the running pass gave a result yet
    VqThumbnail *m_selectedThumbnail = nullptr;
    QSet<quint64> m_closingSerials; // thumbnails whose page deletion is asking or running
};
