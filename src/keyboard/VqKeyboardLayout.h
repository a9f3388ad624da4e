#pragma once
#include <QString>

class QIcon;
class VqKeyboardKey;

/// One layout of the on-screen keyboard.
class VqKeyboardLayout final
{
public:
    /// localeCode as drawn on the layout key ("en", "fr-CH").
    explicit VqKeyboardLayout(const QString &localeCode);

    QString displayName() const { return m_localeCode; }
    QString localeCode() const { return m_localeCode; }
    const QIcon *flagIcon() const { return nullptr; }
    const VqKeyboardKey *keyAt(int) const { return nullptr; }

private:
    QString m_localeCode;
};
