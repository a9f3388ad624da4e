#include "VqTestRunner.h"

#include <QtTest>

class tst_VqArchivesAndMime final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqArchivesAndMime)
#include "tst_VqArchivesAndMime.moc"
