// The whole program through the driver: log file, translation, start mode, closing sequence.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqShellLifecycle : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqShellLifecycle::init()
{
    // to be implemented
}

VQ_TEST_SCENARIO(tst_VqShellLifecycle)
#include "tst_VqShellLifecycle.moc"
