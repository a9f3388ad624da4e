/*
 * Exports one document by zipping its folder as it stands on disk. The inherited file dialog leads
 * to persistToFile(), which passes this object to the archive as listener, so the packer's
 * progress comes back through processing() to the status line.
 */
#include "adaptors/VqExportDocument.h"

#include "adaptors/VqExportArchive.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"


VqExportDocument::VqExportDocument(QObject *parent)
    : VqExportAdaptor(parent)
{
}

VqExportDocument::~VqExportDocument() = default;

QString VqExportDocument::exportName() const
{
    return tr("Export to Veltro Format");
}

QString VqExportDocument::exportExtension() const
{
    return QStringLiteral(".vqz");
}

void VqExportDocument::persist(const std::shared_ptr<VqDocumentProxy> &document)
{
    persistWithFileDialog(document, tr("Export as VQZ File"));
}

bool VqExportDocument::persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName)
{
    if (!document)
        return false;
    // The archive reads files, not the document in memory; packing before pending writes are done
    // could miss the latest changes.
    VqPersistenceManager::instance()->waitUntilWritten(document);
    VqExportArchive archive(fileName);
    // Entries get no prefix. A failing step skips commit(), and the archive's destructor leaves
    // the old target in place.
    return archive.open() && archive.addFolder(document->persistencePath(), QString(), true, this)
           && archive.commit();
}

bool VqExportDocument::isAvailableFor(const QModelIndex &index)
{
    return isDocumentRow(index);
}

void VqExportDocument::processing(const QString &objectType, int index, int total)
{
    // The folder packer knows no translations: its one object type is translated here.
    const QString shownType = objectType == QLatin1String("Page") ? tr("Page") : objectType;
    // index counts from 0: index 0 of 12 shows as "Exporting Page 1 of 12".
    showVerboseMessage(tr("Exporting %1 %2 of %3")
                           .arg(shownType)
                           .arg(index + 1)
                           .arg(total));
}
