// The main form's actions, texts, shortcuts and tool bars, and the main window's mode widgets, close handling and message boxes.
#include "VqTestRunner.h"

#include <QtTest>

class tst_VqMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
};

void tst_VqMainWindow::init()
{
    // to be implemented
}

VQ_TEST_CLASS(tst_VqMainWindow)
#include "tst_VqMainWindow.moc"
