// The name-clash dialog: what the user's typing offers, and the name it gives back.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "documents/VqDocumentReplaceDialog.h"

#include "app/VqAnswerProvider.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <algorithm>

// Drives the name-clash dialog by typed keys, queued answers, button clicks and the Return and
// Escape keys. Each test builds a dialog from the clashing name, the names in use and the batch
// choice, acts on it, and reads back what it offers or returns: button and colour, or result code,
// name and batch flags. A rejected dialog has to give back an empty name.
class tst_VqDocumentReplaceDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void typedName_offersReplaceOrRename_data();
    void typedName_offersReplaceOrRename();
    void answeredName_isGivenBackUnlessBlank_data();
    void answeredName_isGivenBackUnlessBlank();
    void button_givesResultNameAndBatchChoice_data();
    void button_givesResultNameAndBatchChoice();
    void enter_filesUnderAFreeNameAndKeepsTheOther_data();
    void enter_filesUnderAFreeNameAndKeepsTheOther();
};

void tst_VqDocumentReplaceDialog::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqDocumentReplaceDialog::typedName_offersReplaceOrRename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("lineStyle");

    // Pink marks a name in use and white one that is not; the accept button's text must agree with
    // the colour in each row.
    const QString pink = QStringLiteral("background:#FFB3C8;");
    const QString white = QStringLiteral("background:white;");
    QTest::newRow("a name in use") << "Lesson" << true << "Replace" << pink;
    // Blanks around the name are ignored in the comparison, but case counts, as the next row
    // shows: Lesson and lesson are two names.
    QTest::newRow("a name in use, with blanks around") << "  Lesson " << true << "Replace" << pink;
    QTest::newRow("another case is another name") << "lesson" << true << "Rename" << white;
    QTest::newRow("a free name") << "Lesson 2" << true << "Rename" << white;
    // With the blanks taken away nothing is left, so the name can't be accepted; the button keeps
    // the text Rename but is disabled.
    QTest::newRow("blanks alone") << "   " << false << "Rename" << white;
    QTest::newRow("nothing") << "" << false << "Rename" << white;
}

void tst_VqDocumentReplaceDialog::typedName_offersReplaceOrRename()
{
    QFETCH(QString, typed);
    QFETCH(bool, enabled);
    QFETCH(QString, button);
    QFETCH(QString, lineStyle);
    VqDocumentReplaceDialog dialog(QStringLiteral("Lesson"), {QStringLiteral("Lesson"), QStringLiteral("Notes")},
                                   false, nullptr, {});
    auto *line = dialog.findChild<QLineEdit *>();
    QVERIFY(line);

    // The line is not assumed to be empty: with its text selected, the first key typed replaces
    // it. An empty string types no key, so Backspace has to clear the selection.
    line->selectAll();
    QTest::keyClicks(line, typed);
    if (typed.isEmpty())
        QTest::keyClick(line, Qt::Key_Backspace);

    // Found by its place and not by its text, as the text is what the test is after. The accept
    // button must stay the first push button among the dialog's children.
    auto *accept = dialog.findChildren<QPushButton *>().constFirst();
    QCOMPARE(accept->isEnabled(), enabled);
    QCOMPARE(accept->text(), button);
    QCOMPARE(line->styleSheet(), lineStyle);
}

void tst_VqDocumentReplaceDialog::answeredName_isGivenBackUnlessBlank_data()
{
    QTest::addColumn<QVariant>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");

    QTest::newRow("a new name") << QVariant(QStringLiteral("Lesson 2")) << int(QDialog::Accepted) << "Lesson 2";
    QTest::newRow("the same name") << QVariant(QStringLiteral("Lesson")) << int(QDialog::Accepted) << "Lesson";
    // Blanks end in a rejection with no name, just as the answer false does, which stands for
    // cancelling.
    QTest::newRow("blanks") << QVariant(QStringLiteral("  ")) << int(QDialog::Rejected) << "";
    QTest::newRow("cancelled") << QVariant(false) << int(QDialog::Rejected) << "";
}

void tst_VqDocumentReplaceDialog::answeredName_isGivenBackUnlessBlank()
{
    QFETCH(QVariant, answer);
    QFETCH(int, result);
    QFETCH(QString, name);
    VqAnswerProvider answers;
    // Queued before exec(), which would otherwise sit in its event loop and wait for a user.
    answers.queueAnswers({answer});
    VqDocumentReplaceDialog dialog(QStringLiteral("Lesson"), {QStringLiteral("Lesson")}, false, nullptr, {});

    QCOMPARE(dialog.exec(), result);

    QCOMPARE(dialog.lineEditText(), name);
}

