/*
 * Handles folders, file names, size-limited reads, zip archives and MIME types. To unpack an
 * archive, expandZipToDir() has refusalOfArchive() check the entries first, then expandIntoPlace()
 * writes them to a private folder and placeTree() renames them into the target, keeping a record
 * from which a failure is undone. The helpers on that path return the cause of a failure as text,
 * with an empty text for success, and expandZipToDir() logs it. Symbolic links met inside a tree
 * are not followed when it is listed, copied, packed or deleted. The temporary folders made here
 * are remembered in two static lists, which the cleanup functions work from.
 */
#include "foundation/VqFileSystemUtils.h"

#include "foundation/VqLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

// Folders that deleteSessionTempDirs() deletes. cleanupTempDirs() does not take paths out of this
// list, so a folder named here may already be gone.
QStringList VqFileSystemUtils::s_deleteAtExitDirs;
// Folders this process created. cleanupTempDirs() deletes nothing else, so a folder of another
// process with the same prefix stays.
QStringList VqFileSystemUtils::s_createdTempDirs;

namespace {

// Unpacked content beyond this many times the archive's size is taken for a zip bomb.
constexpr quint64 MaxExpansionRatio = 100;
// Unpacking holds one chunk of this size in memory at a time, however large the entry is.
constexpr qint64 CopyChunkBytes = 64 * 1024;
// Linux's PATH_MAX and NAME_MAX: a longer entry name could never be written.
constexpr int MaxEntryNameBytes = 4096;
constexpr int MaxNameComponentBytes = 255;
// How much of a refused long name a warning shows.
constexpr int ShownNameChars = 40;

// QDir takes an empty path for the current folder, so without this test deleteDir("") would empty
// the working folder.
bool isDotPath(const QString &path)
{
    return path.isEmpty() || path == QLatin1String(".") || path == QLatin1String("..");
}

QString tempLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

void warnLinkSkipped(const QString &path)
{
    qCWarning(lcFoundation).noquote() << "Skipping symbolic link" << path;
}

// The stored file (device and inode) a name of several leads to; none for a
// file of one name, which no other name of a copied tree can share.
std::optional<std::pair<dev_t, ino_t>> sharedStoredFile(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_nlink < 2)
        return std::nullopt;
    // An inode number is unique only within its device, so both are needed to identify a file.
    return std::make_pair(status.st_dev, status.st_ino);
}

bool isInside(const QString &path, const QString &root)
{
    // The slash keeps "/a/bc" from counting as inside "/a/b".
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The first file of source's tree that a copy into destination would find there already.
QString firstExistingCopyTarget(const QString &source, const QString &destination)
{
    // Uses the same filters as copyTree(); an entry seen by only one of the two would make the
    // check miss a clash or report one that cannot happen.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        // copyTree() skips links as well, so a link cannot clash.
        if (entry.isSymLink())
            continue;
        // A folder that exists on both sides is no clash, because the copy merges it; only the
        // files within are compared.
        if (entry.isDir()) {
            const QString existing = firstExistingCopyTarget(entry.absoluteFilePath(), target);
            if (!existing.isEmpty())
                return existing;
        } else if (QFileInfo::exists(target)) {
            return target;
        }
    }
    return {};
}

// Packing

bool packFile(const QFileInfo &entry, const QString &prefix, QuaZipFile *outFile)
{
    const QString path = entry.absoluteFilePath();
    QFile inFile(path);
    if (!inFile.open(QIODevice::ReadOnly)) {
        qCWarning(lcFoundation).noquote() << "Compression of file" << path
                                          << "failed. Cause: inFile.open():" << inFile.errorString();
        return false;
    }
    qCDebug(lcFoundation).noquote() << "will open" << prefix << entry.fileName() << path;

    // The entry's name is relative to the archive's root, while path supplies the file's
    // modification time.
    const QuaZipNewInfo info(prefix + entry.fileName(), path);
    // The entry gets no password and is not raw, so QuaZip compresses the data and computes the
    // checksum itself. The negative window size asks zlib for a bare deflate stream without its
    // own header, which is the form zip entries hold.
    if (!outFile->open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION, false,
                       -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY)) {
        qCWarning(lcFoundation).noquote() << "Compression of file" << path
                                          << "failed. Cause: outFile.open():" << outFile->getZipError();
        return false;
    }
    // The whole file is read into memory at once. The outcome of the write is taken from
    // getZipError() below.
    outFile->write(inFile.readAll());
    if (outFile->getZipError() != UNZ_OK) {
        qCWarning(lcFoundation).noquote() << "Compression of file" << path
                                          << "failed. Cause: outFile.write():" << outFile->getZipError();
        outFile->close();
        return false;
    }
    // Closing finishes the compressed stream and the entry, so it can fail even after a good write
    // and has its own check.
    outFile->close();
    if (outFile->getZipError() != UNZ_OK) {
        qCWarning(lcFoundation).noquote() << "Compression of file" << path
                                          << "failed. Cause: outFile.close():" << outFile->getZipError();
        return false;
    }
    return true;
}

// Unpacking

// What failed, as the warnings of the use name it.
const char *expansionFailure(VqFileSystemUtils::ExpansionUse use)
{
    return use == VqFileSystemUtils::ExpansionUse::Import ? "Import failed." : "ZIP expand failed.";
}

void warnExpandFailed(VqFileSystemUtils::ExpansionUse use, const QString &cause)
{
    qCWarning(lcFoundation).noquote() << expansionFailure(use) << "Cause:" << cause;
}

