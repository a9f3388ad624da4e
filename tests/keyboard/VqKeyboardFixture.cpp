/*
 * Runs the keyboard palette in a shown window and drives it with simulated mouse and key events.
 * The platform is initialized before the palette is made, and the palette goes before the platform
 * and the settings do. Since restart() replaces the palette, a pointer taken from palette()
 * earlier must not be used after it.
 */
#include "keyboard/VqKeyboardFixture.h"

#include "support/VqTestSettings.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"
#include "keyboard/VqKeyboardButton.h"
#include "keyboard/VqKeyboardPalette.h"
#include "platform/VqKeyInjector.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

VqKeyboardFixture::VqKeyboardFixture(const std::function<void()> &prepare)
{
    VqSettings::destroy();
    QFile::remove(VqTestSettings::userFilePath());
    if (prepare)
        prepare();
    VqPlatformUtils::initializePlatform();
    m_window.resize(800, 400);
    m_lineEdit.setGeometry(10, 10, 300, 30);
    startPalette();
    m_window.show();
    m_window.activateWindow();
    m_lineEdit.setFocus();
}

VqKeyboardFixture::~VqKeyboardFixture()
{
    // Deleted by hand, as the window would otherwise delete its child only after this body, with
    // the platform and the settings already gone.
    delete m_palette;
    VqKeyInjector::setInstance(nullptr);
    VqPlatformUtils::destroyPlatform();
    VqSettings::destroy();
}

void VqKeyboardFixture::startPalette()
{
    m_palette = new VqKeyboardPalette(&m_window);
    m_palette->move(0, 100);
    m_palette->setVisible(true);
}

bool VqKeyboardFixture::focusedOnTheLineEdit() const
{
    return QTest::qWaitForWindowActive(const_cast<QWidget *>(&m_window)) && QApplication::focusWidget() == &m_lineEdit;
}

void VqKeyboardFixture::restart()
{
    VqSettings::instance()->save();
    delete m_palette;
    VqSettings::destroy();
    startPalette();
}

void VqKeyboardFixture::click(VqKeyboardButton *key)
{
    // The palette places its keys when it paints.
    m_palette->grab();
    QTest::mouseClick(key, Qt::LeftButton);
}

bool VqKeyboardFixture::chooseLayout(VqKeyboardButton *layoutKey, int entry)
{
    bool menuCameUp = false;
    // Runs inside the menu's own event loop, which the release on the key starts.
    QTimer::singleShot(0, [&menuCameUp, entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuCameUp = true;
        // The entry counts from 0 over all the menu's actions, separators included, and must lie
        // within that list.
        menu->setActiveAction(menu->actions().at(entry));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Returns only once the menu has closed, so the choice has to be queued before this call.
    click(layoutKey);
    return menuCameUp;
}
