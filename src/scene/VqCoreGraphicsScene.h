#pragma once
#include <QGraphicsScene>
#include <QSet>
#include <QString>

class QGraphicsItem;

/// A QGraphicsScene that owns the items placed on it and carries the page's
/// modified flag. The base of the page scene, never used on its own.
///
/// Ownership is independent of scene membership: an owned item may be out of
/// the scene (removed for undo), and an item in the scene may be owned by
/// another owner (a group container, a strokes group). The scene deletes the
/// items it owns when it is destroyed, unless they belong to another scene by
/// then. addItem() and removeItem() hide QGraphicsScene's non-virtual ones;
/// callers reach them through the page scene.
class VqCoreGraphicsScene : public QGraphicsScene
{
public:
    explicit VqCoreGraphicsScene(QObject *parent = nullptr);
    /// Deletes the owned items, except those another scene holds by now.
    ~VqCoreGraphicsScene() override;
    Q_DISABLE_COPY_MOVE(VqCoreGraphicsScene)

    /// Owns item and puts it into the scene unless it is there already. A group
    /// container with children: the children leave the owned set (the container
    /// owns them). item must not be null.
    virtual void addItem(QGraphicsItem *item);
    /// QGraphicsScene::removeItem(item); with forceDelete, deleteItem(item).
    /// Without it the item stays owned, so undo can put it back.
    virtual void removeItem(QGraphicsItem *item, bool forceDelete);
    /// Deletes an owned item for good: a VqGraphicsItem first deletes its files
    /// from documentFolder() (VqGraphicsItem::deleteSourceFile), then the item
    /// leaves the owned set and is deleted; true. An item this scene does not own
    /// is left alone, files included; false.
    virtual bool deleteItem(QGraphicsItem *item);

    /// Inserts item into the owned set without touching the scene; null is ignored.
    void addToOwnedItems(QGraphicsItem *item);
    /// Takes item out of the owned set without touching the scene, when another
    /// owner takes it over; null is ignored.
    void removeFromOwnedItems(QGraphicsItem *item);
    /// Whether the scene would delete item with itself.
    bool ownsItem(const QGraphicsItem *item) const;

    /// True means unsaved changes. Every content change sets it; the repository
    /// clears it after writing the page.
    void setModified(bool modified);
    bool isModified() const;

    /// The folder of the document the scene's items keep their files in; empty
    /// when there is none (the base). The page scene gives its own document's
    /// folder, so items never touch another document's files.
    virtual QString documentFolder() const;

private:
    QSet<QGraphicsItem *> m_ownedItems;
    bool m_modified = false;
};
