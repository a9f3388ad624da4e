#include "VqTestRunner.h"

#include <QtTest>

class tst_VqStrokesGroup final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqStrokesGroup)
#include "tst_VqStrokesGroup.moc"
