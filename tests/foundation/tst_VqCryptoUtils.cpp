#include "VqTestRunner.h"

#include <QtTest>

class tst_VqCryptoUtils final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqCryptoUtils)
#include "tst_VqCryptoUtils.moc"
