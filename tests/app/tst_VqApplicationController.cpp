// The application controller skeleton: modes, tool bars, signals, multi-screen, cut/copy/paste routing.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqApplicationController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqApplicationController::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqApplicationController)
#include "tst_VqApplicationController.moc"
