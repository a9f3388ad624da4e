// The messages dialog: one read-only plain-text box per message, and a Close button.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqMessagesDialog.h"

#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

// The tests build the dialog directly and read its parts by their position in the layout, so the
// order of boxes and button is part of what they check.
class tst_VqMessagesDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showsOneReadOnlyBoxPerMessage();
    void emptyListBuildsNothing();
    void closeDeletesTheDialog();
};

void tst_VqMessagesDialog::init()
{
    // failOnWarning() holds for the current test function alone, so it is set again before each
    // one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqMessagesDialog::showsOneReadOnlyBoxPerMessage()
{
    // The second message looks like HTML: a box that interpreted it would give back "x" instead of
    // the tags.
    const QStringList messages = {QStringLiteral("Page 2: the image \"sun.png\" is missing"),
                                  QStringLiteral("<b>x</b>")};
    VqMessagesDialog dialog(QStringLiteral("Warnings during export was appeared"));

    dialog.setMessages(messages);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Warnings during export was appeared"));
    QCOMPARE(dialog.width(), 400);
    QCOMPARE(dialog.windowFlags() & (Qt::Tool | Qt::WindowStaysOnTopHint), Qt::Tool | Qt::WindowStaysOnTopHint);
    const QLayout *layout = dialog.layout();
    QVERIFY(layout);
    // Two messages make three items: boxes at 0 and 1, the button at 2.
    QCOMPARE(layout->count(), messages.size() + 1);
    for (int i = 0; i < messages.size(); ++i) {
        const auto *box = qobject_cast<QTextEdit *>(layout->itemAt(i)->widget());
        QVERIFY(box);
        QVERIFY(box->isReadOnly());
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        QCOMPARE(box->minimumHeight(), 55);
        QCOMPARE(box->toPlainText(), messages.at(i)); // markup shown as written
    }
    const auto *close = qobject_cast<QPushButton *>(layout->itemAt(messages.size())->widget());
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("Close"));
}

void tst_VqMessagesDialog::emptyListBuildsNothing()
{
    VqMessagesDialog dialog(QStringLiteral("Warnings during export was appeared"));

    dialog.setMessages({});

    // With no messages there is neither a layout nor a button to find.
    QVERIFY(!dialog.layout());
    QVERIFY(!dialog.findChild<QPushButton *>());
}

void tst_VqMessagesDialog::closeDeletesTheDialog()
{
    // On the heap, because the Close button destroys the dialog; QPointer turns null when that
    // happens.
    QPointer<VqMessagesDialog> dialog = new VqMessagesDialog(QStringLiteral("Warnings during export was appeared"));
    dialog->setMessages({QStringLiteral("Page 1: unknown font")});

    // No events are processed between the click and the check, so the dialog must be gone by the
    // time click() returns.
    dialog->findChild<QPushButton *>()->click();

    QVERIFY(dialog.isNull());
}

VQ_TEST_CLASS(tst_VqMessagesDialog)
#include "tst_VqMessagesDialog.moc"
