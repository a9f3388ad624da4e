#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "foundation/VqColorListSetting.h"
#include "foundation/VqCryptoUtils.h"
#include "foundation/VqFolderSetting.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>

// Each test function starts the settings store over settings files it writes
// first, so each needs a process of its own: CTest runs them one by one
// (settings_* scenarios). Run together, all but the first are skipped.

namespace {

using Reading = std::function<QVariant()>;

const char kFreshProcess[] = "needs a process of its own; run it through its CTest scenario";

bool storeExists()
{
    return QCoreApplication::instance()->findChild<VqSettings *>(QString(), Qt::FindDirectChildrenOnly);
}

QString machineFilePath()
{
    return VqPlatformUtils::applicationEtcDirectory() + QStringLiteral("/Veltro.config");
}

// Opens the machine file, so it must be written before.
QString userFilePath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/VeltroUser.config");
}

// The settings objects of one process share their view of a file; a copy shows
// what is really on disk, as the next run would read it.
std::unique_ptr<QSettings> onDisk(const QString &path)
{
    static int copies = 0;
    const QString copy = QDir::temp().filePath(QStringLiteral("on-disk-%1.config").arg(++copies));
    QFile::copy(path, copy);
    return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

// Values read from a file are texts; compare everything as text.
QString asText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.typeId() == QMetaType::QSize)
        return QStringLiteral("%1x%2").arg(value.toSize().width()).arg(value.toSize().height());
    return value.toString();
}

// entries: settings key and the text that stands after "=" in the file.
void writeIni(const QString &path, const QList<std::pair<QString, QString>> &entries)
{
    QMap<QString, QStringList> sections;
    for (const auto &[key, text] : entries) {
        const int slash = key.indexOf(QLatin1Char('/'));
        sections[key.left(slash)] << key.mid(slash + 1) + QLatin1Char('=') + text;
    }
    QByteArray content;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section)
        content += '[' + section.key().toUtf8() + "]\n" + section.value().join(QLatin1Char('\n')).toUtf8() + "\n\n";
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(), qPrintable(file.errorString()));
}

Reading valueOf(const QString &key)
{
    return [key] { return VqSettings::instance()->value(key); };
}

// Saves, and then tells whether either file holds key on disk.
Reading heldAfterSave(const QString &key)
{
    return [key] {
        VqSettings::instance()->save();
        VqSettings::getAppSettings()->sync();
        return onDisk(userFilePath())->contains(key) || onDisk(machineFilePath())->contains(key);
    };
}

// Sets the value at key again, as a user's choice would, and tells how many
// changes that announced.
Reading changesWhenSetTo(const QString &key, const QVariant &value)
{
    return [key, value] {
        const int slash = key.indexOf(QLatin1Char('/'));
        VqSetting setting(VqSettings::instance(), key.left(slash), key.mid(slash + 1), QVariant());
        QSignalSpy changed(&setting, &VqSetting::changed);
        setting.set(value);
        return QVariant(changed.count());
    };
}

Reading distinctAlphas(const std::function<QList<VqColorListSetting *>(VqSettings *)> &palettes)
{
    return [palettes] {
        QStringList alphas;
        for (const VqColorListSetting *palette : palettes(VqSettings::instance())) {
            for (const QColor &color : palette->colors()) {
                const QString alpha = QString::number(color.alphaF(), 'f', 2);
                if (!alphas.contains(alpha))
                    alphas << alpha;
            }
        }
        return alphas;
    };
}

struct StoredValue
{
    int round;
    const char *name;
    QString key;
    QString machineText; // null: the machine file lacks the key
    QString userText; // null: the user file lacks the key; for "Vault/" keys the clear text
    Reading reading;
    QVariant expected;
};

