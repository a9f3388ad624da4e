#include "VqTestRunner.h"

#include <QtTest>

class tst_VqGroupContainer final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqGroupContainer)
#include "tst_VqGroupContainer.moc"
