#pragma once

class VqThumbnailScene;

/// The page thumbnails of one open document, which its companion keeps in
/// step with its pages; the repository context makes them. Page indexes count
/// from 0; ranges [from, to) take -1 for "to the end". GUI thread.
class VqPageThumbnails
{
public:
    VqPageThumbnails() = default;
    virtual ~VqPageThumbnails() = default;
    VqPageThumbnails(const VqPageThumbnails &) = delete;
    VqPageThumbnails &operator=(const VqPageThumbnails &) = delete;

    /// The scene the documents mode shows them in; null when none shows them.
    virtual VqThumbnailScene *thumbnailScene() = 0;
    /// Starts reading the missing thumbnails, from the first one at or after fromIndex.
    virtual void loadThumbnails(int fromIndex) = 0;
    /// Inserts page index's thumbnail read from its file (index == count appends).
    virtual void insertThumbnail(int index) = 0;
    /// rearrange renumbers and lays out from index.
    virtual void deleteThumbnail(int index, bool rearrange) = 0;
    virtual void moveThumbnail(int fromIndex, int toIndex) = 0;
    /// Reads page index's thumbnail again from its file.
    virtual void reloadThumbnail(int index) = 0;
    virtual void renumberThumbnails(int fromIndex, int toIndex = -1) = 0;
    virtual void arrangeThumbnails(int fromIndex, int toIndex = -1) = 0;
    virtual void selectThumbnail(int index, bool deselectOthers, bool selected) = 0;
};
