// The keyboard palette: where its keys lie at each key size, what the
// control keys send, and what it keeps in the settings file.
#include "keyboard/VqKeyboardFixture.h"

#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqKeyTables.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "keyboard/VqKeyButton.h"
#include "keyboard/VqKeyImageSet.h"
#include "keyboard/VqKeyboardButton.h"
#include "keyboard/VqKeyboardPalette.h"
#include "keyboard/VqLocaleButton.h"
#include "platform/VqRecordingKeyInjector.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>

namespace tst_VqKeyboardPaletteHelpers {
using Event = VqRecordingKeyInjector::Event;

// Both keys are read and written in the settings file itself through VqTestSettings, so the tests
// see what was stored and not just what VqSettings holds in memory.
const QString keySizeKey = QStringLiteral("Board/KeyboardPaletteKeyBtnSize");
const QString startLayoutKey = QStringLiteral("Board/StartupKeyboardLocale");

// The values are passed to controlButton() as indexes, Backspace being 0 and RightLayout 8, so
// their order must follow the palette's own numbering of its control keys.
enum ControlKey { Backspace, Tab, CapsLock, Enter, LeftShift, RightShift, LeftLayout, Space, RightLayout };

// Character keys and control keys are numbered separately: index 0 is the first character key or
// Backspace, depending on control.
VqKeyboardButton *keyOf(const VqKeyboardPalette *palette, bool control, int index)
{
    return control ? palette->controlButton(index) : palette->keyButton(index);
}

// Builds the two events of one stroke, down and then up. With unicode set, code is a character
// such as u'q'; otherwise it is a virtual key such as 8 for Backspace.
QList<Event> strokeOf(bool unicode, quint16 code)
{
    return {{unicode, code, true}, {unicode, code, false}};
}
} // namespace tst_VqKeyboardPaletteHelpers

using namespace tst_VqKeyboardPaletteHelpers;

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot it is named after.
class tst_VqKeyboardPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void keys_lieOnTheGrid_data();
    void keys_lieOnTheGrid();
    void keySizeSetting_resizesThePaletteAtOnce();
    void keyPictures_haveTheirPixelSizes_data();
    void keyPictures_haveTheirPixelSizes();
    void controlKeys_sendOnlyTheirVirtualKeyOnThePress();
    void stateKeys_sendNothing();
    void layoutMenu_listsTheLayoutsInOrder();
    void layoutMenuChoice_isTheNextStartsLayout();
    void storedSettings_outOfRangeAreReadSafely();
    void pointer_activatesTheKeyboardOnceWhileInside();
    void closeButton_unchecksTheKeyboardAction();
};

void tst_VqKeyboardPalette::init()
{
    // QtTest drops the pattern when a test function ends, so it is set again here, before each
    // test and each data row.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
}

// The palette holds 15 columns and 5 rows of keys between margins of 22: 22 + 15 * 29 + 22 = 479
// and 22 + 5 * 29 + 22 = 189.
void tst_VqKeyboardPalette::keys_lieOnTheGrid_data()
{
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("geometry");
    // With "29x29" the grid starts at (22, 22); rows are 29 apart.
    QTest::newRow("character key 0") << false << 0 << QRect(22, 22, 29, 29);
    QTest::newRow("character key 12") << false << 12 << QRect(370, 22, 29, 29);
    // The characters of the second row start two and a half keys in: 72.5 is cut to 72, and 22 +
    // 72 = 94.
    QTest::newRow("character key 13") << false << 13 << QRect(94, 51, 29, 29);
    QTest::newRow("character key 25") << false << 25 << QRect(51, 80, 29, 29);
    QTest::newRow("character key 37") << false << 37 << QRect(94, 109, 29, 29);
    QTest::newRow("character key 46") << false << 46 << QRect(355, 109, 29, 29);
    QTest::newRow("backspace") << true << int(Backspace) << QRect(399, 22, 58, 29);
    // Tab starts half a key in, 14.5 cut to 14, and is two keys wide, so it ends at 36 + 58 = 94,
    // where key 13 begins.
    QTest::newRow("tab") << true << int(Tab) << QRect(36, 51, 58, 29);
    QTest::newRow("caps lock") << true << int(CapsLock) << QRect(22, 80, 29, 29);
    QTest::newRow("Enter") << true << int(Enter) << QRect(399, 80, 58, 29);
    QTest::newRow("left shift") << true << int(LeftShift) << QRect(22, 109, 72, 29);
    // Right shift starts where key 46 ends, 355 + 29 = 384. Its two and a half keys are cut to 72,
    // so it ends at 456, one pixel short of Backspace and Enter.
    QTest::newRow("right shift") << true << int(RightShift) << QRect(384, 109, 72, 29);
    QTest::newRow("left layout key") << true << int(LeftLayout) << QRect(51, 138, 58, 29);
    // The space bar spans nine keys, 9 * 29 = 261, and fills the gap between the layout keys
    // exactly: 51 + 58 = 109 and 109 + 261 = 370.
    QTest::newRow("space bar") << true << int(Space) << QRect(109, 138, 261, 29);
    QTest::newRow("right layout key") << true << int(RightLayout) << QRect(370, 138, 58, 29);
}

