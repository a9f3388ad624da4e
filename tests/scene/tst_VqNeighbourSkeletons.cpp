#include "VqTestRunner.h"

#include <QtTest>

class tst_VqNeighbourSkeletons final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqNeighbourSkeletons)
#include "tst_VqNeighbourSkeletons.moc"