QList<StoredValue> storedValues()
{
    const QString absent;
    const QStringList fourColors
        = {QStringLiteral("#111111"), QStringLiteral("#222222"), QStringLiteral("#333333"), QStringLiteral("#444444")};
    const QString penLightWithoutYellow
        = QStringLiteral("#000000, #FF0000, #004080, #008000, #123456, #C87400, #800040, #008080, #5F2D0A, #FFFFFF");
    const QString penDarkWithLowerCaseRed
        = QStringLiteral("#FFFFFF, #ff3400, #66C0FF, #81FF5C, #FFFF00, #B68360, #FF497E, #8D69FF, #000000");
    const auto markerPalettes = [](VqSettings *s) {
        return QList<VqColorListSetting *>{s->boardMarkerLightBackgroundColors, s->boardMarkerDarkBackgroundColors,
                                           s->boardMarkerLightBackgroundSelectedColors,
                                           s->boardMarkerDarkBackgroundSelectedColors};
    };
    const auto penPalettes = [](VqSettings *s) {
        return QList<VqColorListSetting *>{s->boardPenLightBackgroundColors, s->boardPenDarkBackgroundColors,
                                           s->boardPenLightBackgroundSelectedColors,
                                           s->boardPenDarkBackgroundSelectedColors};
    };
    const QString zoomBase = QStringLiteral("Board/ZoomBase");
    const QString zoomFactor = QStringLiteral("Board/ZoomFactor");
    const QString keySize = QStringLiteral("Board/KeyboardPaletteKeyBtnSize");
    const QString password = QStringLiteral("Community/Password");
    const QString screenList = QStringLiteral("App/ScreenList");
    const QString otherList = QStringLiteral("Test/OtherScreenList");

    return {
        {1, "zoom base of 1 is corrected", zoomBase, absent, QStringLiteral("1.0"), valueOf(zoomBase), 1.0005},
        {2, "zoom base of 1.01 stays", zoomBase, absent, QStringLiteral("1.01"), valueOf(zoomBase), 1.01},
        {3, "zoom base above 1.01 is corrected", zoomBase, absent, QStringLiteral("1.0101"), valueOf(zoomBase), 1.0005},
        {1, "zoom factor of 1 in the machine file is corrected", zoomFactor, QStringLiteral("1"), absent,
         valueOf(zoomFactor), 1.41},
        {2, "zoom factor just above 1 stays", zoomFactor, absent, QStringLiteral("1.001"), valueOf(zoomFactor), 1.001},
        {3, "zoom factor below 1 is corrected", zoomFactor, absent, QStringLiteral("0.8"), valueOf(zoomFactor), 1.41},
        {1, "supported key size stays", keySize, absent, QStringLiteral("41x41"), valueOf(keySize),
         QStringLiteral("41x41")},
        {2, "key size in other letter case is corrected", keySize, absent, QStringLiteral("41X41"), valueOf(keySize),
         QStringLiteral("29x29")},
        {3, "unsupported key size is corrected", keySize, absent, QStringLiteral("16x16"), valueOf(keySize),
         QStringLiteral("29x29")},
        {1, "selected pen palette of four colours is reset", QStringLiteral("Board/PenLightBackgroundSelectedColors"),
         absent, fourColors.join(QStringLiteral(", ")),
         valueOf(QStringLiteral("Board/PenLightBackgroundSelectedColors")),
         QStringList{QStringLiteral("#000000"), QStringLiteral("#FF0000"), QStringLiteral("#004080"),
                     QStringLiteral("#008000"), QStringLiteral("#FFDD00")}},
        {1, "selected palette of five colours stays", QStringLiteral("Board/PenDarkBackgroundSelectedColors"), absent,
         QStringLiteral("#111111, #222222, #333333, #444444, #555555"),
         valueOf(QStringLiteral("Board/PenDarkBackgroundSelectedColors")),
         QStringList(fourColors) << QStringLiteral("#555555")},
        {2, "selected marker palette of four colours is reset",
         QStringLiteral("Board/MarkerLightBackgroundSelectedColors"), absent, fourColors.join(QStringLiteral(", ")),
         valueOf(QStringLiteral("Board/MarkerLightBackgroundSelectedColors")),
         QStringList{QStringLiteral("#E3FF00"), QStringLiteral("#FF0000"), QStringLiteral("#004080"),
                     QStringLiteral("#008000"), QStringLiteral("#C87400")}},
        {1, "full palette gains a missing built-in colour at its end", QStringLiteral("Board/PenLightBackgroundColors"),
         absent, penLightWithoutYellow, valueOf(QStringLiteral("Board/PenLightBackgroundColors")),
         penLightWithoutYellow.split(QStringLiteral(", ")) << QStringLiteral("#FFDD00")},
        {2, "colour in other letter case does not count as present", QStringLiteral("Board/PenDarkBackgroundColors"),
         absent, penDarkWithLowerCaseRed, valueOf(QStringLiteral("Board/PenDarkBackgroundColors")),
         penDarkWithLowerCaseRed.split(QStringLiteral(", ")) << QStringLiteral("#FF3400")},
        {1, "marker palettes take the stored marker alpha", QStringLiteral("Board/MarkerAlpha"), absent,
         QStringLiteral("0.3"), distinctAlphas(markerPalettes), QStringList{QStringLiteral("0.30")}},
        {1, "pen palettes stay opaque", QString(), absent, absent, distinctAlphas(penPalettes),
         QStringList{QStringLiteral("1.00")}},
        {1, "persistent credentials", QStringLiteral("Community/CredentialsPersistence"), absent,
         QStringLiteral("true"), valueOf(QStringLiteral("Community/CredentialsPersistence")), true},
        {1, "persistent user name is kept", QStringLiteral("Community/Username"), absent, QStringLiteral("alice"),
         valueOf(QStringLiteral("Community/Username")), QStringLiteral("alice")},
        {1, "persistent password comes from the vault", QStringLiteral("Vault/community.pass"), absent,
         QStringLiteral("s3cret"), valueOf(password), QStringLiteral("s3cret")},
        {1, "a password in the clear is not read", password, QStringLiteral("machine-clear"),
         QStringLiteral("user-clear"), valueOf(password), QStringLiteral("s3cret")},
        {2, "credentials that must not persist", QStringLiteral("Community/CredentialsPersistence"), absent,
         QStringLiteral("false"), valueOf(QStringLiteral("Community/CredentialsPersistence")), false},
        {2, "user name not kept", QStringLiteral("Community/Username"), absent, QStringLiteral("alice"),
         valueOf(QStringLiteral("Community/Username")), QString()},
        {2, "stored password is dropped from the vault", QStringLiteral("Vault/community.pass"), absent,
         QStringLiteral("s3cret"), heldAfterSave(QStringLiteral("Vault/community.pass")), false},
        {2, "password not kept", password, absent, absent, valueOf(password), QString()},
        {1, "pointer diameter", QStringLiteral("Board/PointerDiameter"), absent, QStringLiteral("25"),
         [] { return VqSettings::pointerDiameter; }, 25},
        {1, "home page follows a changed web-site address", QStringLiteral("App/ProductWebAddress"), absent,
         QStringLiteral("https://school.example/"), valueOf(QStringLiteral("Web/Homepage")),
         QStringLiteral("https://school.example/")},
        {1, "configured data folder is created and holds the user file", QStringLiteral("App/DataDirectory"),
         QStringLiteral("{Home}/class data"), absent,
         [] {
             const QString folder = VqSettings::userDataDirectory();
             return QDir(folder).exists() ? folder : QString();
         },
         QDir::homePath() + QStringLiteral("/class data")},
        {1, "machine file value without a user value", QStringLiteral("Web/HistoryLimit"), QStringLiteral("30"), absent,
         valueOf(QStringLiteral("Web/HistoryLimit")), 30},
        {1, "user file wins over machine file", QStringLiteral("Document/ThumbnailWidth"), QStringLiteral("180"),
         QStringLiteral("210"), valueOf(QStringLiteral("Document/ThumbnailWidth")), 210},
        // The texts a save writes for string lists of one, two and no entries.
        {1, "one-entry list set again after a restart is no change", screenList, absent, QStringLiteral("2"),
         changesWhenSetTo(screenList, QStringList{QStringLiteral("2")}), 0},
        {2, "two-entry list set again after a restart is no change", screenList, absent, QStringLiteral("1, 2"),
         changesWhenSetTo(screenList, QStringList{QStringLiteral("1"), QStringLiteral("2")}), 0},
        {3, "empty list set again after a restart is no change", screenList, absent, QStringLiteral("@Invalid()"),
         changesWhenSetTo(screenList, QStringList()), 0},
        {1, "another one-entry list is a change", otherList, absent, QStringLiteral("2"),
         changesWhenSetTo(otherList, QStringList{QStringLiteral("3")}), 1},
        {2, "an empty text is not an empty list", otherList, absent, QStringLiteral(""),
         changesWhenSetTo(otherList, QStringList()), 1},
        {3, "obsolete swap-screens entry leaves the user file", QStringLiteral("App/HideSwapDisplayScreens"), absent,
         QStringLiteral("true"), heldAfterSave(QStringLiteral("App/HideSwapDisplayScreens")), false},
        {3, "obsolete microphone entry leaves the user file", QStringLiteral("Podcast/RecordMicrophone"), absent,
         QStringLiteral("true"), heldAfterSave(QStringLiteral("Podcast/RecordMicrophone")), false},
        {3, "obsolete background entry leaves both files", QStringLiteral("Board/CrossedBackground"),
         QStringLiteral("true"), QStringLiteral("true"), heldAfterSave(QStringLiteral("Board/CrossedBackground")),
         false},
        {3, "obsolete keyboard entry leaves both files", QStringLiteral("Board/useSystemOnScreenKeybard"),
         QStringLiteral("true"), QStringLiteral("true"),
         heldAfterSave(QStringLiteral("Board/useSystemOnScreenKeybard")), false},
    };
}