void tst_VqKeyboardPalette::keys_lieOnTheGrid()
{
    QFETCH(bool, control);
    QFETCH(int, index);
    QFETCH(QRect, geometry);
    VqKeyboardFixture fixture;
    VqKeyboardPalette *palette = fixture.palette();
    QCOMPARE(palette->sizeHint(), QSize(479, 189));
    QCOMPARE(palette->size(), QSize(479, 189));

    // Rendering the palette first settles a pending resize or layout, so the key geometry read
    // below is final.
    palette->grab();

    QCOMPARE(keyOf(palette, control, index)->geometry(), geometry);
}

// The palette grows about its bottom centre: from 479 x 189 to 659 x 249 the bottom edge and the
// centre column stay, so the left edge moves 90 to the left and the top edge 60 up.
void tst_VqKeyboardPalette::keySizeSetting_resizesThePaletteAtOnce()
{
    VqKeyboardFixture fixture;
    VqKeyboardPalette *palette = fixture.palette();
    const QRect before = palette->geometry();

    // No event loop runs between this change and the size checks, so the palette has to resize
    // within the set() call.
    VqSettings::instance()->boardKeyboardPaletteKeyBtnSize->set(QStringLiteral("41x41"));

    QCOMPARE(palette->sizeHint(), QSize(659, 249));
    QCOMPARE(palette->size(), QSize(659, 249));
    QCOMPARE(palette->geometry().bottom(), before.bottom());
    QCOMPARE(palette->geometry().center().x(), before.center().x());
    palette->grab();
    // Half keys are cut to whole pixels at this size too: half of 41 gives 20, and two and a half
    // keys give 102 instead of 102.5.
    QCOMPARE(palette->controlButton(Tab)->x(), 22 + 20);
    QCOMPARE(palette->keyButton(13)->x(), 22 + 102);
    QCOMPARE(palette->controlButton(LeftShift)->width(), 102);
}

void tst_VqKeyboardPalette::keyPictures_haveTheirPixelSizes_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QSize>("size");
    // Adds one row for each group of pictures that share a size. The row is named after the folder
    // and the first picture, as in "29 left-passive", so first names must differ within a folder.
    const auto addSizes = [](const QString &folder, const QList<QPair<QStringList, QSize>> &pictures) {
        for (const auto &[names, size] : pictures)
            QTest::addRow("%s %s", qPrintable(folder), qPrintable(names.first())) << folder << names << size;
    };
    // The left, centre and right pictures are as tall as the key, 29 or 41; the signs for
    // backspace, tab, caps lock and shift have sizes of their own.
    addSizes(QStringLiteral("29"), {{{"left-passive", "left-active"}, {5, 29}},
                                    {{"centre-passive", "centre-active"}, {1, 29}},
                                    {{"right-passive", "right-active"}, {6, 29}},
                                    {{"backspace"}, {17, 5}},
                                    {{"tab"}, {14, 11}},
                                    {{"capslock"}, {14, 13}},
                                    {{"shift"}, {12, 13}}});
    addSizes(QStringLiteral("41"), {{{"left-passive", "left-active"}, {5, 41}},
                                    {{"centre-passive", "centre-active"}, {1, 41}},
                                    {{"right-passive", "right-active"}, {7, 41}},
                                    {{"backspace"}, {24, 7}},
                                    {{"tab"}, {21, 17}},
                                    {{"capslock"}, {18, 16}},
                                    {{"shift"}, {13, 16}}});
}