// Whether writing at path stays under root even through links already in the target folder.
bool resolvesInside(const QString &path, const QString &root)
{
    // The destination usually does not exist yet, and canonicalFilePath() is empty for a missing
    // path, so the nearest present ancestor is resolved instead. A dangling link counts as present
    // but resolves to an empty path, which is not inside root, so an entry leading through it is
    // refused.
    const QString present = VqFileSystemUtils::nearestPresentPath(path);
    return !present.isEmpty() && isInside(QFileInfo(present).canonicalFilePath(), root);
}

// Why name is too long to unpack, or "". Only its start is quoted, as it may be huge.
QString refusalOfNameLength(const QString &name)
{
    // Inserted by the last arg() call below, so a "%1" within the entry's name is not taken for a
    // placeholder.
    const QString start = name.left(ShownNameChars);
    // Limits are compared in UTF-8 bytes, not characters: a component of 200 letters "ä" has 400
    // bytes and is over the limit of 255.
    if (name.toUtf8().size() > MaxEntryNameBytes)
        return QStringLiteral("entry name longer than %1 bytes: %2...").arg(MaxEntryNameBytes).arg(start);
    const QList<QStringView> components = QStringView(name).split(u'/');
    const bool overlong = std::any_of(components.cbegin(), components.cend(), [](QStringView component) {
        return component.toUtf8().size() > MaxNameComponentBytes;
    });
    if (overlong)
        return QStringLiteral("entry name with a component longer than %1 bytes: %2...")
            .arg(MaxNameComponentBytes)
            .arg(start);
    return {};
}

bool isSafeEntry(const QuaZipFileInfo64 &info, const QString &root)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    const QString &name = info.name;
    // Splitting at "/" compares whole components, so "a/../b" is refused but "a..b" is not.
    // Backslashes and drive letters are refused since other systems read them as path syntax.
    if (info.isSymbolicLink() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(driveLetter) || name.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return false;
    // Cleaning drops "." components and doubled slashes. An entry named "." cleans to root itself,
    // which does not start with root plus a slash and is therefore refused.
    const QString destination = QDir::cleanPath(root + QLatin1Char('/') + name);
    return destination.startsWith(root + QLatin1Char('/')) && resolvesInside(destination, root);
}

// Checks every entry before anything is written; returns why the archive is refused, or "".
// Since no entry may yield more than its declared size, the declared total bounds what is written.
QString refusalOfArchive(QuaZip &zip, const QString &root, qint64 archiveBytes)
{
    // An archive of 1,000 bytes may declare up to 100,000 bytes of content. A negative size counts
    // as 0, as it would become huge when made unsigned.
    const quint64 maxTotal = MaxExpansionRatio * quint64(qMax<qint64>(archiveBytes, 0));
    quint64 total = 0;
    QSet<QString> names;
    // goToNextFile() is false both at the end of the list and on an error; the check of
    // getZipError() after the loop tells them apart.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return QStringLiteral("getCurrentFileInfo(): %1").arg(zip.getZipError());
        const QString lengthRefusal = refusalOfNameLength(info.name);
        if (!lengthRefusal.isEmpty())
            return lengthRefusal;
        if (!isSafeEntry(info, root))
            return QStringLiteral("unsafe entry name %1").arg(info.name);
        // A later entry of the same name would silently replace the earlier one.
        const QString name = QDir::cleanPath(info.name);
        // Names are compared in cleaned form, so "a//b" and "a/b" are duplicates, and so are the
        // folder entry "a/" and a file "a".
        if (names.contains(name))
            return QStringLiteral("duplicate entry name %1").arg(info.name);
        names.insert(name);
        // total never exceeds maxTotal, so the subtraction cannot wrap, whereas total plus a huge
        // declared size could. With maxTotal 1,000 and total 700, an entry of 300 bytes passes and
        // one of 301 is refused.
        if (info.uncompressedSize > maxTotal - total)
            return QStringLiteral("content larger than %1 times the archive").arg(MaxExpansionRatio);
        total += info.uncompressedSize;
    }
    if (zip.getZipError() != UNZ_OK)
        return QStringLiteral("goToNextFile(): %1").arg(zip.getZipError());
    const QStorageInfo volume(root);
    // Compared once the total is complete. A volume that Qt cannot query does not count against
    // the archive.
    if (volume.isValid() && total > quint64(qMax<qint64>(volume.bytesAvailable(), 0)))
        return QStringLiteral("not enough free space in %1").arg(root);
    return {};
}

bool makeFolder(const QString &path, QString *cause)
{
    // mkpath() also succeeds when the folder is there already, so repeated calls for the same
    // folder are fine.
    if (QDir().mkpath(path))
        return true;
    *cause = QStringLiteral("cannot create folder %1").arg(path);
    return false;
}

// Why an entry failed when its file took not all of its bytes (a full disk, say).
const QString unableToWriteFile = QStringLiteral("Unable to write file");

