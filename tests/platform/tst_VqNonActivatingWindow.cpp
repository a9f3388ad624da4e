/*
 * Switches a visible widget's refusal of the focus on and off and checks after each switch that it
 * is still shown, as a top-level window and as a child.
 */
#include "support/VqTestRunner.h"

#include "foundation/VqPlatformUtils.h"

#include <QTest>
#include <QWidget>

// Under offscreen every shown window is activated, whatever its flags: the
// focus itself is checked under an X server, with the typing.
class tst_VqNonActivatingWindow : public QObject
{
    Q_OBJECT

private slots:
    void visiblePaletteStaysVisible_data()
    {
        QTest::addColumn<bool>("topLevel");
        QTest::newRow("window") << true;
        QTest::newRow("child widget") << false;
    }

    void visiblePaletteStaysVisible()
    {
        QFETCH(bool, topLevel);
        QWidget window;
        QWidget child(&window);
        QWidget &palette = topLevel ? window : child;
        // Showing the window shows its child too, so both rows start from a visible palette.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Qt hides a shown widget when setWindowFlags() is called on it, so visibility is tested
        // straight after each switch, without waiting.
        VqPlatformUtils::setNonActivatingWindow(&palette, true);
        QVERIFY(palette.isVisible());
        QVERIFY(palette.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(palette.testAttribute(Qt::WA_ShowWithoutActivating));

        VqPlatformUtils::setNonActivatingWindow(&palette, false);
        QVERIFY(palette.isVisible());
        QVERIFY(!palette.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!palette.testAttribute(Qt::WA_ShowWithoutActivating));
    }
};

VQ_TEST_CLASS(tst_VqNonActivatingWindow)
#include "tst_VqNonActivatingWindow.moc"
