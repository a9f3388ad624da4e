#include "VqTestRunner.h"

#include <QtTest>

class tst_VqGraphicsScene final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqGraphicsScene)
#include "tst_VqGraphicsScene.moc"
