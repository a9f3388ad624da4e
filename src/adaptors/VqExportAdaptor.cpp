/*
 * Carries the steps that export adaptors share: asking for a target, remembering its folder,
 * running the export and reporting how it went. persistWithFileDialog() drives them in order and
 * leaves the writing to the virtual persistToFile(), so a format with a single output file needs
 * little more than its texts and that method. Where an answer provider is installed, it replies in
 * place of the save dialog and the failure box. Progress texts reach the status line only while
 * m_verbose is set.
 */
#include "adaptors/VqExportAdaptor.h"

#include "documents/VqDocumentTreeModel.h"

#include "app/VqAnswerProvider.h"
#include "gui/VqMessagesDialog.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QModelIndex>
#include <QVariant>

VqExportAdaptor::VqExportAdaptor(QObject *parent)
    : QObject(parent)
{
}

VqExportAdaptor::~VqExportAdaptor() = default;

QString VqExportAdaptor::exportExtension() const
{
    return {};
}

// An adaptor that keeps this default and calls persistWithFileDialog() ends with "Export failed.",
// so it has to override one of the two.
bool VqExportAdaptor::persistToFile(const std::shared_ptr<VqDocumentProxy> &, const QString &)
{
    return false;
}

bool VqExportAdaptor::isAvailableFor(const QModelIndex &)
{
    return false;
}

void VqExportAdaptor::setVerbose(bool verbose)
{
    m_verbose = verbose;
}

bool VqExportAdaptor::isVerbose() const
{
    return m_verbose;
}

void VqExportAdaptor::persistWithFileDialog(const std::shared_ptr<VqDocumentProxy> &document,
                                            const QString &dialogTitle)
{
    // Tested before the dialog, since askForFileName() reads the document's name unconditionally.
    if (!document)
        return;
    const QString fileName = askForFileName(document, dialogTitle);
    if (fileName.isEmpty())
        return;

    // Set only after the dialog has closed; the paths below all reach the restore at the end,
    // which keeps the cursor stack balanced.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showVerboseMessage(tr("Exporting document..."));
    // The inner QFileInfo yields the folder, the outer one tests it: for "/a/b/x.pdf" the
    // permission checked is that of "/a/b", as the file itself may not exist yet.
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isWritable()) {
        showExportFailedBox(tr("Unable to export to the selected location. You do not have the permissions "
                               "necessary to save the file."));
        showVerboseMessage(tr("Export failed: location not writable"));
    } else {
        const bool exported = persistToFile(document, fileName);
        showVerboseMessage(exported ? tr("Export successful.") : tr("Export failed."));
    }
    QApplication::restoreOverrideCursor();
}

QString VqExportAdaptor::askForFileName(const std::shared_ptr<VqDocumentProxy> &document, const QString &title)
{
    // The extension is added before sanitizing, so the proposed name as a whole is a valid file
    // name.
    const QString defaultName = VqFileSystemUtils::sanitizeFileName(document->name() + exportExtension());
    VqSetting *lastFolder = VqSettings::instance()->exportLastExportFilePath;
    QString fileName = savedFileName(title, lastFolder->get().toString() + QLatin1Char('/') + defaultName);
    if (fileName.isEmpty())
        return {};
    const QString extension = exportExtension();
    // suffix() is the part after the last dot, without the dot, hence mid(1). With ".pdf",
    // "Algebra" and "Algebra.v2" gain the extension, "Algebra.pdf" stays, and "Algebra.PDF"
    // becomes "Algebra.PDF.pdf".
    if (QFileInfo(fileName).suffix() != extension.mid(1))
        fileName += extension;
    // Stored only for an accepted name, so cancelling keeps the earlier folder.
    lastFolder->set(QFileInfo(fileName).absolutePath());
    // Lets the closed dialog disappear from the screen before the export occupies the GUI thread.
    QCoreApplication::processEvents();
    return fileName;
}

QString VqExportAdaptor::askForDirName(const std::shared_ptr<VqDocumentProxy> &document, const QString &title)
{
    // A setting separate from the one askForFileName() uses, so the two kinds of export remember
    // their folders independently.
    VqSetting *lastFolder = VqSettings::instance()->exportLastExportDirPath;
    const QString folder = chosenFolder(title, lastFolder->get().toString());
    QString target;
    if (!folder.isEmpty()) {
        lastFolder->set(folder);
        const QString subject = document->groupName();
        const QString name = (subject.isEmpty() ? QString() : subject + QLatin1Char(' ')) + document->name()
                             + exportExtension();
        // Only the name is sanitized, as the folder needs its slashes. Group "Maths" and document
        // "Fractions" with ".pdf" give "<folder>/Maths Fractions.pdf"; without a group the leading
        // blank is dropped too.
        target = folder + QLatin1Char('/') + VqFileSystemUtils::sanitizeFileName(name);
    }
    QCoreApplication::processEvents();
    return target;
}

void VqExportAdaptor::showWarningsDialog(const QStringList &messages)
{
    if (messages.isEmpty())
        return;
    // Not modal: the dialog deletes itself when closed.
    auto *dialog = new VqMessagesDialog(tr("Warnings during export was appeared"), VqApplication::mainWindow);
    dialog->setMessages(messages);
    dialog->show();
}

void VqExportAdaptor::setAssociatedAction(QAction *action)
{
    m_associatedAction = action;
}

QAction *VqExportAdaptor::associatedAction() const
{
    return m_associatedAction;
}

bool VqExportAdaptor::isDocumentRow(const QModelIndex &index)
{
    // An invalid index has no model; the cast then gives null and the result is false. Rows of
    // other model classes are refused the same way.
    const auto *model = qobject_cast<const VqDocumentTreeModel *>(index.model());
    return index.isValid() && model && !model->isFolder(index);
}

bool VqExportAdaptor::isFolderRow(const QModelIndex &index)
{
    const auto *model = qobject_cast<const VqDocumentTreeModel *>(index.model());
    return index.isValid() && model && model->isFolder(index);
}

void VqExportAdaptor::showVerboseMessage(const QString &message, bool showSpinningWheel) const
{
    if (m_verbose)
        VqApplication::showMessage(message, showSpinningWheel);
}

QString VqExportAdaptor::savedFileName(const QString &title, const QString &defaultPath)
{
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return VqAnswerProvider::pathAnswer(answers->answer(VqAnswerProvider::BoxKind::SaveFileDialog, title, defaultPath));
    return QFileDialog::getSaveFileName(VqApplication::mainWindow, title, defaultPath);
}

QString VqExportAdaptor::chosenFolder(const QString &title, const QString &startFolder)
{
    return VqAnswerProvider::existingFolder(VqApplication::mainWindow, title, startFolder);
}

void VqExportAdaptor::showExportFailedBox(const QString &text)
{
    const QString title = tr("Export failed");
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        answers->acknowledge(VqAnswerProvider::BoxKind::Critical, title, text);
        return;
    }
    // Blocks until dismissed, so the status line reports the failure only afterwards.
    QMessageBox box(QMessageBox::Critical, title, text);
    box.exec();
}
