#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

/// File helpers shared by the tests.
namespace VqTestFiles {
/// Writes content to path, creating missing folders; false when anything fails.
bool writeFile(const QString &path, const QByteArray &content = QByteArray("x"));
/// The whole file, or empty bytes when it cannot be read.
QByteArray readFile(const QString &path);
/// bytes bytes that do not compress, the same in every run: beside content
/// that compresses very well they keep an archive within the ratio imports accept.
QByteArray noise(qsizetype bytes);
/// The names of everything in folder, hidden and system entries too, sorted by name.
QStringList namesIn(const QString &folder);
/// Everything under folder, hidden entries too, sorted: "path/" for a folder and
/// "path: content" for a file, paths relative to folder.
QStringList treeWithContents(const QString &folder);
/// Creates an empty file in folder named by the bytes of name, which may be
/// invalid in the locale's encoding, so no QString reaches it; false on failure.
bool createNamedByBytes(const QString &folder, const QByteArray &name);
/// Removes such a file, which QTemporaryDir cannot remove; false when it could not.
bool removeNamedByBytes(const QString &folder, const QByteArray &name);
/// What stands where a reader expects a regular file of bounded size.
enum class NotABoundedFile {
    Folder,
    LinkToEndlessDevice, ///< a link to /dev/zero
    Pipe,                ///< no writer ever comes
    LongerFile,          ///< a sparse file one byte past the bound
};
/// Makes kind at path; bound is the size a LongerFile passes. False on failure.
bool makeNotABoundedFile(const QString &path, NotABoundedFile kind, qint64 bound);
/// The file at path, given relative to the source tree ("tests/formats/data/page.svg").
QString sourceFile(const QString &path);
/// Copies the program's etc files (scripts, wrapper templates) from the source
/// tree into the etc folder the program reads (VELTRO_ETC_DIR); false on failure.
bool installEtcFiles();
} // namespace VqTestFiles
