#pragma once
#include <QString>
#include <QStringList>

class QWidget;

/// The "PasswordDialog" form that asks for a user name and a password, used
/// by web pages and by the program's own downloads. The installed
/// VqAnswerProvider answers instead when there is one.
class VqPasswordDialog final
{
public:
    VqPasswordDialog() = delete;

    /// The user name and password the user gives, info (rich text, server
    /// texts in it already escaped) telling for what; an empty list when
    /// cancelled.
    static QStringList credentials(QWidget *parent, const QString &info);
};
