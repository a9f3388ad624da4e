#pragma once
#include "scene/VqGraphicsScene.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>

#include <memory>

class VqDocumentProxy;

/// The page scenes of open documents kept in memory, keyed by record (the same
/// object, not merely the same folder) and page index. Reads neighbouring
/// pages ahead one XML token per event-loop pass, holds at most
/// App/PageCacheSize pages (dropping the least recently used one that is not
/// on screen; a page on screen goes once it has left it), and gives a dropped
/// page's view state to the next scene stored for it with insert(). GUI thread
/// only.
class VqSceneCache final
{
    Q_DECLARE_TR_FUNCTIONS(VqSceneCache)
public:
    struct SceneCacheKey
    {
        std::shared_ptr<VqDocumentProxy> document;
        int pageIndex = 0;
        bool operator==(const SceneCacheKey &other) const;
    };
    class SceneCacheEntry;

    VqSceneCache();
    ~VqSceneCache();
    Q_DISABLE_COPY_MOVE(VqSceneCache)

    /// A new empty page, stored with insert().
    std::shared_ptr<VqGraphicsScene> createScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                                 bool useUndoRedoStack);
    /// Starts reading an uncached page in the background and returns null; a
    /// cached page is returned as value() returns it.
    std::shared_ptr<VqGraphicsScene> prepareLoading(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// The cached page, its read finished at once when still under way; null
    /// when not cached. Marks it most recently used.
    std::shared_ptr<VqGraphicsScene> value(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// Whether the page is cached, a page still being read included.
    bool contains(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex) const;
    /// Stores scene (not null) under the page, taking it from any other page it was stored
    /// under, and gives it the page's saved view state. May drop another page.
    void insert(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                const std::shared_ptr<VqGraphicsScene> &scene);
    /// Drops the page, keeping its view state, unless it is on screen.
    void removeScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex);
    /// removeScene() for every page of the document.
    void removeAllScenes(const std::shared_ptr<VqDocumentProxy> &document);
    /// Re-keys the cached pages as a move of page sourceIndex to targetIndex renumbers them.
    void moveScene(const std::shared_ptr<VqDocumentProxy> &document, int sourceIndex, int targetIndex);
    /// Re-keys pages firstIndex..lastIndex one index up, leaving firstIndex uncached.
    void shiftUpScenes(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex, int lastIndex);
    /// Moves every cached page of oldDocument to newDocument; nothing unless both
    /// are set, have the same page count and oldDocument's folder exists.
    void reassignDocument(const std::shared_ptr<VqDocumentProxy> &newDocument,
                          const std::shared_ptr<VqDocumentProxy> &oldDocument);

private:
    void insertEntry(const SceneCacheKey &key, const std::shared_ptr<SceneCacheEntry> &entry);
    /// Drops the least recently used page not on screen when the usage order
    /// holds more pages than App/PageCacheSize; at most one per call. Pages on
    /// screen keep their place in the order.
    void dropLeastRecentlyUsed();
    void internalMoveScene(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex);
    void removeScene(const SceneCacheKey &key);
    /// Takes the key out of the table and the usage order, saving nothing.
    void forget(const SceneCacheKey &key);
    void markMostRecentlyUsed(const SceneCacheKey &key);

    QHash<SceneCacheKey, std::shared_ptr<SceneCacheEntry>> m_scenes;
    QList<SceneCacheKey> m_usageOrder; // least recently used first
    QHash<SceneCacheKey, VqGraphicsScene::ViewState> m_savedViewStates;
};

/// The page index alone: documents rarely share a cache bucket's index.
size_t qHash(const VqSceneCache::SceneCacheKey &key, size_t seed = 0);
