#pragma once
#include <QSaveFile>
#include <QString>

#include <quazip/quazip.h>

class VqProcessingProgressListener;

/// A document archive being written: a zip with UTF-8 entry names in a
/// temporary file beside the target, which replaces the target only when
/// commit() succeeds. Dropped uncommitted, it leaves the target as it was.
class VqExportArchive final
{
public:
    explicit VqExportArchive(const QString &fileName);
    ~VqExportArchive();
    Q_DISABLE_COPY_MOVE(VqExportArchive)

    /// False, with the warning "Export failed. Cause: zip.open(): <code>", when it cannot start.
    bool open();
    /// Packs folder's files (hidden entries and empty folders left out) as
    /// entries named prefix + their relative path; see VqFileSystemUtils::compressDirInZip.
    bool addFolder(const QString &folder, const QString &prefix, bool root, VqProcessingProgressListener *listener);
    /// Whether the zip reports no error so far.
    bool isSound() const;
    /// Finishes the zip and puts it in place of the target; false, with a
    /// warning, when the zip or the file reports an error.
    bool commit();

private:
    QSaveFile m_file;
    QuaZip m_zip;
};
