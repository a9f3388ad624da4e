#include "VqTestRunner.h"

#include <QtTest>

class tst_VqUndoCommands final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqUndoCommands)
#include "tst_VqUndoCommands.moc"
