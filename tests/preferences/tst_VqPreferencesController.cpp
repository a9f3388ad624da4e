// The preferences dialog's controls: what opening shows, what a change stores.
#include "preferences/VqPreferencesFixture.h"

#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "preferences/VqPreferencesController.h"

#include "scene/VqGraphicsScene.h"

#include "gui/VqCircleFrame.h"
#include "gui/VqColorPicker.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using VqTestSettings::store;

// Drives the preferences dialog through its controls and compares what they show with what the
// settings store holds. A test builds a fixture, whose optional callback prepares settings before
// the controls are filled, then acts inside whileOpen() and reads the store after the dialog has
// closed. Buttons, combo boxes, sliders and pickers store as soon as they change, while the home
// page and the proxy credentials wait for the Close button. Opening and closing alone must leave
// the user file byte for byte the same, so filling a control must not count as a change.
class tst_VqPreferencesController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void openingShowsTheStoredValuesAndChangesNoSetting();
    void openingKeepsValuesTheControlsCannotShow_data();
    void openingKeepsValuesTheControlsCannotShow();
    void clickingAButtonStoresItsNewState_data();
    void clickingAButtonStoresItsNewState();
    void choosingAnEntryStoresIt_data();
    void choosingAnEntryStoresIt();
    void closeButtonStoresHomePageAndProxyCredentials();
    void closeBoxStoresNothingTyped();
    void widthSliderStoresTheWidthInTenths();
    void penPickerStoresItsNextColour();
    void cyclingAGridPickerKeepsItsColours();
    void movingAGridSliderRewritesOnlyTheSelectedEntry();
    void gridSliderWithCrossColourOutsideItsListRewritesOnlyTheCrossColour();
    void perCentRoundTripKeepsEveryValue();
    void multiDisplayOptionsNeedTwoScreens();
    void chosenCrossColourShowsAtOnceOnTheBoard();
};

void tst_VqPreferencesController::init()
{
    // Qt drops this setting at the end of each test function, so it is made here, where it runs
    // again before each test and each data row.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqPreferencesController::openingShowsTheStoredValuesAndChangesNoSetting()
{
    VqPreferencesFixture fixture;
    // Taken after the fixture is built, so the comparison at the end covers opening and closing,
    // not the preparation of the settings.
    const QByteArray before = VqPreferencesFixture::savedUserFile();
    fixture.whileOpen([&] {
        auto *tabs = fixture.control<QTabWidget>(QStringLiteral("mainTabWidget"));
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Display"));
        QCOMPARE(fixture.control<QLabel>(QStringLiteral("versionLabel"))->text(), QStringLiteral("version: 1.0.0"));
        auto *keySizes = fixture.control<QComboBox>(QStringLiteral("keyboardPaletteKeyButtonSize"));
        QCOMPARE(keySizes->count(), 2);
        QCOMPARE(keySizes->itemText(0), QStringLiteral("29x29"));
        QCOMPARE(keySizes->itemText(1), QStringLiteral("41x41"));
        // The pen and marker pages both have sliders with these names, so the search starts at the
        // page's own frame. A search from the dialog could return the other page's slider.
        const auto sliders = [&](const char *page) {
            QWidget *frame = fixture.control<QWidget>(QLatin1String(page));
            QList<int> values;
            for (const char *name : {"fineSlider", "mediumSlider", "strongSlider", "opacitySlider"})
                values << frame->findChild<QSlider *>(QLatin1String(name))->value();
            return values;
        };
        // Widths are shown in tenths: 15 is a pen width of 1.5. The fourth value, the pen's
        // opacity, is cut off by mid() and not checked.
        QCOMPARE(sliders("penFrame").mid(0, 3), QList<int>({15, 30, 80}));
        QCOMPARE(sliders("markerFrame"), QList<int>({120, 240, 480, 50}));
        auto *darkPicker = fixture.control<VqColorPicker>(QStringLiteral("crossColorDarkBackgroundFrame"));
        auto *lightPicker = fixture.control<VqColorPicker>(QStringLiteral("crossColorLightBackgroundFrame"));
        QCOMPARE(darkPicker->selectedColorIndex(), 8);
        // The default dark colour is #C8C0C0C0. Its alpha 0xC8 is 200, and 200 of 255 is 78.4 per
        // cent, shown as 78.
        QCOMPARE(fixture.control<QSlider>(QStringLiteral("darkBackgroundOpacitySlider"))->value(), 78);
        QCOMPARE(lightPicker->selectedColorIndex(), 8);
        QCOMPARE(fixture.control<QSlider>(QStringLiteral("lightBackgroundOpacitySlider"))->value(), 100);
    });
    QCOMPARE(VqPreferencesFixture::savedUserFile(), before);
}

// A control clamps or rounds a value it cannot hold: 365 days in a box that ends at 99 become 99,
// and a width of 1.55, or 15.5 tenths, falls between two slider positions. Storing the result
// would lose the user's value just because the dialog was opened.
void tst_VqPreferencesController::openingKeepsValuesTheControlsCannotShow_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("pen width beyond the slider") << QStringLiteral("Board/PenFineWidth") << QVariant(80.0);
    QTest::newRow("pen width between tenths") << QStringLiteral("Board/PenMediumWidth") << QVariant(1.55);
    QTest::newRow("marker alpha below the slider") << QStringLiteral("Board/MarkerAlpha") << QVariant(0.1);
    QTest::newRow("preview size beyond the box") << QStringLiteral("Board/PenPreviewFromSize") << QVariant(150);
    QTest::newRow("trash days beyond the box") << QStringLiteral("Document/emptyTrashDaysValue") << QVariant(365);
    QTest::newRow("start mode without an entry") << QStringLiteral("App/StartMode") << QVariant(7);
}

