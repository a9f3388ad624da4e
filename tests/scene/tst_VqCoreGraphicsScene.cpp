#include "VqTestRunner.h"

#include <QtTest>

class tst_VqCoreGraphicsScene final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqCoreGraphicsScene)
#include "tst_VqCoreGraphicsScene.moc"