// Copies the open entry to destination; returns why it failed, or "".
QString writeEntry(QuaZipFile &entry, const QuaZipFileInfo64 &info, const QString &destination)
{
    QString cause;
    // An archive need not hold entries for its folders, or may list them after their files, so
    // each file makes its own parent folder.
    if (!makeFolder(QFileInfo(destination).absolutePath(), &cause))
        return cause;
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("out.open(): %1").arg(out.errorString());
    quint64 written = 0;
    while (true) {
        // An empty chunk means the end or a read error; expandCurrentEntry() finds out which after
        // this returns.
        const QByteArray chunk = entry.read(CopyChunkBytes);
        if (chunk.isEmpty())
            break;
        // Counted before the chunk is written, so the chunk that passes the declared size never
        // reaches the file.
        written += quint64(chunk.size());
        // The archive-wide limits were checked on the declared sizes, so they hold only while this does.
        if (written > info.uncompressedSize)
            return QStringLiteral("entry %1 larger than its declared size").arg(info.name);
        if (out.write(chunk) != chunk.size())
            return unableToWriteFile;
    }
    // Closing writes what the file still buffers.
    out.close();
    if (out.error() != QFileDevice::NoError)
        return unableToWriteFile;
    return {};
}

// Unpacks the current entry of zip under root; returns why it failed, or "".
QString expandCurrentEntry(QuaZip &zip, const QString &root)
{
    // Works on whichever entry zip's cursor stands at; expandEntries() moves the cursor.
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return QStringLiteral("getCurrentFileInfo(): %1").arg(zip.getZipError());
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return QStringLiteral("file.open(): %1").arg(zip.getZipError());
    // Not getActualFileName(): it cuts names at 256 bytes.
    const QString &name = info.name;
    const QString destination = QDir::cleanPath(root + QLatin1Char('/') + name);
    QString cause;
    // Archives from other tools hold folder entries; they only name a folder to create.
    if (name.endsWith(QLatin1Char('/')))
        makeFolder(destination, &cause);
    else
        cause = writeEntry(entry, info, destination);
    if (!cause.isEmpty())
        return cause;
    // Catches a read error, which writeEntry() sees only as an empty chunk and so takes for the
    // end.
    if (entry.getZipError() != UNZ_OK)
        return QString::number(zip.getZipError());
    // Reading stopped without an error but before the entry's end, so the file written would be
    // cut short.
    if (!entry.atEnd())
        return QStringLiteral("read all but not EOF");
    entry.close();
    // The zip library compares the checksum of fully read data when the entry is closed, so
    // damaged content can show here for the first time.
    if (entry.getZipError() != UNZ_OK)
        return QStringLiteral("file.close(): %1").arg(entry.getZipError());
    return {};
}

// Unpacks every entry of zip under root, then closes zip; returns why it failed, or "".
QString expandEntries(QuaZip &zip, const QString &root)
{
    // refusalOfArchive() has moved the cursor through the whole list, so the walk starts again
    // from the first entry.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString cause = expandCurrentEntry(zip, root);
        if (!cause.isEmpty())
            return cause;
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        return QStringLiteral("zip.close(): %1").arg(zip.getZipError());
    return {};
}

// Placing unpacked entries

struct Rename
{
    // Describes a rename already carried out; undoing it moves to back to from.
    QString from;
    QString to;
};

bool renameRecorded(const QString &from, const QString &to, QList<Rename> *done)
{
    // Only a rename that succeeded is recorded, so undoRenames() does not try to move back
    // something that never moved.
    if (!QDir().rename(from, to))
        return false;
    done->append({from, to});
    return true;
}

void undoRenames(const QList<Rename> &done)
{
    // Runs backwards because a later rename may occupy the place of an earlier one. Replacing file
    // a records "a to backup", then "staged to a"; the new a must leave before the backup can
    // return.
    for (auto it = done.crbegin(); it != done.crend(); ++it) {
        // A failed step is logged and the rest still run, to restore as much as possible.
        if (!QDir().rename(it->to, it->from))
            qCWarning(lcFoundation).noquote() << "Cannot move" << it->to << "back to" << it->from;
    }
}

// Moves the unpacked file or new folder entry to destination. What is there already goes to backups,
// where a later failure finds it again; a file and a folder never replace each other.
QString placeEntry(const QFileInfo &entry, const QFileInfo &destination, const QString &backups,
                   QList<Rename> *done)
{
    const QString destinationPath = destination.absoluteFilePath();
    // exists() follows a link and is false for a dangling one, which still occupies the name, so
    // links are tested separately.
    const bool occupied = destination.exists() || destination.isSymLink();
    // placeTree() merges when both sides are folders, so a folder found here always meets a file.
    // isDir() follows links, which means a link to a folder is not replaced either.
    if (occupied && destination.isDir())
        return QStringLiteral("cannot replace folder %1 with a file").arg(destinationPath);
    if (occupied && entry.isDir())
        return QStringLiteral("cannot replace file %1 with a folder").arg(destinationPath);
    // The number of renames done so far serves as the backup's name. Every backup raises that
    // number, so "x/a" and "y/a" cannot collide: with two files to replace, the backups are 0 and
    // 2, as record 1 is the first file's move into place.
    const QString backup = backups + QLatin1Char('/') + QString::number(done->size());
    if (occupied && !renameRecorded(destinationPath, backup, done))
        return QStringLiteral("cannot move %1 aside").arg(destinationPath);
    // A folder that the target lacks moves with all its content in this one rename.
    if (!renameRecorded(entry.absoluteFilePath(), destinationPath, done))
        return QStringLiteral("cannot move %1 into place").arg(destinationPath);
    return {};
}

