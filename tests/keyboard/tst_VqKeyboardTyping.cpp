// Typing with the on-screen keyboard into a focused line edit of this
// process: caps lock, the one-shot shift and dead keys in each layout.
#include "keyboard/VqKeyboardFixture.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "keyboard/VqKeyButton.h"
#include "keyboard/VqKeyboardButton.h"
#include "keyboard/VqKeyboardPalette.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

namespace tst_VqKeyboardTypingHelpers {
// The values are the indexes given to selectLayout(), so their order must match the palette's
// layouts; "layout 3" in a row means SwissFrench.
enum Layout { English, Russian, French, SwissFrench, German };

// A press: a character key by its index, "caps", "shift", "space", or
// "layout N" for a switch to layout N.
void press(VqKeyboardFixture &fixture, const QString &press)
{
    VqKeyboardPalette *palette = fixture.palette();
    bool isIndex = false;
    // toInt() returns 0 on failure too, so the flag and not the value tells the key index "0" from
    // a word such as "caps".
    const int index = press.toInt(&isIndex);
    if (isIndex)
        fixture.click(palette->keyButton(index));
    else if (press == QLatin1String("caps"))
        fixture.click(palette->controlButton(2));
    else if (press == QLatin1String("shift"))
        fixture.click(palette->controlButton(4));
    else if (press == QLatin1String("space"))
        fixture.click(palette->controlButton(7));
    else if (press.startsWith(QLatin1String("layout ")))
        palette->selectLayout(press.mid(7).toInt());
    else
        QFAIL(qPrintable(QStringLiteral("unknown press ") + press));
}
} // namespace tst_VqKeyboardTypingHelpers

using namespace tst_VqKeyboardTypingHelpers;

// Each row names a layout, the presses and the text expected in the line edit, so what is tested
// is the text that arrives and not the strokes sent.
class tst_VqKeyboardTyping : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void presses_typeIntoTheFocusedField_data();
    void presses_typeIntoTheFocusedField();
};

void tst_VqKeyboardTyping::init()
{
    // Set before each row, because QtTest forgets the pattern after a test function.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqKeyboardTyping::presses_typeIntoTheFocusedField_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QStringList>("presses");
    QTest::addColumn<QString>("typed");
    QTest::newRow("English caps lock shifts a letter, not a digit")
        << int(English) << QStringList{"caps", "13", "1"} << QStringLiteral("Q1");
    QTest::newRow("English shifted slash is a question mark") << int(English) << QStringList{"shift", "46"} << "?";
    QTest::newRow("French circumflex on e") << int(French) << QStringList{"23", "15"} << QStringLiteral("ê");
    // The dead key uses up the shift, so key 15 gives a small e and the result is ë, not Ë.
    QTest::newRow("French shift gives the diaeresis") << int(French) << QStringList{"shift", "23", "15"}
                                                       << QStringLiteral("ë");
    // When accent and letter do not combine, both are typed, the accent first.
    QTest::newRow("French circumflex without a combination")
        << int(French) << QStringList{"23", "14"} << QStringLiteral("^z");
    // The space is typed at once and the circumflex stays pending, so it still joins the e that
    // follows.
    QTest::newRow("French dead key survives the space bar")
        << int(French) << QStringList{"23", "space", "15"} << QStringLiteral(" ê");
    QTest::newRow("Swiss French shifted grave on a")
        << int(SwissFrench) << QStringList{"shift", "12", "25"} << QStringLiteral("à");
    // Pressing shift between the dead key and the letter neither drops nor types the accent; it
    // only turns y into Y.
    QTest::newRow("Swiss French diaeresis without a combination")
        << int(SwissFrench) << QStringList{"24", "shift", "38"} << QStringLiteral("¨Y");
    // For a letter, caps lock and shift would cancel out. This key follows shift alone, so the
    // degree sign appears.
    QTest::newRow("German caps lock leaves the degree key to shift")
        << int(German) << QStringList{"caps", "shift", "0"} << QStringLiteral("°");
    QTest::newRow("Russian numero sign") << int(Russian) << QStringList{"shift", "3"} << QStringLiteral("№");
    // The diaeresis is waiting when the layout changes to Swiss French. It is dropped without
    // being typed, so only a plain e arrives.
    QTest::newRow("a layout change drops a pending dead key")
        << int(French) << QStringList{"shift", "23", "layout 3", "15"} << QStringLiteral("e");
}

void tst_VqKeyboardTyping::presses_typeIntoTheFocusedField()
{
    QFETCH(int, layout);
    QFETCH(QStringList, presses);
    QFETCH(QString, typed);
    // A new fixture for each row keeps caps lock, shift and a pending dead key from reaching the
    // next one.
    VqKeyboardFixture fixture;
    // The typed text can only arrive if the line edit has the focus, so this is checked before the
    // first press, and again at the end to show that the clicks did not take it away.
    QVERIFY(fixture.focusedOnTheLineEdit());
    fixture.palette()->selectLayout(layout);

    for (const QString &each : std::as_const(presses))
        press(fixture, each);

    QCOMPARE(fixture.lineEdit()->text(), typed);
    QVERIFY(fixture.focusedOnTheLineEdit());
}

VQ_TEST_CLASS(tst_VqKeyboardTyping)
#include "tst_VqKeyboardTyping.moc"
