#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <QVersionNumber>
#include <QtGlobal>

/// The table of contents of a document folder in the page layout that
/// numbers page files by a stable id ("toc.json"): per page in page order, its
/// file id, its page uuid and the media files it uses (paths relative to the
/// folder). Positions run from 0; an invalid position reads as nothing and
/// changes nothing unless a setter says otherwise.
class VqToc final
{
public:
    static const QVersionNumber currentVersion; ///< 1.0

    explicit VqToc(const QString &folderPath);
    /// other's version and entries for folderPath, unmodified, next free id 0.
    VqToc(const VqToc &other, const QString &folderPath);

    QVersionNumber version() const;
    int pageCount() const;

    /// Inserts at index (0 to pageCount()) a page with the next free id and
    /// returns that id; -1, changing nothing, for any other index or when the
    /// ids above the largest one are used up.
    int insertPage(int index);
    void movePage(int fromIndex, int toIndex);
    void removePage(int index);

    // The setters ignore a negative index and grow the table with empty
    // entries up to an index beyond its end.
    QUuid pageUuid(int index) const; ///< null when missing
    void setPageUuid(int index, const QUuid &uuid);
    int findPageByUuid(const QUuid &uuid) const; ///< the first such position, else -1
    int pageId(int index) const; ///< 0 when missing, -1 for an invalid position
    void setPageId(int index, int id);
    QStringList pageAssets(int index) const;
    void setPageAssets(int index, const QStringList &assets);
    void clearPageAssets(int index);
    bool hasPageAssets(int index) const;

    /// Reads the folder's file into this new table; false when it is missing or
    /// malformed (what was read before the fault stays). The next free id then
    /// follows the largest id read.
    bool load();
    /// Writes the file when the table changed since it was made, loaded or saved.
    void save();

private:
    bool isValidIndex(int index) const;
    void setEntryValue(int index, const QString &key, const QVariant &value);

    QString m_folderPath;
    QVersionNumber m_version = currentVersion;
    QList<QVariantMap> m_entries;
    qint64 m_nextAvailableId = 0; // beyond INT_MAX when the table holds that id: none is left
    bool m_modified = false;
};
