#pragma once
#include <QHash>
#include <QList>
#include <QVariant>

class QGraphicsItem;
class QGraphicsScene;

/// The item data (every VqItemDataKey) of all items of one page as they were
/// when taken, for reading on another thread: Qt keeps the data of every item
/// of the program in one table without a lock, which the page's own thread
/// changes whenever it makes or deletes any item. Taken on the page's thread,
/// read through VqGraphicsItem::itemData() on a thread where it is installed.
/// Copies share the values taken.
class VqItemDataSnapshot final
{
public:
    /// Holds no item.
    VqItemDataSnapshot();
    /// The data of every item of page, on page's thread.
    explicit VqItemDataSnapshot(const QGraphicsScene &page);

    /// What item held under key when taken; invalid when it held nothing
    /// there, or is not an item of the page.
    QVariant value(const QGraphicsItem *item, int key) const;

    /// The snapshot installed for the calling thread; null when none is.
    static const VqItemDataSnapshot *installed();

    /// Installs a snapshot for the calling thread for its own lifetime, then
    /// puts back the one installed before.
    class Installation final
    {
    public:
        /// snapshot must outlive this.
        explicit Installation(const VqItemDataSnapshot &snapshot);
        ~Installation();
        Q_DISABLE_COPY_MOVE(Installation)

    private:
        const VqItemDataSnapshot *m_previous;
    };

private:
    struct Run
    {
        qsizetype first;
        qsizetype count;
    };

    // The valid values, each item's in one run, and their keys at the same places.
    QList<QVariant> m_values;
    QList<int> m_keys;
    QHash<const QGraphicsItem *, Run> m_runs; // of the items that hold any value
};
