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

    /// documentFolder + "/" + subFolder + "/" + name when reference, with
    /// every backslash read as a slash (VqFileSystemUtils::normalizeFilePath),
    /// is exactly subFolder + "/" + name, name being one non-empty path segment
    /// other than "." and ".." (subFolder compared case-sensitively). When that
    /// file exists it must also lie inside documentFolder once symbolic links
    /// are resolved. A file that does not exist passes (the item then shows
    /// nothing, as for any missing file). Anything else (absolute paths, drive
    /// letters, URLs, "..", other folders, an empty documentFolder) gives an
    /// empty text and the warning "refused file reference outside the document
    /// folder: " followed by reference.
    static QString resolve(const QString &documentFolder, const QString &subFolder, const QString &reference);
};
