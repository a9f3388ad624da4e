#include "scene/VqItemDataSnapshot.h"

#include "scene/VqItemEnums.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QList>

#include <utility>

namespace {
thread_local const VqItemDataSnapshot *installedSnapshot = nullptr;
} // namespace

VqItemDataSnapshot::VqItemDataSnapshot() = default;

VqItemDataSnapshot::VqItemDataSnapshot(const QGraphicsScene &page)
{
    // Taken on the GUI thread while a page copy is queued, so kept to one pass
    // over the items; room for a few values per item spares the lists most of
    // their growing on a page of many.
    constexpr qsizetype valuesPerItem = 4;
    const QList<QGraphicsItem *> items = page.items();
    m_runs.reserve(items.size());
    m_values.reserve(items.size() * valuesPerItem);
    m_keys.reserve(items.size() * valuesPerItem);
    for (const QGraphicsItem *item : items) {
        const qsizetype first = m_values.size();
        for (int key = 0; key < VqItemDataKey::Count; ++key) {
            QVariant value = item->data(key);
            if (!value.isValid())
                continue;
            m_values.append(std::move(value));
            m_keys.append(key);
        }
        if (m_values.size() > first)
            m_runs.insert(item, {first, m_values.size() - first});
    }
}

QVariant VqItemDataSnapshot::value(const QGraphicsItem *item, int key) const
{
    const auto run = m_runs.constFind(item);
    if (run == m_runs.cend())
        return QVariant();
    for (qsizetype i = run->first; i < run->first + run->count; ++i) {
        if (m_keys.at(i) == key)
            return m_values.at(i);
    }
    return QVariant();
}

const VqItemDataSnapshot *VqItemDataSnapshot::installed()
{
    return installedSnapshot;
}

VqItemDataSnapshot::Installation::Installation(const VqItemDataSnapshot &snapshot)
    : m_previous(installedSnapshot)
{
    installedSnapshot = &snapshot;
}

VqItemDataSnapshot::Installation::~Installation()
{
    installedSnapshot = m_previous;
}
