#pragma once
#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>

#include <functional>

/// Gives pages that come from elsewhere (an archive, another document) fresh
/// identities, so that no two items of a document share a uuid and so no two
/// pages name one item file: deleting one page's item then never takes
/// another page's file. A page's uuids are those of its items ("uuid"
/// attributes) and those that name files of the source's media folders; a
/// PDF keeps its name, since pages share it on purpose. Each renewed uuid is
/// replaced wherever the page writes it (items, group members, file names),
/// and the files it names get the new name in the target folder: a file
/// shares its stored bytes with the old name (VqFileSystemUtils::shareFile),
/// a folder (a widget package) is copied. Paths are checked to stay inside
/// both folders.
class VqItemUuidRenewal final
{
public:
    /// The files of the pages lie in sourceFolder; their renamed files go to
    /// targetFolder, which may be the same folder.
    VqItemUuidRenewal(const QString &sourceFolder, const QString &targetFolder);

    /// The uuids of page (a page file's bytes) that name an item or a file
    /// that is no PDF, lower-cased, without braces.
    QSet<QString> identitiesIn(const QByteArray &page) const;
    /// page with each of its identities for which mustRenew holds replaced by
    /// a new uuid of its own (one per identity and page), its files given the
    /// new name in the target folder.
    QByteArray renewed(const QByteArray &page, const std::function<bool(const QString &uuid)> &mustRenew);
    /// Whether fileName (a file of the source's media folders) names a uuid
    /// that a page renewed: the pages no longer name it under that name.
    bool isRenewedName(const QString &fileName) const;

private:
    void indexSourceFiles();
    void giveFilesNewName(const QString &uuid, const QString &newUuid) const;

    QString m_sourceFolder;
    QString m_targetFolder;
    QMultiHash<QString, QString> m_filesByUuid; // uuid -> path relative to the source folder
    QSet<QString> m_pdfUuids;                   // uuids that name a PDF file
    QSet<QString> m_renewed;                    // uuids some page no longer names
};
