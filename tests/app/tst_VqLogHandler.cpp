// The log file's lines, its size limit and logging from several threads at once.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqLogHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqLogHandler::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqLogHandler)
#include "tst_VqLogHandler.moc"