void tst_VqKeyboardPalette::keyPictures_haveTheirPixelSizes()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, names);
    QFETCH(QSize, size);
    // A picture that cannot be loaded gives a null image of size 0 x 0, so a missing file fails
    // here as well.
    for (const QString &name : std::as_const(names))
        QCOMPARE(QImage(VqKeyImageSet::picturePath(folder, name)).size(), size);
}

void tst_VqKeyboardPalette::controlKeys_sendOnlyTheirVirtualKeyOnThePress()
{
    VqKeyboardFixture fixture;
    VqRecordingKeyInjector recorder;
    // From here on the strokes end up in the recorder's event list, where the test can compare
    // them.
    VqKeyInjector::setInstance(&recorder);
    VqKeyboardPalette *palette = fixture.palette();
    palette->grab();

    // The whole stroke, down and up, is sent while the button is still held. The second comparison
    // shows that the release adds nothing.
    QTest::mousePress(palette->controlButton(Backspace), Qt::LeftButton);
    QCOMPARE(recorder.events, strokeOf(false, 8));
    QTest::mouseRelease(palette->controlButton(Backspace), Qt::LeftButton);
    QCOMPARE(recorder.events, strokeOf(false, 8));

    recorder.events.clear();
    for (ControlKey key : {Tab, Enter, Space})
        fixture.click(palette->controlButton(key));
    // Three clicks give six events in click order, a down and an up for each of the codes 9, 13
    // and 32.
    QCOMPARE(recorder.events, strokeOf(false, 9) + strokeOf(false, 13) + strokeOf(false, 32));
    QVERIFY(fixture.focusedOnTheLineEdit());
}

void tst_VqKeyboardPalette::stateKeys_sendNothing()
{
    VqKeyboardFixture fixture;
    VqRecordingKeyInjector recorder;
    VqKeyInjector::setInstance(&recorder);
    VqKeyboardPalette *palette = fixture.palette();

    // The three shift clicks, spread over both shift keys, act on one state: on, off and on again.
    // Caps lock is clicked once and stays on.
    for (ControlKey key : {CapsLock, LeftShift, RightShift, LeftShift})
        fixture.click(palette->controlButton(key));
    QVERIFY(recorder.events.isEmpty());

    // Caps lock and shift on cancel out for the letter q; the letter alone is sent, no modifier.
    fixture.click(palette->keyButton(13));
    QCOMPARE(recorder.events, strokeOf(true, u'q'));
    // Typing the letter uses up the one-shot shift, while caps lock holds until it is clicked
    // again.
    QVERIFY(palette->isCapsLockOn());
    QVERIFY(!palette->isShiftOn());
    QVERIFY(fixture.focusedOnTheLineEdit());
}

void tst_VqKeyboardPalette::layoutMenu_listsTheLayoutsInOrder()
{
    VqKeyboardFixture fixture;
    for (ControlKey key : {LeftLayout, RightLayout}) {
        // The cast relies on both layout keys being VqLocaleButton objects, since controlButton()
        // returns the base type that has no menu here.
        const QList<QAction *> entries = static_cast<VqLocaleButton *>(fixture.palette()->controlButton(key))
                                             ->menu()
                                             ->actions();
        QStringList names;
        for (const QAction *entry : entries)
            names.append(entry->text());
        QCOMPARE(names, (QStringList{"English", "Russian", "French", "Swiss French", "German"}));
        // Swiss French shares the picture of French. The icons are compared as rendered images
        // because pixmaps cannot be compared by content.
        QCOMPARE(entries.at(3)->icon().pixmap(16).toImage(), entries.at(2)->icon().pixmap(16).toImage());
        // Without a pair that differs, the comparison above would also pass if all the icons were
        // empty.
        QVERIFY(entries.at(1)->icon().pixmap(16).toImage() != entries.at(2)->icon().pixmap(16).toImage());
    }
}

