#pragma once
#include "foundation/VqMimeKind.h"

#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;
class QUrl;
class QuaZipFile;

/// File and folder operations shared by the whole program: temporary folders,
/// folder trees, single files, file names, zip archives and MIME types.
///
/// Paths use "/" separators. Failures give false, an empty text or an empty
/// list. Recursive operations never follow symbolic links, so a link planted in
/// a tree cannot lead them outside it. Static operations only.
class VqFileSystemUtils final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFileSystemUtils)
public:
    VqFileSystemUtils();
    ~VqFileSystemUtils() override;

    // Temporary folders

    /// The local path of a "file:///" URL text; any other text unchanged.
    static QString removeFileScheme(const QString &path);
    /// The name of the program's temporary folders: the application name.
    static QString defaultTempDirName();
    /// Temporary location + "/" + defaultTempDirName().
    static QString defaultTempDirPath();
    /// The path of a new private folder (mode 0700) in the temporary location,
    /// named after nameTemplate; never an existing folder, so nothing another
    /// user placed there is used. "" with a warning on failure. With
    /// deleteAtExit, deleteSessionTempDirs() removes it.
    static QString createTempDir(const QString &nameTemplate, bool deleteAtExit);
    /// Deletes the folders createTempDir() made in this process whose names
    /// start with prefix; other users' and other runs' folders stay.
    static void cleanupTempDirs(const QString &prefix);
    /// Deletes every folder created with deleteAtExit. Called once, by the
    /// application object's destructor.
    static void deleteSessionTempDirs();

    // Folder trees

    /// Files and folders of folder, without links and hidden entries, sorted by
    /// name with folders first.
    static QFileInfoList directoryEntries(const QString &folder);
    /// Absolute paths of folder's entries (hidden ones excluded), sorted by
    /// name; recursive lists the files of sub-folders in their place. Empty for
    /// "", "." and "..", which would name the current folder.
    static QStringList allFiles(const QString &folder, bool recursive);
    /// Deletes folder and everything in it; links go, their targets stay.
    /// Stops at the first file that cannot be removed. False for "", "." and
    /// "..", a missing folder, or a folder left non-empty.
    static bool deleteDir(const QString &folder);
    /// Copies source's tree into destination (created as needed), hidden
    /// entries included, links and system entries left out. Existing files are
    /// replaced only with overwrite; without it they are kept and count as
    /// copied. Names of source that share one stored file (hard links) share
    /// one copy of it. Stops at the first failure, keeping what was copied.
    /// False for "", "." and "..".
    static bool copyDir(const QString &source, const QString &destination, bool overwrite);
    /// Moves source's tree into destination. False with a warning, and nothing
    /// touched, when a file of source exists in destination already, so no
    /// content is lost; after a failed copy source stays whole.
    static bool moveDir(const QString &source, const QString &destination);
    /// Copies one file, creating the destination's folder. An existing
    /// destination is kept (true, nothing copied) unless overwrite. False for a
    /// missing source.
    static bool copyFile(const QString &source, const QString &destination, bool overwrite);
    /// Makes destination, which must not exist, name the same stored file as
    /// source (a hard link) where the file system allows it, else a copy of
    /// it. A file later replaced under either name (QSaveFile) gets a stored
    /// file of its own. False when neither works.
    static bool shareFile(const QString &source, const QString &destination);
    /// copyDir() for a folder, copyFile() for anything else.
    static bool copy(const QString &source, const QString &destination, bool overwrite);
    /// Removes the file even when it is read-only; a link goes, its target stays
    /// untouched.
    static bool deleteFile(const QString &path);

    // File names

    /// name without "/", ":", "?", "*", "\\", "<", ">" and "|".
    static QString sanitizeFileName(const QString &name);
    /// format with its lowest place marker replaced by n, zero-padded to at
    /// least three digits: ("/page%1.svg", 7) gives "/page007.svg".
    static QString formatThreeDigits(const QString &format, int n);
    /// "<folder>/<name without its last suffix>.thumbnail.png" beside path.
    static QString thumbnailPath(const QString &path);
    /// path with every "\\" turned into "/"; meant for names from Windows
    /// archives, since "\\" is a legal file-name character on Linux.
    static QString normalizeFilePath(const QString &path);
    /// Lower-case text after the last "." (one trailing separator dropped), or
    /// "" when there is no dot or the only dot starts the text.
    static QString extension(const QString &name);
    /// The last component of path after "\\" became "/"; a trailing "/" is
    /// ignored. "" for an empty path or "/".
    static QString lastPathComponent(const QString &path);
    /// path (made absolute) or its nearest ancestor that exists or is a link;
    /// "" when none can be reached, as for a path too long to walk up.
    static QString nearestPresentPath(const QString &path);
    /// The first folder + "/" + name that exists, or "".
    static QString firstExistingFile(const QString &folder, const QStringList &names);
    /// path itself when free, else folder/baseName + separator + n + "." +
    /// suffix with the lowest free n (giving up at n = 10000). baseName ends at
    /// the first dot, suffix starts after the last one.
    static QString nextAvailableFileName(const QString &path, const QString &separator);
    /// The whole file as UTF-8 text, or "" when it cannot be opened.
    static QString readTextFile(const QString &path);
    /// The content of the regular file at path (or the one a link names) when
    /// it holds at most maximumBytes. Anything else (missing, a folder, a
    /// device, a pipe, a longer file, a read failure) gives nullopt with the
    /// reason in *errorMessage when given; nothing endless is read or waited for.
    static std::optional<QByteArray> readBoundedFile(const QString &path, qint64 maximumBytes,
                                                     QString *errorMessage = nullptr);
    /// Opens file, not open, in mode (read only, perhaps as text) on the
    /// regular file at path (or the one a link names) when it holds at most
    /// maximumBytes; file.size() bytes are then what a reader reads of it.
    /// Anything else gives false with the reason in *errorMessage when given,
    /// as readBoundedFile() does: a pipe is opened without waiting for a writer.
    static bool openBoundedFile(QFile &file, const QString &path, qint64 maximumBytes,
                                QIODevice::OpenMode mode = QIODevice::ReadOnly, QString *errorMessage = nullptr);

    // Zip archives

    /// One step of a long operation begins: label names the kind of item,
    /// index is zero-based and below total.
    using ProgressReport = std::function<void(const QString &label, int index, int total)>;

    /// Packs folder's files into the archive outFile is bound to, as entries
    /// named prefix + the path relative to folder; links, hidden and system
    /// entries and empty folders are left out. progress (may be empty) hears
    /// of each top-level file, or with root of each page file ("Page").
    /// Stops at the first failure with a warning, leaving the archive as it is.
    static bool compressDirInZip(const QString &folder, const QString &prefix, QuaZipFile *outFile,
                                 bool root, const ProgressReport &progress);
    /// Who unpacks an archive: an import words its failures as imports do.
    enum class ExpansionUse { Expand, Import };
    /// Why the archive whose entries are unpacked in folder is refused, or ""
    /// to take it.
    using TreeCheck = std::function<QString(const QString &folder)>;
    /// Unpacks the archive at zipFile's path into targetFolder (created when
    /// missing), replacing files of the same name. An archive from elsewhere
    /// may be crafted: one with an entry that is a link, could land outside the
    /// target, has a name too long for the file system or the name of an
    /// earlier entry, or whose content would pass 100 times its own size or the
    /// free space, is refused whole before anything is written. Entries are
    /// unpacked in a private folder beside the target, refused when check
    /// (when given) gives a reason, and moved in once all are written, so on
    /// any failure the target's content stays as it was. False with a warning
    /// that starts with "Import failed." for an import, else "ZIP expand failed.".
    static bool expandZipToDir(const QFile &zipFile, const QString &targetFolder,
                               ExpansionUse use = ExpansionUse::Expand, const TreeCheck &check = {});
    /// Whether path is a regular file that opens and starts with "pk", ignoring case.
    static bool isZipArchive(const QString &path);

    // MIME types

    /// The MIME type of the name's extension, or "" when it is not known. A URL
    /// text works too, only the text after the last dot counts.
    static QString mimeTypeFromFileName(const QString &name);
    /// The usual extension (without dot) for mimeType, or "".
    static QString fileExtensionFromMimeType(const QString &mimeType);
    /// The kind of content of mimeType; the comparison is case-sensitive.
    static VqMimeKind mimeTypeKind(const QString &mimeType);
    /// mimeTypeKind() of the type the URL's text maps to.
    static VqMimeKind mimeTypeKindOfUrl(const QUrl &url);

private:
    static QStringList s_deleteAtExitDirs;  // in order of creation, never cleared
    static QStringList s_createdTempDirs;   // folders createTempDir() made that cleanupTempDirs() has not deleted
};
