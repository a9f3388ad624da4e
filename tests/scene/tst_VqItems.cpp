#include "VqTestRunner.h"

#include <QtTest>

class tst_VqItems final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqItems)
#include "tst_VqItems.moc"
