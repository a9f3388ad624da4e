#include "VqTestRunner.h"

#include <QtTest>

class tst_VqSceneInsertion final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqSceneInsertion)
#include "tst_VqSceneInsertion.moc"