void writeStoredValues(int round)
{
    QList<std::pair<QString, QString>> machine;
    QList<std::pair<QString, QString>> user;
    for (const StoredValue &stored : storedValues()) {
        if (stored.round != round)
            continue;
        if (!stored.machineText.isNull())
            machine.append({stored.key, stored.machineText});
        if (!stored.userText.isNull())
            user.append({stored.key, stored.userText});
    }
    writeIni(machineFilePath(), machine);
    for (auto &[key, text] : user) {
        if (key.startsWith(QLatin1String("Vault/")))
            text = VqCryptoUtils::instance()->encryptText(text);
    }
    writeIni(userFilePath(), user);
}

// Starts the store over the round's files on the first call of the process.
bool startRound(int round)
{
    static int startedRound = 0;
    if (startedRound == round)
        return true;
    if (startedRound != 0 || storeExists())
        return false;
    startedRound = round;
    writeStoredValues(round);
    VqSettings::instance();
    return true;
}

// The folder settings, each with the placeholder of the user's folder it
// starts at.
const QList<std::pair<QString, QString>> folderSettings = {
    {QStringLiteral("Import/LastImportFilePath"), QStringLiteral("{Documents}")},
    {QStringLiteral("Import/LastImportFolderPath"), QStringLiteral("{Documents}")},
    {QStringLiteral("Export/LastExportFilePath"), QStringLiteral("{Documents}")},
    {QStringLiteral("Export/LastExportDirPath"), QStringLiteral("{Documents}")},
    {QStringLiteral("Library/LastImportToLibraryPath"), QStringLiteral("{Documents}")},
    {QStringLiteral("Library/LastPicturePath"), QStringLiteral("{Pictures}")},
    {QStringLiteral("Library/LastWidgetPath"), QStringLiteral("{Documents}")},
    {QStringLiteral("Library/LastVideoPath"), QStringLiteral("{Movies}")},
};

