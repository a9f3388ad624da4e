/*
 * Shows the publishing form and keeps its Publish button in step with the three text fields. Each
 * field's change signal ends in updateUIState, which reads all three anew, so the order in which
 * they are filled does not matter.
 */
#include "podcast/VqIntranetPodcastPublishingDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

VqIntranetPodcastPublishingDialog::VqIntranetPodcastPublishingDialog(const QString &videoFilePath, QWidget *parent)
    : QDialog(parent)
{
    Q_UNUSED(videoFilePath)
    setupUi(this);
    connect(dialogButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(dialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(title, &QLineEdit::textChanged, this,
            qOverload<const QString &>(&VqIntranetPodcastPublishingDialog::updateUIState));
    connect(description, &QPlainTextEdit::textChanged, this,
            qOverload<>(&VqIntranetPodcastPublishingDialog::updateUIState));
    connect(author, &QLineEdit::textChanged, this,
            qOverload<const QString &>(&VqIntranetPodcastPublishingDialog::updateUIState));
    QPushButton *publish = dialogButtons->button(QDialogButtonBox::Ok);
    // Stays off until a field first changes, since updateUIState is not called here; a text set by
    // the publisher counts as a change too.
    publish->setEnabled(false);
    publish->setText(tr("Publish"));
}

VqIntranetPodcastPublishingDialog::~VqIntranetPodcastPublishingDialog() = default;

// Adapter for QLineEdit, whose textChanged carries the text; the signal of QPlainTextEdit has no
// argument.
void VqIntranetPodcastPublishingDialog::updateUIState(const QString &text)
{
    Q_UNUSED(text)
    updateUIState();
}

void VqIntranetPodcastPublishingDialog::updateUIState()
{
    // Any character counts, blanks too.
    const bool complete = !title->text().isEmpty() && !description->toPlainText().isEmpty()
                          && !author->text().isEmpty();
    dialogButtons->button(QDialogButtonBox::Ok)->setEnabled(complete);
}
