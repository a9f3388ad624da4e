/*
 * Asks what to do when a document arrives under a name already taken: the user edits the proposed
 * name and accepts, or turns the document away. The outcome is the result code, the line edit's
 * text and two flags, so text and flags are set before accept() or QDialog::reject() ends the
 * dialog. An installed answer provider stands in for the user in exec() and goes through the same
 * accept() and reject().
 */
#include "documents/VqDocumentReplaceDialog.h"

#include "documents/VqDocumentTreeModel.h"

#include "app/VqAnswerProvider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

VqDocumentReplaceDialog::VqDocumentReplaceDialog(const QString &name, const QStringList &namesInUse,
                                                 bool multipleFiles, QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_multipleFiles(multipleFiles)
    , m_namesInUse(namesInUse)
    , m_incomingName(name)
    , m_lineEdit(new QLineEdit(VqDocumentTreeModel::firstFreeName(name, namesInUse), this))
    , m_acceptButton(new QPushButton(this))
{
    setStyleSheet(QStringLiteral("background:white;"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(labelText(name), this));
    layout->addWidget(m_lineEdit);
    auto *buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    buttons->addWidget(m_acceptButton);
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    if (multipleFiles) {
        auto *replaceAllButton = new QPushButton(tr("Replace all"), this);
        auto *skipButton = new QPushButton(tr("Skip"), this);
        buttons->addWidget(replaceAllButton);
        buttons->addWidget(skipButton);
        // In a batch the cancel button keeps its connection to reject(), which then sets
        // m_skipAllFlag. Escape ends there too.
        cancelButton->setText(tr("Skip all"));
        connect(replaceAllButton, &QPushButton::clicked, this, &VqDocumentReplaceDialog::replaceAll);
        connect(skipButton, &QPushButton::clicked, this, &VqDocumentReplaceDialog::skip);
    }
    buttons->addWidget(cancelButton);
    connect(m_acceptButton, &QPushButton::clicked, this, &VqDocumentReplaceDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &VqDocumentReplaceDialog::reject);
    // textEdited reports typing, not setText(), so the constructor calls reactOnTextChanged()
    // itself at its end to give the accept button its first label.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &VqDocumentReplaceDialog::reactOnTextChanged);
    // Enter must never cost the user the earlier document: the dialog opens on a
    // free name, and its accept button, not "Replace all", answers Enter.
    m_acceptButton->setDefault(true);
    reactOnTextChanged(m_lineEdit->text());
}

VqDocumentReplaceDialog::~VqDocumentReplaceDialog() = default;

int VqDocumentReplaceDialog::exec()
{
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return answerFrom(answers->answer(VqAnswerProvider::BoxKind::Question, windowTitle(), labelText(m_incomingName)));
    return QDialog::exec();
}

int VqDocumentReplaceDialog::answerFrom(const QVariant &answer)
{
    // Blanks are turned down here because accept() does not look at whether the accept button is
    // enabled. In a batch this reject() also counts as "Skip all".
    if (answer.typeId() != QMetaType::QString || answer.toString().trimmed().isEmpty()) {
        reject();
        return result();
    }
    m_lineEdit->setText(answer.toString());
    accept();
    return result();
}

QString VqDocumentReplaceDialog::lineEditText() const
{
    return m_lineEdit->text();
}

bool VqDocumentReplaceDialog::replaceAllRequested() const
{
    return m_replaceAllFlag;
}

bool VqDocumentReplaceDialog::skipAllRequested() const
{
    return m_skipAllFlag;
}

void VqDocumentReplaceDialog::reject()
{
    if (m_multipleFiles)
        m_skipAllFlag = true;
    // Cleared before the signal, so that a slot of closeDialog() already finds lineEditText()
    // empty.
    m_lineEdit->clear();
    Q_EMIT closeDialog();
    QDialog::reject();
}

void VqDocumentReplaceDialog::replaceAll()
{
    if (m_multipleFiles)
        m_replaceAllFlag = true;
    // This clash is replaced too, whatever name the line edit proposes.
    m_lineEdit->setText(m_incomingName);
    accept();
}

// Calls the base class's reject() and not the override, which would set m_skipAllFlag and turn one
// skipped document into a skipped batch.
void VqDocumentReplaceDialog::skip()
{
    m_lineEdit->clear();
    Q_EMIT closeDialog();
    QDialog::reject();
}

void VqDocumentReplaceDialog::reactOnTextChanged(const QString &text)
{
    // The comparison ignores blanks at both ends but not case: with "Plan" in use, " Plan " counts
    // as taken and "plan" does not.
    const bool inUse = m_namesInUse.contains(text.trimmed());
    // A document needs a name: blanks alone would file it under none.
    m_acceptButton->setEnabled(!text.trimmed().isEmpty());
    m_lineEdit->setStyleSheet(inUse ? QStringLiteral("background:#FFB3C8;") : QStringLiteral("background:white;"));
    m_acceptButton->setText(inUse ? tr("Replace") : tr("Rename"));
}

QString VqDocumentReplaceDialog::labelText(const QString &name)
{
    return tr("The name %1 is allready used.\nKeeping this name will replace the document.\n"
              "Providing a new name will create a new document.")
        .arg(name);
}
