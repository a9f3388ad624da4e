#include "support/VqTestRunner.h"

#include "foundation/VqPlatformUtils.h"
#include "platform/VqKeyInjector.h"
#include "platform/VqXTestKeyInjector.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace tst_VqXTestTypingDetail {
// Presses and releases the first mouse button at a global position through
// the X server; false without one.
bool clickAt(QPoint globalPos);

class PressRecorder final : public QObject
{
public:
    explicit PressRecorder(QWidget &widget) { widget.installEventFilter(this); }
    bool pressed = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        pressed = pressed || event->type() == QEvent::MouseButtonPress;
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
        QCOMPARE(injector.sendVirtualKey(8), 2u);
        QTRY_COMPARE(field.text(), QStringLiteral("a "));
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
        QVERIFY(tst_VqXTestTypingDetail::clickAt(palette.geometry().center()));
        QTRY_VERIFY(recorder.pressed);

        QCOMPARE(VqKeyInjector::instance().sendCharacter(u'Q'), 2u);
        QTRY_COMPARE(field.text(), QStringLiteral("Q"));
        QCOMPARE(QGuiApplication::focusWindow(), field.windowHandle());
    }

private:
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
#include <X11/extensions/XTest.h>

bool tst_VqXTestTypingDetail::clickAt(QPoint globalPos)
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    XTestFakeMotionEvent(display, -1, globalPos.x(), globalPos.y(), CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XFlush(display);
    return true;
}
