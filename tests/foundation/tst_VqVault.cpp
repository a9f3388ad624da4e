#include "VqTestRunner.h"

#include <QtTest>

class tst_VqVault final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqVault)
#include "tst_VqVault.moc"
