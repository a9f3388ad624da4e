// The display manager on the single offscreen screen: roles, neutral answers, display widget, blackout.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqDisplayManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqDisplayManager::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqDisplayManager)
#include "tst_VqDisplayManager.moc"
