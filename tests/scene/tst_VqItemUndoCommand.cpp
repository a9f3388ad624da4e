#include "VqTestRunner.h"

#include <QtTest>

class tst_VqItemUndoCommand final : public QObject
{
    Q_OBJECT
};

VQ_TEST_CLASS(tst_VqItemUndoCommand)
#include "tst_VqItemUndoCommand.moc"
