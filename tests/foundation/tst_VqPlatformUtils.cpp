#include "VqTestRunner.h"

#include <QtTest>

class tst_VqPlatformUtils final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqPlatformUtils)
#include "tst_VqPlatformUtils.moc"
