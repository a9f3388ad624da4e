#pragma once
#include <QFileInfoList>
#include <QString>
#include <QStringList>

/// Documents written straight into the repository folder, as the program's
/// start-up scan finds them, and what the repository's tree then holds.
namespace VqRepositoryDocuments {
/// The repository folder: the user's document folder.
QString repositoryPath();
/// Empties the repository folder; false when that failed.
bool emptyRepository();
/// Writes a document of pageCount empty pages titled title in folderName of
/// the repository, filed under subject; version null: the metadata file has
/// no version element. False when a file could not be written.
bool writeRepositoryDocument(const QString &folderName, const QString &title, const QString &version = "4.8.0",
                             int pageCount = 1, const QString &subject = QString());
/// The names of the documents in the repository tree's folder folderPath.
QStringList documentNamesIn(const QString &folderPath);
/// The repository's folders of names.
QFileInfoList repositoryFolders(const QStringList &names);
} // namespace VqRepositoryDocuments
