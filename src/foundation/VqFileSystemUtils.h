#pragma once
#include "foundation/VqMimeKind.h"

#include <QFileInfo>
#include <QObject>
#include <QStringList>

class QFile;
class QUrl;
class QuaZipFile;
class VqProcessingProgressListener;

/// File and folder operations shared by the whole program: temporary folders,
/// folder trees, single files, file-name helpers, zip archives and MIME types.
///
/// Paths use "/" separators. No operation throws; failures give false, an
/// empty text or an empty list. Recursive operations never follow symbolic
/// links. Everything is static; the class is never instantiated in normal use.
class VqFileSystemUtils final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFileSystemUtils)
public:
    VqFileSystemUtils();
    ~VqFileSystemUtils() override;

    // Temporary folders

    /// The local path of a "file:///" URL text; any other text is returned
    /// unchanged (a "file://" text with only two slashes included).
    static QString removeFileScheme(const QString &path);
    /// Temporary location + "/" + application name.
    static QString defaultTempDirPath();
    /// Creates a new private folder (mode 0700, never an existing one) named
    /// nameTemplate + "-" + a random part in the temporary location and returns
    /// its path; "" with a warning when it cannot be created. With deleteAtExit
    /// the folder is removed by deleteSessionTempDirs().
    static QString createTempDir(const QString &nameTemplate, bool deleteAtExit);
    /// Deletes the folders directly in the temporary location whose names start
    /// with prefix (case-sensitive), but only those that createTempDir() made in
    /// this process; other users' and other runs' folders are left alone.
    static void cleanupTempDirs(const QString &prefix);
    /// Deletes every folder created with deleteAtExit, logging a warning before
    /// each. Called once, by the application object's destructor.
    static void deleteSessionTempDirs();

    // Folder trees

    /// Files and folders of folder, without links and hidden entries, sorted by
    /// name with folders first.
    static QFileInfoList directoryEntries(const QString &folder);
    /// Absolute paths of folder's entries (hidden ones excluded), sorted by
    /// name. Without recursion sub-folders are listed next to files; with it
    /// their files take their place. Links are listed but never entered.
    /// "", "." and ".." give an empty list.
    static QStringList allFiles(const QString &folder, bool recursive);
    /// Deletes folder and everything in it, hidden and system entries included.
    /// A link is removed itself, its target untouched (folder itself too, when
    /// it is a link). Stops at the first file that cannot be removed. False for
    /// "", "." and "..", a missing folder, or a folder left non-empty.
    static bool deleteDir(const QString &folder);
    /// Copies source's tree into destination (created with missing parents),
    /// hidden entries included, system entries and links skipped (links with a
    /// warning). Existing files are replaced only with overwrite; without it they
    /// are kept and count as copied. Stops at the first failure, leaving what was
    /// copied. False for a source of "", "." or "..".
    static bool copyDir(const QString &source, const QString &destination, bool overwrite);
    /// Moves source's tree into destination, then deletes source. When a file
    /// of source already exists in destination, nothing is copied or deleted and
    /// the result is false with a warning, so no content is ever lost. After a
    /// failed copy the source is kept and the copied part stays in destination.
    static bool moveDir(const QString &source, const QString &destination);
    /// Copies one file. A missing source gives false. An existing destination
    /// file is kept (true, nothing copied) unless overwrite is set. A missing
    /// destination has its "\\" turned into "/" and its folder created first.
    static bool copyFile(const QString &source, const QString &destination, bool overwrite);
    /// copyDir() for a folder, copyFile() for anything else.
    static bool copy(const QString &source, const QString &destination, bool overwrite);
    /// Makes the file writable by its owner, then removes it. A link is removed
    /// itself, leaving its target's permissions alone.
    static bool deleteFile(const QString &path);

    // File names

    /// name without "/", ":", "?", "*", "\\", "<", ">" and "|".
    static QString sanitizeFileName(const QString &name);
    /// format with its lowest place marker replaced by n, zero-padded to at
    /// least three digits: ("/page%1.svg", 7) gives "/page007.svg".
    static QString formatThreeDigits(const QString &format, int n);
    /// Absolute folder of path + "/" + its name without the last suffix +
    /// ".thumbnail.png".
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
    /// The first folder + "/" + name that exists, or "".
    static QString firstExistingFile(const QString &folder, const QStringList &names);
    /// path itself when free, else folder/baseName + separator + n + "." +
    /// suffix with the lowest free n (giving up at n = 10000). baseName ends at
    /// the first dot, suffix starts after the last one.
    static QString nextAvailableFileName(const QString &path, const QString &separator);
    /// The whole file as UTF-8 text, or "" when it cannot be opened.
    static QString readTextFile(const QString &path);

    // Zip archives

    /// Packs folder's files (hidden and system entries and links skipped, links
    /// with a warning) into the archive that outFile is bound to, as entries named
    /// prefix + the path relative to folder; empty folders give no entry. With
    /// root, listener (may be null, not owned) hears ("Page", index, count) before
    /// each top-level SVG file, counted among those; without root, (folder name,
    /// index, count) before each top-level file, counted among all entries.
    /// Stops at the first failure with a warning; the archive is left as is.
    static bool compressDirInZip(const QString &folder, const QString &prefix, QuaZipFile *outFile,
                                 bool root, VqProcessingProgressListener *listener);
    /// Unpacks the archive at zipFile's path into targetFolder (created when
    /// missing). The whole archive is refused, with nothing written into the
    /// target, when an entry is a link or its name is absolute, has a drive
    /// letter, a ".." component or a "\\", or leads outside the target, and when
    /// the content would pass 100 times the archive's size or the free space.
    /// A later failure leaves the files already written. False with a warning.
    static bool expandZipToDir(const QFile &zipFile, const QString &targetFolder);
    /// Whether path is a file that opens and starts with "pk", ignoring case.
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