void tst_VqPreferencesController::openingKeepsValuesTheControlsCannotShow()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    // The callback writes the value before the controls are filled, so they meet it on their first
    // reading of the settings.
    VqPreferencesFixture fixture([&] { store()->setValue(key, value); });
    const QByteArray before = VqPreferencesFixture::savedUserFile();
    fixture.whileOpen([] {});
    QCOMPARE(store()->value(key), value);
    QCOMPARE(VqPreferencesFixture::savedUserFile(), before);
}

// Of a radio pair, the row names the button that is off at the start. Clicking one that is already
// on leaves it on, and the stored value would not flip.
void tst_VqPreferencesController::clickingAButtonStoresItsNewState_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::newRow("tool bar at the bottom") << QStringLiteral("toolbarAtBottomRadioButton")
                                            << QStringLiteral("App/ToolBarPositionedAtTop");
    QTest::newRow("vertical stylus palette") << QStringLiteral("verticalChoice")
                                             << QStringLiteral("App/ToolBarOrientationVertical");
    QTest::newRow("system keyboard") << QStringLiteral("useSystemOSKCheckBox")
                                     << QStringLiteral("App/UseSystemOnScreenKeyboard");
    QTest::newRow("background grid in PDF") << QStringLiteral("exportBackgroundGrid")
                                            << QStringLiteral("PDF/ExportBackgroundGrid");
    QTest::newRow("date column") << QStringLiteral("showDateColumnOnAlphabeticalSort")
                                 << QStringLiteral("Document/ShowDateColumnOnAlphabeticalSort");
    QTest::newRow("software updates") << QStringLiteral("checkSoftwareUpdateAtLaunchCheckBox")
                                      << QStringLiteral("App/EnableAutomaticSoftwareUpdates");
}

void tst_VqPreferencesController::clickingAButtonStoresItsNewState()
{
    QFETCH(QString, button);
    QFETCH(QString, key);
    VqPreferencesFixture fixture;
    const bool before = store()->value(key).toBool();
    fixture.whileOpen([&] { fixture.control<QAbstractButton>(button)->click(); });
    QCOMPARE(store()->value(key).toBool(), !before);
}

