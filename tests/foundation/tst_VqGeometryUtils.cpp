#include "VqTestRunner.h"

#include <QtTest>

class tst_VqGeometryUtils final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqGeometryUtils)
#include "tst_VqGeometryUtils.moc"
