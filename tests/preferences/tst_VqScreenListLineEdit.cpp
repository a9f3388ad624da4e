// The screen list field with two screens: which texts it accepts, what it
// announces and how it looks when it refuses one.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "preferences/VqScreenListLineEdit.h"
#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqScreenListLineEditHelpers {
// Compared as a whole string, so the field must set exactly this text, blanks included.
const QString kRefusedStyle = QStringLiteral("QLineEdit { background-color: #FFB3C8; }");

void giveFocus(QWidget *field)
{
    // The event is sent straight to the field, so the test does not depend on a shown or active
    // window. sendEvent() handles it before returning, so the field has reacted when giveFocus()
    // ends.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(field, &focusIn);
}
} // namespace tst_VqScreenListLineEditHelpers

using namespace tst_VqScreenListLineEditHelpers;

class tst_VqScreenListLineEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void text_isJudgedAgainstTheScreens_data();
    void text_isJudgedAgainstTheScreens();
    void editingEnd_repairsAListThatCanBeRepaired_data();
    void editingEnd_repairsAListThatCanBeRepaired();
    void focus_showsANumberedButtonPerScreen();
    void screenButton_appendsItsNumber_data();
    void screenButton_appendsItsNumber();
    void clearScreenList_announcesTheEmptyListOnce();

private:
    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its child. It dangles once cleanup() has run and is set anew by the
    // next init().
    VqScreenListLineEdit *m_field = nullptr;
};

void tst_VqScreenListLineEdit::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_displays = std::make_unique<VqDisplayManager>();
    // The application only borrows the manager here. It is published before the field is made and
    // focused, because the field judges its text and places its buttons by these screens.
    VqApplication::displayManager = m_displays.get();
    // The data rows rest on two screens: "1,2" is accepted and "3" is refused only with that
    // number.
    QCOMPARE(m_displays->availableScreens().size(), 2);
    m_window = std::make_unique<QWidget>();
    m_field = new VqScreenListLineEdit(m_window.get());
    giveFocus(m_field);
}

void tst_VqScreenListLineEdit::cleanup()
{
    // The field goes first, while the manager it may use still exists. Then the shared pointer is
    // cleared, so that it never points to a destroyed manager.
    m_window.reset();
    VqApplication::displayManager = nullptr;
    m_displays.reset();
}

void tst_VqScreenListLineEdit::text_isJudgedAgainstTheScreens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("announced");
    // An empty or blank text is accepted and announced as an empty list, unlike a lone comma,
    // which is refused.
    QTest::newRow("empty") << "" << true << QStringList();
    QTest::newRow("blanks only") << "  " << true << QStringList();
    QTest::newRow("both screens") << "1,2" << true << QStringList({"1", "2"});
    QTest::newRow("reversed with blanks") << " 2 , 1 " << true << QStringList({"2", "1"});
    QTest::newRow("two commas") << "1,,2" << false << QStringList();
    QTest::newRow("trailing comma") << "1," << false << QStringList();
    QTest::newRow("lone comma") << "," << false << QStringList();
    QTest::newRow("twice") << "1,1" << false << QStringList();
    QTest::newRow("no such screen") << "3" << false << QStringList();
    QTest::newRow("leading zero") << "01" << false << QStringList();
    QTest::newRow("semicolon") << "1;2" << false << QStringList();
    QTest::newRow("blank between") << "1 2" << false << QStringList();
}

void tst_VqScreenListLineEdit::text_isJudgedAgainstTheScreens()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, announced);
    // Starting from a refused text shows that an accepted one takes the style away again. It also
    // makes the empty text a real change, since QLineEdit signals no change when the text stays
    // the same.
    m_field->setText(QStringLiteral("2,2"));
    QCOMPARE(m_field->styleSheet(), kRefusedStyle);
    QSignalSpy changed(m_field, &VqScreenListLineEdit::screenListChanged);
    m_field->setText(text);
    QCOMPARE(m_field->text(), text);
    QCOMPARE(m_field->styleSheet(), accepted ? QString() : kRefusedStyle);
    QCOMPARE(changed.size(), accepted ? 1 : 0);
    // A refused text leaves the spy empty, and first() must not be called on an empty list.
    if (accepted)
        QCOMPARE(changed.first().first().toStringList(), announced);
}

