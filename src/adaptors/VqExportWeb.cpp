/*
 * Exports a document as a folder that a browser can show. persist() gets the target from
 * askForDirName(), checks its name, lets copyDocumentTo() copy the document folder and add the
 * player page, and opens that page once both have succeeded.
 */
#include "adaptors/VqExportWeb.h"

#include "app/VqApplication.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace VqExportWebPrivate {
// Whether target names a folder of its own directly inside the folder the user chose.
bool isInsideChosenFolder(const QString &target)
{
    const QString name = QFileInfo(target).fileName();
    // A path ending in a slash has an empty file name, and "/out/.." would mean the folder above
    // the chosen one.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString cleaned = QDir::cleanPath(target);
    return QFileInfo(cleaned).fileName() == name;
}
} // namespace VqExportWebPrivate

VqExportWeb::VqExportWeb(QObject *parent)
    : VqExportAdaptor(parent)
{
}

VqExportWeb::~VqExportWeb() = default;

QString VqExportWeb::exportName() const
{
    return tr("Export to Web Browser");
}

void VqExportWeb::persist(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return;
    const QString target = askForDirName(document, tr("Export as Web data"));
    if (target.isEmpty())
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    VqApplication::showMessage(tr("Exporting document..."));
    // The name is checked first, so nothing is copied to a refused target.
    if (VqExportWebPrivate::isInsideChosenFolder(target) && copyDocumentTo(document, target)) {
        VqApplication::showMessage(tr("Export successful."));
        QDesktopServices::openUrl(QUrl::fromLocalFile(target + QStringLiteral("/index.html")));
    } else {
        VqApplication::showMessage(tr("Export failed."));
    }
    // Override cursors stack, so this must match the one set above; both early returns come before
    // that call.
    QApplication::restoreOverrideCursor();
}

bool VqExportWeb::copyDocumentTo(const std::shared_ptr<VqDocumentProxy> &document, const QString &target)
{
    if (!VqFileSystemUtils::copyDir(document->persistencePath(), target, false))
        return false;
    const QString player = target + QStringLiteral("/index.html");
    // QFile::copy() fails when the destination exists, so an index.html that is already there
    // counts as success.
    return QFileInfo::exists(player) || QFile::copy(QStringLiteral(":www/Veltro-web-player.html"), player);
}