// The folder of the user running the process that placeholder stands for.
QString usersOwnFolder(const QString &placeholder)
{
    const QHash<QString, QStandardPaths::StandardLocation> locations = {
        {QStringLiteral("{Documents}"), QStandardPaths::DocumentsLocation},
        {QStringLiteral("{Pictures}"), QStandardPaths::PicturesLocation},
        {QStringLiteral("{Movies}"), QStandardPaths::MoviesLocation},
    };
    return QStandardPaths::writableLocation(locations.value(placeholder));
}

VqSetting *settingAt(const QString &path)
{
    const QList<VqSetting *> catalogue
        = VqSettings::instance()->findChildren<VqSetting *>(QString(), Qt::FindDirectChildrenOnly);
    const auto found = std::find_if(catalogue.cbegin(), catalogue.cend(),
                                    [&path](const VqSetting *setting) { return setting->path() == path; });
    return found == catalogue.cend() ? nullptr : *found;
}

// Runs this program's function as another user would: with a home folder of
// their own, on the same machine file unless etcFolder names another.
void runAsAnotherUser(const char *function, const QString &home, const QString &etcFolder = QString())
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QLatin1String(variable));
    if (!etcFolder.isEmpty())
        environment.insert(QStringLiteral("VELTRO_ETC_DIR"), etcFolder);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("tst_VqSettingsStartup"), QLatin1String(function)});
    QVERIFY2(process.waitForFinished(60000), qPrintable(process.errorString()));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(process.readAll())));
}

} // namespace

class tst_VqSettingsStartup final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void firstStart();
    void folderSettingsAreTheUsersOwn();
    void eachUserFindsTheirOwnFolders();

    void storedValuesRoundOne_data();
    void storedValuesRoundOne();
    void storedValuesRoundTwo_data();
    void storedValuesRoundTwo();
    void storedValuesRoundThree_data();
    void storedValuesRoundThree();

private:
    void addRows(int round);
    void checkAfterStart(int round);
};