void tst_VqPreferencesController::choosingAnEntryStoresIt_data()
{
    QTest::addColumn<QString>("comboBox");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    // The two boxes store different things, hence the QVariant column: the key size is stored as
    // the entry's text, the start mode as its index.
    QTest::newRow("key size") << QStringLiteral("keyboardPaletteKeyButtonSize") << 1
                              << QStringLiteral("Board/KeyboardPaletteKeyBtnSize") << QVariant(QStringLiteral("41x41"));
    QTest::newRow("start mode") << QStringLiteral("startModeComboBox") << 2 << QStringLiteral("App/StartMode")
                                << QVariant(2);
}

void tst_VqPreferencesController::choosingAnEntryStoresIt()
{
    QFETCH(QString, comboBox);
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    VqPreferencesFixture fixture;
    // setCurrentIndex() signals only when the index changes, so a row has to choose an entry other
    // than the one already shown.
    fixture.whileOpen([&] { fixture.control<QComboBox>(comboBox)->setCurrentIndex(index); });
    QCOMPARE(store()->value(key), stored);
}

void tst_VqPreferencesController::closeButtonStoresHomePageAndProxyCredentials()
{
    VqPreferencesFixture fixture;
    // These pointers are used in both openings below, which relies on the dialog keeping its
    // controls from one opening to the next.
    auto *homePage = fixture.control<QLineEdit>(QStringLiteral("webHomePage"));
    auto *user = fixture.control<QLineEdit>(QStringLiteral("proxyUsername"));
    auto *password = fixture.control<QLineEdit>(QStringLiteral("proxyPassword"));
    auto *closeButton = fixture.control<QPushButton>(QStringLiteral("closeButton"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    fixture.whileOpen([&] {
        // The spaces have to come back unchanged: the text is stored as typed, not trimmed.
        homePage->setText(QStringLiteral(" http://x "));
        user->setText(QStringLiteral("bob"));
        password->setText(QStringLiteral("s3cret"));
        QTest::mouseClick(closeButton, Qt::LeftButton);
    });
    QCOMPARE(store()->webHomepage->get().toString(), QStringLiteral(" http://x "));
    QCOMPARE(store()->proxyUsername(), QStringLiteral("bob"));
    QCOMPARE(store()->proxyPassword(), QStringLiteral("s3cret"));
    // The accessor gives back the plain name, so the raw entry in the user file is read too. It
    // must exist but not contain the name as typed.
    const QString storedUser = VqTestSettings::userFileValue(QStringLiteral("Vault/http.proxy.user")).toString();
    QVERIFY(!storedUser.isEmpty());
    QVERIFY(!storedUser.contains(QLatin1String("bob")));

    // Clearing the field and pressing Close removes the entry from the file instead of leaving an
    // empty one behind.
    fixture.whileOpen([&] {
        QCOMPARE(user->text(), QStringLiteral("bob"));
        user->clear();
        QTest::mouseClick(closeButton, Qt::LeftButton);
    });
    QVERIFY(!VqTestSettings::userFileHolds(QStringLiteral("Vault/http.proxy.user")));
    QCOMPARE(store()->proxyUsername(), QString());
}

void tst_VqPreferencesController::closeBoxStoresNothingTyped()
{
    VqPreferencesFixture fixture;
    const QString homePage = store()->webHomepage->get().toString();
    // whileOpen() closes the dialog when the action returns. Without a press of Close the typed
    // text is dropped: the home page keeps its earlier value and the user name gets no entry in
    // the file.
    fixture.whileOpen([&] {
        fixture.control<QLineEdit>(QStringLiteral("webHomePage"))->setText(QStringLiteral("http://typed"));
        fixture.control<QLineEdit>(QStringLiteral("proxyUsername"))->setText(QStringLiteral("bob"));
    });
    QCOMPARE(store()->webHomepage->get().toString(), homePage);
    QVERIFY(!VqTestSettings::userFileHolds(QStringLiteral("Vault/http.proxy.user")));
}

void tst_VqPreferencesController::widthSliderStoresTheWidthInTenths()
{
    VqPreferencesFixture fixture;
    QWidget *pen = fixture.control<QWidget>(QStringLiteral("penFrame"));
    // setValue() signals as a drag does, so 23 tenths reach both the store and the preview frame
    // as 2.3.
    fixture.whileOpen([&] { pen->findChild<QSlider *>(QStringLiteral("fineSlider"))->setValue(23); });
    QCOMPARE(store()->boardPenFineWidth->get().toDouble(), 2.3);
    QCOMPARE(pen->findChild<VqCircleFrame *>(QStringLiteral("fineDisplayFrame"))->currentPenWidth, 2.3);
}

void tst_VqPreferencesController::penPickerStoresItsNextColour()
{
    VqPreferencesFixture fixture;
    QWidget *pen = fixture.control<QWidget>(QStringLiteral("penFrame"));
    auto *picker = pen->findChild<VqColorPicker *>(QStringLiteral("penLightBackgroundColor2"));
    fixture.whileOpen([&] { QTest::mouseClick(picker, Qt::LeftButton); });
    // Slot 2 holds #004080 in the default palette, and one click moves it on to #008000. A picked
    // colour is stored with its alpha, hence the leading ff.
    QCOMPARE(VqPreferencesFixture::storedNames(QStringLiteral("Board/PenLightBackgroundSelectedColors")).at(2),
             QStringLiteral("#ff008000"));
}

void tst_VqPreferencesController::cyclingAGridPickerKeepsItsColours()
{
    VqPreferencesFixture fixture;
    const QString listKey = QStringLiteral("Board/GridDarkBackgroundColors");
    const QStringList colours = VqPreferencesFixture::storedNames(listKey);
    auto *picker = fixture.control<VqColorPicker>(QStringLiteral("crossColorDarkBackgroundFrame"));
    auto *slider = fixture.control<QSlider>(QStringLiteral("darkBackgroundOpacitySlider"));
    fixture.whileOpen([&] {
        QTest::mouseClick(picker, Qt::LeftButton);
        QCOMPARE(slider->value(), 100); // white, opaque
        QCOMPARE(store()->boardCrossColorDarkBackground->get().toString(), QStringLiteral("#ffffffff"));
        // The first click wrapped from entry 8, the last of nine, to entry 0. The loop brings the
        // total to 18 clicks, twice round, so the picker ends where it began.
        for (int click = 1; click < 2 * colours.size(); ++click)
            QTest::mouseClick(picker, Qt::LeftButton);
    });
    // Each new colour also moves the slider to its alpha. If that movement were stored, 78 per
    // cent would turn 0xC8 into 199, or 0xC7, and the list would change.
    QCOMPARE(VqPreferencesFixture::storedNames(listKey), colours);
    QCOMPARE(picker->selectedColorIndex(), 8);
    QCOMPARE(slider->value(), 78);
    // Compared as colours, so that upper and lower case in the stored name make no difference.
    QCOMPARE(QColor::fromString(store()->boardCrossColorDarkBackground->get().toString()),
             QColor::fromString(QStringLiteral("#C8C0C0C0")));
}

void tst_VqPreferencesController::movingAGridSliderRewritesOnlyTheSelectedEntry()
{
    VqPreferencesFixture fixture;
    const QString listKey = QStringLiteral("Board/GridDarkBackgroundColors");
    QStringList colours = VqPreferencesFixture::storedNames(listKey);
    fixture.whileOpen([&] { fixture.control<QSlider>(QStringLiteral("darkBackgroundOpacitySlider"))->setValue(50); });
    // 50 per cent of 255 is 127.5, rounded up to 128, or 0x80. The other entries keep even their
    // spelling. The cross colour is stored apart from the list, so the slider has to update both.
    colours[8] = QStringLiteral("#80c0c0c0");
    QCOMPARE(VqPreferencesFixture::storedNames(listKey), colours);
    QCOMPARE(store()->boardCrossColorDarkBackground->get().toString(), QStringLiteral("#80c0c0c0"));
}

void tst_VqPreferencesController::gridSliderWithCrossColourOutsideItsListRewritesOnlyTheCrossColour()
{
    VqPreferencesFixture fixture(
        [] { store()->boardCrossColorDarkBackground->set(QStringLiteral("#80123456")); });
    const QString listKey = QStringLiteral("Board/GridDarkBackgroundColors");
    const QStringList colours = VqPreferencesFixture::storedNames(listKey);
    auto *picker = fixture.control<VqColorPicker>(QStringLiteral("crossColorDarkBackgroundFrame"));
    // The cross colour matches no entry of the list, so the picker has no selection.
    QCOMPARE(picker->selectedColorIndex(), -1);
    fixture.whileOpen([&] { fixture.control<QSlider>(QStringLiteral("darkBackgroundOpacitySlider"))->setValue(40); });
    // 40 per cent of 255 is 102, or 0x66, and the other digits stay. With no entry selected there
    // is nothing in the list to rewrite, and the index -1 must not be used to reach into it.
    QCOMPARE(store()->boardCrossColorDarkBackground->get().toString(), QStringLiteral("#66123456"));
    QCOMPARE(VqPreferencesFixture::storedNames(listKey), colours);
    QCOMPARE(picker->selectedColorIndex(), -1);
}

void tst_VqPreferencesController::perCentRoundTripKeepsEveryValue()
{
    const auto alphaRoundTrip = [](int alpha) {
        return VqPreferencesController::alphaFromPercent(VqPreferencesController::percentFromAlpha(alpha));
    };
    // There are 101 percentages for 256 alphas, so a percentage survives the trip through alpha,
    // but several alphas share one percentage. 200 gives 78 and comes back as 199, which gives 78
    // again.
    for (int percent = 0; percent <= 100; ++percent)
        QCOMPARE(VqPreferencesController::percentFromAlpha(VqPreferencesController::alphaFromPercent(percent)),
                 percent);
    // An alpha moves at most once: after one trip it is a fixed point.
    for (int alpha = 0; alpha <= 255; ++alpha)
        QCOMPARE(alphaRoundTrip(alphaRoundTrip(alpha)), alphaRoundTrip(alpha));
}

void tst_VqPreferencesController::multiDisplayOptionsNeedTwoScreens()
{
    VqPreferencesFixture fixture;
    // The check expects a platform with a single screen, where the group is disabled and the
    // screen list gives no hint.
    QVERIFY(!fixture.control<QWidget>(QStringLiteral("multiDisplayGroupBox"))->isEnabled());
    QCOMPARE(fixture.control<QLineEdit>(QStringLiteral("screenList"))->placeholderText(), QString());
}

void tst_VqPreferencesController::chosenCrossColourShowsAtOnceOnTheBoard()
{
    VqPreferencesFixture fixture;
    VqSceneTestEnvironment environment;
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    page->setNominalSize(1280, 960);
    page->setBackground(true, VqPageBackground::Crossed);
    environment.board().setActiveScene(page);
    QGraphicsView view(page.get());
    // The view keeps its drawn background in a pixmap, so a new cross colour has to reset that
    // cache, or the old crosses stay in view.
    view.setCacheMode(QGraphicsView::CacheBackground);
    view.resize(200, 200);
    view.show();
    const auto showsWhite = [&view] {
        const QImage image = view.grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::white))
                    return true;
        return false;
    };
    // This grab also fills the cache with the old colour. It shows too that the white found at the
    // end comes from the picker and not from something already on the page.
    QVERIFY(!showsWhite());
    // The picker steps from its last colour, the default, to its first, white.
    fixture.whileOpen([&] {
        QTest::mouseClick(fixture.control<VqColorPicker>(QStringLiteral("crossColorDarkBackgroundFrame")),
                          Qt::LeftButton);
    });
    QVERIFY(showsWhite());
}

// The class has Q_OBJECT but is declared in a .cpp file, so the moc output is included after it.
// Without that its meta-object would be missing at link time.
VQ_TEST_CLASS(tst_VqPreferencesController)
#include "tst_VqPreferencesController.moc"
