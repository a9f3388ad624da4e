/*
 * Prepares documents on disk and reads back what the repository's tree makes of them. Writing goes
 * straight to the files, past the persistence manager; only documentNamesIn() asks its tree. A
 * scan therefore has to run between the two before new documents can show up there.
 */
#include "document/VqRepositoryDocuments.h"

#include "support/VqTestFiles.h"

#include "document/VqPersistenceManager.h"

#include "document/VqDocumentFolderTree.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLatin1Char>

namespace VqRepositoryDocuments {

QString repositoryPath()
{
    return VqSettings::userDocumentDirectory();
}

bool emptyRepository()
{
    QDir repository(repositoryPath());
    // removeRecursively() deletes the folder itself too, so it is created again; if the removal
    // fails, that step is skipped.
    return repository.removeRecursively() && QDir().mkpath(repository.path());
}

bool writeRepositoryDocument(const QString &folderName, const QString &title, const QString &version, int pageCount,
                             const QString &subject)
{
    const QString folder = repositoryPath() + QLatin1Char('/') + folderName;
    // Null leaves the element out, while an empty but non-null version writes an empty element.
    const QString versionElement
        = version.isNull() ? QString() : QStringLiteral("<vq:version>%1</vq:version>").arg(version);
    // The texts are inserted unescaped, so a title with "&" or "<" would break the XML.
    const QString metadata = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:vq=\"%1\"><Description><dc:title>%2</dc:title><dc:type>%3</dc:type>%4"
        "<vq:size>1280x960</vq:size></Description></RDF>\n")
        .arg(VqSettings::documentNamespaceUri, title, subject, versionElement);
    if (!VqTestFiles::writeFile(folder + QStringLiteral("/metadata.rdf"), metadata.toUtf8()))
        return false;
    for (int page = 0; page < pageCount; ++page) {
        if (!VqTestFiles::writeFile(VqSvgSubsetAdaptor::pageFilePath(folder, page)))
            return false;
    }
    return true;
}

QStringList documentNamesIn(const QString &folderPath)
{
    VqDocumentFolderTree *tree = VqPersistenceManager::instance()->documentTreeModel();
    return tree->childNames(tree->findOrCreateFolder(folderPath), false);
}

QFileInfoList repositoryFolders(const QStringList &names)
{
    QFileInfoList folders;
    // Keeps the order of names and does not check that the folders exist.
    for (const QString &name : names)
        folders.append(QFileInfo(repositoryPath() + QLatin1Char('/') + name));
    return folders;
}

} // namespace VqRepositoryDocuments
