/*
 * Keeps page scenes in memory by document and page index, and reads missing ones in small steps
 * from a zero-interval timer. A page enters as a finished scene through insert() or as an entry
 * owning a reader through prepareLoading(); value() returns the scene, completing the read if need
 * be. m_scenes and m_usageOrder must list the same keys whenever dropLeastRecentlyUsed() runs,
 * since it looks up keys of the order in the table. Renumbering re-keys the shared entries without
 * rebuilding them, so a read under way carries on under its new key.
 */
#include "document/VqSceneCache.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqRepositoryContext.h"

#include "formats/VqSvgReaderContext.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

/// One cached page: a finished scene, or a page file being read into one.
class VqSceneCache::SceneCacheEntry final
{
public:
    /// Reads the page file's bytes now; the page is built by scene() or the load timer.
    SceneCacheEntry(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
        : m_reader(VqSvgSubsetAdaptor::createReaderContext(document, pageIndex))
    {
    }
    explicit SceneCacheEntry(std::shared_ptr<VqGraphicsScene> scene)
        : m_scene(std::move(scene))
    {
    }
    // The load timer's lambda captures this, so an entry has to stay at its address; the cache
    // passes it around by shared pointer.
    Q_DISABLE_COPY_MOVE(SceneCacheEntry)

    /// The page, its reading finished first when still under way.
    std::shared_ptr<VqGraphicsScene> scene()
    {
        // The timer goes first: a timeout arriving after finishReading() would call loadStep()
        // with no reader left.
        stopLoadTimer();
        if (m_reader) {
            while (!m_reader->isFinished())
                m_reader->step();
            finishReading();
        }
        return m_scene;
    }
    // An entry still being read has no scene and so matches nothing, not even a null argument.
    bool holds(const VqGraphicsScene *scene) const { return m_scene && m_scene.get() == scene; }
    /// Shown by an active view (the board's control view shows the current page).
    bool isOnScreen() const { return m_scene && m_scene->isActive(); }
    const std::shared_ptr<VqGraphicsScene> &loadedScene() const { return m_scene; }

    /// Reads one token per event-loop pass, so neighbouring pages load without freezing the board.
    void startLoading()
    {
        m_loadTimer = std::make_unique<QTimer>();
        m_loadTimer->setInterval(0);
        // The timer is also the context object, so the connection ends with it when an entry is
        // dropped in the middle of a read.
        QObject::connect(m_loadTimer.get(), &QTimer::timeout, m_loadTimer.get(), [this] { loadStep(); });
        m_loadTimer->start();
    }

private:
    void loadStep()
    {
        // Only the background reading ends here; the reader is kept, so scene() can still complete
        // the page on demand.
        if (VqRepositoryContext::current().isClosing()) {
            stopLoadTimer();
            return;
        }
        m_reader->step();
        if (m_reader->isFinished()) {
            // Finishing resets m_reader, so the timer must stop in the same pass, before another
            // timeout could use it.
            finishReading();
            stopLoadTimer();
        }
    }
    void finishReading()
    {
        m_scene = m_reader->scene();
        m_reader.reset();
    }
    void stopLoadTimer()
    {
        if (!m_loadTimer)
            return;
        m_loadTimer->stop();
        // This may run inside the timer's own timeout.
        m_loadTimer.release()->deleteLater();
    }

    std::shared_ptr<VqSvgReaderContext> m_reader; // while the page is still being read
    std::shared_ptr<VqGraphicsScene> m_scene;     // once the page is read
    std::unique_ptr<QTimer> m_loadTimer;          // while a read is scheduled
};

namespace {
int pageCacheSize()
{
    // Read anew at each check, so a changed setting takes effect with the next entry stored. A
    // value that is not a number gives 0.
    return VqSettings::instance()->appPageCacheSize->get().toInt();
}

QString folderName(const std::shared_ptr<VqDocumentProxy> &document)
{
    return QFileInfo(document->persistencePath()).fileName();
}
} // namespace

bool VqSceneCache::SceneCacheKey::operator==(const SceneCacheKey &other) const
{
    return document == other.document && pageIndex == other.pageIndex;
}

size_t qHash(const VqSceneCache::SceneCacheKey &key, size_t seed)
{
    // Page 3 of two documents hashes alike, and operator== then tells them apart. Equal keys still
    // hash equally, as the hash needs.
    return qHash(key.pageIndex, seed);
}

VqSceneCache::VqSceneCache() = default;

VqSceneCache::~VqSceneCache() = default;

std::shared_ptr<VqGraphicsScene> VqSceneCache::createScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                           int pageIndex, bool useUndoRedoStack)
{
    std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, useUndoRedoStack);
    insert(document, pageIndex, scene);
    return scene;
}

