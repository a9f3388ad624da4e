#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"

#include "foundation/VqColorListSetting.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// These tests share the process's one settings store; each uses keys of its own
// under "Test/" or restores what it changes.

using VqTestSettings::store;
using VqTestSettings::userFileHolds;
using VqTestSettings::userFileValue;

namespace {

using Choice = std::function<void(VqSettings *)>;
using SettingOf = std::function<VqSetting *(VqSettings *)>;
using Slot = std::function<void(VqSettings *, const QVariant &)>;

const QStringList kNames = {QStringLiteral("#C8C0C0C0"), QStringLiteral("#FF0000"), QStringLiteral("#00FF00")};

} // namespace

class tst_VqSettings final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void readWithoutDefaultCachesInvalidAndSeedsNothing();
    void firstReadFixesValueAndSeedsMachineFile();
    void removedKeySeedsAgainOnNextRead();
    void removeSettingOfGroupRemovesNothing();
    void saveWritesOnlyWhatDiffersFromTheFiles();
    void saveRemovesInvalidValueFromUserFile();
    void cipherPassPhraseNeverEntersCacheOrUserFile();

    void newSettingSeedsMachineFile();
    void setEmitsChangedOnlyOnRealChange();
    void resetEmitsOnlyWhenValueDiffered();
    void typedSlotsStoreTheirType();
    void settingWithoutStoreReadsDefaultAndIgnoresWrites();
    void bothImageThumbnailMembersShareOneValue();

    void colorListAlpha_data();
    void colorListAlpha();
    void unreadableColorNameKeepsItsPlace();
    void colorListResetAlwaysTellsTheStore();
    void setColorStoresOwnAlphaAndParsesListAlpha();
    void setColorOutsideListIsRefused();
    void setAlphaChangesColorsButNotNames();

    void currentWidthFollowsIndex_data();
    void currentWidthFollowsIndex();
    void pageBackgroundFromStoredText_data();
    void pageBackgroundFromStoredText();
    void setPageBackgroundStoresText_data();
    void setPageBackgroundStoresText();
    void setDarkBackgroundAlwaysSignals();
    void currentPenColorFollowsBackground();
    void markerColorsCarryMarkerAlphaPenColorsAreOpaque();
    void colorIndexOutsidePaletteGivesFirstColor();
    void indexSlotWithCurrentIndexStoresNothing();
    void drawingChoicesReachUserFileAtSave_data();
    void drawingChoicesReachUserFileAtSave();
    void preferenceSlotsDriveTheirSettings_data();
    void preferenceSlotsDriveTheirSettings();
};

void tst_VqSettings::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqSettings::readWithoutDefaultCachesInvalidAndSeedsNothing()
{
    const QString key = QStringLiteral("Test/NoDefault");
    QVERIFY(!store()->value(key).isValid());
    QVERIFY(!VqSettings::getAppSettings()->contains(key));
    // Cached: a later default is not taken.
    QVERIFY(!store()->value(key, 7).isValid());
    QVERIFY(!VqSettings::getAppSettings()->contains(key));
}

void tst_VqSettings::firstReadFixesValueAndSeedsMachineFile()
{
    const QString key = QStringLiteral("Test/TwoDefaults");
    QCOMPARE(store()->value(key, 3).toInt(), 3);
    QCOMPARE(store()->value(key, 4).toInt(), 3);
    QCOMPARE(VqSettings::getAppSettings()->value(key).toInt(), 3);
}

void tst_VqSettings::removedKeySeedsAgainOnNextRead()
{
    const QString key = QStringLiteral("Test/OnlyInCache");
    store()->setValue(key, 1);
    QVERIFY(!VqSettings::getAppSettings()->contains(key));
    store()->removeSetting(key);
    QCOMPARE(store()->value(key, 9).toInt(), 9);
    QCOMPARE(VqSettings::getAppSettings()->value(key).toInt(), 9);

    store()->setValue(key, 5);
    store()->save();
    QCOMPARE(userFileValue(key).toInt(), 5);
    store()->removeSetting(key);
    QVERIFY(!VqSettings::getAppSettings()->contains(key));
    QVERIFY(!userFileHolds(key));
}