void tst_VqDocumentReplaceDialog::button_givesResultNameAndBatchChoice_data()
{
    QTest::addColumn<bool>("batch");
    QTest::addColumn<QString>("button"); // its text, or "Escape" for the key
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("replaceAll");
    QTest::addColumn<bool>("skipAll");

    const int accepted = QDialog::Accepted;
    const int rejected = QDialog::Rejected;
    QTest::newRow("single, rename") << false << "Rename" << accepted << "Lesson 2" << false << false;
    QTest::newRow("single, cancel") << false << "Cancel" << rejected << "" << false << false;
    QTest::newRow("single, Escape") << false << "Escape" << rejected << "" << false << false;
    QTest::newRow("batch, rename") << true << "Rename" << accepted << "Lesson 2" << false << false;
    // Replacing all gives back the clashing name Lesson, not the free name Lesson 2 that the
    // Rename row gets from the same dialog.
    QTest::newRow("batch, replace all") << true << "Replace all" << accepted << "Lesson" << true << false;
    QTest::newRow("batch, skip") << true << "Skip" << rejected << "" << false << false;
    QTest::newRow("batch, skip all") << true << "Skip all" << rejected << "" << false << true;
    // In a batch, Escape means the same as Skip all, whereas the Skip button leaves both flags
    // false.
    QTest::newRow("batch, Escape") << true << "Escape" << rejected << "" << false << true;
}

void tst_VqDocumentReplaceDialog::button_givesResultNameAndBatchChoice()
{
    QFETCH(bool, batch);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(QString, name);
    QFETCH(bool, replaceAll);
    QFETCH(bool, skipAll);
    // Lesson and Lesson 1 are taken, so the free name to offer is Lesson 2.
    VqDocumentReplaceDialog dialog(QStringLiteral("Lesson"), {QStringLiteral("Lesson"), QStringLiteral("Lesson 1")},
                                   batch, nullptr, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy closed(&dialog, &VqDocumentReplaceDialog::closeDialog);

    if (button == QLatin1String("Escape")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
    } else {
        const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
        const auto clicked = std::find_if(buttons.cbegin(), buttons.cend(),
                                          [&button](const QPushButton *b) { return b->text() == button; });
        // Fails on a button that the dialog lacks, before the end iterator would be dereferenced.
        QVERIFY(clicked != buttons.cend());
        (*clicked)->click();
    }

    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.lineEditText(), name);
    QCOMPARE(dialog.replaceAllRequested(), replaceAll);
    QCOMPARE(dialog.skipAllRequested(), skipAll);
    // The spy was attached before the click: a rejection must send closeDialog once, an acceptance
    // not at all.
    QCOMPARE(closed.count(), result == QDialog::Rejected ? 1 : 0);
}

void tst_VqDocumentReplaceDialog::enter_filesUnderAFreeNameAndKeepsTheOther_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("single") << false;
    QTest::newRow("batch") << true;
}

void tst_VqDocumentReplaceDialog::enter_filesUnderAFreeNameAndKeepsTheOther()
{
    QFETCH(bool, batch);
    VqDocumentReplaceDialog dialog(QStringLiteral("Lesson"), {QStringLiteral("Lesson"), QStringLiteral("Lesson 1")},
                                   batch, nullptr, {});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *line = dialog.findChild<QLineEdit *>();
    QVERIFY(line);
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    const auto byDefault
        = std::find_if(buttons.cbegin(), buttons.cend(), [](const QPushButton *b) { return b->isDefault(); });
    QVERIFY(byDefault != buttons.cend());
    QCOMPARE((*byDefault)->text(), QStringLiteral("Rename"));

    // QDialog passes Return on to its default button, which has to be visible for this; hence the
    // dialog was shown first. The line is left untouched, so the name returned is the one offered.
    QTest::keyClick(line, Qt::Key_Return);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.lineEditText(), QStringLiteral("Lesson 2"));
    QVERIFY(!dialog.replaceAllRequested());
}

VQ_TEST_CLASS(tst_VqDocumentReplaceDialog)
#include "tst_VqDocumentReplaceDialog.moc"
