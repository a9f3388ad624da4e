#include "VqTestRunner.h"

#include <QtTest>

class tst_VqVersion final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqVersion)
#include "tst_VqVersion.moc"
