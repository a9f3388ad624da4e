#include "document/VqAssetPaths.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

// Linux's PATH_MAX: no file lies at a longer path, and walking up one costs its length at each step.
constexpr qsizetype MaxPathBytes = 4096;
// How much of a refused path a warning shows.
constexpr qsizetype ShownPathChars = 60;

bool isPlainRelativePath(const QString &path)
{
    // A scheme ("file:", "http:") and a drive letter ("C:") both start this way.
    static const QRegularExpression schemeOrDrive(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return !path.isEmpty() && !path.startsWith(QLatin1Char('/')) && !path.contains(QLatin1Char('\\'))
           && !path.contains(schemeOrDrive)
           && !path.split(QLatin1Char('/')).contains(QLatin1String(".."));
}

// The canonical form of path, which need not exist: its nearest present
// ancestor resolved, the rest appended. "" when that ancestor is a dangling link
// or cannot be reached.
QString canonicalForm(const QString &path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    const QString present = VqFileSystemUtils::nearestPresentPath(absolute);
    const QString canonical = QFileInfo(present).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + absolute.mid(present.size());
}

} // namespace

namespace VqAssetPaths {

QString resolveInside(const QString &folder, const QString &relativePath)
{
    if (!isPlainRelativePath(relativePath))
        return {};
    const QString path = folder + QLatin1Char('/') + QDir::cleanPath(relativePath);
    return liesInside(path, folder) ? path : QString();
}

bool liesInside(const QString &path, const QString &folder)
{
    if (QFile::encodeName(path).size() > MaxPathBytes) {
        qCWarning(lcDocument).noquote()
            << QStringLiteral("a path longer than %1 bytes is refused: %2...")
                   .arg(MaxPathBytes)
                   .arg(path.left(ShownPathChars));
        return false;
    }
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    return !canonicalFolder.isEmpty() && canonicalForm(path).startsWith(canonicalFolder + QLatin1Char('/'));
}

void copyDependencies(const QList<QUrl> &dependencies, const QString &sourceFolder, const QString &targetFolder,
                      bool overwrite)
{
    for (const QUrl &url : dependencies) {
        const QString relativePath = url.path(QUrl::FullyDecoded);
        const QString source = resolveInside(sourceFolder, relativePath);
        const QString target = resolveInside(targetFolder, relativePath);
        if (source.isEmpty() || target.isEmpty()) {
            qCWarning(lcDocument).noquote()
                << QStringLiteral("a page names a file outside its document, not copied: ") + relativePath;
            continue;
        }
        QDir().mkpath(QFileInfo(target).path());
        VqFileSystemUtils::copy(source, target, overwrite);
    }
}

} // namespace VqAssetPaths
