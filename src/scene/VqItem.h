#pragma once
#include <QUrl>
#include <QUuid>

#include <memory>

class QGraphicsItem;
class VqGraphicsScene;

/// Identity and copy interface of every board item, of the drawing tools and
/// of the page scene itself. Not a QGraphicsItem: concrete items combine a Qt
/// item class with it by multiple inheritance.
class VqItem
{
public:
    /// Fast items may draw through a Qt item cache; Exact ones never do.
    enum class RenderingQuality { Fast = 0, Exact = 1 };
    /// Whether a PDF page item may draw from its renderer's cached page images.
    enum class CacheBehavior { CacheDisabled = 0, CacheEnabled = 1 };

    /// A new random uuid, Fast quality, CacheEnabled, empty source URL.
    VqItem();
    virtual ~VqItem();
    Q_DISABLE_COPY_MOVE(VqItem)

    QUuid uuid() const;
    /// Board items override it to also write VqItemDataKey::Uuid, so that
    /// uuid() and the item data always agree.
    virtual void setUuid(const QUuid &uuid);

    RenderingQuality renderingQuality() const;
    virtual void setRenderingQuality(RenderingQuality quality);
    /// Stored only; the PDF item acts on it.
    virtual void setCacheBehavior(CacheBehavior behavior);

    /// A new copy of the same class, unparented and in no scene; the caller owns
    /// it. Whether it keeps this item's uuid is each class's rule.
    virtual VqItem *deepCopy() = 0;
    /// Copies this item's parameters into copy; does nothing when copy is of
    /// another class.
    virtual void copyParametersTo(VqItem *copy) const = 0;

    /// The page holding this item; empty in the base (the page and the tools).
    virtual std::shared_ptr<VqGraphicsScene> sharedScene() const;

    QUrl sourceUrl() const;
    virtual void setSourceUrl(const QUrl &url);

    /// The shared pointer that owns item->scene() when that scene is a page,
    /// else empty. The common body of the sharedScene() overrides.
    static std::shared_ptr<VqGraphicsScene> sharedSceneOf(const QGraphicsItem *item);

private:
    QUuid m_uuid;
    RenderingQuality m_renderingQuality = RenderingQuality::Fast;
    QUrl m_sourceUrl;
    CacheBehavior m_cacheBehavior = CacheBehavior::CacheEnabled;
};
