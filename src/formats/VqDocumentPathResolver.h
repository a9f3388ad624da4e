#pragma once
#include <QString>

/// Turns a file reference read from a page file into a path inside the
/// document folder, refusing every reference that could lead outside it. Page
/// files come from outside (imported archives, document sets), so a crafted
/// reference must neither show a local file nor get it copied into the
/// document by the next save.
class VqDocumentPathResolver final
{
public:
    VqDocumentPathResolver() = delete;

    /// The path of reference inside documentFolder when reference is exactly
    /// subFolder + "/" + a plain file name (backslashes read as slashes) and,
    /// should the file exist, it stays inside documentFolder once symbolic
    /// links are resolved. A missing file passes: its item shows nothing, as
    /// for any missing file. Anything else (absolute paths, URLs, "..", other
    /// folders, an empty documentFolder) gives "" with a warning.
    static QString resolve(const QString &documentFolder, const QString &subFolder, const QString &reference);
    /// resolve() without the warning, for a reference looked at ahead of its reading.
    static QString resolveQuietly(const QString &documentFolder, const QString &subFolder, const QString &reference);
    /// Whether reference (backslashes read as slashes) is an absolute path or
    /// one with a drive letter, as older versions wrote them.
    static bool isAbsolute(const QString &reference);
};
