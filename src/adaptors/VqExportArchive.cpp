/*
 * Builds a zip inside a QSaveFile so that the target changes in one step or not at all. Callers go
 * through open(), addFolder() once per folder, then commit(), and stop at the first false; the
 * destructor then drops the temporary file.
 */
#include "adaptors/VqExportArchive.h"

#include "adaptors/VqProcessingProgressListener.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <quazip/quazipfile.h>

VqExportArchive::VqExportArchive(const QString &fileName)
    : m_file(fileName)
    , m_zip(&m_file)
{
    // The save file is committed here, never closed by the zip.
    m_zip.setAutoClose(false);
    m_zip.setFileNameCodec("UTF-8");
    m_zip.setUtf8Enabled(true);
}

VqExportArchive::~VqExportArchive()
{
    // Reached open only when commit() was not called. The zip must finish while m_file, which it
    // writes to, still exists.
    if (m_zip.isOpen())
        m_zip.close();
}

bool VqExportArchive::open()
{
    if (m_file.open(QIODevice::WriteOnly) && m_zip.open(QuaZip::mdCreate))
        return true;
    qCWarning(lcAdaptors, "Export failed. Cause: zip.open(): %d", m_zip.getZipError());
    return false;
}

bool VqExportArchive::addFolder(const QString &folder, const QString &prefix, bool root,
                                VqProcessingProgressListener *listener)
{
    QuaZipFile outFile(&m_zip);
    VqFileSystemUtils::ProgressReport progress;
    // Without a listener the function stays empty, which means no progress reports.
    if (listener)
        progress = [listener](const QString &label, int index, int total) {
            listener->processing(label, index, total);
        };
    return VqFileSystemUtils::compressDirInZip(folder, prefix, &outFile, root, progress) && isSound();
}

bool VqExportArchive::isSound() const
{
    return m_zip.getZipError() == UNZ_OK;
}

bool VqExportArchive::commit()
{
    // Closing writes the zip's directory and can itself fail, so it comes before both the error
    // check and the commit of the file.
    m_zip.close();
    if (!isSound()) {
        qCWarning(lcAdaptors, "Export failed. Cause: zip.close(): %d", m_zip.getZipError());
        return false;
    }
    if (!m_file.commit()) {
        qCWarning(lcAdaptors).noquote() << "Export failed. Cause:" << m_file.errorString();
        return false;
    }
    return true;
}