std::shared_ptr<VqGraphicsScene> VqSceneCache::prepareLoading(const std::shared_ptr<VqDocumentProxy> &document,
                                                              int pageIndex)
{
    if (contains(document, pageIndex))
        return value(document, pageIndex);
    qCDebug(lcDocument) << "Preparing to load scene" << pageIndex;
    auto entry = std::make_shared<SceneCacheEntry>(document, pageIndex);
    // The local pointer keeps the entry alive for startLoading() even if insertEntry() drops it at
    // once, which can happen when the other cached pages are all on screen.
    insertEntry({document, pageIndex}, entry);
    entry->startLoading();
    return nullptr;
}

std::shared_ptr<VqGraphicsScene> VqSceneCache::value(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    const SceneCacheKey key{document, pageIndex};
    const std::shared_ptr<SceneCacheEntry> entry = m_scenes.value(key);
    if (!entry)
        return nullptr;
    markMostRecentlyUsed(key);
    return entry->scene();
}

bool VqSceneCache::contains(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex) const
{
    return m_scenes.contains({document, pageIndex});
}

void VqSceneCache::insert(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                          const std::shared_ptr<VqGraphicsScene> &scene)
{
    // Keys are collected first because forget() changes m_scenes, which must not happen while
    // iterating over it.
    QList<SceneCacheKey> keysOfScene;
    for (auto it = m_scenes.cbegin(); it != m_scenes.cend(); ++it) {
        if (it.value()->holds(scene.get()))
            keysOfScene.append(it.key());
    }
    for (const SceneCacheKey &key : std::as_const(keysOfScene))
        forget(key);

    const SceneCacheKey key{document, pageIndex};
    insertEntry(key, std::make_shared<SceneCacheEntry>(scene));
    // Looked up only after insertEntry(), which may drop another page and so add to
    // m_savedViewStates, invalidating an earlier iterator.
    const auto savedViewState = m_savedViewStates.constFind(key);
    if (savedViewState != m_savedViewStates.cend())
        scene->setViewState(*savedViewState);
}

void VqSceneCache::removeScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    removeScene({document, pageIndex});
}

void VqSceneCache::removeScene(const SceneCacheKey &key)
{
    // This copy keeps the entry alive past forget(), so its view state can still be read. A page
    // still being read has none to save, and its reading ends with the entry.
    const std::shared_ptr<SceneCacheEntry> entry = m_scenes.value(key);
    if (!entry || entry->isOnScreen())
        return;
    forget(key);
    if (entry->loadedScene())
        m_savedViewStates.insert(key, entry->loadedScene()->viewState());
    // A page holds items, pictures and page images: much memory that malloc would keep.
    VqPlatformUtils::releaseFreedMemorySoon();
}

void VqSceneCache::removeAllScenes(const std::shared_ptr<VqDocumentProxy> &document)
{
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex)
        removeScene(document, pageIndex);
}

// Takes the moved entry aside, shifts the pages between by one towards the gap, then stores it at
// the target. Moving 1 to 3 shifts 2 to 1 and 3 to 2, then puts the old page 1 at 3. The shifted
// pages become the most recently used, the moved one last of all.
void VqSceneCache::moveScene(const std::shared_ptr<VqDocumentProxy> &document, int sourceIndex, int targetIndex)
{
    const SceneCacheKey sourceKey{document, sourceIndex};
    const std::shared_ptr<SceneCacheEntry> movedEntry = m_scenes.value(sourceKey);
    // The source key stays in m_scenes for now; the first shift overwrites or forgets it, or, when
    // both indexes are equal, insertEntry() stores it again.
    if (movedEntry)
        m_usageOrder.removeAll(sourceKey);

    if (sourceIndex < targetIndex) {
        for (int i = sourceIndex + 1; i <= targetIndex; ++i)
            internalMoveScene(document, i, i - 1);
    } else {
        for (int i = sourceIndex - 1; i >= targetIndex; --i)
            internalMoveScene(document, i, i + 1);
    }

    const SceneCacheKey targetKey{document, targetIndex};
    if (movedEntry)
        insertEntry(targetKey, movedEntry);
    else
        forget(targetKey);
}

