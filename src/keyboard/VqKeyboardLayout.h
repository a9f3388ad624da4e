#pragma once
#include <QString>

/// One layout of the on-screen keyboard.
class VqKeyboardLayout final
{
public:
    /// localeCode as drawn on the layout key ("en", "fr-CH").
    explicit VqKeyboardLayout(const QString &localeCode);

    QString localeCode() const { return m_localeCode; }

private:
    QString m_localeCode;
};