// Moves the tree in staged into target, merging folders both hold; every rename lands in done.
QString placeTree(const QString &staged, const QString &target, const QString &backups, QList<Rename> *done)
{
    // Hidden and system entries are included, as anything not listed here would be lost with the
    // private folder.
    const QFileInfoList entries =
        QDir(staged).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QFileInfo destination(target + QLatin1Char('/') + entry.fileName());
        // Only a folder present on both sides is entered. What the target's folder holds beyond
        // the staged entries stays untouched.
        const QString cause = entry.isDir() && destination.isDir()
                                  ? placeTree(entry.absoluteFilePath(), destination.absoluteFilePath(), backups, done)
                                  : placeEntry(entry, destination, backups, done);
        // Stops at the first failure; done then holds exactly the renames the caller has to undo.
        if (!cause.isEmpty())
            return cause;
    }
    return {};
}

// Unpacks into a private folder beside root and moves the entries into root only once every one
// is written and check took them, so a failure leaves root as it was; the private folder goes in
// any case.
QString expandIntoPlace(QuaZip &zip, const QString &root, const VqFileSystemUtils::TreeCheck &check)
{
    // Placed beside root rather than in the system's temporary folder, so the entries can normally
    // be moved by a plain rename within one file system. The parent folder of root must therefore
    // be writable.
    QTemporaryDir privateFolder(QFileInfo(root).absolutePath() + QLatin1String("/.unpacking-XXXXXX"));
    if (!privateFolder.isValid())
        return QStringLiteral("cannot create a folder beside %1: %2").arg(root, privateFolder.errorString());
    // Entries and backups get separate folders, so no entry name can clash with a backup's number.
    const QString staged = privateFolder.filePath(QStringLiteral("entries"));
    const QString backups = privateFolder.filePath(QStringLiteral("replaced"));
    QString cause;
    if (!makeFolder(staged, &cause) || !makeFolder(backups, &cause))
        return cause;
    cause = expandEntries(zip, staged);
    // The caller's check sees the complete unpacked tree while root is still unchanged; any text
    // it returns refuses the archive.
    if (cause.isEmpty() && check)
        cause = check(staged);
    if (!cause.isEmpty())
        return cause;
    QList<Rename> done;
    cause = placeTree(staged, root, backups, &done);
    // Must happen before this function returns, because the destructor of privateFolder deletes
    // the backups. After a success that same deletion disposes of the replaced files.
    if (!cause.isEmpty())
        undoRenames(done);
    return cause;
}

// MIME tables

struct MimeRow
{
    QStringList extensions;  // tested in this order
    QString mimeType;
};

const QList<MimeRow> &mimeRows()
{
    // The first extension of a row is the one fileExtensionFromMimeType() returns, so the order
    // within a row matters: "image/jpeg" gives "jpeg", not "jpg".
    static const QList<MimeRow> rows = {
        {{"xls", "xlsx"}, "application/msexcel"},
        {{"ppt", "pptx"}, "application/mspowerpoint"},
        {{"ief"}, "image/ief"},
        {{"m3u"}, "audio/x-mpegurl"},
        {{"key"}, "application/x-iwork-keynote-sffkeynote"},
        {{"odf"}, "application/vnd.oasis.opendocument.formula"},
        {{"aif", "aiff", "aifc"}, "audio/x-aiff"},
        {{"odp"}, "application/vnd.oasis.opendocument.presentation"},
        {{"xml"}, "application/xml"},
        {{"rgb"}, "image/x-rgb"},
        {{"ods"}, "application/vnd.oasis.opendocument.spreadsheet"},
        {{"rtf"}, "text/rtf"},
        {{"odt"}, "application/vnd.oasis.opendocument.text"},
        {{"xbm"}, "image/x-xbitmap"},
        {{"lsx", "lsf"}, "video/x-la-asf"},
        {{"jfif"}, "image/pipeg"},
        {{"ppm"}, "image/x-portable-pixmap"},
        {{"csv"}, "text/csv"},
        {{"pgm"}, "image/x-portable-graymap"},
        {{"odc"}, "application/vnd.oasis.opendocument.chart"},
        {{"odb"}, "application/vnd.oasis.opendocument.database"},
        {{"cmx"}, "image/x-cmx"},
        {{"ico"}, "image/x-icon"},
        {{"mp3"}, "audio/mpeg"},
        {{"wav"}, "audio/x-wav"},
        {{"pbm"}, "image/x-portable-bitmap"},
        {{"ras"}, "image/x-cmu-raster"},
        {{"txt"}, "text/plain"},
        {{"xpm"}, "image/x-xpixmap"},
        {{"ra", "ram"}, "audio/x-pn-realaudio"},
        {{"numbers"}, "application/x-iwork-numbers-sffnumbers"},
        {{"snd", "au"}, "audio/basic"},
        {{"zip"}, "application/zip"},
        {{"pages"}, "application/x-iwork-pages-sffpages"},
        {{"movie"}, "video/x-sgi-movie"},
        {{"xwd"}, "image/x-xwindowdump"},
        {{"pnm"}, "image/x-portable-anymap"},
        {{"cod"}, "image/cis-cod"},
        {{"doc", "docx"}, "application/msword"},
        {{"html"}, "text/html"},
        {{"mid", "rmi"}, "audio/mid"},
        {{"jpeg", "jpg", "jpe"}, "image/jpeg"},
        {{"png"}, "image/png"},
        {{"bmp"}, "image/bmp"},
        {{"tiff", "tif"}, "image/tiff"},
        {{"gif"}, "image/gif"},
        {{"webp"}, "image/webp"},
        {{"svg", "svgz"}, "image/svg+xml"},
        {{"pdf"}, "application/pdf"},
        {{"mov", "qt"}, "video/quicktime"},
        {{"mpg", "mpeg", "mp2", "mpe", "mpa", "mpv2"}, "video/mpeg"},
        {{"mp4"}, "video/mp4"},
        {{"asf", "asx", "asr"}, "video/x-ms-asf"},
        {{"wmv"}, "video/x-ms-wmv"},
        {{"wvx"}, "video/x-ms-wvx"},
        {{"wm"}, "video/x-ms-wm"},
        {{"wmx"}, "video/x-ms-wmx"},
        {{"avi"}, "video/x-msvideo"},
        {{"ogv"}, "video/ogg"},
        {{"flv"}, "video/x-flv"},
        {{"m4v"}, "video/x-m4v"},
        {{"wgt"}, "application/widget"},
        {{"wgs"}, "application/search"},
        {{"wdgt"}, "application/vnd.apple-widget"},
        {{"swf"}, "application/x-shockwave-flash"},
        {{"rdf"}, "application/Veltro-document"},
    };
    return rows;
}

} // namespace