void tst_VqSettingsStartup::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqSettingsStartup::firstStart()
{
    if (storeExists())
        QSKIP(kFreshProcess);
    QVERIFY(QDir(VqPlatformUtils::applicationEtcDirectory()).isEmpty());

    VqSettings *settings = VqSettings::instance();
    const QList<VqSetting *> catalogue = settings->findChildren<VqSetting *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(catalogue.size(), 126);
    const QVariantHash correctedAtStart
        = {{QStringLiteral("Board/KeyboardPaletteKeyBtnSize"), QStringLiteral("29x29")},
           {QStringLiteral("App/UseSystemOnScreenKeyboard"), VqPlatformUtils::hasSystemOnScreenKeyboard()}};
    QVariantHash defaults;
    for (VqSetting *setting : catalogue) {
        defaults.insert(setting->path(), setting->defaultValue());
        const QString actual = asText(setting->get());
        QString expected = asText(correctedAtStart.value(setting->path(), setting->defaultValue()));
        if (qobject_cast<VqFolderSetting *>(setting))
            expected = VqSettings::replaceWildcard(expected);
        QVERIFY2(actual == expected, qPrintable(setting->path() + QStringLiteral(": ") + actual));
    }
    const QStringList tools = settings->appFavoriteToolURIs->get().toStringList();
    QCOMPARE(tools.size(), 8);
    QCOMPARE(tools.first(), QStringLiteral("Veltrotool://Veltro/mask"));
    QCOMPARE(tools.last(), QStringLiteral("Veltrotool://cache"));
    QCOMPARE(settings->webHomepage->get().toString(), settings->appProductWebAddress->get().toString());
    QCOMPARE(settings->penColors(true), settings->boardPenDarkBackgroundColors->colors().mid(0, 5));
    QCOMPARE(settings->documentSizes.value(VqDocumentSizeRatio::Ratio16_9), QSize(1696, 960));
    QCOMPARE(VqSettings::pointerDiameter, 40);

    // Drawing defaults with nothing stored.
    QCOMPARE(settings->penWidthIndex(), 0);
    QCOMPARE(settings->currentPenWidth(), 1.5);
    QCOMPARE(settings->eraserWidthIndex(), 1);
    QCOMPARE(settings->currentEraserWidth(), 64.0);
    QCOMPARE(settings->isDarkBackground(), false);
    QCOMPARE(settings->pageBackground(), VqPageBackground::Plain);
    QCOMPARE(settings->isSeyesRuledBackground(), false);
    QCOMPARE(settings->isStylusPaletteVisible(), true);
    QCOMPARE(settings->fontFamily(), QStringLiteral("Arial"));
    QCOMPARE(settings->fontStyleName(), QStringLiteral("Regular"));
    QCOMPARE(settings->fontPointSize(), 12);
    QCOMPARE(settings->fontPixelSize(), 36);
    QCOMPARE(settings->isBoldFont(), false);
    QCOMPARE(settings->isItalicFont(), false);

    QVERIFY2(!QDir(VqSettings::userDataDirectory()).exists(), "nothing was written for the user yet");

    // Only what differs from the machine file reaches the user file.
    settings->setValue(QStringLiteral("Board/PenColorIndex"), 2);
    settings->save();
    QSet<QString> userKeys = {QStringLiteral("Board/PenColorIndex"), QStringLiteral("Board/KeyboardPaletteKeyBtnSize")};
    if (!VqPlatformUtils::hasSystemOnScreenKeyboard())
        userKeys << QStringLiteral("App/UseSystemOnScreenKeyboard");
    const std::unique_ptr<QSettings> saved = onDisk(userFilePath());
    const QStringList savedKeys = saved->allKeys();
    QCOMPARE(QSet<QString>(savedKeys.cbegin(), savedKeys.cend()), userKeys);
    QCOMPARE(saved->value(QStringLiteral("Board/PenColorIndex")).toInt(), 2);

    // Quitting without a save keeps the last change out of the user file;
    // the machine file now holds every default a reader passed.
    settings->setValue(QStringLiteral("Board/PenColorIndex"), 3);
    VqSettings::destroy();
    QCOMPARE(onDisk(userFilePath())->value(QStringLiteral("Board/PenColorIndex")).toInt(), 2);
    const std::unique_ptr<QSettings> machine = onDisk(machineFilePath());
    for (auto entry = defaults.cbegin(); entry != defaults.cend(); ++entry) {
        const bool neverSeeded
            = entry.key() == QLatin1String("App/ScreenList") || entry.key() == QLatin1String("Community/Password");
        QVERIFY2(machine->contains(entry.key()) != neverSeeded, qPrintable(entry.key()));
        if (!neverSeeded)
            QVERIFY2(asText(machine->value(entry.key())) == asText(entry.value()), qPrintable(entry.key()));
    }
    QCOMPARE(machine->value(QStringLiteral("Board/DarkBackground")).toString(), QStringLiteral("0"));
    QCOMPARE(machine->value(QStringLiteral("Board/PageBackground")).toString(), QStringLiteral("0"));
    QCOMPARE(machine->value(QStringLiteral("Board/EraserMediumWidth")).toString(), QStringLiteral("64"));
    QCOMPARE(machine->value(QStringLiteral("Board/FontFamily")).toString(), QStringLiteral("Arial"));
    QCOMPARE(machine->value(QStringLiteral("Board/PointerDiameter")).toString(), QStringLiteral("40"));
}

