// "Default Settings" restores the settings of the tab shown, and only those.
#include "preferences/VqPreferencesFixture.h"

#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "gui/VqColorPicker.h"

#include "foundation/VqColorListSetting.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using VqTestSettings::store;

// Presses the dialog's "Default Settings" button on one tab at a time and checks what comes back.
// A test puts other values in the store through the fixture's callback, restoreTab() shows the tab
// and presses the button, and the store and controls are then read. The restore takes effect
// without the Close button, and settings outside the tab's own set must keep their changed values.
class tst_VqPreferencesDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void displayTabRestoresOnlyDisplaySettings();
    void networkTabRechecksTheBrowserPageAndKeepsTheProxy();
    void penTabRestoresThePalette();
    void gridTabStoresTheDefaultsThemselves();

private:
    /// Opens the dialog on the tab named tabName and presses "Default Settings".
    static void restoreTab(VqPreferencesFixture &fixture, const QString &tabName);
};

void tst_VqPreferencesDefaults::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqPreferencesDefaults::restoreTab(VqPreferencesFixture &fixture, const QString &tabName)
{
    fixture.whileOpen([&] {
        // The button acts on the tab in front, so the switch has to come before the click.
        fixture.control<QTabWidget>(QStringLiteral("mainTabWidget"))
            ->setCurrentWidget(fixture.control<QWidget>(tabName));
        QTest::mouseClick(fixture.control<QPushButton>(QStringLiteral("defaultSettingsButton")), Qt::LeftButton);
    });
}

void tst_VqPreferencesDefaults::displayTabRestoresOnlyDisplaySettings()
{
    VqPreferencesFixture fixture([] {
        store()->appToolBarDisplayText->set(false);
        store()->appStartMode->set(2);
        store()->boardPenFineWidth->set(2.0);
        store()->boardKeyboardPaletteKeyBtnSize->set(QStringLiteral("41x41"));
    });
    restoreTab(fixture, QStringLiteral("displayTab"));
    QCOMPARE(store()->appToolBarDisplayText->get().toBool(), true);
    QCOMPARE(store()->appStartMode->get().toInt(), 0);
    // The pen width belongs to another tab, and the key size is not among the settings this tab
    // restores, so both keep their changed values.
    QCOMPARE(store()->boardPenFineWidth->get().toDouble(), 2.0);
    QCOMPARE(store()->boardKeyboardPaletteKeyBtnSize->get().toString(), QStringLiteral("41x41"));
}

void tst_VqPreferencesDefaults::networkTabRechecksTheBrowserPageAndKeepsTheProxy()
{
    VqPreferencesFixture fixture([] {
        store()->webShowPageImediatelyOnMirroredScreen->set(false);
        store()->setProxyUsername(QStringLiteral("bob"));
    });
    restoreTab(fixture, QStringLiteral("networkTab"));
    // The box and the setting are checked apart: if just one were restored, the dialog would show
    // a value that is not stored.
    QVERIFY(fixture.control<QCheckBox>(QStringLiteral("displayBrowserPageCheckBox"))->isChecked());
    QCOMPARE(store()->value(QStringLiteral("Web/ShowPageImediatelyOnMirroredScreen")).toBool(), true);
    QCOMPARE(fixture.control<QLineEdit>(QStringLiteral("proxyUsername"))->text(), QStringLiteral("bob"));
    QCOMPARE(store()->proxyUsername(), QStringLiteral("bob"));
}

void tst_VqPreferencesDefaults::penTabRestoresThePalette()
{
    VqPreferencesFixture fixture(
        [] { store()->boardPenLightBackgroundSelectedColors->setColor(1, QColor(Qt::magenta)); });
    restoreTab(fixture, QStringLiteral("penTab"));
    // Slot 1 is back from magenta to #FF0000. The names are spelled as the defaults spell them,
    // with six digits, whereas a colour chosen in a picker is stored with eight.
    QCOMPARE(VqPreferencesFixture::storedNames(QStringLiteral("Board/PenLightBackgroundSelectedColors")),
             QStringList({QStringLiteral("#000000"), QStringLiteral("#FF0000"), QStringLiteral("#004080"),
                          QStringLiteral("#008000"), QStringLiteral("#FFDD00")}));
    QWidget *pen = fixture.control<QWidget>(QStringLiteral("penFrame"));
    QCOMPARE(pen->findChild<VqColorPicker *>(QStringLiteral("penLightBackgroundColor1"))->selectedColorIndex(), 1);
}

void tst_VqPreferencesDefaults::gridTabStoresTheDefaultsThemselves()
{
    VqPreferencesFixture fixture([] {
        // The list entry and the cross colour change together, so the picker still finds the
        // colour at entry 8. Alpha 0x40 is 64, about 25 per cent.
        store()->boardGridDarkBackgroundColors->setColor(8, QColor::fromString(QStringLiteral("#40C0C0C0")));
        store()->boardCrossColorDarkBackground->set(QStringLiteral("#40C0C0C0"));
    });
    restoreTab(fixture, QStringLiteral("gridTab"));
    // The restore moves the slider to 78, and 78 per cent of 255 rounds to 199, or 0xC7. If that
    // movement were stored, the alpha would be C7 and not the default's own C8.
    QCOMPARE(store()->boardCrossColorDarkBackground->get().toString(), QStringLiteral("#C8C0C0C0"));
    QCOMPARE(VqPreferencesFixture::storedNames(QStringLiteral("Board/GridDarkBackgroundColors")).at(8),
             QStringLiteral("#C8C0C0C0"));
    QCOMPARE(fixture.control<QSlider>(QStringLiteral("darkBackgroundOpacitySlider"))->value(), 78);
    QCOMPARE(fixture.control<VqColorPicker>(QStringLiteral("crossColorDarkBackgroundFrame"))->selectedColorIndex(), 8);
}

VQ_TEST_CLASS(tst_VqPreferencesDefaults)
#include "tst_VqPreferencesDefaults.moc"
