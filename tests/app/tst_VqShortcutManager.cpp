// The shortcut manager's groups, model, stored shortcuts, ignore-Ctrl and hold-to-use.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqShortcutManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqShortcutManager::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqShortcutManager)
#include "tst_VqShortcutManager.moc"
