/*
 * Checks a reference first as text, then against the disk, and hands back a path or an empty
 * string. resolve() adds a warning to what resolveQuietly() decides.
 */
#include "formats/VqDocumentPathResolver.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
bool isPlainName(const QString &segment)
{
    return !segment.isEmpty() && segment != QLatin1String(".") && segment != QLatin1String("..");
}

// A file that exists must stay inside the folder once every symbolic link on
// its way (the file itself, "images", "objects") is resolved.
bool staysInside(const QString &documentFolder, const QString &path)
{
    const QFileInfo file(path);
    // exists() follows links and is false for a dangling one, so isSymLink() sends that case on to
    // the check below, where its empty canonical path is refused.
    if (!file.exists() && !file.isSymLink())
        return true;
    const QString canonicalFolder = QFileInfo(documentFolder).canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    // The added slash keeps "/docs/ab/x.png" out of "/docs/a". An unresolvable folder must fail
    // first, as its empty path would leave a bare "/" to match.
    return !canonicalFolder.isEmpty() && canonicalFile.startsWith(canonicalFolder + QLatin1Char('/'));
}
} // namespace

QString VqDocumentPathResolver::resolve(const QString &documentFolder, const QString &subFolder,
                                        const QString &reference)
{
    const QString path = resolveQuietly(documentFolder, subFolder, reference);
    if (path.isEmpty()) {
        qCWarning(lcFormats).noquote() << QStringLiteral("refused file reference outside the document folder: ")
                                              + reference;
    }
    return path;
}

QString VqDocumentPathResolver::resolveQuietly(const QString &documentFolder, const QString &subFolder,
                                               const QString &reference)
{
    const QStringList segments = VqFileSystemUtils::normalizeFilePath(reference).split(QLatin1Char('/'));
    // For "images", "images/a.png" gives two segments and passes; "images/../a.png" gives three
    // and "images/" an empty last one, so both are refused.
    if (documentFolder.isEmpty() || segments.size() != 2 || segments.first() != subFolder
        || !isPlainName(segments.last()))
        return {};
    const QString path = documentFolder + QLatin1Char('/') + subFolder + QLatin1Char('/') + segments.last();
    return staysInside(documentFolder, path) ? path : QString();
}

bool VqDocumentPathResolver::isAbsolute(const QString &reference)
{
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:/"));
    const QString path = VqFileSystemUtils::normalizeFilePath(reference);
    return path.startsWith(QLatin1Char('/')) || driveLetter.match(path).hasMatch();
}
