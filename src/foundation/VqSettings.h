#pragma once
#include "foundation/VqPageBackground.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QReadWriteLock>
#include <QSize>
#include <QStringList>
#include <QVariant>

#include <memory>

class QNetworkProxy;
class QSettings;
class VqColorListSetting;
class VqSetting;

/// Page proportions of new documents; keys of VqSettings::documentSizes.
enum class VqDocumentSizeRatio {
    Ratio4_3 = 0,
    Ratio16_9 = 1,
};

/// The application's configuration over two INI files: the machine file
/// (applicationEtcDirectory() + "/<app>.config", values for every user) and the
/// user file (userDataDirectory() + "/<app>User.config", the user's own values).
///
/// Every read goes through a value cache. A key's first read takes the user
/// file, else the machine file, else the caller's default, and writes a valid
/// default into the machine file when that file lacks the key. Writes change
/// only the cache; save() carries values that differ from what the files would
/// give into the user file. The cache is guarded by a lock, so other threads
/// may read values (the page writer reads cached ones).
///
/// Community/Password never reaches an INI file in the clear: it lives in the
/// enciphered vault entry "community.pass" while Community/CredentialsPersistence
/// is on, and only in memory while it is off.
class VqSettings final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqSettings)
public:
    /// The one store, created on the first call as a child of the application
    /// object. The application's and organisation's names must be set before.
    static VqSettings *instance();
    /// Deletes the store without saving; the next instance() makes a new one.
    static void destroy();
    /// The machine file, opened on the first call; owned by the store once it exists.
    static QSettings *getAppSettings();

    /// Writes cached values that differ from the user file's entry (or, when it
    /// has none, from the machine file's) into the user file and syncs it. An
    /// invalid cached value removes the key instead.
    void save();
    /// save(), then, when the community credentials must not persist, clears
    /// them and removes the stored password from the user file on disk.
    void closing();
    /// Removes key from both files and the cache; the next read seeds again.
    void removeSetting(const QString &key);

    // Pen, marker and eraser. Width indexes: 0 fine, 1 medium, 2 strong; any
    // other index gives the fine width. Widths are in scene units.
    int penWidthIndex();
    int penColorIndex();
    double currentPenWidth();
    /// The selected pen palette for the background, opaque.
    QList<QColor> penColors(bool onDarkBackground);
    /// The colour at penColorIndex() of the palette; index 0 when the stored
    /// index lies outside it, an invalid colour when the palette is empty.
    QColor penColor(bool onDarkBackground);
    QColor currentPenColor();
    int markerWidthIndex();
    int markerColorIndex();
    double currentMarkerWidth();
    /// The selected marker palette for the background, with the marker alpha.
    QList<QColor> markerColors(bool onDarkBackground);
    /// As penColor(), for the marker.
    QColor markerColor(bool onDarkBackground);
    QColor currentMarkerColor();
    int eraserWidthIndex();
    double eraserFineWidth();
    double eraserMediumWidth();
    double eraserStrongWidth();
    double currentEraserWidth();

    // Page background
    bool isDarkBackground();
    /// Stores the flag and always emits colorContextChanged().
    void setDarkBackground(bool isDark);
    /// Exactly "crossed" or "ruled"; any other stored text reads as plain.
    VqPageBackground pageBackground();
    /// Values outside the enumeration store "plain".
    void setPageBackground(VqPageBackground background);
    bool isSeyesRuledBackground();
    void setSeyesRuledBackground(bool isSeyesRuled);
    bool isStylusPaletteVisible();

    // Font for new text
    QString fontFamily();
    void setFontFamily(const QString &family);
    QString fontStyleName();
    void setFontStyleName(const QString &styleName);
    int fontPixelSize();
    void setFontPixelSize(int pixelSize);
    int fontPointSize();
    void setFontPointSize(int pointSize);
    bool isBoldFont();
    void setBoldFont(bool bold);
    bool isItalicFont();
    void setItalicFont(bool italic);

    // Community credentials (read them through the setting members) and library icons
    void setCommunityUsername(const QString &username);
    void setCommunityPassword(const QString &password);
    void setCommunityPersistence(bool persistent);
    int libraryIconSize();
    void setLibraryIconSize(int size);
    /// Key sizes of the built-in on-screen keyboard: "29x29", then "41x41".
    QStringList supportedKeyboardSizes() const;

    // Vault: short secrets, enciphered in the user file under "Vault/<name>",
    // past the value cache. They reach the disk at the user file's next sync.
    // GUI thread only: the cipher serves one call at a time.

    /// Stores value enciphered; an empty value removes the entry. When the
    /// enciphering fails the previous entry is kept, a warning (without the
    /// secret) is logged and the result is false.
    bool setVaultValue(const QString &name, const QString &value);
    /// The deciphered entry; "" when missing, empty or not decipherable.
    QString vaultValue(const QString &name) const;
    void removeVaultValue(const QString &name);
    QString proxyUsername() const;
    QString proxyPassword() const;
    /// As setVaultValue() for the proxy user name; "" removes the entry.
    bool setProxyUsername(const QString &username);
    /// As setVaultValue() for the proxy password; "" removes the entry.
    bool setProxyPassword(const QString &password);
    /// The web proxy of the machine file's "Proxy" group (its own user and
    /// password, not the vault's); null when Proxy/Enabled is not true.
    std::unique_ptr<QNetworkProxy> httpProxy() const;

    // Folders. Paths use "/" and are computed once per run where noted.

    /// App/DataDirectory of the machine file, placeholders expanded and created;
    /// otherwise (or when it cannot be created, with a critical message) the
    /// standard application data folder without its organisation folder, not
    /// created. Opens the machine file. Cached.
    static QString userDataDirectory();
    /// userDataDirectory() + "/document", created. Cached.
    static QString userDocumentDirectory();
    /// userDataDirectory() + "/libraryPalette/trash", created. Cached.
    static QString userTrashDirPath();
    // The media folders below take their machine file setting (placeholders
    // expanded) only when the machine file is already open, and fall back to a
    // standard place, with a critical message when the configured one cannot be
    // created. Both roads create the folder. Cached.
    static QString userImageDirectory();
    static QString userVideoDirectory();
    static QString userAudioDirectory();
    static QString userInteractiveContentDirectory();
    static QString userInteractiveFavoritesDirectory();
    static QString podcastRecordingDirectory();
    /// userDataDirectory() + "/animationUserDirectory", created. Cached.
    static QString userAnimationDirectory();
    /// The program's folder + "/library/search", or the folder a
    /// Library/SearchDirectory setting names ("." standing for the program's
    /// folder) once the store exists; created. Cached.
    static QString librarySearchDirectory();
    /// userDataDirectory() + "/library/gips", created. Cached.
    QString userGipLibraryDirectory();
    // Library folders: the setting's text, a leading "." standing for the
    // program's folder. Read on every call; nothing is created.
    QString libraryShapeDirectory();
    QString libraryImageDirectory();
    QString libraryApplicationsDirectory();
    QString libraryInteractivitiesDirectory();
    QString libraryAudiosDirectory();
    QString libraryVideosDirectory();
    QString libraryAnimationsDirectory();
    QString startupHintsDirectory();
    /// The program's folder + "/customizations"; not created.
    QString customizationDirectory() const;
    /// customizationDirectory() + "/fonts"; not created.
    QString customFontDirectory() const;
    /// True when path is a folder or could be created with its parents.
    static bool checkDirectory(const QString &path);
    /// Expands the first of "{Documents}", "{Home}", "{Desktop}", "{Pictures}",
    /// "{Movies}" that starts path (every occurrence of that one) to the current
    /// user's folder, then every "{UserLoginName}" when the login name is known.
    static QString replaceWildcard(const QString &path);

    QMap<VqDocumentSizeRatio, QSize> documentSizes;
    static QStringList imageFileExtensions; ///< picture file extensions, bitmap formats first
    static QStringList widgetFileExtensions; ///< extensions of widget folders
    static int pointerDiameter; ///< of the pointer's circle, in scene units
    static int currentGridSize; ///< background grid step of the pages, in scene units (one centimetre of the control screen)
    static int defaultGridSize; ///< the grid step the background palette's default button restores
    static bool intermediateGridLines; ///< whether crossed backgrounds draw lines between the grid lines
    static constexpr int minGridSize = 12; ///< range of the background palette's grid-size slider
    static constexpr int maxGridSize = 96;
    static const QColor paletteColor; ///< default body of the floating and dock palettes
    static constexpr int boardMargin = 10; ///< kept between a floating palette and its parent's edges
    /// Band width, in scene units at zoom 1, of the delegate frame and the
    /// selection frame; buttons are spaced by 1.6 times it.
    static constexpr int itemFrameWidth = 20;
    /// The translucent grey of the delegate frame, the selection frame and the delegate tool bar.
    static const QColor controlsColor;
    static constexpr int colorPaletteSize = 5; ///< colours in a selected palette

    // Document files. The namespace URI never changes: every stored page,
    // metadata file and document identifier ("ID" = URI + "/" + uuid) carries it.

    /// "4.8.0": the version written into every page file's root and every metadata file.
    static const QString currentFileVersion;
    /// "http://schemas.kestrix.net/veltro/document", prefix "vq" in page and metadata files.
    static const QString documentNamespaceUri;
    /// Written into every widget configuration the program makes: the W3C
    /// widgets namespace, the program's "vq" widget namespace and the prefix
    /// of its widget identifiers.
    static const QString widgetsNamespaceUri;
    static const QString widgetNamespaceUri;
    static const QString widgetIdPrefix;
    // Keys of a document's metadata map.
    static const QString documentNameKey;       ///< "Lesson": the document's name
    static const QString documentGroupNameKey;  ///< "Subject": its folder in the document tree
    static const QString documentDateKey;       ///< "date": creation time, ISO 8601 in UTC
    static const QString documentIdentifierKey; ///< "ID": documentNamespaceUri + "/" + uuid
    static const QString documentVersionKey;    ///< "Version": format version of the document's files
    static const QString documentSizeKey;       ///< "Size": default page size, a QSize
    static const QString documentUpdatedAtKey;  ///< "UpdatedAt": last update, ISO 8601 in UTC
    /// "_Trash:": the trash's top folder in the document tree, and the first
    /// element of every trashed document's "Subject".
    static const QString trashedDocumentGroupNamePrefix;

    // The catalogue, in creation order. Owned by the store, valid while it lives.
    VqSetting *appProductWebAddress = nullptr;
    VqSetting *appTutorialUrl = nullptr;
    VqSetting *appToolBarPositionedAtTop = nullptr;
    VqSetting *appToolBarDisplayText = nullptr;
    VqSetting *appEnableAutomaticSoftwareUpdates = nullptr;
    VqSetting *appSoftwareUpdateURL = nullptr;
    VqSetting *appHideCheckForSoftwareUpdate = nullptr;
    VqSetting *appToolBarOrientationVertical = nullptr;
    VqSetting *appPreferredLanguage = nullptr;
    VqSetting *boardRightLibPaletteBoardModeWidth = nullptr;
    VqSetting *boardRightLibPaletteBoardModeIsCollapsed = nullptr;
    VqSetting *boardRightLibPaletteDesktopModeWidth = nullptr;
    VqSetting *boardRightLibPaletteDesktopModeIsCollapsed = nullptr;
    VqSetting *boardLeftLibPaletteBoardModeWidth = nullptr;
    VqSetting *boardLeftLibPaletteBoardModeIsCollapsed = nullptr;
    VqSetting *boardLeftLibPaletteDesktopModeWidth = nullptr;
    VqSetting *boardLeftLibPaletteDesktopModeIsCollapsed = nullptr;
    VqSetting *appIsInSoftwareUpdateProcess = nullptr;
    VqSetting *appLastSessionDocumentUUID = nullptr;
    VqSetting *appLastSessionPageIndex = nullptr;
    VqSetting *appUseMultiscreenMode = nullptr;
    VqSetting *appScreenList = nullptr;
    VqSetting *appEnableStartupHints = nullptr;
    VqSetting *appStartMode = nullptr;
    VqSetting *appRunInWindow = nullptr;
    VqSetting *boardFeatureSliderPosition = nullptr;
    VqSetting *boardPenFineWidth = nullptr;
    VqSetting *boardPenMediumWidth = nullptr;
    VqSetting *boardPenStrongWidth = nullptr;
    VqSetting *boardMarkerFineWidth = nullptr;
    VqSetting *boardMarkerMediumWidth = nullptr;
    VqSetting *boardMarkerStrongWidth = nullptr;
    VqSetting *boardPenPressureSensitive = nullptr;
    VqSetting *boardMarkerPressureSensitive = nullptr;
    VqSetting *boardUseHighResTabletEvent = nullptr;
    VqSetting *boardInterpolatePenStrokes = nullptr;
    VqSetting *boardSimplifyPenStrokes = nullptr;
    VqSetting *boardSimplifyPenStrokesThresholdAngle = nullptr;
    VqSetting *boardSimplifyPenStrokesThresholdWidthDifference = nullptr;
    VqSetting *boardInterpolateMarkerStrokes = nullptr;
    VqSetting *boardSimplifyMarkerStrokes = nullptr;
    VqSetting *boardKeyboardPaletteKeyBtnSize = nullptr;
    VqSetting *boardDefaultPageSize = nullptr;
    VqSetting *boardCrossColorDarkBackground = nullptr;
    VqSetting *boardCrossColorLightBackground = nullptr;
    VqColorListSetting *boardGridLightBackgroundColors = nullptr;
    VqColorListSetting *boardGridDarkBackgroundColors = nullptr;
    VqColorListSetting *boardPenLightBackgroundColors = nullptr;
    VqColorListSetting *boardPenDarkBackgroundColors = nullptr;
    VqSetting *boardMarkerAlpha = nullptr;
    VqColorListSetting *boardMarkerLightBackgroundColors = nullptr;
    VqColorListSetting *boardMarkerDarkBackgroundColors = nullptr;
    VqColorListSetting *boardPenLightBackgroundSelectedColors = nullptr;
    VqColorListSetting *boardPenDarkBackgroundSelectedColors = nullptr;
    VqColorListSetting *boardMarkerLightBackgroundSelectedColors = nullptr;
    VqColorListSetting *boardMarkerDarkBackgroundSelectedColors = nullptr;
    VqSetting *boardShowEraserPreviewCircle = nullptr;
    VqSetting *boardShowMarkerPreviewCircle = nullptr;
    VqSetting *boardShowPenPreviewCircle = nullptr;
    VqSetting *boardPenPreviewFromSize = nullptr;
    VqSetting *webUseExternalBrowser = nullptr;
    VqSetting *webShowPageImediatelyOnMirroredScreen = nullptr;
    VqSetting *webHomepage = nullptr;
    VqSetting *webSearchEngineUrl = nullptr;
    VqSetting *webAlternativeUserAgent = nullptr;
    VqSetting *webAlternativeUserAgentDomains = nullptr;
    VqSetting *webCookieAutoDelete = nullptr;
    VqSetting *webCookieKeepDomains = nullptr;
    VqSetting *webCookiePolicy = nullptr;
    VqSetting *webPrivateBrowsing = nullptr;
    VqSetting *appPageCacheSize = nullptr;
    VqSetting *boardZoomBase = nullptr;
    VqSetting *boardZoomFactor = nullptr;
    VqSetting *mirroringRefreshRateInFramePerSecond = nullptr;
    VqSetting *importLastImportFilePath = nullptr;
    VqSetting *importLastImportFolderPath = nullptr;
    VqSetting *exportLastExportFilePath = nullptr;
    VqSetting *exportLastExportDirPath = nullptr;
    VqSetting *libraryLastImportToLibraryPath = nullptr;
    VqSetting *libraryLastPicturePath = nullptr;
    VqSetting *libraryLastWidgetPath = nullptr;
    VqSetting *libraryLastVideoPath = nullptr;
    VqSetting *boardShowToolsPalette = nullptr;
    VqSetting *boardMagnifierDrawingMode = nullptr;
    VqSetting *boardAutoSaveIntervalInMinutes = nullptr;
    VqSetting *svgViewBoxMargin = nullptr;
    VqSetting *pdfMargin = nullptr;
    VqSetting *pdfPageFormat = nullptr;
    VqSetting *pdfUsePDFMerger = nullptr;
    VqSetting *pdfResolution = nullptr;
    VqSetting *pdfExportBackgroundGrid = nullptr;
    VqSetting *pdfExportBackgroundColor = nullptr;
    VqSetting *podcastFramesPerSecond = nullptr;
    VqSetting *podcastVideoSize = nullptr;
    VqSetting *podcastAudioRecordingDevice = nullptr;
    VqSetting *podcastWindowsMediaBitsPerSecond = nullptr;
    VqSetting *podcastQuickTimeQuality = nullptr;
    VqSetting *communityUsername = nullptr;
    VqSetting *communityPassword = nullptr; ///< kept in the vault, never in an INI file in the clear
    VqSetting *communityCredentialsPersistence = nullptr;
    VqSetting *appFavoriteToolURIs = nullptr;
    VqSetting *documentThumbnailWidth = nullptr;
    VqSetting *documentSortKind = nullptr;
    VqSetting *documentSortOrder = nullptr;
    VqSetting *documentSplitterLeftSize = nullptr;
    VqSetting *documentSplitterRightSize = nullptr;
    VqSetting *documentShowBrokenDocumentWarning = nullptr;
    VqSetting *appSupportEmail = nullptr;
    VqSetting *libraryShowDetailsForLocalItems = nullptr;
    VqSetting *libraryImageThumbnailWidth = nullptr;
    VqSetting *libraryVideoThumbnailWidth = nullptr;
    VqSetting *libraryShapeThumbnailWidth = nullptr;
    VqSetting *libraryImageThumbnailWidth2 = nullptr; ///< the same key as libraryImageThumbnailWidth
    VqSetting *librarySoundThumbnailWidth = nullptr;
    VqSetting *intranetPodcastPublishToIntranet = nullptr;
    VqSetting *intranetPodcastPublishingUrl = nullptr;
    VqSetting *intranetPodcastAuthor = nullptr;
    VqSetting *boardStartupKeyboardLocale = nullptr;
    VqSetting *appSwapControlAndDisplayScreens = nullptr;
    VqSetting *appRotationAngleStep = nullptr;
    VqSetting *webHistoryLimit = nullptr;
    VqSetting *libraryLibIconSize = nullptr;
    VqSetting *appUseSystemOnScreenKeyboard = nullptr;
    VqSetting *documentShowDateColumnOnAlphabeticalSort = nullptr;
    VqSetting *documentEmptyTrashForOlderDocuments = nullptr;
    VqSetting *documentEmptyTrashDaysValue = nullptr;

