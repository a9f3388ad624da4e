#include "VqTestRunner.h"

#include <QtTest>

class tst_VqSceneSelection final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqSceneSelection)
#include "tst_VqSceneSelection.moc"
