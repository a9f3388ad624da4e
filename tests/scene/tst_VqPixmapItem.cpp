#include "VqTestRunner.h"

#include <QtTest>

class tst_VqPixmapItem final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqPixmapItem)
#include "tst_VqPixmapItem.moc"
