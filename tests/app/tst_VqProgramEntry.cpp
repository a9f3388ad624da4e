// The entry's argument handling: decoding, the web-engine process flag, the file to hand off.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqProgramEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqProgramEntry::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqProgramEntry)
#include "tst_VqProgramEntry.moc"
