/*
 * Runs the export of one document: the file name is settled first, then the adaptor converts the
 * document's folder and its messages are shown. The remaining methods only answer what the export
 * is called, which extension it writes and which rows it accepts.
 */
#include "interchange/VqExportCFF.h"

#include "interchange/VqCFFAdaptor.h"

#include "formats/VqDocumentProxy.h"

#include <QCursor>
#include <QGuiApplication>

VqExportCFF::VqExportCFF(QObject *parent)
    : VqExportAdaptor(parent)
{
}

VqExportCFF::~VqExportCFF() = default;

QString VqExportCFF::exportName() const
{
    return tr("Export to IWB");
}

QString VqExportCFF::exportExtension() const
{
    return QStringLiteral(".iwb");
}

void VqExportCFF::persist(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return;
    const QString fileName = askForFileName(document, tr("Export as IWB File"));
    if (fileName.isEmpty())
        return;
    // Override cursors stack, so this one needs its matching restore at the end; a return added in
    // between would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    showVerboseMessage(tr("Exporting document..."));
    VqCFFAdaptor adaptor;
    const bool converted = adaptor.convertVQZToIWB(document->persistencePath(), fileName);
    showVerboseMessage(converted ? tr("Export successful.") : tr("Export failed."));
    showWarningsDialog(adaptor.getConversionMessages());
    QGuiApplication::restoreOverrideCursor();
}

bool VqExportCFF::isAvailableFor(const QModelIndex &index)
{
    return isDocumentRow(index);
}
