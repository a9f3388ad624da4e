#pragma once
#include "foundation/VqKeyboardKey.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class QIcon;

/// One layout of the on-screen keyboard: its name in the interface language,
/// its locale code, its flag and its key table.
class VqKeyboardLayout final
{
public:
    /// Takes ownership of flagIcon (may be null). keyTable is a static key
    /// table of at least 47 records; it is not owned.
    VqKeyboardLayout(const QString &displayName, const QString &localeCode, std::unique_ptr<QIcon> flagIcon,
                     const VqKeyboardKey *keyTable);
    ~VqKeyboardLayout();
    Q_DISABLE_COPY_MOVE(VqKeyboardLayout)

    QString displayName() const { return m_displayName; }
    /// As drawn on the layout key ("en", "fr-CH").
    QString localeCode() const { return m_localeCode; }
    /// Null for a layout without a flag.
    const QIcon *flagIcon() const { return m_flagIcon.get(); }
    const VqKeyboardKey *keyTable() const { return m_keyTable; }
    /// The record bound to character key index, 0 to 46.
    const VqKeyboardKey &keyAt(int index) const;

private:
    QString m_displayName;
    QString m_localeCode;
    std::unique_ptr<QIcon> m_flagIcon;
    const VqKeyboardKey *m_keyTable; // static data, not owned
};