VqFileSystemUtils::VqFileSystemUtils() = default;
VqFileSystemUtils::~VqFileSystemUtils() = default;

// Temporary folders

QString VqFileSystemUtils::removeFileScheme(const QString &path)
{
    if (path.startsWith(QLatin1String("file:///")))
        return QUrl(path).toLocalFile();
    return path;
}

QString VqFileSystemUtils::defaultTempDirName()
{
    return QCoreApplication::applicationName();
}

QString VqFileSystemUtils::defaultTempDirPath()
{
    return tempLocation() + QLatin1Char('/') + defaultTempDirName();
}

QString VqFileSystemUtils::createTempDir(const QString &nameTemplate, bool deleteAtExit)
{
    // mkdtemp: a fresh 0700 folder, so nobody else's folder or link in the shared location is ever used.
    QTemporaryDir dir(tempLocation() + QLatin1Char('/') + nameTemplate + QLatin1String("-XXXXXX"));
    // The empty path returned on failure is the caller's only sign of it, apart from the log.
    if (!dir.isValid()) {
        qCWarning(lcFoundation).noquote() << "Cannot create a temporary folder:" << dir.errorString();
        return {};
    }
    // QTemporaryDir would delete the folder when dir goes out of scope. From here on its removal
    // depends on the two lists below.
    dir.setAutoRemove(false);
    s_createdTempDirs.append(dir.path());
    if (deleteAtExit)
        s_deleteAtExitDirs.append(dir.path());
    return dir.path();
}

void VqFileSystemUtils::cleanupTempDirs(const QString &prefix)
{
    const QFileInfoList folders = QDir(tempLocation()).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &folder : folders) {
        const QString path = folder.absoluteFilePath();
        // The tests run before deleteDir(), so a folder that fails one is left alone. A path is
        // forgotten only once its folder is gone, so a failed deletion can be tried again.
        if (folder.fileName().startsWith(prefix) && s_createdTempDirs.contains(path) && deleteDir(path))
            s_createdTempDirs.removeAll(path);
    }
}

void VqFileSystemUtils::deleteSessionTempDirs()
{
    // Results are ignored: one folder that cannot be deleted, or is gone already, must not keep
    // the others from being deleted.
    for (const QString &path : std::as_const(s_deleteAtExitDirs)) {
        qCWarning(lcFoundation).noquote() << "will delete" << path;
        deleteDir(path);
    }
}

// Folder trees

QFileInfoList VqFileSystemUtils::directoryEntries(const QString &folder)
{
    // Without QDir::Hidden in the filter, hidden entries are left out as well.
    return QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                      QDir::Name | QDir::DirsFirst);
}

QStringList VqFileSystemUtils::allFiles(const QString &folder, bool recursive)
{
    if (isDotPath(folder))
        return {};
    QStringList paths;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is listed as a path but not entered, so a link back to a parent
        // cannot cause endless recursion. Without recursive, folders appear in the result as paths
        // of their own.
        if (recursive && entry.isDir() && !entry.isSymLink())
            paths += allFiles(entry.absoluteFilePath(), true);
        else
            paths.append(entry.absoluteFilePath());
    }
    return paths;
}

bool VqFileSystemUtils::deleteDir(const QString &folder)
{
    if (isDotPath(folder))
        return false;
    // Cleaning removes a trailing slash, with which the system would look through a link at its
    // target instead of at the link itself.
    const QFileInfo folderInfo(QDir::cleanPath(folder));
    if (folderInfo.isSymLink())
        return QFile::remove(folderInfo.filePath());

    QDir dir(folder);
    // A missing folder skips the loop and lets the final rmdir() fail, so the result is false.
    if (dir.exists()) {
        const QFileInfoList entries = dir.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            // The result of the inner call is not tested here, since a subfolder that could not be
            // deleted makes the rmdir() below fail.
            if (entry.isDir() && !entry.isSymLink())
                deleteDir(entry.absoluteFilePath());
            else if (!dir.remove(entry.fileName()))  // unlinks a link, never its target
                return false;
        }
    }
    return dir.rmdir(dir.absolutePath());
}

