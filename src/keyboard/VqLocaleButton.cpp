/*
 * Lets the user pick a layout from a menu and draws the current locale code as the key's label.
 * The constructor stores each layout's index in its menu action; the release runs the menu and
 * hands the chosen index back to the palette, while the press does nothing.
 */
#include "keyboard/VqLocaleButton.h"

#include "foundation/VqKeyboardLayout.h"
#include "keyboard/VqKeyboardPalette.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QVariant>

VqLocaleButton::VqLocaleButton(VqKeyboardPalette *keyboard)
    : VqKeyboardButton(keyboard, QString())
    , m_menu(new QMenu(this))
{
    VqKeyboardLayout *const *layouts = keyboard->layouts();
    // A null array of layouts leaves the menu empty.
    for (int i = 0; layouts && i < keyboard->layoutCount(); ++i) {
        const VqKeyboardLayout *layout = layouts[i];
        QAction *action = layout->flagIcon() ? m_menu->addAction(*layout->flagIcon(), layout->displayName())
                                             : m_menu->addAction(layout->displayName());
        action->setData(i);
    }
}

void VqLocaleButton::pressKey()
{
}

void VqLocaleButton::releaseKey()
{
    // While the menu runs the pointer leaves the palette; the palette stays active.
    keyboard()->setLayoutMenuOpen(true);
    const QAction *chosen = m_menu->exec(mapToGlobal(QPoint(0, 0)));
    keyboard()->setLayoutMenuOpen(false);
    // Null when the menu closes without a choice: the layout then stays.
    if (chosen)
        keyboard()->selectLayout(chosen->data().toInt());
}

void VqLocaleButton::drawLabel(QPainter *painter)
{
    const QString code = keyboard()->currentLocaleCode();
    if (!code.isNull())
        drawCentredText(painter, code);
}
