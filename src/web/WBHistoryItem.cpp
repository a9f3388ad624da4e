/*
 * Holds one visit as plain values; order looks at the time alone, so two unequal visits of the
 * same moment rank alike and need a stable sort.
 */
#include "web/WBHistoryItem.h"

WBHistoryItem::WBHistoryItem(const QString &url, const QDateTime &visitedAt, const QString &title)
    : title(title)
    , url(url)
    , visitedAt(visitedAt)
{
}

bool WBHistoryItem::operator==(const WBHistoryItem &other) const
{
    return title == other.title && url == other.url && visitedAt == other.visitedAt;
}

bool WBHistoryItem::operator!=(const WBHistoryItem &other) const
{
    return !(*this == other);
}

bool WBHistoryItem::operator<(const WBHistoryItem &other) const
{
    return visitedAt > other.visitedAt;
}
