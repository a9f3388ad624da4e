/*
 * Asks whether outdated documents should be updated now and then shows the progress of that work,
 * on two pages of one stack. The dialog changes no files itself: onUpdate() switches to the
 * progress page and emits updateFiles(). Whoever does the work reports back through
 * transitioningFile() for the file in hand and onFilesUpdated() for the result, which closes the
 * dialog and shows a message.
 */
#include "gui/VqUpdateDlg.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

VqUpdateDlg::VqUpdateDlg(QWidget *parent, int nbFiles, const QString &backupPath)
    : QDialog(parent)
    , m_stack(new QStackedWidget(this))
    , m_questionPage(new QWidget(this))
    , m_progressPage(new QWidget(this))
    , m_backupPathField(new QLineEdit(backupPath, m_questionPage))
{
    m_stack->addWidget(m_questionPage);
    m_stack->addWidget(m_progressPage);
    setFixedSize(450, 110);
    setModal(true);
    setWindowTitle(tr("Document updater"));

    // The translated part begins with a space, so 12 files read "12 files require an update."
    auto *countLabel = new QLabel(QString::number(nbFiles) + tr(" files require an update."), m_questionPage);
    auto *backupLabel = new QLabel(tr("Backup path: "), m_questionPage);
    auto *browseButton = new QPushButton(tr("Browse"), m_questionPage);
    auto *backupRow = new QHBoxLayout;
    backupRow->addWidget(backupLabel);
    backupRow->addWidget(m_backupPathField, 1);
    backupRow->addWidget(browseButton);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal,
                                         m_questionPage);
    // Only the texts change; the buttons keep their roles, so the box still emits accepted() and
    // rejected() for them.
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Update"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Remind me later"));
    auto *questionLayout = new QVBoxLayout(m_questionPage);
    questionLayout->addWidget(countLabel);
    questionLayout->addLayout(backupRow);
    questionLayout->addWidget(buttons);

    connect(browseButton, &QPushButton::clicked, this, &VqUpdateDlg::onBrowse);
    // Accepting leads to onUpdate() and not to QDialog::accept(), because the dialog must stay
    // open to show the progress.
    connect(buttons, &QDialogButtonBox::accepted, this, &VqUpdateDlg::onUpdate);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_stack->setCurrentWidget(m_questionPage);
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->addWidget(m_stack);
}

VqUpdateDlg::~VqUpdateDlg() = default;

QString VqUpdateDlg::backupPath() const
{
    return m_backupPathField->text();
}

void VqUpdateDlg::onFilesUpdated(bool bResult)
{
    // Hidden first, so that this modal dialog is gone before the result message appears. Without a
    // main window it closes with no message.
    hide();
    VqMainWindow *mainWindow = VqApplication::mainWindow;
    if (!mainWindow)
        return;
    const QString text = bResult ? tr("Files update successful!\nPlease reboot the application to access the "
                                      "updated documents.")
                                 : tr("An error occured during the update. The files have not been affected.");
    mainWindow->information(tr("Files update results"), text);
}

void VqUpdateDlg::transitioningFile(const QString &fileName)
{
    progressLabel()->setText(tr("Updating file ") + fileName);
}

void VqUpdateDlg::onBrowse()
{
    m_backupPathField->setText(VqAnswerProvider::existingFolder(this, tr("Select a backup folder"), m_backupPathField->text()));
}

void VqUpdateDlg::onUpdate()
{
    progressLabel()->setText(tr("Please wait the import process will start soon..."));
    // The page is switched before the signal because directly connected slots run inside the emit
    // and may already report files or even the final result.
    m_stack->setCurrentWidget(m_progressPage);
    emit updateFiles();
}

QLabel *VqUpdateDlg::progressLabel()
{
    // The label and its layout are made on first use, so a file name may arrive before onUpdate()
    // ran. They must be made only once, as Qt refuses a second layout on the same widget.
    if (!m_progressLabel) {
        m_progressLabel = new QLabel(m_progressPage);
        auto *row = new QHBoxLayout(m_progressPage);
        row->addWidget(m_progressLabel);
    }
    return m_progressLabel;
}
