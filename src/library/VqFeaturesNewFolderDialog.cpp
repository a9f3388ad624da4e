/*
 * Asks for a folder name and hands it out through createNewFolder() while the name is valid. Each
 * edit by the user runs reactOnTextChanged(), which asks isNewFolderNameValid() and sets both the
 * Accept button and the field's colour from the answer. accept() and reject() clear the field and
 * then call that check themselves, because clear() does not emit textEdited.
 */
#include "library/VqFeaturesNewFolderDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSizePolicy>
#include <QVBoxLayout>

VqFeaturesNewFolderDialog::VqFeaturesNewFolderDialog(QWidget *parent)
    : QWidget(parent)
{
    const QString acceptText = tr("Accept");
    const QString cancelText = tr("Cancel");
    const QString labelText = tr("Enter a new folder name");

    setStyleSheet(QStringLiteral("QPushButton { background:white; }"));

    auto *label = new QLabel(labelText, this);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_lineEdit = new QLineEdit(this);
    // QLineEdit refuses a keystroke that can no longer match, such as ":", but lets a too short
    // text stand: "a" can be typed and leaves Accept disabled, "ab" enables it. A backslash passes
    // this pattern and is refused in isNewFolderNameValid().
    m_validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\/\\:\\?\\*\\|\\<\\>\\\"]{2,}")), this);
    m_lineEdit->setValidator(m_validator);
    m_acceptButton = new QPushButton(acceptText, this);
    auto *cancelButton = new QPushButton(cancelText, this);

    auto *mainLayout = new QVBoxLayout(this);
    auto *editLayout = new QVBoxLayout();
    editLayout->setSizeConstraint(QLayout::SetMinimumSize);
    editLayout->addWidget(label);
    editLayout->addWidget(m_lineEdit);
    auto *buttonLayout = new QHBoxLayout();
    buttonLayout->addWidget(m_acceptButton);
    buttonLayout->addWidget(cancelButton);
    mainLayout->addLayout(editLayout);
    mainLayout->addLayout(buttonLayout);

    connect(m_acceptButton, &QPushButton::clicked, this, &VqFeaturesNewFolderDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &VqFeaturesNewFolderDialog::reject);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &VqFeaturesNewFolderDialog::reactOnTextChanged);

    m_acceptButton->setEnabled(false);
    reactOnTextChanged(QString());
}

VqFeaturesNewFolderDialog::~VqFeaturesNewFolderDialog() = default;

bool VqFeaturesNewFolderDialog::isNewFolderNameValid(const QString &text) const
{
    // "." and ".." would name the folder shown or its parent; a backslash is no part of a name elsewhere.
    if (text == QStringLiteral(".") || text == QStringLiteral("..") || text.contains(QLatin1Char('\\')))
        return false;
    // hasAcceptableInput() reads the field and not text, so callers must pass the field's current
    // content.
    return m_lineEdit->hasAcceptableInput() && !m_fileNameList.contains(text);
}

void VqFeaturesNewFolderDialog::replaceNamePattern(const QRegularExpression &pattern)
{
    m_validator->setRegularExpression(pattern);
}

void VqFeaturesNewFolderDialog::accept()
{
    // Emitted before the field is cleared, since the text is read from it.
    emit createNewFolder(m_lineEdit->text());
    m_lineEdit->clear();
    // Judged again, so an empty field can never be accepted.
    reactOnTextChanged(m_lineEdit->text());
}

void VqFeaturesNewFolderDialog::reject()
{
    m_lineEdit->clear();
    reactOnTextChanged(m_lineEdit->text());
    emit closeDialog();
}

void VqFeaturesNewFolderDialog::setFileNameList(QStringList pLst)
{
    // Replaces the earlier names; the new ones count from the next check on.
    m_fileNameList = pLst;
}

void VqFeaturesNewFolderDialog::reactOnTextChanged(QString pStr)
{
    const bool valid = isNewFolderNameValid(pStr);
    m_acceptButton->setEnabled(valid);
    m_lineEdit->setStyleSheet(valid ? QStringLiteral("background:white;") : QStringLiteral("background:#FFB3C8;"));
}