void VqSceneCache::shiftUpScenes(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex, int lastIndex)
{
    // Runs from the top down so that no page is overwritten before it has moved: for 2 to 4 the
    // steps are 4 to 5, 3 to 4, 2 to 3.
    for (int i = lastIndex; i >= firstIndex; --i) {
        VqRepositoryContext::current().showMessage(tr("Moving cached scenes (%1/%2)").arg(i).arg(lastIndex),
                                                   false);
        internalMoveScene(document, i, i + 1);
    }
}

void VqSceneCache::reassignDocument(const std::shared_ptr<VqDocumentProxy> &newDocument,
                                    const std::shared_ptr<VqDocumentProxy> &oldDocument)
{
    if (!newDocument || !oldDocument || newDocument->pageCount() != oldDocument->pageCount()
        || !QFileInfo(oldDocument->persistencePath()).isDir())
        return;
    for (int pageIndex = 0; pageIndex < oldDocument->pageCount(); ++pageIndex) {
        const SceneCacheKey oldKey{oldDocument, pageIndex};
        const std::shared_ptr<SceneCacheEntry> entry = m_scenes.value(oldKey);
        if (!entry)
            continue;
        if (entry->loadedScene())
            entry->loadedScene()->setDocument(newDocument);
        // Forgetting the old key before storing the new one keeps the page count level, so the
        // re-keying itself pushes no page over the limit.
        forget(oldKey);
        insertEntry({newDocument, pageIndex}, entry);
    }
}

void VqSceneCache::insertEntry(const SceneCacheKey &key, const std::shared_ptr<SceneCacheEntry> &entry)
{
    m_scenes.insert(key, entry);
    markMostRecentlyUsed(key);
    dropLeastRecentlyUsed();
}

void VqSceneCache::dropLeastRecentlyUsed()
{
    const qsizetype count = m_usageOrder.size();
    if (count <= pageCacheSize())
        return;
    qCDebug(lcDocument) << "cache full, size" << count;
    // A page on screen keeps its place in the order: once off screen, it is the next to go.
    const auto notOnScreen = std::find_if(m_usageOrder.cbegin(), m_usageOrder.cend(), [this](const SceneCacheKey &key) {
        // Dereferenced unchecked: each key in the usage order must have an entry in m_scenes. With
        // a limit of 3 and the order A, B, C, D, where only A is on screen, B is chosen and A
        // stays first.
        return !m_scenes.value(key)->isOnScreen();
    });
    if (notOnScreen == m_usageOrder.cend())
        return;
    // A copy, because removeScene() takes its key by reference and deletes that very element from
    // m_usageOrder.
    const SceneCacheKey oldest = *notOnScreen;
    qCDebug(lcDocument) << "removing page" << oldest.pageIndex << "of" << folderName(oldest.document);
    removeScene(oldest);
    qCDebug(lcDocument) << "removed page" << oldest.pageIndex << "of" << folderName(oldest.document);
}

// Replaces what the target key held without saving its view state. The number of cached pages
// cannot grow here, so the limit is not checked.
void VqSceneCache::internalMoveScene(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex)
{
    const SceneCacheKey fromKey{document, fromIndex};
    const SceneCacheKey toKey{document, toIndex};
    const std::shared_ptr<SceneCacheEntry> entry = m_scenes.value(fromKey);
    if (!entry) {
        // Whatever is cached under the target belongs to a page that is no longer there.
        forget(toKey);
        return;
    }
    forget(fromKey);
    // The target may have been cached already; without this its key would stand in the order
    // twice.
    m_usageOrder.removeAll(toKey);
    m_scenes.insert(toKey, entry);
    m_usageOrder.append(toKey);
}

void VqSceneCache::forget(const SceneCacheKey &key)
{
    m_scenes.remove(key);
    m_usageOrder.removeAll(key);
}

void VqSceneCache::markMostRecentlyUsed(const SceneCacheKey &key)
{
    // key must not refer to an element of m_usageOrder, since it is used again after the removal.
    m_usageOrder.removeAll(key);
    m_usageOrder.append(key);
}