void tst_VqScreenListLineEdit::editingEnd_repairsAListThatCanBeRepaired_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("announcements");
    QTest::newRow("trailing comma") << "1," << "1" << 1;
    QTest::newRow("no such screen") << "3" << "" << 1;
    // A duplicate is not repaired: the text stays as typed, nothing is announced and the refused
    // style remains.
    QTest::newRow("twice stays") << "1,1" << "1,1" << 0;
}

void tst_VqScreenListLineEdit::editingEnd_repairsAListThatCanBeRepaired()
{
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(int, announcements);
    m_field->setText(text);
    // The spy starts after the text is set, so it counts only what the end of editing announces.
    // For "3" that is one signal, for the list emptied by the repair.
    QSignalSpy changed(m_field, &VqScreenListLineEdit::screenListChanged);
    // Return ends the editing of a QLineEdit, and the repair is expected then, not while typing.
    QTest::keyClick(m_field, Qt::Key_Return);
    QCOMPARE(m_field->text(), after);
    QCOMPARE(changed.size(), announcements);
    QCOMPARE(m_field->styleSheet(), announcements ? QString() : kRefusedStyle);
}

void tst_VqScreenListLineEdit::focus_showsANumberedButtonPerScreen()
{
    m_field->setText(QStringLiteral("2"));
    QList<QPushButton *> buttons = m_field->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    const QList<QScreen *> screens = m_displays->availableScreens();
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(buttons.at(i)->text(), QString::number(i + 1));
        // The position is compared with the screen's corner in desktop coordinates, so each button
        // has to sit on the screen whose number it shows.
        QCOMPARE(buttons.at(i)->pos(), screens.at(i)->geometry().topLeft());
        QCOMPARE(buttons.at(i)->font().pointSize(), 48);
        QVERIFY(buttons.at(i)->testAttribute(Qt::WA_ShowWithoutActivating));
    }
    // The text "2" already uses the second screen, so only the first button can still add a
    // number.
    QVERIFY(buttons.at(0)->isEnabled());
    QVERIFY(!buttons.at(1)->isEnabled());

    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(m_field, &focusOut);
    // The buttons need not be gone when sendEvent() returns, so the check is repeated while events
    // are processed.
    QTRY_VERIFY(m_field->findChildren<QPushButton *>().isEmpty());
}

void tst_VqScreenListLineEdit::screenButton_appendsItsNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty") << "" << "2";
    // The unusable "x" is dropped before the number is added: "1,x" becomes "1,2", not "1,x,2".
    QTest::newRow("after a letter") << "1,x" << "1,2";
}

void tst_VqScreenListLineEdit::screenButton_appendsItsNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, after);
    m_field->setText(text);
    QPushButton *second = m_field->findChildren<QPushButton *>().at(1);
    // A press without a release has to be enough to add the number.
    QTest::mousePress(second, Qt::LeftButton);
    QCOMPARE(m_field->text(), after);
    QVERIFY(!second->isEnabled());
    // With 2 gone from the text, its button has to become available again.
    m_field->setText(QStringLiteral("1"));
    QVERIFY(second->isEnabled());
}

void tst_VqScreenListLineEdit::clearScreenList_announcesTheEmptyListOnce()
{
    m_field->setScreenList({QStringLiteral("2"), QStringLiteral("1")});
    QCOMPARE(m_field->text(), QStringLiteral("2,1"));
    QSignalSpy changed(m_field, &VqScreenListLineEdit::screenListChanged);
    m_field->clearScreenList();
    // The second call finds the list already empty and must not announce it again.
    m_field->clearScreenList();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toStringList(), QStringList());
}

VQ_TEST_SCENARIO(tst_VqScreenListLineEdit)
#include "tst_VqScreenListLineEdit.moc"
