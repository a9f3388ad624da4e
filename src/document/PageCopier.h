#pragma once
#include <QString>

class QDomDocument;
class QDomElement;
class QUrl;

/// Copies one page file into another document together with the assets it
/// names, each under a new "{uuid}" name, so the two documents share no file.
/// A PDF keeps its name: pages of both documents may show the same PDF file.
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
    void renewAssets(QDomDocument &document) const;
    void renewElementAssets(const QString &tagName, QDomElement &element) const;
    void renewForeignObjectAssets(QDomElement &element) const;
    void renewAttribute(QDomElement &element, const QString &name) const;
    /// The path to store in place of relativePath: a renewed name when
    /// renewIdentifier and the asset could be copied, else relativePath.
    QString copyAsset(const QString &relativePath, bool renewIdentifier) const;

    QString m_sourceFolder;
    QString m_targetFolder;
};
