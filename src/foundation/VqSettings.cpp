/*
 * Keeps the program's settings in an in-memory cache in front of two INI files: a user file whose
 * entries win, and a machine file that is seeded with the defaults. Reads fall through from cache
 * to user file to machine file to default, while writes stay in the cache until save() copies the
 * differences into the user file. init() builds the catalogue of setting objects, which read and
 * write through value() and setValue() of this store. Entries without such an object, such as the
 * pen indexes, the page background and the fonts, call those two directly. Secrets go enciphered
 * into a vault group of the user file, past the cache except for the community password. The
 * machine file has to be open before the user file, because it may say where the user data folder
 * lies.
 */
#include "foundation/VqSettings.h"

#include "foundation/VqColorListSetting.h"
#include "foundation/VqCryptoUtils.h"
#include "foundation/VqFolderSetting.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqToolIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>

#include <functional>

// Both lists are empty until init() fills them, so code that runs before the store exists finds no
// extensions here.
QStringList VqSettings::imageFileExtensions;
QStringList VqSettings::widgetFileExtensions;
int VqSettings::pointerDiameter = 40;
int VqSettings::currentGridSize = 24;
int VqSettings::defaultGridSize = 24;
bool VqSettings::intermediateGridLines = false;
const QColor VqSettings::controlsColor(127, 127, 127, 127);
const QColor VqSettings::paletteColor(127, 127, 127, 127);
const QString VqSettings::currentFileVersion = QStringLiteral("4.8.0");
const QString VqSettings::documentNamespaceUri = QStringLiteral("http://schemas.kestrix.net/veltro/document");
const QString VqSettings::widgetsNamespaceUri = QStringLiteral("http://www.w3.org/ns/widgets");
const QString VqSettings::widgetNamespaceUri = QStringLiteral("http://schemas.kestrix.net/veltro/widget");
const QString VqSettings::widgetIdPrefix = QStringLiteral("http://schemas.kestrix.net/veltro/widgets/");
const QString VqSettings::documentNameKey = QStringLiteral("Lesson");
const QString VqSettings::documentGroupNameKey = QStringLiteral("Subject");
const QString VqSettings::documentDateKey = QStringLiteral("date");
const QString VqSettings::documentIdentifierKey = QStringLiteral("ID");
const QString VqSettings::documentVersionKey = QStringLiteral("Version");
const QString VqSettings::documentSizeKey = QStringLiteral("Size");
const QString VqSettings::documentUpdatedAtKey = QStringLiteral("UpdatedAt");
const QString VqSettings::trashedDocumentGroupNamePrefix = QStringLiteral("_Trash:");