public Q_SLOTS:
    /// The cached value of key; on its first read the user file's, else the
    /// machine file's, else defaultValue, which is then written into the
    /// machine file if valid. The cache is locked, so other threads may read
    /// keys that the catalogue holds.
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    /// Replaces the cached value; the user file follows at the next save().
    void setValue(const QString &key, const QVariant &value);
    /// Emits colorContextChanged(); colour lists call it when their colours change.
    void colorChanged();

    // Index slots store only a changed index; the others always store.
    void setPenWidthIndex(int index);
    void setPenColorIndex(int index);
    void setMarkerWidthIndex(int index);
    void setMarkerColorIndex(int index);
    void setEraserWidthIndex(int index);
    void setEraserFineWidth(double width);
    void setEraserMediumWidth(double width);
    void setEraserStrongWidth(double width);
    void setStylusPaletteVisible(bool visible);
    void setPenPressureSensitive(bool sensitive);
    void setPenPreviewCircle(bool sensitive);
    void setPenPreviewFromSize(int size);
    void setMarkerPressureSensitive(bool sensitive);

Q_SIGNALS:
    /// The colours that depend on the page background changed.
    void colorContextChanged();

private:
    explicit VqSettings(QObject *parent);
    ~VqSettings() override;

    void init();
    void initKeyboardKeyButtonSizes();
    void checkKeyboardKeyButtonSize();
    void cleanNonPersistentSettings();
    void migrateSettings();

    QVariant storedValue(const QString &key, const QVariant &defaultValue) const;
    void storeCommunityPassword(const QString &password);
    void storeIndexWhenChanged(const QString &key, int index);
    QString libraryFolder(const QString &key, const QString &defaultPath);

    QStringList m_keyButtonSizes; // supported on-screen keyboard key sizes
    QSettings *m_appSettings = nullptr; // the machine file; owned
    QSettings *m_userSettings = nullptr; // the user file; owned by the application object
    mutable QReadWriteLock m_cacheLock; // guards m_cache
    QHash<QString, QVariant> m_cache;
};
