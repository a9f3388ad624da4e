/*
 * Copies and deletes files and folder trees, answering with a bool. Copying leaves the work to
 * VqFileSystemUtils once it is clear what source and destination are, while deletion walks the
 * tree itself, children before their folder. Links need checks of their own because exists(),
 * isFile() and isDir() of QFileInfo answer for the link's target.
 */
#include "document/VqRecursiveFileOperations.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool isPresent(const QFileInfo &info)
{
    // A dangling link does not "exist", yet it occupies its path.
    return info.exists() || info.isSymLink();
}

bool copyFolder(const QString &source, const QString &destination)
{
    const QFileInfo target(destination);
    if (target.isFile()) {
        qCDebug(lcDocument).noquote() << "can't copy dir" << source << "to file" << destination << "cp_rf";
        return false;
    }
    // Clearing the destination first makes this a replacement: files found only in the old folder
    // do not survive.
    if (isPresent(target) && !VqFileSystemUtils::deleteDir(destination)) {
        qCDebug(lcDocument).noquote() << "can't replace" << destination << "cp_rf";
        return false;
    }
    return VqFileSystemUtils::copyDir(source, destination, true);
}

} // namespace

bool cp_rf(const QString &source, const QString &destination)
{
    const QFileInfo info(source);
    if (!info.exists()) {
        qCDebug(lcDocument).noquote() << source << "does not exist" << "cp_rf";
        return false;
    }
    if (info.isFile()) {
        if (VqFileSystemUtils::copyFile(source, destination, true))
            return true;
        qCDebug(lcDocument).noquote() << "can't copy" << source << "to" << destination << "cp_rf";
        return false;
    }
    if (info.isDir())
        return copyFolder(source, destination);
    return true;
}

bool rm_rf(const QString &path)
{
    const QFileInfo info(path);
    if (!isPresent(info)) {
        qCDebug(lcDocument).noquote() << path << "does not exist";
        return false;
    }
    // Links are tested before isDir(), which is true for a link to a folder and would send the
    // walk into the target's contents.
    if (info.isSymLink() || info.isFile()) {
        if (QFile::remove(path))
            return true;
        qCDebug(lcDocument).noquote() << "can't remove file" << path;
        return false;
    }
    if (!info.isDir())
        return false;
    // Without NoDotAndDotDot the recursion would enter the folder itself again and its parent.
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
    // The results can be ignored: rmdir() below removes only an empty folder, so an entry that
    // stayed makes this call fail too.
    for (const QFileInfo &entry : entries)
        rm_rf(entry.absoluteFilePath());
    if (QDir().rmdir(path))
        return true;
    qCDebug(lcDocument).noquote() << "can't remove dir" << path;
    return false;
}