void tst_VqKeyboardPalette::layoutMenuChoice_isTheNextStartsLayout()
{
    VqKeyboardFixture fixture;
    QVERIFY(fixture.chooseLayout(fixture.palette()->controlButton(RightLayout), 3));
    // The choice has to be saved before the file is read and before restart(), as the next start
    // is meant to find it there.
    VqSettings::instance()->save();
    QCOMPARE(VqTestSettings::userFileValue(startLayoutKey).toInt(), 3);

    fixture.restart();

    QCOMPARE(fixture.palette()->currentLocaleCode(), QStringLiteral("fr-CH"));
    // Comparing addresses proves that the key comes from the Swiss French table itself and not
    // from an equal entry of another layout.
    QCOMPARE(fixture.palette()->keyButton(46)->key(), &swissFrenchKeyTable[46]);
}

void tst_VqKeyboardPalette::storedSettings_outOfRangeAreReadSafely()
{
    // The callable puts both values into the file while the fixture is being set up, so the
    // palette starts from them: a size that is not offered, and a layout beyond the last index, 4.
    VqKeyboardFixture fixture([] {
        VqTestSettings::setUserFileValue(keySizeKey, QStringLiteral("33x33"));
        VqTestSettings::setUserFileValue(startLayoutKey, 7);
    });
    QCOMPARE(fixture.palette()->size(), QSize(479, 189));
    QCOMPARE(fixture.palette()->currentLocaleCode(), QStringLiteral("en"));

    VqSettings::instance()->save();

    // The unusable key size is replaced in the file by the default on saving, whereas the unusable
    // layout number is read as English but stays in the file as 7.
    QCOMPARE(VqTestSettings::userFileValue(keySizeKey).toString(), QStringLiteral("29x29"));
    QCOMPARE(VqTestSettings::userFileValue(startLayoutKey).toInt(), 7);
}

void tst_VqKeyboardPalette::pointer_activatesTheKeyboardOnceWhileInside()
{
    VqKeyboardFixture fixture;
    VqKeyboardPalette *palette = fixture.palette();
    QSignalSpy activated(palette, &VqKeyboardPalette::keyboardActivated);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(palette, &enter);
    // The second enter without a leave in between must not signal again.
    QApplication::sendEvent(palette, &enter);
    // While a layout menu is open, a leave does not count as the pointer going away, so the list
    // still holds the single true below.
    palette->setLayoutMenuOpen(true);
    QApplication::sendEvent(palette, &leave);
    QCOMPARE(activated, (QList<QVariantList>{{true}}));

    // Closing the menu does not signal by itself; the leave that follows gives the one false.
    palette->setLayoutMenuOpen(false);
    QApplication::sendEvent(palette, &leave);
    QCOMPARE(activated, (QList<QVariantList>{{true}, {false}}));
}

void tst_VqKeyboardPalette::closeButton_unchecksTheKeyboardAction()
{
    VqTestMainWindow mainWindow;
    // Locals are destroyed in reverse order: the fixture goes first, then this guard clears the
    // global pointer, and only then is the main window destroyed. Moving this line would let the
    // pointer outlive its window.
    const auto forget = qScopeGuard([] { VqApplication::mainWindow = nullptr; });
    VqKeyboardFixture fixture([&mainWindow] { VqApplication::mainWindow = mainWindow.window(); });
    QAction *action = mainWindow.window()->actionVirtualKeyboard;
    // Triggering the action checks it and shows the keyboard, which gives the close button a state
    // to undo.
    action->trigger();
    QVERIFY(fixture.palette()->isShown());

    // The close picture lies in the top-left corner.
    QTest::mouseClick(fixture.palette(), Qt::LeftButton, {}, QPoint(5, 5));

    QVERIFY(!action->isChecked());
    // isShown() and isVisible() are separate states: after the click the palette counts as not
    // shown, yet its widget is still on the screen.
    QVERIFY(!fixture.palette()->isShown());
    QVERIFY2(fixture.palette()->isVisible(), "the board hides the palette, not the close button");
}

VQ_TEST_CLASS(tst_VqKeyboardPalette)
#include "tst_VqKeyboardPalette.moc"
