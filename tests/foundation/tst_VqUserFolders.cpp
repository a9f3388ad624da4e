#include "VqTestRunner.h"

#include <QtTest>

class tst_VqUserFolders final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqUserFolders)
#include "tst_VqUserFolders.moc"