namespace {
// The copy made of each stored file that several names of the source tree share, by that file.
using StoredFileCopies = std::map<std::pair<dev_t, ino_t>, QString>;

// Names that share one stored file in source share one in the copy too: a
// picture used under many names is copied once.
bool copyTree(const QString &source, const QString &destination, bool overwrite, StoredFileCopies &copies)
{
    // The destination is made before the entries are read, so empty folders are copied too.
    if (isDotPath(source) || !QDir().mkpath(destination))
        return false;
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString from = source + QLatin1Char('/') + entry.fileName();
        const QString to = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            warnLinkSkipped(from);
            continue;
        }
        if (entry.isDir()) {
            // Passes the same map down, so names sharing a file are recognised across subfolders.
            if (!copyTree(from, to, overwrite, copies))
                return false;
            continue;
        }
        const std::optional<std::pair<dev_t, ino_t>> stored = sharedStoredFile(from);
        const auto copy = stored ? copies.find(*stored) : copies.end();
        // If a.png and b.png share one stored file, a.png is copied and recorded, and b.png then
        // becomes another name of that copy. An existing target is left to copyFile(), which
        // applies the overwrite rule, and so is a failed share.
        if (copy != copies.end() && !QFileInfo::exists(to) && VqFileSystemUtils::shareFile(copy->second, to))
            continue;
        // Must be read before copyFile(), after which the target exists in either case.
        const bool existed = QFileInfo::exists(to);
        if (!VqFileSystemUtils::copyFile(from, to, overwrite))
            return false;
        // A file kept in place holds other bytes maybe: nothing may share it.
        if (stored && (overwrite || !existed))
            copies.emplace(*stored, to);
    }
    return true;
}
} // namespace

bool VqFileSystemUtils::copyDir(const QString &source, const QString &destination, bool overwrite)
{
    // The map lasts for one call, so files are shared only among the copies made by it.
    StoredFileCopies copies;
    return copyTree(source, destination, overwrite, copies);
}

bool VqFileSystemUtils::moveDir(const QString &source, const QString &destination)
{
    // A copy without overwrite keeps a clashing destination file and reports success; deleting the
    // source afterwards would lose that file's content, so a clash stops the move before it starts.
    const QString existing = firstExistingCopyTarget(source, destination);
    if (!existing.isEmpty()) {
        qCWarning(lcFoundation).noquote() << "Move of folder" << source << "failed. Cause:" << existing
                                          << "already exists";
        return false;
    }
    // The source is deleted only after a complete copy. A copy that fails midway leaves the source
    // whole and the part already copied in the destination.
    return copyDir(source, destination, false) && deleteDir(source);
}

bool VqFileSystemUtils::copyFile(const QString &source, const QString &destination, bool overwrite)
{
    if (!QFile::exists(source)) {
        qCDebug(lcFoundation).noquote() << "file" << source << "does not present in fs";
        return false;
    }
    QString target = destination;
    const QFileInfo targetInfo(target);
    if (targetInfo.exists()) {
        // Keeping an existing target counts as success, so a copy without overwrite can be run
        // again over a partly filled folder.
        if (!overwrite)
            return true;
        // QFile::copy() does not replace an existing file, so the old one goes first. A folder of
        // that name is not removed, and the copy then fails.
        if (targetInfo.isFile())
            QFile::remove(target);
    } else {
        // Backslashes become slashes before the folder is split off, so "out\a.txt" creates the
        // folder "out" and the file "a.txt" in it.
        target = normalizeFilePath(target);
        const int lastSlash = target.lastIndexOf(QLatin1Char('/'));
        if (lastSlash >= 0) {
            const QString folder = target.left(lastSlash);
            // A failure is only logged here, as the copy below then fails and reports it.
            if (!QDir().mkpath(folder))
                qCDebug(lcFoundation).noquote() << "can't create a new path at " << folder;
        }
    }
    return QFile::copy(source, target);
}

bool VqFileSystemUtils::shareFile(const QString &source, const QString &destination)
{
    // A hard link gives the same stored file a second name, so bytes written in place through one
    // name show under both. Linking is impossible across file systems, where a real copy takes
    // over; neither way replaces an existing destination.
    return ::link(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0
        || QFile::copy(source, destination);
}

bool VqFileSystemUtils::copy(const QString &source, const QString &destination, bool overwrite)
{
    // isDir() follows links, so a source that is itself a link to a folder is copied as a folder.
    return QFileInfo(source).isDir() ? copyDir(source, destination, overwrite)
                                     : copyFile(source, destination, overwrite);
}

bool VqFileSystemUtils::deleteFile(const QString &path)
{
    // Changing a link's permissions would change its target's.
    if (!QFileInfo(path).isSymLink())
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QFile::remove(path);
}

// File names

QString VqFileSystemUtils::sanitizeFileName(const QString &name)
{
    QString result = name;
    // The characters are removed without a substitute: "a/b?.svg" becomes "ab.svg". Different
    // names can thus become equal, and a name made only of these characters becomes empty.
    for (const QChar forbidden : QStringLiteral("/:?*\\<>|"))
        result.remove(forbidden);
    return result;
}

QString VqFileSystemUtils::formatThreeDigits(const QString &format, int n)
{
    // Pads to at least three digits without cutting: 7 gives "007", 1234 stays "1234". The format
    // must contain a placeholder such as %1.
    return format.arg(n, 3, 10, QLatin1Char('0'));
}

QString VqFileSystemUtils::thumbnailPath(const QString &path)
{
    const QFileInfo info(path);
    // completeBaseName() drops only the last suffix, so "page.v2.svg" becomes
    // "page.v2.thumbnail.png" in the same folder.
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".thumbnail.png");
}

