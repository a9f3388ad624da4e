#include "VqTestRunner.h"

#include <QtTest>

class tst_VqPolygonAndStrokes final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqPolygonAndStrokes)
#include "tst_VqPolygonAndStrokes.moc"
