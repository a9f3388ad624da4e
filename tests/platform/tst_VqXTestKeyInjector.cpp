/*
 * Checks how UTF-16 code units and virtual key codes become X keysyms, through two static lookups,
 * and then what sending does on a platform without X. There a send returns 0 and the shared
 * injector is a VqFocusKeyInjector, so the last test cannot pass under xcb, where the shared one
 * types through XTest.
 */
#include "support/VqTestRunner.h"

#include "platform/VqFocusKeyInjector.h"
#include "platform/VqKeyInjector.h"
#include "platform/VqXTestKeyInjector.h"

#include <QTest>

#include <X11/keysym.h>

namespace tst_VqXTestKeyInjectorDetail {
constexpr quint32 noKeysym = 0; // NoSymbol, whose header would bring Xlib's macros in
} // namespace tst_VqXTestKeyInjectorDetail

class tst_VqXTestKeyInjector : public QObject
{
    Q_OBJECT

private slots:
    void keysymForCodeUnit_data()
    {
        QTest::addColumn<char16_t>("codeUnit");
        QTest::addColumn<quint32>("keysym");
        QTest::newRow("upper-case letter") << u'Q' << quint32(0x51);
        QTest::newRow("digit") << u'1' << quint32(0x31);
        QTest::newRow("space, first printable") << u' ' << quint32(0x20);
        QTest::newRow("tilde, last printable ASCII") << u'~' << quint32(0x7E);
        // The rows sit on the edges of the two ranges that map to themselves, 0x20 to 0x7E and
        // 0xA0 to 0xFF. The other code units here get 0x01000000 added: 0x7F gives 0x0100007F and
        // U+0436 gives 0x01000436.
        QTest::newRow("delete") << u'\x7F' << quint32(0x0100007F);
        QTest::newRow("control character") << u'\x9F' << quint32(0x0100009F);
        QTest::newRow("no-break space, first of Latin-1") << u'\xA0' << quint32(0xA0);
        QTest::newRow("e acute") << u'é' << quint32(0xE9);
        QTest::newRow("y diaeresis, last of Latin-1") << u'ÿ' << quint32(0xFF);
        QTest::newRow("Cyrillic zhe") << u'ж' << quint32(0x01000436);
        QTest::newRow("numero sign") << u'№' << quint32(0x01002116);
    }

    void keysymForCodeUnit()
    {
        QFETCH(char16_t, codeUnit);
        QFETCH(quint32, keysym);
        QCOMPARE(VqXTestKeyInjector::keysymForCodeUnit(codeUnit), keysym);
    }

    void keysymForVirtualKey_data()
    {
        using tst_VqXTestKeyInjectorDetail::noKeysym;
        QTest::addColumn<quint16>("virtualKey");
        QTest::addColumn<quint32>("keysym");
        QTest::newRow("backspace") << quint16(8) << quint32(XK_BackSpace);
        QTest::newRow("tab") << quint16(9) << quint32(XK_Tab);
        QTest::newRow("enter") << quint16(13) << quint32(XK_Return);
        QTest::newRow("space") << quint16(32) << quint32(XK_space);
        QTest::newRow("shift is never typed") << quint16(16) << noKeysym;
        QTest::newRow("letter key") << quint16(65) << noKeysym;
    }

    void keysymForVirtualKey()
    {
        QFETCH(quint16, virtualKey);
        QFETCH(quint32, keysym);
        QCOMPARE(VqXTestKeyInjector::keysymForVirtualKey(virtualKey), keysym);
    }

    void typesNothingWithoutXServer()
    {
        // Both keys have a keysym in the tables above, so a 0 here comes from the absent server
        // and not from a failed lookup.
        VqXTestKeyInjector injector;
        QCOMPARE(injector.sendCharacter(u'Q'), 0u);
        QCOMPARE(injector.sendVirtualKey(8), 0u);
    }

    void unknownVirtualKeyTypesNothing()
    {
        VqXTestKeyInjector injector;
        QCOMPARE(injector.sendVirtualKey(65), 0u);
    }

    void offscreenPlatformTypesThroughFocusObject()
    {
        // The cast is made on the address, so another kind of injector gives null and a failed
        // check instead of a std::bad_cast exception.
        QVERIFY(dynamic_cast<VqFocusKeyInjector *>(&VqKeyInjector::instance()));
    }
};

VQ_TEST_CLASS(tst_VqXTestKeyInjector)
#include "tst_VqXTestKeyInjector.moc"