// Whoever starts the program, and whoever seeded the machine file, the file
// dialogs start in that user's own folders.
void tst_VqSettingsStartup::folderSettingsAreTheUsersOwn()
{
    if (storeExists())
        QSKIP(kFreshProcess);
    VqSettings::instance();
    for (const auto &[path, placeholder] : folderSettings) {
        VqSetting *setting = settingAt(path);
        QVERIFY2(setting, qPrintable(path));
        QVERIFY(usersOwnFolder(placeholder).startsWith(QDir::homePath() + QLatin1Char('/')));
        QCOMPARE(setting->get().toString(), usersOwnFolder(placeholder));
    }
}

void tst_VqSettingsStartup::eachUserFindsTheirOwnFolders()
{
    if (storeExists())
        QSKIP(kFreshProcess);
    // The first user starts the program, which seeds the machine file, and
    // picks a folder of their own.
    VqSettings *settings = VqSettings::instance();
    settings->importLastImportFilePath->set(QDir::homePath() + QStringLiteral("/lessons"));
    settings->save();
    VqSettings::destroy();
    const std::unique_ptr<QSettings> machine = onDisk(machineFilePath());
    for (const auto &[path, placeholder] : folderSettings)
        QCOMPARE(machine->value(path).toString(), placeholder);

    QTemporaryDir users;
    QVERIFY(users.isValid());
    // The second user, with a home of their own, on the same machine file.
    QVERIFY(QDir().mkpath(users.filePath(QStringLiteral("second"))));
    runAsAnotherUser("folderSettingsAreTheUsersOwn", users.filePath(QStringLiteral("second")));
    // A machine file that cannot be written, as an installation owned by
    // another user has it: a folder below a file is one for every user.
    QVERIFY(QDir().mkpath(users.filePath(QStringLiteral("third"))));
    QVERIFY(VqTestFiles::writeFile(users.filePath(QStringLiteral("not a folder")), "x"));
    runAsAnotherUser("folderSettingsAreTheUsersOwn", users.filePath(QStringLiteral("third")),
                     users.filePath(QStringLiteral("not a folder/etc")));
}

void tst_VqSettingsStartup::addRows(int round)
{
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QVariant>("expected");
    for (const StoredValue &stored : storedValues()) {
        if (stored.round == round)
            QTest::newRow(stored.name) << stored.reading << stored.expected;
    }
}

void tst_VqSettingsStartup::checkAfterStart(int round)
{
    if (!startRound(round))
        QSKIP(kFreshProcess);
    QFETCH(Reading, reading);
    QFETCH(QVariant, expected);
    QCOMPARE(asText(reading()), asText(expected));
}

void tst_VqSettingsStartup::storedValuesRoundOne_data()
{
    addRows(1);
}

void tst_VqSettingsStartup::storedValuesRoundOne()
{
    checkAfterStart(1);
}

void tst_VqSettingsStartup::storedValuesRoundTwo_data()
{
    addRows(2);
}

void tst_VqSettingsStartup::storedValuesRoundTwo()
{
    checkAfterStart(2);
}

void tst_VqSettingsStartup::storedValuesRoundThree_data()
{
    addRows(3);
}

void tst_VqSettingsStartup::storedValuesRoundThree()
{
    checkAfterStart(3);
}

VQ_TEST_SCENARIO(tst_VqSettingsStartup)
#include "tst_VqSettingsStartup.moc"
