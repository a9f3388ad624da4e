// Screen roles on several offscreen screens; each function runs in its own process with its screen file.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqDisplayManagerScreens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void twoScreens();
    void fourScreens();
    void clonedScreens();
};

void tst_VqDisplayManagerScreens::twoScreens()
{
    // to be implemented
}

void tst_VqDisplayManagerScreens::fourScreens()
{
    // to be implemented
}

void tst_VqDisplayManagerScreens::clonedScreens()
{
    // to be implemented
}

VQ_TEST_SCENARIO(tst_VqDisplayManagerScreens)
#include "tst_VqDisplayManagerScreens.moc"
