// The message window: work in progress stays shown, other messages hide by themselves.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqMessageWindow.h"

#include <QTest>
#include <QWidget>

class tst_VqMessageWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showMessage_data();
    void showMessage();
    void hideMessageHidesWorkInProgress();
    void staysInsideItsParent();
};

void tst_VqMessageWindow::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqMessageWindow::showMessage_data()
{
    QTest::addColumn<bool>("inProgress");

    QTest::newRow("work in progress stays") << true;
    QTest::newRow("a notice hides by itself") << false;
}

void tst_VqMessageWindow::showMessage()
{
    QFETCH(bool, inProgress);
    QWidget board;
    board.resize(800, 600);
    board.show();
    auto *window = new VqMessageWindow(&board);
    window->hide();

    window->showMessage(QStringLiteral("Saving document..."), inProgress);

    QVERIFY(window->isVisible());
    QCOMPARE(window->text(), QStringLiteral("Saving document..."));
    if (inProgress) {
        // Another message ends the work in progress and fades out in turn.
        window->showMessage(QStringLiteral("Document has just been saved..."), false);
    }
    QTRY_VERIFY(!window->isVisible());
}

void tst_VqMessageWindow::hideMessageHidesWorkInProgress()
{
    QWidget board;
    board.show();
    auto *window = new VqMessageWindow(&board);
    window->showMessage(QStringLiteral("Importing file lesson..."), true);

    window->hideMessage();

    QVERIFY(!window->isVisible());
}

void tst_VqMessageWindow::staysInsideItsParent()
{
    QWidget board;
    board.resize(400, 300);
    auto *window = new VqMessageWindow(&board);
    window->move(390, 290);

    window->showMessage(QStringLiteral("Page 3 deleted"), true);

    QVERIFY(board.rect().contains(window->geometry()));
}

VQ_TEST_CLASS(tst_VqMessageWindow)
#include "tst_VqMessageWindow.moc"