QString VqFileSystemUtils::normalizeFilePath(const QString &path)
{
    // Works on a copy, as replace() changes the string it is called on.
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString VqFileSystemUtils::extension(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers a name without a dot (-1) and one that begins with its only dot (0), so ".profile"
    // has no extension.
    if (dot < 1)
        return {};
    QString result = name.mid(dot + 1).toLower();
    // Allows for a folder given with a trailing separator: "Clock.WGT/" gives "wgt".
    if (result.endsWith(QLatin1Char('/')) || result.endsWith(QLatin1Char('\\')))
        result.chop(1);
    return result;
}

QString VqFileSystemUtils::lastPathComponent(const QString &path)
{
    QString normalized = normalizeFilePath(path);
    if (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    // Without a slash lastIndexOf() returns -1, so mid(0) yields the whole name.
    return normalized.mid(normalized.lastIndexOf(QLatin1Char('/')) + 1);
}

QString VqFileSystemUtils::nearestPresentPath(const QString &path)
{
    QFileInfo info(path);
    // A dangling link does not exist for QFileInfo but still stops the climb, because
    // resolvesInside() has to see it rather than its parent.
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        // Qt 6.4 hands a path back unchanged when its last "/" lies 32768 characters or more in.
        if (parent == info.absoluteFilePath())
            return {};
        info.setFile(parent);
    }
    return info.absoluteFilePath();
}

QString VqFileSystemUtils::firstExistingFile(const QString &folder, const QStringList &names)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // The order of names is their priority: the first that exists wins, even if later ones exist
    // as well.
    for (const QString &name : names) {
        if (QFileInfo::exists(base + name))
            return base + name;
    }
    return {};
}

QString VqFileSystemUtils::nextAvailableFileName(const QString &path, const QString &separator)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString base = info.path() + QLatin1Char('/') + info.baseName() + separator;
    const QString suffix = QLatin1Char('.') + info.suffix();
    QString candidate;
    // For "pic.png" and the separator "-", the names tried are "pic-1.png", "pic-2.png" and so on,
    // up to the first that is free.
    for (int n = 1; n <= 10000; ++n) {
        candidate = base + QString::number(n) + suffix;
        if (!QFileInfo::exists(candidate))
            break;
    }
    return candidate;
}

QString VqFileSystemUtils::readTextFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty text.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QTextStream(&file).readAll();
}

