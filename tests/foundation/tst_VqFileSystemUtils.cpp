#include "VqTestRunner.h"

#include <QtTest>

class tst_VqFileSystemUtils final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqFileSystemUtils)
#include "tst_VqFileSystemUtils.moc"
