/*
 * Asks for a user name and password and returns them as a list of two strings, or an empty list
 * when nothing was given. An installed answer provider is asked first and replaces the form
 * entirely; otherwise a modal dialog is built, run and read within the one call, so the caller is
 * held until the user decides.
 */
#include "web/VqPasswordDialog.h"

#include "app/VqAnswerProvider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QObject>
#include <QSizePolicy>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace {
QString tr(const char *text)
{
    // Uses the form's own translation context, since VqPasswordDialog is not a QObject and has no
    // tr().
    return QCoreApplication::translate("PasswordDialog", text);
}
} // namespace

QStringList VqPasswordDialog::credentials(QWidget *parent, const QString &info)
{
    const QString title = tr("Authentication Required");
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        const QVariant answer = answers->answer(VqAnswerProvider::BoxKind::PasswordDialog, title, info);
        // The exact type is required because toStringList() would turn a plain string into a list
        // of one. Anything else counts as cancelled.
        return answer.typeId() == QMetaType::QStringList ? answer.toStringList() : QStringList();
    }

    // Lives on the stack and owns the widgets below, which go with it on return.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setModal(true);
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog.setWindowTitle(title);
    dialog.resize(399, 148);
    auto *grid = new QGridLayout(&dialog);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto *iconLabel = new QLabel(&dialog);
    iconLabel->setObjectName(QStringLiteral("m_iconLabel"));
    iconLabel->setAlignment(Qt::AlignCenter);
    // The parent may be null, as when no window is active; the application's style then supplies
    // the icon.
    QStyle *style = parent ? parent->style() : QApplication::style();
    iconLabel->setPixmap(style->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, parent).pixmap(32, 32));
    auto *infoLabel = new QLabel(&dialog);
    infoLabel->setObjectName(QStringLiteral("m_infoLabel"));
    infoLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Rich text, so that the escaped markup of the server's texts shows as typed.
    infoLabel->setTextFormat(Qt::RichText);
    infoLabel->setWordWrap(true);
    infoLabel->setText(info);
    auto *userLabel = new QLabel(tr("Username:"), &dialog);
    userLabel->setObjectName(QStringLiteral("userLabel"));
    auto *userName = new QLineEdit(&dialog);
    userName->setObjectName(QStringLiteral("m_userNameLineEdit"));
    auto *passwordLabel = new QLabel(tr("Password:"), &dialog);
    passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    auto *password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("m_passwordLineEdit"));
    password->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, &dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // The button box only emits signals; these two connections are what end exec().
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    grid->addWidget(iconLabel, 0, 0);
    grid->addWidget(infoLabel, 0, 1);
    grid->addWidget(userLabel, 1, 0);
    grid->addWidget(userName, 1, 1);
    grid->addWidget(passwordLabel, 2, 0);
    grid->addWidget(password, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    // Escape and closing the window count as Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Accepting with both fields empty still gives two strings, so callers can tell it from a
    // cancel by the list's size.
    return {userName->text(), password->text()};
}
