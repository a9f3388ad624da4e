#pragma once
#include <QDateTime>
#include <QMetaType>
#include <QString>

/// One visit of the browsing history.
class WBHistoryItem final
{
public:
    WBHistoryItem() = default;
    WBHistoryItem(const QString &url, const QDateTime &visitedAt, const QString &title = QString());

    /// Equal in all three fields.
    bool operator==(const WBHistoryItem &other) const;
    bool operator!=(const WBHistoryItem &other) const;
    /// True when this visit is later than other's: sorting puts the newest first.
    bool operator<(const WBHistoryItem &other) const;

    QString title;         ///< null until the page's title is known
    QString url;           ///< the URL text as recorded
    QDateTime visitedAt;   ///< local time
};

Q_DECLARE_METATYPE(WBHistoryItem)
