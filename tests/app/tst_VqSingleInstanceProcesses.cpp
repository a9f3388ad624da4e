// Two real program processes sharing one runtime folder: hand-off, a second start without file, a start after the primary was killed.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqSingleInstanceProcesses : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqSingleInstanceProcesses::init()
{
    // to be implemented
}

VQ_TEST_SCENARIO(tst_VqSingleInstanceProcesses)
#include "tst_VqSingleInstanceProcesses.moc"