std::optional<QByteArray> VqFileSystemUtils::readBoundedFile(const QString &path, qint64 maximumBytes,
                                                             QString *errorMessage)
{
    QFile file;
    if (!openBoundedFile(file, path, maximumBytes, QIODevice::ReadOnly, errorMessage))
        return std::nullopt;
    // No more than the size read above, should the file grow meanwhile.
    QByteArray bytes = file.read(file.size());
    // read() returns an empty array on failure as well as for an empty file, so only the error
    // state separates the two.
    if (file.error() != QFileDevice::NoError) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

bool VqFileSystemUtils::openBoundedFile(QFile &file, const QString &path, qint64 maximumBytes,
                                        QIODevice::OpenMode mode, QString *errorMessage)
{
    // Always returns false, so that each failed check can set the message and leave in one
    // statement.
    const auto refuse = [errorMessage](const QString &reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    // Opened before it is checked, so that what is checked is what is read;
    // opening a pipe would wait for a writer without O_NONBLOCK.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // errno is turned into text at once, before another call can overwrite it.
    if (descriptor < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return refuse(QStringLiteral("not a regular file"));
    }
    // A file of exactly maximumBytes is still accepted.
    if (status.st_size > maximumBytes) {
        ::close(descriptor);
        return refuse(QStringLiteral("larger than %1 bytes").arg(maximumBytes));
    }
    // From here on file owns the descriptor and closes it; the refusals before this point, and
    // this one, close it themselves. The descriptor was opened for reading only, so mode has to be
    // a reading mode.
    if (!file.open(descriptor, mode, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return refuse(file.errorString());
    }
    return true;
}

// Zip archives

bool VqFileSystemUtils::compressDirInZip(const QString &folder, const QString &prefix, QuaZipFile *outFile,
                                         bool root, const ProgressReport &progress)
{
    const QDir dir(folder);
    QFileInfoList entries;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                    QDir::Name | QDir::IgnoreCase)) {
        // Links are dropped before anything is counted, so the totals given to progress cover only
        // real entries.
        if (entry.isSymLink())
            warnLinkSkipped(entry.absoluteFilePath());
        else
            entries.append(entry);
    }
    QFileInfoList pageFiles;
    // Collected ahead of the packing because progress needs the total number of pages from its
    // first call.
    for (const QFileInfo &entry : std::as_const(entries)) {
        if (QDir::match(QStringLiteral("*.svg"), entry.fileName()))
            pageFiles.append(entry);
    }
    const QString label = root ? QStringLiteral("Page") : dir.dirName();

    for (int index = 0; index < entries.size(); ++index) {
        const QFileInfo &entry = entries.at(index);
        if (entry.isDir()) {
            // The prefix carries the path inside the archive, for example "a/b/" for files two
            // folders down. Subfolders get an empty ProgressReport, so only the outermost call
            // reports.
            if (!compressDirInZip(entry.absoluteFilePath(), prefix + entry.fileName() + QLatin1Char('/'),
                                  outFile, false, ProgressReport()))
                return false;
            continue;
        }
        // At the root only page files are reported, with an index from 0 and before they are
        // packed: among index.xml, page000.svg and page001.svg, the calls carry 0 of 2 and 1 of 2.
        if (progress && root && entry.suffix() == QLatin1String("svg"))
            progress(label, int(pageFiles.indexOf(entry)), int(pageFiles.size()));
        else if (progress && !root)
            progress(label, index, int(entries.size()));
        if (!packFile(entry, prefix, outFile))
            return false;
    }
    return true;
}

bool VqFileSystemUtils::expandZipToDir(const QFile &zipFile, const QString &targetFolder, ExpansionUse use,
                                       const TreeCheck &check)
{
    // Opens the archive by name through its own handle, so zipFile itself need not be open.
    QuaZip zip(zipFile.fileName());
    if (!zip.open(QuaZip::mdUnzip)) {
        qCWarning(lcFoundation).noquote() << expansionFailure(use) << "Cause zip.open():" << zip.getZipError();
        return false;
    }
    // Set before any entry name is read, since it decides how the names that are checked and
    // written get decoded.
    zip.setFileNameCodec("UTF-8");

    QString cause;
    const QString target = QDir(targetFolder).absolutePath();
    // The folder is made before the archive is checked, so it exists even when the archive is then
    // refused.
    if (!makeFolder(target, &cause)) {
        warnExpandFailed(use, cause);
        return false;
    }
    // canonicalFilePath() works only on an existing path, hence after makeFolder().
    // resolvesInside() compares resolved paths with root, so a root still containing a link would
    // make it refuse every entry.
    const QString root = QFileInfo(target).canonicalFilePath();
    cause = refusalOfArchive(zip, root, QFileInfo(zipFile.fileName()).size());
    if (cause.isEmpty())
        cause = expandIntoPlace(zip, root, check);
    if (!cause.isEmpty()) {
        warnExpandFailed(use, cause);
        return false;
    }
    return true;
}

bool VqFileSystemUtils::isZipArchive(const QString &path)
{
    QFile file;
    // The size limit is the largest possible one; what counts here is that pipes, devices and
    // folders are refused.
    if (!openBoundedFile(file, path, std::numeric_limits<qint64>::max(), QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // Looks only at the first two letters, in either case, and reads just a few bytes however
    // large the file is. Whether the archive can be unpacked shows only in expandZipToDir().
    return file.readLine(10).toLower().startsWith("pk");
}

// MIME types

QString VqFileSystemUtils::mimeTypeFromFileName(const QString &name)
{
    const QString ext = extension(name);
    for (const MimeRow &row : mimeRows()) {
        // extension() returns lower case, as the table is written, so "PHOTO.JPG" finds
        // "image/jpeg".
        if (row.extensions.contains(ext))
            return row.mimeType;
    }
    return {};
}

QString VqFileSystemUtils::fileExtensionFromMimeType(const QString &mimeType)
{
    // The reverse lookup takes each type's first extension, except for these.
    static const QHash<QString, QString> exceptions = {
        {QStringLiteral("audio/x-pn-realaudio"), QStringLiteral("ram")},
        {QStringLiteral("image/webp"), QString()},
        {QStringLiteral("application/search"), QString()},
        {QStringLiteral("application/Veltro-document"), QString()},
    };
    // Tests contains() rather than the value, because an empty extension is a deliberate answer
    // here and must not fall through to the table.
    if (exceptions.contains(mimeType))
        return exceptions.value(mimeType);
    for (const MimeRow &row : mimeRows()) {
        if (row.mimeType == mimeType)
            return row.extensions.first();
    }
    return {};
}

VqMimeKind VqFileSystemUtils::mimeTypeKind(const QString &mimeType)
{
    static const QStringList rasterTypes = {"image/jpeg", "image/png", "image/webp",
                                            "image/gif",  "image/tiff", "image/bmp"};
    static const QList<std::pair<QString, VqMimeKind>> exactTypes = {
        {"image/svg+xml", VqMimeKind::VectorImage},
        {"text/html", VqMimeKind::Html},
        {"application/vnd.apple-widget", VqMimeKind::AppleWidget},
        {"application/widget", VqMimeKind::W3CWidget},
    };
    static const QList<std::pair<QString, VqMimeKind>> prefixes = {
        {"video/", VqMimeKind::Video},
        {"audio/", VqMimeKind::Audio},
        {"application/x-shockwave-flash", VqMimeKind::Flash},
        {"application/pdf", VqMimeKind::Pdf},
        {"application/Veltro-tool", VqMimeKind::Tool},
    };
    // Raster images are listed one by one, so another image type such as "image/x-icon" ends as
    // Unknown.
    if (rasterTypes.contains(mimeType))
        return VqMimeKind::RasterImage;
    for (const auto &[type, kind] : exactTypes) {
        if (mimeType == type)
            return kind;
    }
    // Prefixes let a whole family share one row: "video/mp4" and "video/ogg" both give Video.
    for (const auto &[prefix, kind] : prefixes) {
        if (mimeType.startsWith(prefix))
            return kind;
    }
    if (mimeType == QLatin1String("application/Veltro-document"))
        return VqMimeKind::Document;
    return VqMimeKind::Unknown;
}

VqMimeKind VqFileSystemUtils::mimeTypeKindOfUrl(const QUrl &url)
{
    // The whole URL text is passed on and only what follows its last dot counts, so the extension
    // has to stand at the end of the URL.
    return mimeTypeKind(mimeTypeFromFileName(url.toString()));
}