namespace {

// A QPointer turns null when its object is destroyed, also when the application object deletes the
// store as its child, so no dangling pointer stays behind.
QPointer<VqSettings> s_instance;
// The machine file may be opened before the store exists, by userDataDirectory() for instance. The
// store takes it over and deletes it, which resets this pointer.
QPointer<QSettings> s_appSettings;

const QString kProductWebAddress = QStringLiteral("https://veltro.app/");
// The value under this key lives in the vault, not under the key itself. value(), setValue() and
// save() each compare against it, so it must stay equal to the path of the communityPassword
// setting built in init().
const QString kCommunityPasswordKey = QStringLiteral("Community/Password");
const QString kCommunityVaultName = QStringLiteral("community.pass");
const QString kProxyUserVaultName = QStringLiteral("http.proxy.user");
const QString kProxyPasswordVaultName = QStringLiteral("http.proxy.pass");
// The cipher reads its pass phrase straight from the machine file; it must
// never be cached, and so never be written into the user file.
const QString kCipherPassPhraseKey = QStringLiteral("Crypto/PassPhrase");

// Folders, computed by the first call of their accessor and kept for the run.
QString s_userDataDirectory;
QString s_userDocumentDirectory;
QString s_userTrashDirPath;
QString s_userImageDirectory;
QString s_userVideoDirectory;
QString s_userAudioDirectory;
QString s_userAnimationDirectory;
QString s_userInteractiveContentDirectory;
QString s_userInteractiveFavoritesDirectory;
QString s_podcastRecordingDirectory;
QString s_userGipLibraryDirectory;
QString s_librarySearchDirectory;

// The name goes into file names and folders that are kept once computed, so it must be set before
// the store or a folder is first asked for.
QString applicationName()
{
    return QCoreApplication::applicationName();
}

// The result is empty when Qt cannot determine the location; userVideoDirectory() tests for that.
QString standardLocation(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

// Splits at each single space, so two spaces in a row would produce an empty colour name. "#000000
// #FF0000" gives two entries.
QStringList colorNames(const char *spaceSeparated)
{
    return QString::fromLatin1(spaceSeparated).split(QLatin1Char(' '));
}

// Vault entries form one group of the user file: "http.proxy.user" is stored under
// "Vault/http.proxy.user".
QString vaultKey(const QString &name)
{
    return QStringLiteral("Vault/") + name;
}

// Asked first by both value() and setValue(): a refused read gives an invalid value and a refused
// write is dropped, each with a warning in the log. The comparison is exact, including case.
bool isRefusedKey(const QString &key)
{
    if (key != kCipherPassPhraseKey)
        return false;
    qCWarning(lcFoundation) << key << "is read from the machine file only";
    return true;
}

// A leading "." of a library folder setting stands for the program's folder.
QString inProgramFolder(const QString &configured)
{
    // The dot alone is cut off, so "./library/shape" becomes the resources folder followed by
    // "/library/shape". A path that starts otherwise is returned unchanged.
    if (configured.startsWith(QLatin1Char('.')))
        return VqPlatformUtils::applicationResourcesDirectory() + configured.mid(1);
    return configured;
}

// Fills the caller's static string on the first call; an empty string means "not computed yet".
// The path is kept and returned even when the folder could not be made, so a result does not prove
// that the folder exists.
QString cachedFolder(QString &cache, const std::function<QString()> &makePath)
{
    if (cache.isEmpty()) {
        cache = makePath();
        VqSettings::checkDirectory(cache);
    }
    return cache;
}

// Tries three sources in order: the path already found, the folder named in the machine file, then
// the fallback. Whichever answers first is kept for the run, so a later change of the machine file
// has no effect until the next start.
QString overridableFolder(QString &cache, const QString &key, const char *failureText,
                          const std::function<QString()> &fallback)
{
    if (!cache.isEmpty())
        return cache;
    // Only a machine file that is already open counts: these folders may be
    // asked for before the store exists, and must not open it themselves.
    if (s_appSettings && s_appSettings->contains(key)) {
        // Expanding placeholders here lets one machine file serve several users:
        // "{Documents}/pictures" leads each of them to a folder of their own.
        const QString configured = VqSettings::replaceWildcard(s_appSettings->value(key).toString());
        if (VqSettings::checkDirectory(configured))
            return cache = configured;
        // An unusable configured folder is logged, not fatal. The fallback below then fills the
        // cache, so the configured one is not tried again in this run.
        qCCritical(lcFoundation) << failureText << configured;
    }
    return cachedFolder(cache, fallback);
}

// The standard place ends in "<organisation>/<application>"; only that
// organisation folder goes, wherever else the name appears in the path.
QString standardDataDirectory()
{
    // On Windows the path may come with backslashes; the comparison with the tail below needs
    // forward slashes.
    const QString path = QDir::fromNativeSeparators(standardLocation(QStandardPaths::AppLocalDataLocation));
    const QString organization = QCoreApplication::organizationName();
    const QString tail = QLatin1Char('/') + organization + QLatin1Char('/') + applicationName();
    // Without an organisation name the tail would begin with two slashes and there is no folder to
    // drop, so the path stays as Qt gave it.
    if (organization.isEmpty() || !path.endsWith(tail))
        return path;
    // With organisation "Org" and application "App", "/home/u/.local/share/Org/App" loses the tail
    // "/Org/App" and becomes "/home/u/.local/share/App".
    return path.left(path.size() - tail.size()) + QLatin1Char('/') + applicationName();
}

// Shared by pen, marker and eraser: 1 is medium, 2 is strong, and everything else, 0 and damaged
// indexes included, is fine.
double widthAt(int index, double fine, double medium, double strong)
{
    switch (index) {
    case 1:
        return medium;
    case 2:
        return strong;
    default:
        return fine;
    }
}

// QList::value() returns its second argument for an index below zero or past the end, so with four
// colours index 7 gives colour 0. An empty palette gives an invalid QColor instead of a crash.
QColor colorAt(const QList<QColor> &palette, int index)
{
    // The index comes from an editable file and may lie outside the palette.
    return palette.value(index, palette.value(0));
}

} // namespace

// Builds the store on first use as a child of the application object, which therefore deletes it
// at the latest. A call made while init() is running gets the same store with its catalogue
// incomplete: settings created further down are not there yet.
VqSettings *VqSettings::instance()
{
    if (!s_instance)
        new VqSettings(QCoreApplication::instance()); // registers itself before it builds the catalogue
    return s_instance;
}

// Deleting does not save: changes still in the cache are lost unless save() or closing() ran
// before. Without a store this does nothing, and a later instance() would build a new one.
void VqSettings::destroy()
{
    delete s_instance;
}

// Opens the machine file on the first call and shares it afterwards. It needs no store, which lets
// userDataDirectory() use it early. The object gets no parent here; the store's destructor deletes
// it.
QSettings *VqSettings::getAppSettings()
{
    if (!s_appSettings) {
        const QString path = VqPlatformUtils::applicationEtcDirectory() + QLatin1Char('/') + applicationName()
            + QStringLiteral(".config");
        s_appSettings = new QSettings(path, QSettings::IniFormat);
        qCDebug(lcFoundation) << "sAppSettings location: " << path;
    }
    return s_appSettings;
}

VqSettings::VqSettings(QObject *parent)
    : QObject(parent)
{
    // Known before init(), so that code reached from there finds this store
    // instead of starting a second one.
    s_instance = this;
    // The list must be filled before init(), where checkKeyboardKeyButtonSize() takes its first
    // entry as the replacement for an unsupported size.
    initKeyboardKeyButtonSizes();
    m_appSettings = getAppSettings();
    // The user data folder may be configured in the machine file, opened above.
    const QString userFile = userDataDirectory() + QLatin1Char('/') + applicationName() + QStringLiteral("User.config");
    // The user file belongs to the store's parent, not to the store, so the store's destructor
    // leaves it alone.
    m_userSettings = new QSettings(userFile, QSettings::IniFormat, parent);
    init();
}

// The machine file goes with the store, though getAppSettings() may have opened it earlier.
// QSettings writes its pending changes on destruction, so defaults seeded during the run still
// reach the disk.
VqSettings::~VqSettings()
{
    delete m_appSettings;
}

// Looks in the cache under a read lock and falls back to the files under a write lock. The first
// call for a key decides its cached value, so a default passed by a later call is ignored; callers
// that share a key should pass the same default.
QVariant VqSettings::value(const QString &key, const QVariant &defaultValue)
{
    if (isRefusedKey(key))
        return QVariant();
    {
        // The inner block ends the read lock before the write lock is taken. A QReadWriteLock
        // cannot be upgraded, so a thread holding both would wait for itself.
        QReadLocker reader(&m_cacheLock);
        const auto cached = m_cache.constFind(key);
        if (cached != m_cache.constEnd())
            return *cached;
    }
    QWriteLocker writer(&m_cacheLock);
    // Another thread may have cached the key between the two locks.
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;
    // The write lock is still held here, so two threads cannot seed the same key at once. The
    // password ignores the default and skips storedValue(), so no password entry is seeded in the
    // machine file; a missing vault entry reads as an empty string.
    const QVariant result
        = key == kCommunityPasswordKey ? QVariant(vaultValue(kCommunityVaultName)) : storedValue(key, defaultValue);
    m_cache.insert(key, result);
    return result;
}

// Reads past the cache, and despite being const may write: a valid default missing from the
// machine file is put there first. With 5.0 as default and no entry anywhere, 5.0 is written and
// returned; if the user file holds 10, the result is 10. An invalid default leaves the file
// untouched.
QVariant VqSettings::storedValue(const QString &key, const QVariant &defaultValue) const
{
    if (defaultValue.isValid() && !m_appSettings->contains(key))
        m_appSettings->setValue(key, defaultValue);
    const QVariant machineValue = m_appSettings->value(key, defaultValue);
    return m_userSettings->value(key, machineValue);
}

// Changes the cache, and for the password also the vault; other keys reach the user file with the
// next save(). It emits nothing, so code that calls it directly, such as setPenColorIndex(),
// raises no changed() signal, while VqSetting::set() does.
void VqSettings::setValue(const QString &key, const QVariant &value)
{
    if (isRefusedKey(key))
        return;
    {
        QWriteLocker writer(&m_cacheLock);
        m_cache.insert(key, value);
    }
    // This runs after the lock is released, because storeCommunityPassword() reads the persistence
    // setting through value(), which takes the same lock.
    if (key == kCommunityPasswordKey)
        storeCommunityPassword(value.toString());
}

// Writes just those cached values that differ from what the files already give. A setting left at
// the machine value thus gets no user entry and keeps following later changes of the machine file.
// Once a user entry exists it is updated, not dropped, even when the new value equals the machine
// one.
void VqSettings::save()
{
    {
        QReadLocker reader(&m_cacheLock);
        for (auto entry = m_cache.cbegin(); entry != m_cache.cend(); ++entry) {
            const QString &key = entry.key();
            // The cache holds the password deciphered; without this exception it would be written
            // to the user file in plain text.
            if (key == kCommunityPasswordKey)
                continue; // kept in the vault
            // The same precedence as in storedValue(), but without a default, so that saving seeds
            // nothing.
            const QVariant current
                = m_userSettings->contains(key) ? m_userSettings->value(key) : m_appSettings->value(key);
            if (entry.value() == current)
                continue;
            // QSettings cannot express "no value" by storing one, so an invalid value removes the
            // user entry, and the machine entry, if there is one, shows through again at the next
            // start.
            if (entry.value().isValid())
                m_userSettings->setValue(key, entry.value());
            else
                m_userSettings->remove(key);
        }
    }
    m_userSettings->sync();
    qCDebug(lcFoundation) << "User settings saved";
}

void VqSettings::closing()
{
    save();
    cleanNonPersistentSettings();
    m_userSettings->sync(); // the removed vault entry must not outlive the run
}

// Clears both files and the cache under one write lock, so no other thread can cache the old value
// halfway through. An entry left in the cache would be written back by the next save(). The
// removal is not a ban: a later value() with a valid default seeds the key again.
void VqSettings::removeSetting(const QString &key)
{
    QWriteLocker writer(&m_cacheLock);
    // contains() is false for a group, so a group name removes nothing.
    if (m_appSettings->contains(key))
        m_appSettings->remove(key);
    if (m_userSettings->contains(key))
        m_userSettings->remove(key);
    m_cache.remove(key);
}

// Lets other code raise the signal that setDarkBackground() also emits, so listeners need one
// connection to learn that the drawing colours must be read again.
void VqSettings::colorChanged()
{
    Q_EMIT colorContextChanged();
}

// Creating a setting reads it at once, so this method also fills the cache and seeds the machine
// file. The order counts where a later default depends on an earlier setting or on a table filled
// here, as with the marker alpha and the document sizes.
void VqSettings::init()
{
    const QString app = QStringLiteral("App");
    const QString board = QStringLiteral("Board");
    const QString web = QStringLiteral("Web");
    const QString library = QStringLiteral("Library");
    const QString pdf = QStringLiteral("PDF");
    const QString podcast = QStringLiteral("Podcast");
    const QString community = QStringLiteral("Community");
    const QString document = QStringLiteral("Document");
    const QString intranetPodcast = QStringLiteral("IntranetPodcast");
    // The store is both owner and parent of the settings, so they need no explicit delete and live
    // as long as it does.
    const auto setting = [this](const QString &domain, const char *key, const QVariant &defaultValue) {
        return new VqSetting(this, domain, QLatin1String(key), defaultValue);
    };
    // All palettes lie in the Board group. The lambda captures the group name by reference, which
    // is enough because it is not used after init() returns.
    const auto colorList = [this, &board](const char *key, const QStringList &names, double alpha) {
        return new VqColorListSetting(this, board, QLatin1String(key), names, alpha);
    };
    // Folders of the user who runs the program: seeded as placeholders, so
    // that the machine file does not hand one user's folders to the others.
    const auto folder = [this](const QString &domain, const char *key, const char *placeholder) {
        return new VqFolderSetting(this, domain, QLatin1String(key), QLatin1String(placeholder));
    };

    appProductWebAddress = setting(app, "ProductWebAddress", kProductWebAddress);
    // The home page follows a changed web-site address.
    const QString productWebAddress = appProductWebAddress->get().toString();
    appTutorialUrl = setting(app, "TutorialUrl", kProductWebAddress);

    // Filled before DefaultPageSize, which takes its default from here. Both sizes are 960 high:
    // 1280 / 960 is exactly 4:3, while 1696 / 960 is about 1.767, slightly under 16:9 (1.778).
    documentSizes.insert(VqDocumentSizeRatio::Ratio4_3, QSize(1280, 960));
    documentSizes.insert(VqDocumentSizeRatio::Ratio16_9, QSize(1696, 960));

    appToolBarPositionedAtTop = setting(app, "ToolBarPositionedAtTop", true);
    appToolBarDisplayText = setting(app, "ToolBarDisplayText", true);
    appEnableAutomaticSoftwareUpdates = setting(app, "EnableAutomaticSoftwareUpdates", false);
    appSoftwareUpdateURL = setting(app, "SoftwareUpdateURL", QStringLiteral("https://veltro.app/update/manifest.json"));
    appHideCheckForSoftwareUpdate = setting(app, "HideCheckForSoftwareUpdate", false);
    appToolBarOrientationVertical = setting(app, "ToolBarOrientationVertical", false);
    appPreferredLanguage = setting(app, "PreferredLanguage", QStringLiteral("ru"));

    // This takes the key out of the user file alone, while removeSetting() would clear the machine
    // file and the cache as well.
    m_userSettings->remove(QStringLiteral("App/HideSwapDisplayScreens")); // obsolete

    boardRightLibPaletteBoardModeWidth = setting(board, "RightLibPaletteBoardModeWidth", 270);
    boardRightLibPaletteBoardModeIsCollapsed = setting(board, "RightLibPaletteBoardModeIsCollapsed", true);
    boardRightLibPaletteDesktopModeWidth = setting(board, "RightLibPaletteDesktopModeWidth", 270);
    boardRightLibPaletteDesktopModeIsCollapsed = setting(board, "RightLibPaletteDesktopModeIsCollapsed", true);
    boardLeftLibPaletteBoardModeWidth = setting(board, "LeftLibPaletteBoardModeWidth", 270);
    boardLeftLibPaletteBoardModeIsCollapsed = setting(board, "LeftLibPaletteBoardModeIsCollapsed", true);
    boardLeftLibPaletteDesktopModeWidth = setting(board, "LeftLibPaletteDesktopModeWidth", 270);
    boardLeftLibPaletteDesktopModeIsCollapsed = setting(board, "LeftLibPaletteDesktopModeIsCollapsed", true);
    appIsInSoftwareUpdateProcess = setting(app, "IsInSoftwareUpdateProcess", false);
    appLastSessionDocumentUUID = setting(app, "LastSessionDocumentUUID", QString());
    appLastSessionPageIndex = setting(app, "LastSessionPageIndex", 0);
    appUseMultiscreenMode = setting(app, "UseMultiscreenMode", true);
    // The invalid default keeps this key out of the machine file. The empty strings used as
    // defaults nearby are valid values and do get seeded.
    appScreenList = setting(app, "ScreenList", QVariant());
    appEnableStartupHints = setting(app, "EnableStartupHints", false);
    appStartMode = setting(app, "StartMode", QString());
    appRunInWindow = setting(app, "RunInWindow", false);
    boardFeatureSliderPosition = setting(board, "FeatureSliderPosition", 40);
    boardPenFineWidth = setting(board, "PenFineWidth", 1.5);
    boardPenMediumWidth = setting(board, "PenMediumWidth", 3.0);
    boardPenStrongWidth = setting(board, "PenStrongWidth", 8.0);
    boardMarkerFineWidth = setting(board, "MarkerFineWidth", 12.0);
    boardMarkerMediumWidth = setting(board, "MarkerMediumWidth", 24.0);
    boardMarkerStrongWidth = setting(board, "MarkerStrongWidth", 48.0);
    boardPenPressureSensitive = setting(board, "PenPressureSensitive", true);
    boardMarkerPressureSensitive = setting(board, "MarkerPressureSensitive", false);
    boardUseHighResTabletEvent = setting(board, "UseHighResTabletEvent", true);
    boardInterpolatePenStrokes = setting(board, "InterpolatePenStrokes", true);
    boardSimplifyPenStrokes = setting(board, "SimplifyPenStrokes", true);
    boardSimplifyPenStrokesThresholdAngle = setting(board, "SimplifyPenStrokesThresholdAngle", 2);
    boardSimplifyPenStrokesThresholdWidthDifference = setting(board, "SimplifyPenStrokesThresholdWidthDifference", 2.0);
    boardInterpolateMarkerStrokes = setting(board, "InterpolateMarkerStrokes", true);
    boardSimplifyMarkerStrokes = setting(board, "SimplifyMarkerStrokes", true);
    boardKeyboardPaletteKeyBtnSize = setting(board, "KeyboardPaletteKeyBtnSize", QStringLiteral("16x16"));
    checkKeyboardKeyButtonSize();

    boardDefaultPageSize = setting(board, "DefaultPageSize", documentSizes.value(VqDocumentSizeRatio::Ratio4_3));
    boardCrossColorDarkBackground = setting(board, "CrossColorDarkBackground", QStringLiteral("#C8C0C0C0"));
    boardCrossColorLightBackground = setting(board, "CrossColorLightBackground", QStringLiteral("#A5E1FF"));
    // An alpha of -1 keeps the alpha of each colour name.
    boardGridLightBackgroundColors
        = colorList("GridLightBackgroundColors",
                    colorNames("#000000 #FF0000 #004080 #008000 #FFDD00 #C87400 #800040 #008080 #A5E1FF"), -1);
    // The last name carries its own alpha in Qt's #AARRGGBB form: C8 is 200 of 255, over a grey of
    // C0C0C0.
    boardGridDarkBackgroundColors
        = colorList("GridDarkBackgroundColors",
                    colorNames("#FFFFFF #FF3400 #66C0FF #81FF5C #FFFF00 #B68360 #FF497E #8D69FF #C8C0C0C0"), -1);
    // The order of these names matters: the first colorPaletteSize of them are also the default
    // selected palette below. A name inserted at the front would shift those defaults, while one
    // added at the end leaves them alone.
    const QStringList penLightColors
        = colorNames("#000000 #FF0000 #004080 #008000 #FFDD00 #C87400 #800040 #008080 #5F2D0A #FFFFFF");
    const QStringList penDarkColors
        = colorNames("#FFFFFF #FF3400 #66C0FF #81FF5C #FFFF00 #B68360 #FF497E #8D69FF #000000");
    const QStringList markerLightColors = colorNames("#E3FF00 #FF0000 #004080 #008000 #C87400 #800040 #008080 #000000");
    const QStringList markerDarkColors = colorNames("#FFFF00 #FF4400 #66C0FF #81FF5C #B68360 #FF497E #8D69FF #FFFFFF");
    boardPenLightBackgroundColors = colorList("PenLightBackgroundColors", penLightColors, 1.0);
    boardPenDarkBackgroundColors = colorList("PenDarkBackgroundColors", penDarkColors, 1.0);
    boardMarkerAlpha = setting(board, "MarkerAlpha", 0.5);
    // The alpha must be read before the marker lists are created, as all four of them are built
    // with this one number.
    const double markerAlpha = boardMarkerAlpha->get().toDouble();
    boardMarkerLightBackgroundColors = colorList("MarkerLightBackgroundColors", markerLightColors, markerAlpha);
    boardMarkerDarkBackgroundColors = colorList("MarkerDarkBackgroundColors", markerDarkColors, markerAlpha);

    // The selected palettes start as the first colours of the built-in lists,
    // whatever the user stored in the full lists.
    boardPenLightBackgroundSelectedColors
        = colorList("PenLightBackgroundSelectedColors", penLightColors.mid(0, colorPaletteSize), 1.0);
    boardPenDarkBackgroundSelectedColors
        = colorList("PenDarkBackgroundSelectedColors", penDarkColors.mid(0, colorPaletteSize), 1.0);
    boardMarkerLightBackgroundSelectedColors
        = colorList("MarkerLightBackgroundSelectedColors", markerLightColors.mid(0, colorPaletteSize), markerAlpha);
    boardMarkerDarkBackgroundSelectedColors
        = colorList("MarkerDarkBackgroundSelectedColors", markerDarkColors.mid(0, colorPaletteSize), markerAlpha);

    boardShowEraserPreviewCircle = setting(board, "ShowEraserPreviewCircle", true);
    boardShowMarkerPreviewCircle = setting(board, "ShowMarkerPreviewCircle", true);
    boardShowPenPreviewCircle = setting(board, "ShowPenPreviewCircle", true);
    boardPenPreviewFromSize = setting(board, "PenPreviewFromSize", 5);
    webUseExternalBrowser = setting(web, "UseExternalBrowser", false);
    webShowPageImediatelyOnMirroredScreen = setting(web, "ShowPageImediatelyOnMirroredScreen", true);
    webHomepage = setting(web, "Homepage", productWebAddress);
    webSearchEngineUrl = setting(web, "SearchEngineUrl", QStringLiteral("https://duckduckgo.com/?q=%1"));
    webAlternativeUserAgent = setting(web, "AlternativeUserAgent",
                                      QStringLiteral("Mozilla/5.0 (%1; %2; rv:91.0) Gecko/20100101 Firefox/91.0"));
    webAlternativeUserAgentDomains = setting(web, "AlternativeUserAgentDomains", QString());
    webCookieAutoDelete = setting(web, "CookieAutoDelete", false);
    webCookieKeepDomains = setting(web, "CookieKeepDomains", QStringList());
    webCookiePolicy = setting(web, "CookiePolicy", QStringLiteral("DenyThirdParty"));
    webPrivateBrowsing = setting(web, "PrivateBrowsing", false);
    appPageCacheSize = setting(app, "PageCacheSize", 20);

    imageFileExtensions = {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                           QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("bmp"),
                           QStringLiteral("gif"),  QStringLiteral("svg"),  QStringLiteral("svgz")};
    widgetFileExtensions = {QStringLiteral("wdgt"), QStringLiteral("wgt"), QStringLiteral("pwgt")};

    // Zoom steps outside these ranges made the board unusable in earlier versions.
    boardZoomBase = setting(board, "ZoomBase", 1.0005);
    // Text that is not a number converts to 0 and is replaced as well. The accepted range excludes
    // 1.0 and includes 1.01, so 1.0005 stays and 1.02 is set back.
    const double zoomBase = boardZoomBase->get().toDouble();
    if (zoomBase <= 1.0 || zoomBase > 1.01)
        boardZoomBase->set(1.0005);
    boardZoomFactor = setting(board, "ZoomFactor", 1.41);
    // As for the base, 1.0 itself and unreadable text are replaced, but there is no upper limit
    // here.
    if (boardZoomFactor->get().toDouble() <= 1.0)
        boardZoomFactor->set(1.41);

    mirroringRefreshRateInFramePerSecond = setting(QStringLiteral("Mirroring"), "RefreshRateInFramePerSecond", 8);
    importLastImportFilePath = folder(QStringLiteral("Import"), "LastImportFilePath", "{Documents}");
    importLastImportFolderPath = folder(QStringLiteral("Import"), "LastImportFolderPath", "{Documents}");
    exportLastExportFilePath = folder(QStringLiteral("Export"), "LastExportFilePath", "{Documents}");
    exportLastExportDirPath = folder(QStringLiteral("Export"), "LastExportDirPath", "{Documents}");
    libraryLastImportToLibraryPath = folder(library, "LastImportToLibraryPath", "{Documents}");
    libraryLastPicturePath = folder(library, "LastPicturePath", "{Pictures}");
    libraryLastWidgetPath = folder(library, "LastWidgetPath", "{Documents}");
    libraryLastVideoPath = folder(library, "LastVideoPath", "{Movies}");
    // Several defaults from here on are strings. QVariant converts them on reading: "false" gives
    // false with toBool() and "3" gives 3 with toInt().
    boardShowToolsPalette = setting(board, "ShowToolsPalette", QStringLiteral("false"));
    boardMagnifierDrawingMode = setting(board, "MagnifierDrawingMode", QStringLiteral("0"));
    boardAutoSaveIntervalInMinutes = setting(board, "AutoSaveIntervalInMinutes", QStringLiteral("3"));
    svgViewBoxMargin = setting(QStringLiteral("SVG"), "ViewBoxMargin", QStringLiteral("50"));
    pdfMargin = setting(pdf, "Margin", QStringLiteral("20"));
    pdfPageFormat = setting(pdf, "PageFormat", QStringLiteral("A4"));
    pdfUsePDFMerger = setting(pdf, "UsePDFMerger", QStringLiteral("true"));
    pdfResolution = setting(pdf, "Resolution", QStringLiteral("300"));
    pdfExportBackgroundGrid = setting(pdf, "ExportBackgroundGrid", false);
    pdfExportBackgroundColor = setting(pdf, "ExportBackgroundColor", false);
    podcastFramesPerSecond = setting(podcast, "FramesPerSecond", 10);
    podcastVideoSize = setting(podcast, "VideoSize", QStringLiteral("Medium"));
    podcastAudioRecordingDevice = setting(podcast, "AudioRecordingDevice", QStringLiteral("Default"));
    podcastWindowsMediaBitsPerSecond = setting(podcast, "WindowsMediaBitsPerSecond", 1700000);
    podcastQuickTimeQuality = setting(podcast, "QuickTimeQuality", QStringLiteral("High"));
    communityUsername = setting(community, "Username", QString());
    // Group and name must add up to kCommunityPasswordKey. Under another path the password would
    // be treated as an ordinary entry and saved unenciphered.
    communityPassword = setting(community, "Password", QString());
    communityCredentialsPersistence = setting(community, "CredentialsPersistence", false);
    // Switching persistence on stores the password held in memory; switching it off drops the stored one.
    connect(communityCredentialsPersistence, &VqSetting::changed, this,
            [this] { storeCommunityPassword(communityPassword->get().toString()); });

    appFavoriteToolURIs = setting(app, "FavoriteToolURIs", VqToolIds::all());

    m_userSettings->remove(QStringLiteral("Podcast/RecordMicrophone")); // obsolete

    documentThumbnailWidth = setting(document, "ThumbnailWidth", 150);
    documentSortKind = setting(document, "SortKind", 0);
    documentSortOrder = setting(document, "SortOrder", 0);
    documentSplitterLeftSize = setting(document, "SplitterLeftSize", 200);
    documentSplitterRightSize = setting(document, "SplitterRightSize", 800);
    documentShowBrokenDocumentWarning = setting(document, "ShowBrokenDocumentWarning", true);
    appSupportEmail = setting(app, "SupportEmail", QString());
    libraryShowDetailsForLocalItems = setting(library, "ShowDetailsForLocalItems", false);
    libraryImageThumbnailWidth = setting(library, "ImageThumbnailWidth", 150);
    libraryVideoThumbnailWidth = setting(library, "VideoThumbnailWidth", 80);
    libraryShapeThumbnailWidth = setting(library, "ShapeThumbnailWidth", 50);
    // This has the same path as libraryImageThumbnailWidth, so both objects read one stored value,
    // but changed() comes just from the object whose set() was called.
    libraryImageThumbnailWidth2 = setting(library, "ImageThumbnailWidth", 150);
    librarySoundThumbnailWidth = setting(library, "SoundThumbnailWidth", 50);
    intranetPodcastPublishToIntranet = setting(intranetPodcast, "PublishToIntranet", false);
    intranetPodcastPublishingUrl = setting(intranetPodcast, "PublishingUrl", QString());
    intranetPodcastAuthor = setting(intranetPodcast, "Author", QString());
    boardStartupKeyboardLocale = setting(board, "StartupKeyboardLocale", 0);
    appSwapControlAndDisplayScreens = setting(app, "SwapControlAndDisplayScreens", false);
    // VqRotationStep::degrees() reads this one and turns a step below 0.01 into 0, which means no
    // snapping.
    appRotationAngleStep = setting(app, "RotationAngleStep", 5.0);
    webHistoryLimit = setting(web, "HistoryLimit", 15);
    libraryLibIconSize = setting(library, "LibIconSize", 80);
    appUseSystemOnScreenKeyboard = setting(app, "UseSystemOnScreenKeyboard", true);
    // On a platform without such a keyboard the stored choice is overridden at each start, and the
    // next save() records false in the user file. The machine file keeps its own value for the
    // other users.
    if (!VqPlatformUtils::hasSystemOnScreenKeyboard())
        appUseSystemOnScreenKeyboard->set(false);
    documentShowDateColumnOnAlphabeticalSort = setting(document, "ShowDateColumnOnAlphabeticalSort", false);
    documentEmptyTrashForOlderDocuments = setting(document, "emptyTrashForOlderDocuments", false);
    documentEmptyTrashDaysValue = setting(document, "emptyTrashDaysValue", 30);

    // The variable's initial value, 40, serves as the default, so it is also what a new machine
    // file receives. No setting object exists for this key.
    pointerDiameter = value(QStringLiteral("Board/PointerDiameter"), pointerDiameter).toInt();

    // Both calls use settings created above, so they have to stay at the end.
    cleanNonPersistentSettings();
    migrateSettings();
}

void VqSettings::initKeyboardKeyButtonSizes()
{
    m_keyButtonSizes = {QStringLiteral("29x29"), QStringLiteral("41x41")};
}

QStringList VqSettings::supportedKeyboardSizes() const
{
    return m_keyButtonSizes;
}

// Replaces a size that is not in the supported list with the first one. The default "16x16" is not
// in that list either, so a fresh installation ends up with "29x29".
void VqSettings::checkKeyboardKeyButtonSize()
{
    if (!m_keyButtonSizes.contains(boardKeyboardPaletteKeyBtnSize->get().toString()))
        boardKeyboardPaletteKeyBtnSize->set(m_keyButtonSizes.first());
}

// Called at start and from closing(). With persistence switched off, it clears the credentials
// held in memory and drops the vault entry; with it on, nothing is touched.
void VqSettings::cleanNonPersistentSettings()
{
    if (communityCredentialsPersistence->get().toBool())
        return;
    communityPassword->set(QString());
    communityUsername->set(QString());
    // Also an entry that no longer deciphers, which the password reads as empty.
    removeVaultValue(kCommunityVaultName);
}

// Runs at each start, not once per version, so each step must leave data that is already up to
// date unchanged.
void VqSettings::migrateSettings()
{
    // Earlier versions could store shorter selected palettes than the colour buttons need.
    for (VqColorListSetting *selected :
         {boardPenDarkBackgroundSelectedColors, boardPenLightBackgroundSelectedColors,
          boardMarkerDarkBackgroundSelectedColors, boardMarkerLightBackgroundSelectedColors}) {
        // A palette that is too short is replaced as a whole by the built-in one, not topped up,
        // so the colours chosen in it are lost.
        if (selected->colors().size() < colorPaletteSize)
            selected->reset();
    }
    // Colours added to the built-in palettes join the stored ones at their end.
    for (VqColorListSetting *full : {boardPenDarkBackgroundColors, boardPenLightBackgroundColors,
                                     boardMarkerDarkBackgroundColors, boardMarkerLightBackgroundColors}) {
        QStringList names = full->get().toStringList();
        const QStringList defaultNames = full->defaultValue().toStringList();
        for (const QString &name : defaultNames) {
            // With A and B stored and A and C built in, the result is A, B, C. Names are compared
            // as text, so case matters, and a built-in colour missing for whatever reason is added
            // again.
            if (!names.contains(name))
                names.append(name);
        }
        full->set(names);
    }
    // Keys are matched letter by letter, so the unusual spelling has to stay as it is.
    removeSetting(QStringLiteral("Board/useSystemOnScreenKeybard"));
    removeSetting(QStringLiteral("Board/CrossedBackground"));
}

// Reached in two ways: from setValue() when the password changes, and from the persistence
// setting's changed() signal. Either way the vault ends up holding the password just when it is
// not empty and persistence is on.
void VqSettings::storeCommunityPassword(const QString &password)
{
    // The pointer is tested before use because init() creates the password setting before the
    // persistence one.
    if (password.isEmpty() || !communityCredentialsPersistence || !communityCredentialsPersistence->get().toBool())
        removeVaultValue(kCommunityVaultName);
    else
        setVaultValue(kCommunityVaultName, password);
}

// Pen, marker and eraser

void VqSettings::storeIndexWhenChanged(const QString &key, int index)
{
    // The default must match the one in the reading methods: value() caches the first default it
    // is given, so a different one here could decide what they return for the rest of the run.
    if (value(key, 0).toInt() != index)
        setValue(key, index);
}

int VqSettings::penWidthIndex()
{
    return value(QStringLiteral("Board/PenLineWidthIndex"), 0).toInt();
}

int VqSettings::penColorIndex()
{
    return value(QStringLiteral("Board/PenColorIndex"), 0).toInt();
}

// With the default widths, index 0 gives 1.5, index 1 gives 3.0 and index 2 gives 8.0.
double VqSettings::currentPenWidth()
{
    return widthAt(penWidthIndex(), boardPenFineWidth->get().toDouble(), boardPenMediumWidth->get().toDouble(),
                   boardPenStrongWidth->get().toDouble());
}

QList<QColor> VqSettings::penColors(bool onDarkBackground)
{
    return (onDarkBackground ? boardPenDarkBackgroundSelectedColors : boardPenLightBackgroundSelectedColors)->colors();
}

// One index serves both palettes, so a change of background keeps the position and swaps the
// colour: with the built-in palettes index 0 is black on a light page and white on a dark one.
QColor VqSettings::penColor(bool onDarkBackground)
{
    return colorAt(penColors(onDarkBackground), penColorIndex());
}

QColor VqSettings::currentPenColor()
{
    return penColor(isDarkBackground());
}

int VqSettings::markerWidthIndex()
{
    return value(QStringLiteral("Board/MarkerLineWidthIndex"), 0).toInt();
}

int VqSettings::markerColorIndex()
{
    return value(QStringLiteral("Board/MarkerColorIndex"), 0).toInt();
}

double VqSettings::currentMarkerWidth()
{
    return widthAt(markerWidthIndex(), boardMarkerFineWidth->get().toDouble(), boardMarkerMediumWidth->get().toDouble(),
                   boardMarkerStrongWidth->get().toDouble());
}

QList<QColor> VqSettings::markerColors(bool onDarkBackground)
{
    return (onDarkBackground ? boardMarkerDarkBackgroundSelectedColors : boardMarkerLightBackgroundSelectedColors)
        ->colors();
}

QColor VqSettings::markerColor(bool onDarkBackground)
{
    return colorAt(markerColors(onDarkBackground), markerColorIndex());
}

QColor VqSettings::currentMarkerColor()
{
    return markerColor(isDarkBackground());
}

// Unlike pen and marker, the eraser starts at index 1, the medium width, which is 64 by default.
int VqSettings::eraserWidthIndex()
{
    return value(QStringLiteral("Board/EraserCircleWidthIndex"), 1).toInt();
}

// The eraser widths have no setting objects. The first read seeds the default into the machine
// file, and nothing signals a later change.
double VqSettings::eraserFineWidth()
{
    return value(QStringLiteral("Board/EraserFineWidth"), 16).toDouble();
}

double VqSettings::eraserMediumWidth()
{
    return value(QStringLiteral("Board/EraserMediumWidth"), 64).toDouble();
}

double VqSettings::eraserStrongWidth()
{
    return value(QStringLiteral("Board/EraserStrongWidth"), 128).toDouble();
}

double VqSettings::currentEraserWidth()
{
    return widthAt(eraserWidthIndex(), eraserFineWidth(), eraserMediumWidth(), eraserStrongWidth());
}

void VqSettings::setPenWidthIndex(int index)
{
    storeIndexWhenChanged(QStringLiteral("Board/PenLineWidthIndex"), index);
}

void VqSettings::setPenColorIndex(int index)
{
    storeIndexWhenChanged(QStringLiteral("Board/PenColorIndex"), index);
}

void VqSettings::setMarkerWidthIndex(int index)
{
    storeIndexWhenChanged(QStringLiteral("Board/MarkerLineWidthIndex"), index);
}

void VqSettings::setMarkerColorIndex(int index)
{
    storeIndexWhenChanged(QStringLiteral("Board/MarkerColorIndex"), index);
}

// Stores without comparing first. storeIndexWhenChanged() would read the key with 0 as default
// and, on a first call, cache and seed that instead of the 1 used by eraserWidthIndex().
void VqSettings::setEraserWidthIndex(int index)
{
    setValue(QStringLiteral("Board/EraserCircleWidthIndex"), index);
}

void VqSettings::setEraserFineWidth(double width)
{
    setValue(QStringLiteral("Board/EraserFineWidth"), width);
}

void VqSettings::setEraserMediumWidth(double width)
{
    setValue(QStringLiteral("Board/EraserMediumWidth"), width);
}

void VqSettings::setEraserStrongWidth(double width)
{
    setValue(QStringLiteral("Board/EraserStrongWidth"), width);
}

void VqSettings::setStylusPaletteVisible(bool visible)
{
    setValue(QStringLiteral("Board/StylusPaletteIsVisible"), visible);
}

// This goes through the setting object, so listeners of its changed() signal are told, and an
// unchanged value is ignored.
void VqSettings::setPenPressureSensitive(bool sensitive)
{
    boardPenPressureSensitive->set(sensitive);
}

void VqSettings::setPenPreviewCircle(bool sensitive)
{
    boardShowPenPreviewCircle->set(sensitive);
}

void VqSettings::setPenPreviewFromSize(int size)
{
    boardPenPreviewFromSize->set(size);
}

void VqSettings::setMarkerPressureSensitive(bool sensitive)
{
    boardMarkerPressureSensitive->set(sensitive);
}

// Page background

bool VqSettings::isDarkBackground()
{
    return value(QStringLiteral("Board/DarkBackground"), 0).toBool();
}

void VqSettings::setDarkBackground(bool isDark)
{
    setValue(QStringLiteral("Board/DarkBackground"), isDark);
    // Emitted after the new value is in the cache, so listeners that call currentPenColor() or
    // currentMarkerColor() already get the colours of the new background. It is sent even when the
    // value stays the same.
    Q_EMIT colorContextChanged();
}

// The default 0 reads as the text "0", which matches neither name and so means a plain page.
// Unknown text from an edited file ends the same way.
VqPageBackground VqSettings::pageBackground()
{
    const QString stored = value(QStringLiteral("Board/PageBackground"), 0).toString();
    if (stored == QLatin1String("crossed"))
        return VqPageBackground::Crossed;
    if (stored == QLatin1String("ruled"))
        return VqPageBackground::Ruled;
    return VqPageBackground::Plain;
}

// The names written here must stay the ones that pageBackground() compares with. "plain" is not
// tested there; it is recognised by matching nothing else.
void VqSettings::setPageBackground(VqPageBackground background)
{
    QString stored = QStringLiteral("plain");
    if (background == VqPageBackground::Crossed)
        stored = QStringLiteral("crossed");
    else if (background == VqPageBackground::Ruled)
        stored = QStringLiteral("ruled");
    setValue(QStringLiteral("Board/PageBackground"), stored);
}

bool VqSettings::isSeyesRuledBackground()
{
    return value(QStringLiteral("Board/SeyesRuledBackground"), false).toBool();
}

void VqSettings::setSeyesRuledBackground(bool isSeyesRuled)
{
    setValue(QStringLiteral("Board/SeyesRuledBackground"), isSeyesRuled);
}

bool VqSettings::isStylusPaletteVisible()
{
    return value(QStringLiteral("Board/StylusPaletteIsVisible"), true).toBool();
}

// Font for new text

QString VqSettings::fontFamily()
{
    return value(QStringLiteral("Board/FontFamily"), QStringLiteral("Arial")).toString();
}

void VqSettings::setFontFamily(const QString &family)
{
    setValue(QStringLiteral("Board/FontFamily"), family);
}

QString VqSettings::fontStyleName()
{
    return value(QStringLiteral("Board/FontStyleName"), QStringLiteral("Regular")).toString();
}

void VqSettings::setFontStyleName(const QString &styleName)
{
    setValue(QStringLiteral("Board/FontStyleName"), styleName);
}

// Pixel size and point size are two independent entries: setting one does not adjust the other.
int VqSettings::fontPixelSize()
{
    return value(QStringLiteral("Board/FontPixelSize"), 36).toInt();
}

void VqSettings::setFontPixelSize(int pixelSize)
{
    setValue(QStringLiteral("Board/FontPixelSize"), pixelSize);
}

int VqSettings::fontPointSize()
{
    return value(QStringLiteral("Board/FontPointSize"), 12).toInt();
}

void VqSettings::setFontPointSize(int pointSize)
{
    setValue(QStringLiteral("Board/FontPointSize"), pointSize);
}

bool VqSettings::isBoldFont()
{
    return value(QStringLiteral("Board/FontIsBold"), false).toBool();
}

void VqSettings::setBoldFont(bool bold)
{
    setValue(QStringLiteral("Board/FontIsBold"), bold);
}

bool VqSettings::isItalicFont()
{
    return value(QStringLiteral("Board/FontIsItalic"), false).toBool();
}

void VqSettings::setItalicFont(bool italic)
{
    setValue(QStringLiteral("Board/FontIsItalic"), italic);
}

// Community credentials and library icons

void VqSettings::setCommunityUsername(const QString &username)
{
    communityUsername->set(username);
}

// The password goes into the cache, and from setValue() on to the vault if persistence is on.
// Otherwise it stays in memory and is gone after the run.
void VqSettings::setCommunityPassword(const QString &password)
{
    communityPassword->set(password);
}

// The connection made in init() reacts to the change: switching on stores the password already in
// memory, so the order in which password and persistence are set does not matter.
void VqSettings::setCommunityPersistence(bool persistent)
{
    communityCredentialsPersistence->set(persistent);
}

int VqSettings::libraryIconSize()
{
    return libraryLibIconSize->get().toInt();
}

void VqSettings::setLibraryIconSize(int size)
{
    libraryLibIconSize->set(size);
}

// Vault and proxy

bool VqSettings::setVaultValue(const QString &name, const QString &value)
{
    // An empty value means "forget it", so that no enciphered empty text is kept, and this counts
    // as success.
    if (value.isEmpty()) {
        removeVaultValue(name);
        return true;
    }
    const QString enciphered = VqCryptoUtils::instance()->encryptText(value);
    // The value is known not to be empty at this point, so an empty result is taken as failure.
    // Returning before the write leaves the old entry intact.
    if (enciphered.isEmpty()) {
        qCWarning(lcFoundation) << "Could not encipher the vault entry" << name << "- the previous entry is kept";
        return false;
    }
    // This goes straight to the user file's QSettings, past the cache, so it does not wait for
    // save() to pick it up.
    m_userSettings->setValue(vaultKey(name), enciphered);
    return true;
}

// Reads and deciphers anew on each call; a missing entry gives an empty string. The community
// password is cached one level up, in value().
QString VqSettings::vaultValue(const QString &name) const
{
    const QString enciphered = m_userSettings->value(vaultKey(name)).toString();
    if (enciphered.isEmpty())
        return QString();
    return VqCryptoUtils::instance()->decryptText(enciphered);
}

void VqSettings::removeVaultValue(const QString &name)
{
    m_userSettings->remove(vaultKey(name));
}

QString VqSettings::proxyUsername() const
{
    return vaultValue(kProxyUserVaultName);
}

QString VqSettings::proxyPassword() const
{
    return vaultValue(kProxyPasswordVaultName);
}

// False means that the name could not be enciphered and the previous one is still stored. An empty
// name removes the entry and returns true.
bool VqSettings::setProxyUsername(const QString &username)
{
    return setVaultValue(kProxyUserVaultName, username);
}

bool VqSettings::setProxyPassword(const QString &password)
{
    return setVaultValue(kProxyPasswordVaultName, password);
}

// Returns null when no proxy is enabled, so callers must test the result, which they own. The
// entries are read directly from the machine file: their defaults are not seeded, and a user entry
// of the same name has no effect.
std::unique_ptr<QNetworkProxy> VqSettings::httpProxy() const
{
    if (!m_appSettings->value(QStringLiteral("Proxy/Enabled"), false).toBool())
        return nullptr;
    auto proxy = std::make_unique<QNetworkProxy>();
    // Just the exact text "Socks5" selects a SOCKS proxy; any other type, also a differently
    // written "socks5", is taken as HTTP.
    const bool socks = m_appSettings->value(QStringLiteral("Proxy/Type"), QStringLiteral("HTTP")).toString()
        == QLatin1String("Socks5");
    proxy->setType(socks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy);
    proxy->setHostName(m_appSettings->value(QStringLiteral("Proxy/HostName")).toString());
    proxy->setPort(quint16(m_appSettings->value(QStringLiteral("Proxy/Port"), 1080).toInt()));
    proxy->setUser(m_appSettings->value(QStringLiteral("Proxy/UserName")).toString());
    proxy->setPassword(m_appSettings->value(QStringLiteral("Proxy/Password")).toString());
    return proxy;
}

// Folders

QString VqSettings::userDataDirectory()
{
    if (!s_userDataDirectory.isEmpty())
        return s_userDataDirectory;
    // Opens the machine file if need be, unlike the other folder methods. The constructor depends
    // on this method to locate the user file, so nothing here may use the store or its user
    // settings.
    QSettings *appSettings = getAppSettings();
    const QString key = QStringLiteral("App/DataDirectory");
    if (appSettings->contains(key)) {
        qCDebug(lcFoundation) << "getAppSettings()->contains(App/DataDirectory):" << true;
        const QString configured = replaceWildcard(appSettings->value(key).toString());
        if (checkDirectory(configured))
            return s_userDataDirectory = configured;
        qCCritical(lcFoundation) << "Impossible to create datadirpath " << configured;
    }
    // Not created here: the folders below it bring it into being.
    return s_userDataDirectory = standardDataDirectory();
}

QString VqSettings::userDocumentDirectory()
{
    const QString path
        = cachedFolder(s_userDocumentDirectory, [] { return userDataDirectory() + QStringLiteral("/document"); });
    qCDebug(lcFoundation) << "userDocumentDirectory()" << path;
    return path;
}

QString VqSettings::userTrashDirPath()
{
    return cachedFolder(s_userTrashDirPath,
                        [] { return userDataDirectory() + QStringLiteral("/libraryPalette/trash"); });
}

QString VqSettings::userImageDirectory()
{
    return overridableFolder(
        s_userImageDirectory, QStringLiteral("App/UserImageDirectory"), "failed to create image directory ",
        [] { return standardLocation(QStandardPaths::PicturesLocation) + QLatin1Char('/') + applicationName(); });
}

QString VqSettings::userVideoDirectory()
{
    return overridableFolder(
        s_userVideoDirectory, QStringLiteral("App/UserVideoDirectory"), "failed to create video directory ", [] {
            const QString movies = standardLocation(QStandardPaths::MoviesLocation);
            // Without a movies folder the videos go under Documents. That folder name is
            // translated, so it depends on the language loaded at the first call.
            if (movies.isEmpty())
                return standardLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/') + tr("My Movies");
            return movies + QLatin1Char('/') + applicationName();
        });
}

QString VqSettings::userAudioDirectory()
{
    return overridableFolder(
        s_userAudioDirectory, QStringLiteral("App/UserAudioDirectory"), "failed to create audio directory ",
        [] { return standardLocation(QStandardPaths::MusicLocation) + QLatin1Char('/') + applicationName(); });
}

QString VqSettings::userInteractiveContentDirectory()
{
    return overridableFolder(s_userInteractiveContentDirectory, QStringLiteral("App/UserInteractiveContentDirectory"),
                             "failed to create directory ",
                             [] { return userDataDirectory() + QStringLiteral("/interactive content"); });
}

QString VqSettings::userInteractiveFavoritesDirectory()
{
    return overridableFolder(s_userInteractiveFavoritesDirectory,
                             QStringLiteral("App/UserInteractiveFavoritesDirectory"), "failed to create directory ",
                             [] { return userDataDirectory() + QStringLiteral("/interactive favorites"); });
}

// The fallback is the desktop itself, without a folder named after the program.
QString VqSettings::podcastRecordingDirectory()
{
    return overridableFolder(s_podcastRecordingDirectory, QStringLiteral("Podcast/RecordingDirectory"),
                             "failed to create dir ", [] { return standardLocation(QStandardPaths::DesktopLocation); });
}

QString VqSettings::librarySearchDirectory()
{
    // Uses the store if there is one but does not start it. When called before that, the built-in
    // folder is chosen and, like every cached folder, kept for the run.
    return cachedFolder(s_librarySearchDirectory, [] {
        // Read without a default, so that no default is written into the machine file.
        const QString configured
            = s_instance ? s_instance->value(QStringLiteral("Library/SearchDirectory")).toString() : QString();
        return inProgramFolder(configured.isEmpty() ? QStringLiteral("./library/search") : configured);
    });
}

QString VqSettings::userAnimationDirectory()
{
    return cachedFolder(s_userAnimationDirectory,
                        [] { return userDataDirectory() + QStringLiteral("/animationUserDirectory"); });
}

QString VqSettings::userGipLibraryDirectory()
{
    return cachedFolder(s_userGipLibraryDirectory,
                        [] { return userDataDirectory() + QStringLiteral("/library/gips"); });
}

// Serves the library folders below and the start-up hints. The path is resolved anew on each call,
// so a changed setting takes effect at once, and the folder is not created when missing. The
// default is seeded with its leading dot, which keeps the machine file independent of where the
// program is installed.
QString VqSettings::libraryFolder(const QString &key, const QString &defaultPath)
{
    return inProgramFolder(value(key, defaultPath).toString());
}

QString VqSettings::libraryShapeDirectory()
{
    return libraryFolder(QStringLiteral("Library/ShapeDirectory"), QStringLiteral("./library/shape"));
}

QString VqSettings::libraryImageDirectory()
{
    return libraryFolder(QStringLiteral("Library/ImageDirectory"), QStringLiteral("./library/pictures"));
}

QString VqSettings::libraryApplicationsDirectory()
{
    return libraryFolder(QStringLiteral("Library/ApplicationsDirectory"), QStringLiteral("./library/applications"));
}

QString VqSettings::libraryInteractivitiesDirectory()
{
    return libraryFolder(QStringLiteral("Library/InteractivitiesDirectory"),
                         QStringLiteral("./library/interactivities"));
}

QString VqSettings::libraryAudiosDirectory()
{
    return libraryFolder(QStringLiteral("Library/AudiosDirectory"), QStringLiteral("./library/audios"));
}

QString VqSettings::libraryVideosDirectory()
{
    return libraryFolder(QStringLiteral("Library/VideosDirectory"), QStringLiteral("./library/videos"));
}

QString VqSettings::libraryAnimationsDirectory()
{
    return libraryFolder(QStringLiteral("Library/AnimationsDirectory"), QStringLiteral("./library/animations"));
}

// The key has no group, so QSettings files it under the General section of the INI file.
QString VqSettings::startupHintsDirectory()
{
    return libraryFolder(QStringLiteral("StartupHintsDirectory"), QStringLiteral("./startupHints"));
}

QString VqSettings::customizationDirectory() const
{
    return VqPlatformUtils::applicationResourcesDirectory() + QStringLiteral("/customizations");
}

QString VqSettings::customFontDirectory() const
{
    return customizationDirectory() + QStringLiteral("/fonts");
}

// Returns true when the folder exists or could be made. Missing parent folders are created along
// with it.
bool VqSettings::checkDirectory(const QString &path)
{
    return QDir(path).exists() || QDir().mkpath(path);
}

// Expands at most one kind of folder placeholder, and just when the path starts with it, then the
// login name wherever it stands. For user "anna", "{Home}/boards/{UserLoginName}" becomes the home
// folder followed by "/boards/anna". A path without placeholders comes back unchanged.
QString VqSettings::replaceWildcard(const QString &path)
{
    const struct
    {
        QLatin1String placeholder;
        QStandardPaths::StandardLocation location;
    } leadingPlaceholders[] = {
        {QLatin1String("{Documents}"), QStandardPaths::DocumentsLocation},
        {QLatin1String("{Home}"), QStandardPaths::HomeLocation},
        {QLatin1String("{Desktop}"), QStandardPaths::DesktopLocation},
        {QLatin1String("{Pictures}"), QStandardPaths::PicturesLocation},
        {QLatin1String("{Movies}"), QStandardPaths::MoviesLocation},
    };
    QString result = path;
    for (const auto &leading : leadingPlaceholders) {
        if (result.startsWith(leading.placeholder)) {
            result.replace(leading.placeholder, standardLocation(leading.location));
            // Stopping here keeps the path just inserted from being tested against the remaining
            // placeholders.
            break;
        }
    }
    const QLatin1String loginPlaceholder("{UserLoginName}");
    if (result.contains(loginPlaceholder)) {
        const QString login = VqPlatformUtils::osUserLoginName();
        // If the login name is unknown the placeholder stays in the path, since replacing it with
        // nothing would leave an empty folder name and could make users share one folder.
        if (!login.isEmpty())
            result.replace(loginPlaceholder, login);
    }
    return result;
}
