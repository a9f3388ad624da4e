#include "VqTestRunner.h"

#include <QtTest>

class tst_VqSettings final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqSettings)
#include "tst_VqSettings.moc"