void tst_VqSettings::removeSettingOfGroupRemovesNothing()
{
    store()->value(QStringLiteral("TestGroup/Kept"), 1);
    store()->removeSetting(QStringLiteral("TestGroup"));
    QVERIFY(VqSettings::getAppSettings()->contains(QStringLiteral("TestGroup/Kept")));
}

void tst_VqSettings::saveWritesOnlyWhatDiffersFromTheFiles()
{
    const QString key = QStringLiteral("Test/MachineValue");
    QCOMPARE(store()->value(key, QStringLiteral("B")).toString(), QStringLiteral("B"));
    store()->save();
    QVERIFY2(!userFileHolds(key), "a value equal to the machine file's stays out of the user file");

    store()->setValue(key, QStringLiteral("A"));
    store()->save();
    QCOMPARE(userFileValue(key).toString(), QStringLiteral("A"));

    // Back to the machine file's value: the user file must say so, not forget its entry.
    store()->setValue(key, QStringLiteral("B"));
    store()->save();
    QCOMPARE(userFileValue(key).toString(), QStringLiteral("B"));
}

void tst_VqSettings::saveRemovesInvalidValueFromUserFile()
{
    const QString key = QStringLiteral("Test/BecomesInvalid");
    store()->setValue(key, 1);
    store()->save();
    QVERIFY(userFileHolds(key));
    store()->setValue(key, QVariant());
    store()->save();
    QVERIFY(!userFileHolds(key));
}

