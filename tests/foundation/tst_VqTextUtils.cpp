#include "VqTestRunner.h"

#include <QtTest>

class tst_VqTextUtils final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqTextUtils)
#include "tst_VqTextUtils.moc"
