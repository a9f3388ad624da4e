/*
 * Exports a whole branch of the document tree into one archive. persist() finds the tree row and
 * asks for a file, persistData() opens and commits the archive, and addDocumentToZip() walks the
 * branch in between. It works from a row rather than a document, so it runs its own dialog and
 * messages instead of persistWithFileDialog().
 */
#include "adaptors/VqExportDocumentSetAdaptor.h"

#include "adaptors/VqExportArchive.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeModel.h"

#include "app/VqApplication.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include <QApplication>
#include <QModelIndex>

VqExportDocumentSetAdaptor::VqExportDocumentSetAdaptor(QObject *parent)
    : VqExportAdaptor(parent)
{
}

VqExportDocumentSetAdaptor::~VqExportDocumentSetAdaptor() = default;

QString VqExportDocumentSetAdaptor::exportName() const
{
    return tr("Export to Veltro VQX Format");
}

QString VqExportDocumentSetAdaptor::exportExtension() const
{
    return QStringLiteral(".vqx");
}

void VqExportDocumentSetAdaptor::persist(const std::shared_ptr<VqDocumentProxy> &document)
{
    QModelIndex row;
    if (document) {
        if (const VqDocumentTreeModel *model = VqDocumentTreeModel::repositoryTree())
            row = model->indexForProxy(document);
    } else if (VqApplication::documentController) {
        // Without a document the selection decides; if that gives no row either, row stays invalid
        // and the export ends with a message.
        row = VqApplication::documentController->firstSelectedTreeIndex();
    }
    if (!row.isValid()) {
        qCDebug(lcAdaptors) << "failed to export";
        VqApplication::showMessage(tr("Failed to export..."));
        return;
    }

    std::shared_ptr<VqDocumentProxy> named = document;
    if (!named) {
        // askForFileName() needs a document to propose a name from. This temporary one carries
        // only the row's displayed text and is not added to the tree.
        named = std::make_shared<VqDocumentProxy>();
        named->setMetaData(VqSettings::documentNameKey, row.data(Qt::DisplayRole));
    }
    const QString fileName = askForFileName(named, tr("Export as VQX File"));
    if (fileName.isEmpty())
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    showVerboseMessage(tr("Exporting document..."));
    const bool exported = persistData(row, fileName);
    showVerboseMessage(exported ? tr("Export successful.") : tr("Export failed."));
    QApplication::restoreOverrideCursor();
}

bool VqExportDocumentSetAdaptor::isAvailableFor(const QModelIndex &index)
{
    return isFolderRow(index);
}

bool VqExportDocumentSetAdaptor::persistData(const QModelIndex &index, const QString &fileName)
{
    if (!index.isValid())
        return false;
    VqExportArchive archive(fileName);
    // Committed only when the whole walk succeeded, so a single document that cannot be packed
    // leaves the target unchanged.
    return archive.open() && addDocumentToZip(index, archive) && archive.commit();
}

// Recurses depth first, each row before its children. A row without a document adds nothing itself
// but its children are still visited; an empty folder counts as success.
bool VqExportDocumentSetAdaptor::addDocumentToZip(const QModelIndex &index, VqExportArchive &archive)
{
    const auto *model = qobject_cast<const VqDocumentTreeModel *>(index.model());
    if (!index.isValid() || !model)
        return false;
    if (const std::shared_ptr<VqDocumentProxy> document = model->proxyForIndex(index)) {
        // Pending page writes must reach the disk first, since the folder's files are what gets
        // packed.
        VqPersistenceManager::instance()->waitUntilWritten(document);
        // The folder name keeps documents apart in the archive: equally named files of two
        // documents would otherwise get the same entry name.
        const QString prefix = document->documentFolderName() + QLatin1Char('/');
        if (!archive.addFolder(document->persistencePath(), prefix, false, nullptr))
            return false;
    }
    for (int row = 0; row < model->rowCount(index); ++row) {
        if (!addDocumentToZip(model->index(row, 0, index), archive))
            return false;
    }
    return true;
}
