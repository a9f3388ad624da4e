/*
 * Holds a document's page table as a list of variant maps, one per page, where a page's position
 * is its place in the list. Getters read a key from the map and convert it, so a missing key gives
 * that type's empty value. Changes set m_modified, which save() checks before it has
 * VqTocJsonSerializer write the table.
 */
#include "document/VqToc.h"

#include "document/VqTocJsonSerializer.h"

#include <QVariant>

#include <limits>

#include <utility>

namespace {
// load() leaves the entries as the serializer delivers them, so these keys must match the ones it
// produces.
const QString idKey = QStringLiteral("id");
const QString uuidKey = QStringLiteral("uuid");
const QString assetsKey = QStringLiteral("assets");
} // namespace

const QVersionNumber VqToc::currentVersion(1, 0);

VqToc::VqToc(const QString &folderPath)
    : m_folderPath(folderPath)
{
}

// m_modified is not copied, so save() writes nothing for the new folder until the copy is changed.
VqToc::VqToc(const VqToc &other, const QString &folderPath)
    : m_folderPath(folderPath)
    , m_version(other.m_version)
    , m_entries(other.m_entries)
{
}

QVersionNumber VqToc::version() const
{
    return m_version;
}

int VqToc::pageCount() const
{
    return int(m_entries.size());
}

int VqToc::insertPage(int index)
{
    // The id check precedes the narrowing cast: 2147483647 is still handed out, then the counter
    // stands at 2147483648 and the next call returns -1.
    if (index < 0 || index > pageCount() || m_nextAvailableId > std::numeric_limits<int>::max())
        return -1;
    const int id = int(m_nextAvailableId++);
    m_entries.insert(index, QVariantMap{{idKey, id}});
    m_modified = true;
    return id;
}

void VqToc::movePage(int fromIndex, int toIndex)
{
    if (!isValidIndex(fromIndex) || !isValidIndex(toIndex))
        return;
    // toIndex is the position after the move: A, B, C with 0 to 2 becomes B, C, A.
    m_entries.move(fromIndex, toIndex);
    m_modified = true;
}

void VqToc::removePage(int index)
{
    if (!isValidIndex(index))
        return;
    m_entries.removeAt(index);
    m_modified = true;
}

QUuid VqToc::pageUuid(int index) const
{
    if (!isValidIndex(index))
        return {};
    // Going through a string serves both a QUuid stored by setPageUuid() and text read from the
    // file; text that is no uuid gives null.
    return QUuid::fromString(m_entries.at(index).value(uuidKey).toString());
}

void VqToc::setPageUuid(int index, const QUuid &uuid)
{
    setEntryValue(index, uuidKey, uuid);
}

int VqToc::findPageByUuid(const QUuid &uuid) const
{
    for (int index = 0; index < pageCount(); ++index) {
        // Searching for a null uuid finds the first page without one.
        if (pageUuid(index) == uuid)
            return index;
    }
    return -1;
}

int VqToc::pageId(int index) const
{
    if (!isValidIndex(index))
        return -1;
    // 0 is ambiguous: a missing id reads the same as the first id a new table hands out.
    return m_entries.at(index).value(idKey).toInt();
}

void VqToc::setPageId(int index, int id)
{
    setEntryValue(index, idKey, id);
}

QStringList VqToc::pageAssets(int index) const
{
    if (!isValidIndex(index))
        return {};
    return m_entries.at(index).value(assetsKey).toStringList();
}

void VqToc::setPageAssets(int index, const QStringList &assets)
{
    setEntryValue(index, assetsKey, assets);
}

void VqToc::clearPageAssets(int index)
{
    if (!isValidIndex(index))
        return;
    // Removing the key differs from setting an empty list, after which hasPageAssets() still
    // returns true.
    m_entries[index].remove(assetsKey);
    m_modified = true;
}

bool VqToc::hasPageAssets(int index) const
{
    return isValidIndex(index) && m_entries.at(index).contains(assetsKey);
}

bool VqToc::load()
{
    const bool loaded = VqTocJsonSerializer(m_folderPath).load(m_version, m_entries);
    // In 64 bits: a file may hold the largest id there is.
    for (const QVariantMap &entry : std::as_const(m_entries))
        m_nextAvailableId = qMax(m_nextAvailableId, qint64(entry.value(idKey).toInt()) + 1);
    m_modified = false;
    return loaded;
}

void VqToc::save()
{
    if (!m_modified)
        return;
    VqTocJsonSerializer(m_folderPath).save(m_version, m_entries);
    m_modified = false;
}

bool VqToc::isValidIndex(int index) const
{
    return index >= 0 && index < pageCount();
}

void VqToc::setEntryValue(int index, const QString &key, const QVariant &value)
{
    if (index < 0)
        return;
    // With 2 pages and index 4 the table grows to 5; positions 2 and 3 stay empty maps.
    if (index >= pageCount())
        m_entries.resize(index + 1);
    m_entries[index].insert(key, value);
    m_modified = true;
}
