#include "documents/VqDocumentController.h"

#include "documents/VqDocumentTreeModel.h"

#include "app/VqMainWindow.h"

#include "adaptors/VqDocumentManager.h"

#include "gui/VqMessageWindow.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QFileDialog>

#include <QModelIndex>
#include <QWidget>

VqDocumentController::VqDocumentController(VqMainWindow *mainWindow)
    : m_mainWindow(mainWindow)
    , m_controlWidget(new QWidget)
{
    m_controlWidget->setObjectName(QStringLiteral("documentsWidget"));
    m_mainWindow->addDocumentsWidget(m_controlWidget);
    m_messageWindow = new VqMessageWindow(m_controlWidget);
    m_messageWindow->hide();
}

VqDocumentController::~VqDocumentController() = default;

QWidget *VqDocumentController::controlWidget() const
{
    return m_controlWidget;
}

void VqDocumentController::show()
{
}

void VqDocumentController::deleteDocumentsOlderThan(const QModelIndex &folder, int days)
{
    Q_UNUSED(folder) Q_UNUSED(days)
}

void VqDocumentController::deleteEmptyFolders(const QModelIndex &folder)
{
    Q_UNUSED(folder)
}

QModelIndex VqDocumentController::firstSelectedTreeIndex() const
{
    return {};
}

void VqDocumentController::refreshDateColumns()
{
}

void VqDocumentController::TreeViewSelectionChanged(const QModelIndex &current, const QModelIndex &previous)
{
    Q_UNUSED(current) Q_UNUSED(previous)
}

void VqDocumentController::showMessage(const QString &message, bool showSpinningWheel)
{
    if (!m_messageWindow || !m_controlWidget)
        return;
    // The window keeps its bottom edge as it fits the new text.
    m_messageWindow->move(0, m_controlWidget->height() - m_messageWindow->height());
    m_messageWindow->showMessage(message, showSpinningWheel);
}

void VqDocumentController::hideMessage()
{
    if (m_messageWindow)
        m_messageWindow->hideMessage();
}

void VqDocumentController::cut()
{
}

void VqDocumentController::copy()
{
}

void VqDocumentController::paste()
{
}

void VqDocumentController::focusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old) Q_UNUSED(now)
}

bool VqDocumentController::importFileIntoDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return false;
    const QString path = QFileDialog::getOpenFileName(m_mainWindow, tr("Open Supported File"),
                                                      VqSettings::instance()->importLastImportFilePath->get().toString());
    if (path.isEmpty())
        return false;
    return VqDocumentManager::instance()->addFilesToDocument(document, {path}) > 0;
}

void VqDocumentController::clearThumbnailSelection()
{
    // The page view, whose selection this clears, comes later.
}

void VqDocumentController::moveIndexesToTrash(const QModelIndexList &indexes, VqDocumentTreeModel *model)
{
    if (model)
        model->moveIndexes(indexes, model->trashIndex());
}

void VqDocumentController::pageSelectionChanged()
{
}

void VqDocumentController::selectDocument(std::shared_ptr<VqDocumentProxy> document, bool setAsCurrentDocument,
                                          bool onImport, bool editMode)
{
    setDocument(document, bool(document));
}
