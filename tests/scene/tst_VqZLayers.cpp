#include "VqTestRunner.h"

#include <QtTest>

class tst_VqZLayers final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqZLayers)
#include "tst_VqZLayers.moc"