void tst_VqSettings::cipherPassPhraseNeverEntersCacheOrUserFile()
{
    const QString key = QStringLiteral("Crypto/PassPhrase");
    VqSettings::getAppSettings()->setValue(key, QStringLiteral("machine phrase"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Crypto/PassPhrase.*machine file only")));
    QVERIFY(!store()->value(key).isValid());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Crypto/PassPhrase.*machine file only")));
    store()->setValue(key, QStringLiteral("user phrase"));
    store()->save();
    QVERIFY(!userFileHolds(key));
    QCOMPARE(VqSettings::getAppSettings()->value(key).toString(), QStringLiteral("machine phrase"));
    VqSettings::getAppSettings()->remove(key);
}

void tst_VqSettings::newSettingSeedsMachineFile()
{
    VqSetting setting(store(), QStringLiteral("Test"), QStringLiteral("Five"), 5);
    QCOMPARE(setting.path(), QStringLiteral("Test/Five"));
    QCOMPARE(VqSettings::getAppSettings()->value(QStringLiteral("Test/Five")).toInt(), 5);
    QCOMPARE(setting.get().toInt(), 5);
}

void tst_VqSettings::setEmitsChangedOnlyOnRealChange()
{
    VqSetting setting(store(), QStringLiteral("Test"), QStringLiteral("Changes"), 1);
    QSignalSpy changed(&setting, &VqSetting::changed);
    setting.set(1);
    QCOMPARE(changed.count(), 0);
    setting.set(2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 2);
    QCOMPARE(store()->value(QStringLiteral("Test/Changes")).toInt(), 2);
}

void tst_VqSettings::resetEmitsOnlyWhenValueDiffered()
{
    VqSetting setting(store(), QStringLiteral("Test"), QStringLiteral("Resets"), 1);
    QSignalSpy changed(&setting, &VqSetting::changed);
    QCOMPARE(setting.reset().toInt(), 1);
    QCOMPARE(changed.count(), 0);
    setting.set(3);
    QCOMPARE(setting.reset().toInt(), 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(setting.get().toInt(), 1);
}

void tst_VqSettings::typedSlotsStoreTheirType()
{
    VqSetting setting(store(), QStringLiteral("Test"), QStringLiteral("Typed"), QVariant());
    setting.setBool(true);
    QCOMPARE(setting.get(), QVariant(true));
    setting.setInt(4);
    QCOMPARE(setting.get(), QVariant(4));
    setting.setString(QStringLiteral("four"));
    QCOMPARE(setting.get(), QVariant(QStringLiteral("four")));
}

void tst_VqSettings::settingWithoutStoreReadsDefaultAndIgnoresWrites()
{
    VqSetting setting;
    QSignalSpy changed(&setting, &VqSetting::changed);
    setting.set(1);
    QVERIFY(!setting.get().isValid());
    QCOMPARE(changed.count(), 0);
    VqColorListSetting colors;
    QVERIFY(colors.colors().isEmpty());
}

void tst_VqSettings::bothImageThumbnailMembersShareOneValue()
{
    store()->libraryImageThumbnailWidth2->set(210);
    QCOMPARE(store()->libraryImageThumbnailWidth->get().toInt(), 210);
    store()->libraryImageThumbnailWidth->reset();
    QCOMPARE(store()->libraryImageThumbnailWidth2->get().toInt(), 150);
}

void tst_VqSettings::colorListAlpha_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<int>("expectedAlpha");
    QTest::newRow("own alpha keeps the name's") << -1.0 << 0xC8;
    QTest::newRow("alpha 1 makes it opaque") << 1.0 << 255;
    QTest::newRow("alpha 0 makes it transparent") << 0.0 << 0;
    QTest::newRow("alpha 0.3") << 0.3 << qRound(0.3 * 255);
}

void tst_VqSettings::colorListAlpha()
{
    QFETCH(double, alpha);
    QFETCH(int, expectedAlpha);
    VqColorListSetting colors(store(), QStringLiteral("Test"), QStringLiteral("Alpha"), kNames, alpha);
    QCOMPARE(colors.colors().size(), 3);
    QCOMPARE(colors.colors().first().alpha(), expectedAlpha);
    QCOMPARE(colors.colors().first().rgb() & 0xFFFFFF, QRgb(0xC0C0C0));
}

void tst_VqSettings::unreadableColorNameKeepsItsPlace()
{
    const QStringList names = {QStringLiteral("#FF0000"), QStringLiteral("not a colour"), QStringLiteral("navy")};
    VqColorListSetting colors(store(), QStringLiteral("Test"), QStringLiteral("Unreadable"), names, 1.0);
    QCOMPARE(colors.colors().size(), 3);
    QVERIFY(!colors.colors().at(1).isValid());
    QCOMPARE(colors.colors().at(2), QColor(Qt::darkBlue));
}

void tst_VqSettings::colorListResetAlwaysTellsTheStore()
{
    VqColorListSetting colors(store(), QStringLiteral("Test"), QStringLiteral("Reset"), kNames, -1);
    QSignalSpy changed(&colors, &VqSetting::changed);
    QSignalSpy colorContext(store(), &VqSettings::colorContextChanged);
    colors.reset();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(colorContext.count(), 1);

    colors.setColor(1, Qt::blue);
    colors.reset();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(colorContext.count(), 2);
    QCOMPARE(colors.colors().at(1), QColor(Qt::red));
}

void tst_VqSettings::setColorStoresOwnAlphaAndParsesListAlpha()
{
    VqColorListSetting colors(
        store(), QStringLiteral("Test"), QStringLiteral("SetColor"),
        QStringList{QStringLiteral("#000000"), QStringLiteral("#000000"), QStringLiteral("#000000")}, 1.0);
    QSignalSpy changed(&colors, &VqSetting::changed);
    colors.setColor(2, QColor(255, 0, 0, 128));
    QCOMPARE(colors.get().toStringList().at(2), QStringLiteral("#80ff0000"));
    QCOMPARE(colors.colors().at(2), QColor(255, 0, 0));
    QCOMPARE(changed.count(), 1);
    colors.setColor(2, QColor(255, 0, 0, 128));
    QCOMPARE(changed.count(), 1);
}

void tst_VqSettings::setColorOutsideListIsRefused()
{
    VqColorListSetting colors(store(), QStringLiteral("Test"), QStringLiteral("Outside"), kNames, -1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No colour at index 3")));
    colors.setColor(3, Qt::blue);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No colour at index -1")));
    colors.setColor(-1, Qt::blue);
    QCOMPARE(colors.get().toStringList(), kNames);
    QCOMPARE(colors.colors().size(), 3);
}

void tst_VqSettings::setAlphaChangesColorsButNotNames()
{
    VqColorListSetting colors(store(), QStringLiteral("Test"), QStringLiteral("SetAlpha"), kNames, 1.0);
    QSignalSpy colorContext(store(), &VqSettings::colorContextChanged);
    colors.setAlpha(0.3);
    QCOMPARE(colorContext.count(), 1);
    for (const QColor &color : colors.colors())
        QCOMPARE(color.alpha(), qRound(0.3 * 255));
    QCOMPARE(colors.get().toStringList(), kNames);

    VqColorListSetting again(store(), QStringLiteral("Test"), QStringLiteral("SetAlpha"), kNames, 1.0);
    for (const QColor &color : again.colors())
        QCOMPARE(color.alpha(), 255);
}

void tst_VqSettings::currentWidthFollowsIndex_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("width");
    const struct
    {
        const char *tool;
        double fine, medium, strong;
    } tools[] = {{"pen", 1.5, 3.0, 8.0}, {"marker", 12.0, 24.0, 48.0}, {"eraser", 16.0, 64.0, 128.0}};
    for (const auto &tool : tools) {
        const QString name = QLatin1String(tool.tool);
        QTest::addRow("%s fine", tool.tool) << name << 0 << tool.fine;
        QTest::addRow("%s medium", tool.tool) << name << 1 << tool.medium;
        QTest::addRow("%s strong", tool.tool) << name << 2 << tool.strong;
        QTest::addRow("%s index 3 reads fine", tool.tool) << name << 3 << tool.fine;
        QTest::addRow("%s index -1 reads fine", tool.tool) << name << -1 << tool.fine;
    }
}

void tst_VqSettings::currentWidthFollowsIndex()
{
    QFETCH(QString, tool);
    QFETCH(int, index);
    QFETCH(double, width);
    if (tool == QLatin1String("pen")) {
        store()->setPenWidthIndex(index);
        QCOMPARE(store()->currentPenWidth(), width);
    } else if (tool == QLatin1String("marker")) {
        store()->setMarkerWidthIndex(index);
        QCOMPARE(store()->currentMarkerWidth(), width);
    } else {
        store()->setEraserWidthIndex(index);
        QCOMPARE(store()->currentEraserWidth(), width);
    }
    // A damaged index is not corrected in the store.
    store()->setPenWidthIndex(0);
    store()->setMarkerWidthIndex(0);
    store()->setEraserWidthIndex(1);
}

void tst_VqSettings::pageBackgroundFromStoredText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("background");
    QTest::newRow("crossed") << QStringLiteral("crossed") << int(VqPageBackground::Crossed);
    QTest::newRow("ruled") << QStringLiteral("ruled") << int(VqPageBackground::Ruled);
    QTest::newRow("plain") << QStringLiteral("plain") << int(VqPageBackground::Plain);
    QTest::newRow("other letter case") << QStringLiteral("Crossed") << int(VqPageBackground::Plain);
    QTest::newRow("number of the first start") << QStringLiteral("0") << int(VqPageBackground::Plain);
    QTest::newRow("empty") << QString() << int(VqPageBackground::Plain);
}

void tst_VqSettings::pageBackgroundFromStoredText()
{
    QFETCH(QString, stored);
    QFETCH(int, background);
    store()->setValue(QStringLiteral("Board/PageBackground"), stored);
    QCOMPARE(int(store()->pageBackground()), background);
    store()->setPageBackground(VqPageBackground::Plain);
}

void tst_VqSettings::setPageBackgroundStoresText_data()
{
    QTest::addColumn<int>("background");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << 0 << QStringLiteral("plain");
    QTest::newRow("crossed") << 1 << QStringLiteral("crossed");
    QTest::newRow("ruled") << 2 << QStringLiteral("ruled");
    QTest::newRow("above the range") << 3 << QStringLiteral("plain");
    QTest::newRow("below the range") << -1 << QStringLiteral("plain");
}

void tst_VqSettings::setPageBackgroundStoresText()
{
    QFETCH(int, background);
    QFETCH(QString, stored);
    store()->setPageBackground(VqPageBackground(background));
    QCOMPARE(store()->value(QStringLiteral("Board/PageBackground")).toString(), stored);
    store()->setPageBackground(VqPageBackground::Plain);
}

void tst_VqSettings::setDarkBackgroundAlwaysSignals()
{
    QSignalSpy colorContext(store(), &VqSettings::colorContextChanged);
    const bool dark = store()->isDarkBackground();
    store()->setDarkBackground(dark);
    QCOMPARE(colorContext.count(), 1);
    store()->setDarkBackground(!dark);
    QCOMPARE(colorContext.count(), 2);
    QCOMPARE(store()->isDarkBackground(), !dark);
    store()->setDarkBackground(dark);
}

void tst_VqSettings::currentPenColorFollowsBackground()
{
    store()->setPenColorIndex(1);
    store()->setDarkBackground(true);
    QCOMPARE(store()->currentPenColor(), QColor(QStringLiteral("#FF3400")));
    store()->setDarkBackground(false);
    QCOMPARE(store()->currentPenColor(), QColor(QStringLiteral("#FF0000")));
    store()->setPenColorIndex(0);
}

void tst_VqSettings::markerColorsCarryMarkerAlphaPenColorsAreOpaque()
{
    store()->setMarkerColorIndex(4);
    const QColor marker = store()->markerColor(true);
    QCOMPARE(marker.rgb() & 0xFFFFFF, QRgb(0xB68360));
    QCOMPARE(marker.alpha(), qRound(0.5 * 255));
    QCOMPARE(store()->markerColors(false).size(), VqSettings::colorPaletteSize);
    store()->setPenColorIndex(4);
    QCOMPARE(store()->penColor(false).alpha(), 255);
    store()->setMarkerColorIndex(0);
    store()->setPenColorIndex(0);
}

void tst_VqSettings::colorIndexOutsidePaletteGivesFirstColor()
{
    store()->setValue(QStringLiteral("Board/PenColorIndex"), QStringLiteral("5"));
    QCOMPARE(store()->penColor(false), QColor(Qt::black));
    store()->setValue(QStringLiteral("Board/MarkerColorIndex"), -1);
    QCOMPARE(store()->markerColor(false).rgb() & 0xFFFFFF, QRgb(0xE3FF00));
    store()->setPenColorIndex(0);
    store()->setMarkerColorIndex(0);
}

void tst_VqSettings::indexSlotWithCurrentIndexStoresNothing()
{
    // Stored as a file would hand it over: as text.
    store()->setValue(QStringLiteral("Board/PenLineWidthIndex"), QStringLiteral("1"));
    store()->setPenWidthIndex(1);
    QCOMPARE(store()->value(QStringLiteral("Board/PenLineWidthIndex")).typeId(), QMetaType::QString);
    store()->setPenWidthIndex(2);
    QCOMPARE(store()->value(QStringLiteral("Board/PenLineWidthIndex")), QVariant(2));
    store()->setPenWidthIndex(0);
}

void tst_VqSettings::drawingChoicesReachUserFileAtSave_data()
{
    QTest::addColumn<Choice>("choose");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("pen colour") << Choice([](VqSettings *s) { s->setPenColorIndex(3); })
                                << QStringLiteral("Board/PenColorIndex") << QVariant(3);
    QTest::newRow("eraser width") << Choice([](VqSettings *s) { s->setEraserStrongWidth(100.5); })
                                  << QStringLiteral("Board/EraserStrongWidth") << QVariant(100.5);
    QTest::newRow("stylus palette") << Choice([](VqSettings *s) { s->setStylusPaletteVisible(false); })
                                    << QStringLiteral("Board/StylusPaletteIsVisible") << QVariant(false);
    QTest::newRow("Seyes ruling") << Choice([](VqSettings *s) { s->setSeyesRuledBackground(true); })
                                  << QStringLiteral("Board/SeyesRuledBackground") << QVariant(true);
    QTest::newRow("font family") << Choice([](VqSettings *s) { s->setFontFamily(QStringLiteral("DejaVu Sans")); })
                                 << QStringLiteral("Board/FontFamily") << QVariant(QStringLiteral("DejaVu Sans"));
    QTest::newRow("font style") << Choice([](VqSettings *s) { s->setFontStyleName(QStringLiteral("Italic")); })
                                << QStringLiteral("Board/FontStyleName") << QVariant(QStringLiteral("Italic"));
    QTest::newRow("font pixels") << Choice([](VqSettings *s) { s->setFontPixelSize(48); })
                                 << QStringLiteral("Board/FontPixelSize") << QVariant(48);
    QTest::newRow("font points") << Choice([](VqSettings *s) { s->setFontPointSize(20); })
                                 << QStringLiteral("Board/FontPointSize") << QVariant(20);
    QTest::newRow("bold") << Choice([](VqSettings *s) { s->setBoldFont(true); }) << QStringLiteral("Board/FontIsBold")
                          << QVariant(true);
    QTest::newRow("italic") << Choice([](VqSettings *s) { s->setItalicFont(true); })
                            << QStringLiteral("Board/FontIsItalic") << QVariant(true);
    QTest::newRow("library icons") << Choice([](VqSettings *s) { s->setLibraryIconSize(96); })
                                   << QStringLiteral("Library/LibIconSize") << QVariant(96);
}

void tst_VqSettings::drawingChoicesReachUserFileAtSave()
{
    QFETCH(Choice, choose);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    choose(store());
    QVERIFY(userFileValue(key) != stored);
    store()->save();
    QCOMPARE(userFileValue(key), stored);
}

void tst_VqSettings::preferenceSlotsDriveTheirSettings_data()
{
    QTest::addColumn<SettingOf>("settingOf");
    QTest::addColumn<Slot>("slot");
    QTest::addColumn<QVariant>("other");
    QTest::newRow("pen pressure") << SettingOf([](VqSettings *s) {
        return s->boardPenPressureSensitive;
    }) << Slot([](VqSettings *s, const QVariant &v) { s->setPenPressureSensitive(v.toBool()); })
                                  << QVariant(false);
    QTest::newRow("pen preview circle") << SettingOf([](VqSettings *s) {
        return s->boardShowPenPreviewCircle;
    }) << Slot([](VqSettings *s, const QVariant &v) { s->setPenPreviewCircle(v.toBool()); })
                                        << QVariant(false);
    QTest::newRow("pen preview size") << SettingOf([](VqSettings *s) {
        return s->boardPenPreviewFromSize;
    }) << Slot([](VqSettings *s, const QVariant &v) { s->setPenPreviewFromSize(v.toInt()); })
                                      << QVariant(9);
    QTest::newRow("marker pressure") << SettingOf([](VqSettings *s) {
        return s->boardMarkerPressureSensitive;
    }) << Slot([](VqSettings *s, const QVariant &v) { s->setMarkerPressureSensitive(v.toBool()); })
                                     << QVariant(true);
}

void tst_VqSettings::preferenceSlotsDriveTheirSettings()
{
    QFETCH(SettingOf, settingOf);
    QFETCH(Slot, slot);
    QFETCH(QVariant, other);
    VqSetting *setting = settingOf(store());
    QSignalSpy changed(setting, &VqSetting::changed);
    slot(store(), setting->get());
    QCOMPARE(changed.count(), 0);
    slot(store(), other);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(setting->get(), other);
    setting->reset();
}

VQ_TEST_CLASS(tst_VqSettings)
#include "tst_VqSettings.moc"
