#pragma once
#include <QHash>
#include <QString>

class QDomDocument;
class QDomElement;
class QUrl;

/// Copies one page file into another document together with the assets it
/// names, each under a new "{uuid}" name, so the two documents share no file,
/// and gives the page's items new uuids: an item's files take its new uuid,
/// and the page's references to the item follow. Copied twice, a page's items
/// stay distinct in the target. A PDF keeps its name: pages of both documents
/// may show the same PDF file. The page's own uuid is left to the caller.
///
/// Asset paths come from the page file and are not trusted: one that is not a
/// plain relative path to an existing file or folder of the source document,
/// or whose copy would land outside the target document, is skipped with a
/// warning and its reference left as it was. Failures are debug lines only.
class PageCopier final
{
public:
    PageCopier() = default;
    Q_DISABLE_COPY_MOVE(PageCopier)

    /// Copies page fromIndex of the document folder from (a local file URL)
    /// into page toIndex of the folder to, replacing that page file. The caller
    /// has moved the target's later pages out of the way. A source page that
    /// cannot be read gives an empty target page.
    void copyPage(const QUrl &from, int fromIndex, const QUrl &to, int toIndex);

private:
    /// Gives every "vq:uuid" below the root a new uuid, to be written by
    /// renameItemReferences().
    void renewItemUuids(const QDomDocument &document);
    void renewAssets(QDomDocument &document);
    void renewElementAssets(const QString &tagName, QDomElement &element);
    void renewForeignObjectAssets(QDomElement &element);
    void renewAttribute(QDomElement &element, const QString &name);
    /// Writes the new uuids wherever an attribute below the root names an old one.
    void renameItemReferences(QDomDocument &document) const;
    /// The path to store in place of relativePath: a renewed name when
    /// renewIdentifier and the asset could be copied, else relativePath.
    QString copyAsset(const QString &relativePath, bool renewIdentifier);

    QString m_sourceFolder;
    QString m_targetFolder;
    QHash<QString, QString> m_newIdentifiers; // old uuid -> new one, lower-case, without braces
};
