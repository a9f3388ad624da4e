// The single-instance channel in one process: roles, the block, frames, stale primaries.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqSingleApplicationChannel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqSingleApplicationChannel::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqSingleApplicationChannel)
#include "tst_VqSingleApplicationChannel.moc"
