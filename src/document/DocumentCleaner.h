#pragma once
#include <QList>
#include <QMap>
#include <QString>

class QDomElement;
class QUrl;

/// Repairs document folders from their page files on disk: deletes Flash
/// files, the files of a widget's "objects" folder that none of its
/// preferences names, and every asset in "audios", "images", "videos",
/// "teacherGuideObjects" and "widgets" whose "{identifier}" no page mentions,
/// unless a page cannot be read. An asset without an identifier is never
/// deleted, and nothing outside the document folder is touched whatever a page
/// says. Failures are debug lines.
class DocumentCleaner final
{
public:
    DocumentCleaner() = default;
    Q_DISABLE_COPY_MOVE(DocumentCleaner)

    /// Cleans each folder (local file URLs) in order, with one cleaner each.
    static void cleanDocuments(const QList<QUrl> &folders);
    void cleanFolder(const QUrl &folder);

private:
    void removeFlashFiles() const;
    /// False when a page cannot be read: then no asset is known to be unused.
    bool collectReferences();
    void collectPageReferences(const QDomElement &root);
    void recordElementReferences(const QDomElement &element);
    void recordForeignObjectReferences(const QDomElement &element);
    void recordReference(const QString &path);
    void removeUnnamedWidgetObjects(const QDomElement &widget) const;
    void collectPresentAssets();
    void removeUnreferencedAssets() const;

    QString m_documentFolder;
    QMap<QString, QString> m_referencedAssets;  // identifier -> path as a page names it
    QMap<QString, QString> m_presentAssets;     // identifier -> absolute path of the file or folder
};
