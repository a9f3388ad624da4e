/*
 * Types through a real X server and reads the result back from a focused line edit. Each typing
 * test first brings its field to the focus, since the server delivers keys to whichever window
 * holds it. A send returns its count at once but the text arrives later through the event loop, so
 * the text is waited for. One test also reads the server's keymap, before, during and after an
 * injector's life.
 */
#include "support/VqTestRunner.h"
#include "support/VqXServerPointer.h"

#include "foundation/VqPlatformUtils.h"
#include "platform/VqKeyInjector.h"
#include "platform/VqXTestKeyInjector.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPoint>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace tst_VqXTestTypingDetail {
// Whether any keycode of the server's current keymap gives keysym.
bool serverKeymapHas(quint32 keysym);

class PressRecorder final : public QObject
{
public:
    explicit PressRecorder(QWidget &widget) { widget.installEventFilter(this); }
    bool pressed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        pressed = pressed || event->type() == QEvent::MouseButtonPress;
        // The press is only noted and still reaches the widget, so the click keeps its usual
        // effect on the focus.
        return false;
    }
};
} // namespace tst_VqXTestTypingDetail

// Run under an X server with the xcb platform: the keys go through the
// server and come back to the focused line edit as any typing does.
class tst_VqXTestTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(dynamic_cast<VqXTestKeyInjector *>(&VqKeyInjector::instance()));
    }

    void typesIntoFocusedLineEdit_data()
    {
        QTest::addColumn<QString>("characters");
        QTest::newRow("upper-case letter and digit") << QStringLiteral("Q1");
        QTest::newRow("Latin-1 letter not on the keymap") << QStringLiteral("ê");
        QTest::newRow("Cyrillic letter") << QStringLiteral("ж");
        // The test does not wait between sends. A keycode bound anew for a later letter before the
        // field has read an earlier one would change the text.
        QTest::newRow("distinct letters in a burst") << QStringLiteral("жêЯ№ÿ");
    }

    void typesIntoFocusedLineEdit()
    {
        QFETCH(QString, characters);
        QLineEdit field;
        QVERIFY(showFocused(field));
        for (const QChar character : characters)
            QCOMPARE(VqKeyInjector::instance().sendCharacter(character.unicode()), 2u);
        QTRY_COMPARE(field.text(), characters);
    }

    void virtualKeysEditFocusedLineEdit()
    {
        QLineEdit field;
        QVERIFY(showFocused(field));
        VqKeyInjector &injector = VqKeyInjector::instance();
        injector.sendCharacter(u'a');
        injector.sendVirtualKey(32);
        injector.sendCharacter(u'b');
        // Code 32 adds a space and code 8 deletes backwards: "a", "a ", "a b", then "a " again.
        QCOMPARE(injector.sendVirtualKey(8), 2u);
        QTRY_COMPARE(field.text(), QStringLiteral("a "));
    }

    void boundKeycodesAreFreedWithInjector()
    {
        QLineEdit field;
        QVERIFY(showFocused(field));
        constexpr quint32 nTilde = 0xF1;
        QVERIFY(!tst_VqXTestTypingDetail::serverKeymapHas(nTilde));
        {
            // A separate injector, because the shared one outlives this block; this one is
            // destroyed at the closing brace, before the last keymap check.
            VqXTestKeyInjector injector;
            QCOMPARE(injector.sendCharacter(u'ñ'), 2u);
            // The text must arrive while the injector lives: once its keycode is freed, a key
            // event still unread could no longer be turned into ñ.
            QTRY_COMPARE(field.text(), QStringLiteral("ñ"));
            QVERIFY(tst_VqXTestTypingDetail::serverKeymapHas(nTilde));
        }
        QVERIFY(!tst_VqXTestTypingDetail::serverKeymapHas(nTilde));
    }

    void clickedPaletteLeavesFocusInTarget()
    {
        QLineEdit field;
        field.setGeometry(0, 0, 200, 30);
        QVERIFY(showFocused(field));
        QWidget palette;
        palette.setGeometry(400, 400, 200, 100);
        VqPlatformUtils::setNonActivatingWindow(&palette, true);
        palette.show();
        QVERIFY(QTest::qWaitForWindowExposed(&palette));

        // A click that goes through the server as the user's does: Qt makes a
        // clicked window active unless it refuses the focus.
        tst_VqXTestTypingDetail::PressRecorder recorder(palette);
        // The centre is (499, 449), well clear of the field, so the press can only be meant for
        // the palette.
        QVERIFY(VqXServerPointer::clickAt(palette.geometry().center()));
        QTRY_VERIFY(recorder.pressed);

        QCOMPARE(VqKeyInjector::instance().sendCharacter(u'Q'), 2u);
        QTRY_COMPARE(field.text(), QStringLiteral("Q"));
        QCOMPARE(QGuiApplication::focusWindow(), field.windowHandle());
    }

private:
    // A widget has the keyboard focus only while its window is active, so the activation is waited
    // for first. False means that one of the waits ran out.
    static bool showFocused(QLineEdit &field)
    {
        field.show();
        field.activateWindow();
        return QTest::qWaitForWindowActive(&field) && QTest::qWaitFor([&field] { return field.hasFocus(); });
    }
};

VQ_TEST_SCENARIO(tst_VqXTestTyping)
#include "tst_VqXTestTyping.moc"

// Xlib's macros (None, KeyPress…) clash with Qt's names: included after all Qt code.
#include <qguiapplication_platform.h>
#include <X11/Xlib.h>

namespace tst_VqXTestTypingDetail {
// The connection belongs to Qt and must not be closed here; null when the platform is not X11.
Display *applicationDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
} // namespace tst_VqXTestTypingDetail

// Fetches the whole keymap from the server and searches it as one flat array, keysymsPerKeycode
// entries to a keycode, so a match at any shift level counts. Both ends of the keycode range are
// included: 8 to 255 makes 248 keycodes. Without an X display the answer is false.
bool tst_VqXTestTypingDetail::serverKeymapHas(quint32 keysym)
{
    Display *display = applicationDisplay();
    if (!display)
        return false;
    int minKeycode = 0, maxKeycode = 0, keysymsPerKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    const int count = maxKeycode - minKeycode + 1;
    KeySym *keysyms = XGetKeyboardMapping(display, KeyCode(minKeycode), count, &keysymsPerKeycode);
    const bool found = std::find(keysyms, keysyms + count * keysymsPerKeycode, KeySym(keysym))
                       != keysyms + count * keysymsPerKeycode;
    XFree(keysyms);
    return found;
}
