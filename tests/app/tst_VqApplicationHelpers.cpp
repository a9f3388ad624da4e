// The application object's pure helpers: language choice, importable hand-off messages, HTML source URLs, remote URLs.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqApplicationHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqApplicationHelpers::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqApplicationHelpers)
#include "tst_VqApplicationHelpers.moc"
