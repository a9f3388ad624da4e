/*
 * Runs the program from start to exit. The constructor sets up identity, settings, translations
 * and style; run() builds the window and the controllers and enters the event loop; cleanup()
 * takes the controllers down and the destructor the shared services. The main objects sit in
 * static members that are null until run() fills them, so slots that can fire early or late test
 * them first. Paths to open come from run()'s argument, system events or messages of other
 * instances and end in the application controller's importFile(). closing() saves and leaves the
 * loop, but waits for a running import.
 */
#include "app/VqApplication.h"

#include "app/VqApplicationController.h"
#include "app/VqApplicationRepositoryContext.h"
#include "app/VqDisplayManager.h"
#include "app/VqLogHandler.h"
#include "app/VqMainWindow.h"
#include "app/VqShortcutManager.h"

#include "adaptors/VqDocumentManager.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqThumbnailUI.h"
#include "document/VqMimeData.h"
#include "document/VqMimeDataGraphicsItem.h"
#include "document/VqPersistenceManager.h"
#include "preferences/VqPreferencesController.h"
#include "gui/VqResources.h"
#include "gui/VqStartupHintsPalette.h"
#include "tools/VqToolsManager.h"
#include "web/VqDownloadManager.h"
#include "web/VqWebController.h"
#include "widgets/VqGraphicsWidgetItemFactory.h"

#include "foundation/VqCryptoUtils.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "foundation/VqXmlDocumentTypeGuard.h"
#include "scene/VqPageContext.h"

#include <QActionGroup>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLatin1String>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QWebEngineProfile>

#include <algorithm>
#include <memory>
#include <utility>

VqApplication *VqApplication::app = nullptr;
QObject *VqApplication::staticParent = nullptr;
// A QPointer, unlike the raw pointers around it, turns null by itself when staticParent's deletion
// takes the stack with it.
QPointer<QUndoStack> VqApplication::undoStack;
VqDisplayManager *VqApplication::displayManager = nullptr;
VqMainWindow *VqApplication::mainWindow = nullptr;
VqBoardController *VqApplication::boardController = nullptr;
VqWebController *VqApplication::webController = nullptr;
VqDocumentController *VqApplication::documentController = nullptr;
VqApplicationController *VqApplication::applicationController = nullptr;
bool VqApplication::isClosing = false;
// A path that arrived before the application controller existed; run() opens it once it has made
// one.
QString VqApplication::pendingFileToOpen;
// This text and raiseMessage share the channel with file paths, so handleOpenMessage() compares
// them before it tries a message as a path. Neither is an absolute path, so neither can hide a
// real file.
const QString VqApplication::pingMessage = QStringLiteral("__orbelle_ping");
const QString VqApplication::raiseMessage = QStringLiteral("__orbelle_raise");
// References, so that they are bound before any other static is initialized.
const QString &VqApplication::mimeTypePage = VqMimeData::mimeType;
const QString &VqApplication::mimeTypePageItem = VqMimeDataGraphicsItem::mimeType;
const QString VqApplication::mimeTypeDocument = QStringLiteral("application/vnd.kestrix-orbelle-document");
const QString VqApplication::mimeTypeThumbnail = QStringLiteral("application/vnd.kestrix-orbelle-thumbnail");

namespace {
// QPixmapCache counts in kilobytes, so this is 100 MB.
constexpr int pixmapCacheLimitKb = 102400;
// The language the program's and Qt's texts are written in.
constexpr QLatin1String sourceLanguage("en");
constexpr int startDragDistancePx = 8;

// The numbers are the values stored in the start mode setting; renumbering them would change what
// existing settings mean.
enum class StartMode { Desktop = 1, Documents = 2 };

bool isVerboseFlag(const QString &argument)
{
    static const QStringList flags{QStringLiteral("-v"), QStringLiteral("-verbose"), QStringLiteral("verbose"),
                                   QStringLiteral("-log"), QStringLiteral("log")};
    return flags.contains(argument);
}

/// The application's answers to the repository, kept for the whole process.
VqApplicationRepositoryContext &repositoryContext()
{
    static VqApplicationRepositoryContext context;
    return context;
}

/// The maker of the pages' web widget items, kept for the whole process.
VqGraphicsWidgetItemFactory &widgetItemFactory()
{
    static VqGraphicsWidgetItemFactory factory;
    return factory;
}

/// The board's control view; null before the board exists.
VqBoardView *boardControlView()
{
    VqBoardController *board = VqApplication::boardController;
    return board ? qobject_cast<VqBoardView *>(board->controlView()) : nullptr;
}

/// The translation of translator's catalogue for language from Qt's own translations folder.
bool loadQtCatalogue(QTranslator *translator, const QString &catalogue, const QString &language)
{
    // Qt builds the name from the parts and falls back to less specific ones: for "fr_CA" and the
    // catalogue "qt" it looks for qt_fr_CA.qm and later for qt_fr.qm.
    return translator->load(QLocale(language), catalogue, QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath), QStringLiteral(".qm"));
}
} // namespace

// The steps lean on one another: the identity names the log and settings files, the settings
// supply the preferred language, and the translators are in place before the later steps can ask
// for a translated text. No window exists yet; run() makes it.
VqApplication::VqApplication(int &argc, char **argv)
    : SingleApplication(argc, argv, true, SingleApplication::UserScope, 1000, QString())
{
    app = this;
    // Owner of objects that belong to no window, such as the undo stack. The destructor deletes it
    // after the window and the shared services.
    staticParent = new QObject;
    // Before anything can reach the repository: it reads the static members as they are at each call.
    VqRepositoryContext::set(&repositoryContext());
    VqCryptoUtils::setInstanceParent(staticParent);
    // The settings store names its files after the application, so the
    // identity must be set before the first setting is read.
    setOrganizationName(QStringLiteral("Veltro"));
    setOrganizationDomain(QStringLiteral("veltro.app"));
    setApplicationName(QStringLiteral("Veltro"));
    setApplicationVersion(QStringLiteral("1.0.0"));

    // Before the first line can be logged: on a first start even the data folder is missing.
    QDir().mkpath(QFileInfo(logFilePath()).path());
    const QStringList commandLine = arguments();
    m_verbose = std::any_of(commandLine.cbegin(), commandLine.cend(), isVerboseFlag);
    if (m_verbose)
        VqLogHandler::setLogFilePath(logFilePath());

    VqSettings *settings = VqSettings::instance();
    installTranslators(chooseLanguage(commandLine, settings->appPreferredLanguage->get().toString(),
                                      VqPlatformUtils::systemLanguage(), VqPlatformUtils::availableTranslations()));
    VqResources::instance();
    // Code that ran earlier may already have put a stack here; that one is kept.
    if (!undoStack)
        undoStack = new QUndoStack(staticParent);
    VqPlatformUtils::initializePlatform();
    // Before any page thumbnail is painted or pressed.
    VqThumbnailUI::initIcons();

    connect(settings->appToolBarPositionedAtTop, &VqSetting::changed, this, &VqApplication::toolBarPositionChanged);
    connect(settings->appToolBarDisplayText, &VqSetting::changed, this, &VqApplication::toolBarDisplayTextChanged);
    connect(this, &SingleApplication::receivedMessage, this, &VqApplication::handleOpenMessage);

    setWindowIcon(QIcon(QStringLiteral(":/images/Veltro.png")));
    setStyle(QStringLiteral("fusion"));
    const QString styleSheetText = VqFileSystemUtils::readTextFile(
        VqPlatformUtils::applicationEtcDirectory() + QLatin1Char('/') + applicationName() + QStringLiteral(".css"));
    // With no text to apply, the plain Fusion style stays.
    if (!styleSheetText.isEmpty())
        setStyleSheet(styleSheetText);
    setStartDragDistance(startDragDistancePx);
    // A filter on the application object sees the events of every object in the main thread before
    // the object does, so eventFilter() has to stay quick and must return true only for events it
    // really consumes.
    installEventFilter(this);
}

// Works after cleanup() and also without it. After cleanup() mainWindow is null and its delete
// does nothing, but VqPersistenceManager::destroy() runs a second time and has to bear that. The
// window goes before the services listed after it, so its own destructor can still reach them.
VqApplication::~VqApplication()
{
    VqPlatformUtils::destroyPlatform();
    VqFileSystemUtils::deleteSessionTempDirs();
    VqDownloadManager::destroy();
    delete mainWindow;
    mainWindow = nullptr;
    VqPersistenceManager::destroy();
    VqDrawingController::destroy();
    VqSettings::destroy();
    VqCryptoUtils::destroy();
    VqToolsManager::destroy();
    delete m_appTranslator;
    m_appTranslator = nullptr;
    delete m_qtTranslator;
    m_qtTranslator = nullptr;
    delete staticParent;
    staticParent = nullptr;
    app = nullptr;
    VqLogHandler::setLogFilePath(QString());
}

// Builds in order of need: the controllers take the window, and the application controller also
// takes the board's views and a palette of the board's palette manager. Signals are connected once
// both ends exist, then the stored settings are applied by hand. Returns the event loop's exit
// code; the objects stay alive for cleanup().
int VqApplication::run(const QString &fileToOpen)
{
    QPixmapCache::setCacheLimit(pixmapCacheLimitKb);
    VqSettings *settings = VqSettings::instance();

    displayManager = new VqDisplayManager(staticParent);
    const Qt::WindowFlags windowFlags = settings->appRunInWindow->get().toBool()
        ? Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
            | Qt::WindowShadeButtonHint
        : Qt::Window | Qt::FramelessWindowHint;
    mainWindow = new VqMainWindow(nullptr, windowFlags);
    mainWindow->setAttribute(Qt::WA_NativeWindow);
    mainWindow->actionCut->setShortcuts(QKeySequence::Cut);
    mainWindow->actionCopy->setShortcuts(QKeySequence::Copy);
    mainWindow->actionPaste->setShortcuts(QKeySequence::Paste);

    connect(mainWindow->actionBoard, &QAction::triggered, this, &VqApplication::showBoard);
    connect(mainWindow->actionWeb, &QAction::triggered, this, &VqApplication::showInternet);
    // Slots run in the order they were connected, so the mode changes first and the board's
    // widgets are frozen after that. Documents and desktop follow the same pattern below.
    connect(mainWindow->actionWeb, &QAction::triggered, this, &VqApplication::stopScript);
    connect(mainWindow->actionDocument, &QAction::triggered, this, &VqApplication::showDocument);
    connect(mainWindow->actionDocument, &QAction::triggered, this, &VqApplication::stopScript);
    // The menu's Quit and the window's close request both end in closing(), so there is one
    // shutdown sequence to maintain.
    connect(mainWindow->actionQuit, &QAction::triggered, this, &VqApplication::closing);
    connect(mainWindow, &VqMainWindow::closeEvent_Signal, this, &VqApplication::closeEvent);

    boardController = new VqBoardController(mainWindow);
    VqWidgetItemFactory::set(&widgetItemFactory());
    VqPageContext::set(boardController);
    boardController->init();
    webController = new VqWebController(mainWindow);
    documentController = new VqDocumentController(mainWindow);
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));

    VqBoardPaletteManager *paletteManager = boardController->paletteManager();
    applicationController = new VqApplicationController(boardController->controlView(), boardController->displayView(),
                                                        mainWindow, staticParent, paletteManager->rightPalette());
    // Queued: the import that ends is still unwinding when it says so.
    connect(VqDocumentManager::instance(), &VqDocumentManager::importEnded, this,
            &VqApplication::runWhatWaitedForImport, Qt::QueuedConnection);
    // From here on applicationController is set, so a path that arrives later goes to it directly
    // and no longer into pendingFileToOpen.
    if (!pendingFileToOpen.isEmpty())
        openFile(pendingFileToOpen);

    connect(applicationController, &VqApplicationController::mainModeChanged, paletteManager,
            &VqBoardPaletteManager::slot_changeMainMode);
    connect(applicationController, &VqApplicationController::desktopMode, paletteManager,
            &VqBoardPaletteManager::slot_changeDesktopMode);
    connect(applicationController, &VqApplicationController::mainModeChanged, boardController,
            &VqBoardController::appMainModeChanged);

    connect(mainWindow->actionDesktop, &QAction::triggered, applicationController,
            qOverload<bool>(&VqApplicationController::showDesktop));
    connect(mainWindow->actionDesktop, &QAction::triggered, this, &VqApplication::stopScript);
    connect(mainWindow->actionHideApplication, &QAction::triggered, mainWindow, &QWidget::showMinimized);

    m_preferencesController = new VqPreferencesController(mainWindow);
    connect(mainWindow->actionPreferences, &QAction::triggered, m_preferencesController,
            &VqPreferencesController::show);
    connect(mainWindow->actionCheckUpdate, &QAction::triggered, applicationController,
            &VqApplicationController::checkUpdateRequest);

    // The setting's signal reports later changes only, so the stored position is applied once
    // here. It needs the window, and the web controller as well for the tabs.
    toolBarPositionChanged(settings->appToolBarPositionedAtTop->get());

    const bool useMultiScreen = settings->appUseMultiscreenMode->get().toBool();
    // setChecked() does not emit triggered(), so restoring the stored state never calls
    // useMultiScreen(); only the user's click does. The layout for the stored state is made by
    // initScreenLayout() below.
    mainWindow->actionMultiScreen->setChecked(useMultiScreen);
    connect(mainWindow->actionMultiScreen, &QAction::triggered, applicationController,
            &VqApplicationController::useMultiScreen);

    connect(mainWindow->actionWidePageSize, &QAction::triggered, boardController,
            &VqBoardController::setWidePageSize);
    connect(mainWindow->actionRegularPageSize, &QAction::triggered, boardController,
            &VqBoardController::setRegularPageSize);
    connect(mainWindow->actionCut, &QAction::triggered, applicationController, &VqApplicationController::actionCut);
    connect(mainWindow->actionCopy, &QAction::triggered, applicationController, &VqApplicationController::actionCopy);
    connect(mainWindow->actionPaste, &QAction::triggered, applicationController,
            &VqApplicationController::actionPaste);

    applicationController->initScreenLayout(useMultiScreen);
    boardController->setupLayout();

    if (!fileToOpen.isEmpty())
        openFile(fileToOpen);

    // A stored number outside StartMode, such as 0 or 3, opens the board.
    switch (settings->appStartMode->get().toInt()) {
    case int(StartMode::Desktop):
        applicationController->showDesktop(false);
        break;
    case int(StartMode::Documents):
        showDocument();
        break;
    default:
        showBoard();
        break;
    }

    if (settings->appEnableStartupHints->get().toBool()) {
        if (QWidget *hints = paletteManager->startupHintsPalette())
            hints->show();
    }
    // No palette has changed here: the signal is sent once by hand so that whatever was connected
    // to it during the build takes up the current colours.
    emit VqDrawingController::instance()->colorPaletteChanged();

    // Called once directly, because the signal connected next reports only later changes of the
    // count.
    onScreenCountChanged(displayManager->numScreens());
    connect(displayManager, &VqDisplayManager::availableScreenCountChanged, this,
            &VqApplication::onScreenCountChanged);

    // A zero timer fires only when the event loop runs, so the line is logged after exec() has
    // started, not here.
    QTimer::singleShot(0, this, [] { qCDebug(lcApp) << "main window shown"; });
    return exec();
}

void VqApplication::cleanup()
{
    // The web controller goes first: its cookie clean-up and the closing of
    // the browser's own windows need the profile and its pages still running.
    // The profile itself goes last, after every other page on it: the cached
    // pages' widget items and the main window's tool widgets.
    std::unique_ptr<QWebEngineProfile> webProfile(webController ? webController->releaseProfile() : nullptr);
    delete webController;
    webController = nullptr;
    // Each pointer is set to null right after its delete, so that a slot or the event filter
    // running later in the teardown skips the object instead of using a dead one.
    delete applicationController;
    applicationController = nullptr;
    delete boardController;
    boardController = nullptr;
    delete documentController;
    documentController = nullptr;
    // With its users gone the repository's writer ends now, before the program says it quits.
    VqPersistenceManager::destroy();
    delete mainWindow;
    mainWindow = nullptr;
    webProfile.reset();
}

bool VqApplication::isVerbose() const
{
    return m_verbose;
}

// Put together at each call from the data folder and the application name, giving
// ".../log/Veltro.log". It is right only after the constructor has set the name.
QString VqApplication::logFilePath()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/log/") + applicationName() + QStringLiteral(".log");
}

void VqApplication::showMessage(const QString &message, bool showSpinningWheel)
{
    // Without a controller, before run() has made it or after cleanup(), the message is dropped
    // and not kept for later.
    if (applicationController)
        applicationController->showMessage(message, showSpinningWheel);
}

void VqApplication::setDisabled(bool disable)
{
    if (boardController)
        boardController->setDisabled(disable);
}

void VqApplication::showProgressMessage(const QString &message)
{
    showMessage(message, false);
}

// Gives every button of menuAction its own menu, filled with the window's shared actions. Since
// the actions are shared, a change of text, check mark or enabled state shows in all the menus at
// once. An action whose parent is not the main window gets no menu.
void VqApplication::attachMainMenu(QAction *menuAction)
{
    // The form's actions are children of the window they belong to.
    auto *window = qobject_cast<VqMainWindow *>(menuAction->parent());
    if (!window)
        return;
    const QList<QToolButton *> buttons = VqMainWindow::menuButtonsFor(menuAction);
    for (QToolButton *button : buttons) {
        auto *menu = new QMenu(window);
        // An action belongs to one group at a time. With several buttons the three sizes move on
        // to the newest group and stay exclusive there, while the earlier menus go on showing the
        // same actions.
        auto *pageSizes = new QActionGroup(window);
        pageSizes->setExclusive(true);
        pageSizes->addAction(window->actionWidePageSize);
        pageSizes->addAction(window->actionRegularPageSize);
        pageSizes->addAction(window->actionCustomPageSize);
        QMenu *pageSizeMenu = menu->addMenu(QIcon(QStringLiteral(":/images/toolbar/pageSize.png")), tr("Page Size"));
        pageSizeMenu->addActions(pageSizes->actions());

        menu->addActions({window->actionCut, window->actionCopy, window->actionPaste, window->actionHideApplication,
                          window->actionSleep});
        menu->addSeparator();
        menu->addActions({window->actionOpenTutorial, window->actionHintsAndTips});
        menu->addSeparator();
        menu->addActions({window->actionPreferences, window->actionMultiScreen});
        // Read while the menu is built; a later change of the setting does not alter a menu that
        // already exists.
        if (!VqSettings::instance()->appHideCheckForSoftwareUpdate->get().toBool())
            menu->addAction(window->actionCheckUpdate);
        menu->addSeparator();
        window->actionPodcast->setText(tr("Podcast"));
        menu->addAction(window->actionPodcast);
        menu->addSeparator();
        menu->addAction(window->actionQuit);
        button->setMenu(menu);
    }
}

// A negative width makes a spring that takes up the bar's free room and pushes the following
// actions to the far end. Zero or more makes a gap of that many pixels through the layout's
// spacing. The spacer goes in front of before.
void VqApplication::addToolbarSpacer(QToolBar *toolBar, QAction *before, int width)
{
    auto *spacer = new QWidget(toolBar);
    if (width < 0) {
        spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    } else {
        auto *layout = new QHBoxLayout(spacer);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addSpacing(width);
    }
    toolBar->insertWidget(before, spacer);
}

// Reads the src attribute out of a dropped or pasted piece of HTML by parsing it as XML, so only
// well-formed text gives a result: <img src="a.png"/> yields "a.png", while the same tag left
// unclosed yields an empty string. Comments are removed first, so that one in front of the element
// cannot get in the way.
QString VqApplication::sourceUrlFromHtml(const QString &html)
{
    // "[^-]" already takes line ends; a separate line-end branch would make
    // an unterminated comment with many lines backtrack exponentially.
    static const QRegularExpression comments(
        QStringLiteral("\\<![ \r\n\t]*(--([^\\-]|-[^\\-])*--[ \r\n\t]*)\\>"));
    QString text = html;
    text.remove(comments);
    // XML does not permit a null character, so a single one left in the text would make the parse
    // fail.
    text.remove(QChar(0));

    QDomDocument document;
    // The order counts: the guard judges the text before the parser reads any of it, and a refusal
    // by either gives an empty string.
    if (!VqXmlDocumentTypeGuard::allows(text) || !document.setContent(text))
        return QString();
    const QDomElement root = document.documentElement();
    const QString source = QStringLiteral("src");
    if (root.tagName().toLower().contains(QLatin1String("meta"))) {
        // A root whose tag contains "meta" is taken as a wrapper, and its first child element is
        // read in its place. Without a child, first is a null element and its attribute comes back
        // empty.
        const QDomElement first = root.firstChildElement();
        qCDebug(lcApp).noquote() << first.tagName();
        return first.attribute(source);
    }
    return root.attribute(source);
}

bool VqApplication::isRemoteUrl(const QString &url)
{
    static const QStringList localPrefixes{QStringLiteral("Veltrotool://"), QStringLiteral("file://"),
                                           QStringLiteral("/")};
    // Schemes ignore case, and QUrl writes the tool scheme in lower case.
    return !VqTextUtils::startsWithAny(localPrefixes, url, Qt::CaseInsensitive);
}

// Returns code itself when it is listed in any letter case, otherwise its first two letters when a
// listed code contains them, otherwise an empty string. With "en" and "fr" available, "fr_CA"
// becomes "fr", and "es" gives an empty string because a two-letter code has nothing shorter to
// try.
QString VqApplication::availableLanguage(const QString &code, const QStringList &available)
{
    if (available.contains(code, Qt::CaseInsensitive))
        return code;
    if (code.size() > 2) {
        const QString language = code.left(2);
        for (const QString &availableCode : available) {
            if (availableCode.contains(language))
                return language;
        }
    }
    return QString();
}

// A code after -lang replaces the preferred language even when it is not available; the next
// choice is then the system's language and at last English. With "en", "fr" and "de" available,
// "-lang es", the preference "fr" and the system language "de_CH", the result is "de".
QString VqApplication::chooseLanguage(const QStringList &arguments, const QString &preferredLanguage,
                                      const QString &systemLanguage, const QStringList &available)
{
    const auto checked = [&available](const QString &code) {
        return code.isEmpty() ? QString() : availableLanguage(code, available);
    };
    const qsizetype langAt = arguments.indexOf(QStringLiteral("-lang"));
    // A -lang that ends the command line has no code and counts as absent, so the preferred
    // language is used.
    const bool hasLangCode = langAt >= 0 && langAt + 1 < arguments.size();
    QString language = checked(hasLangCode ? arguments.at(langAt + 1) : preferredLanguage);
    if (language.isEmpty())
        language = checked(systemLanguage);
    return language.isEmpty() ? QString(sourceLanguage) : language;
}

// Relative paths are refused because they would be resolved against this process's working folder,
// not the sender's. Folders and missing files fail isFile().
bool VqApplication::isImportableFile(const QString &text)
{
    const QFileInfo file(text);
    return !text.isEmpty() && file.isAbsolute() && file.isFile();
}

void VqApplication::showBoard()
{
    if (applicationController)
        applicationController->showBoard();
}

void VqApplication::showInternet()
{
    if (applicationController)
        applicationController->showInternet();
    if (webController)
        webController->setTabsOnTop(true);
}

void VqApplication::showDocument()
{
    if (applicationController)
        applicationController->showDocument();
}

void VqApplication::startScript()
{
    if (boardController)
        boardController->freezeW3CWidgets(false);
}

void VqApplication::stopScript()
{
    if (boardController)
        boardController->freezeW3CWidgets(true);
}

void VqApplication::toolBarPositionChanged(const QVariant &topOrBottom)
{
    // The setting can change before run() has made the window; run() applies the stored value
    // itself.
    if (!mainWindow)
        return;
    const bool onTop = topOrBottom.toBool();
    const Qt::ToolBarArea area = onTop ? Qt::TopToolBarArea : Qt::BottomToolBarArea;
    // addToolBar() moves a bar that is already in the window, so no bar has to be removed first.
    for (QToolBar *toolBar : mainWindow->modeToolBars())
        mainWindow->addToolBar(area, toolBar);
    if (webController)
        webController->setTabsOnTop(onTop);
}

void VqApplication::toolBarDisplayTextChanged(const QVariant &display)
{
    if (!mainWindow)
        return;
    const Qt::ToolButtonStyle style = display.toBool() ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    for (QToolBar *toolBar : mainWindow->modeToolBars())
        toolBar->setToolButtonStyle(style);
}

// Only starts the shutdown sequence; whether the event is accepted is not decided here.
void VqApplication::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event)
    closing();
}

// Keeps one import running at a time for files sent by other instances; the rest wait in order of
// arrival. applicationController must exist, which handleOpenMessage() checks before it calls.
void VqApplication::importAfterRunningImport(const QString &path)
{
    if (VqDocumentManager::instance()->isImporting())
        m_filesAfterImport.append(path);
    else
        applicationController->importFile(path);
}

void VqApplication::runWhatWaitedForImport()
{
    // The list is emptied before the loop, because importAfterRunningImport() appends to it again
    // while an import runs. With a, b and c waiting, a is started; if it is still running, b and c
    // go back in the same order until the next importEnded.
    const QStringList files = std::exchange(m_filesAfterImport, {});
    for (const QString &file : files)
        importAfterRunningImport(file);
    // The flag is cleared before closing() is called, since closing() sets it again when a file
    // started above is still being imported. The program therefore quits only after the waiting
    // files are through.
    if (std::exchange(m_closeAfterImport, false))
        closing();
}

void VqApplication::handleOpenMessage(quint32 instanceId, const QByteArray &message)
{
    Q_UNUSED(instanceId)
    const QString text = QString::fromUtf8(message);
    if (text == pingMessage) {
        qCDebug(lcApp) << "received ping";
        return;
    }
    if (text == raiseMessage) {
        qCDebug(lcApp) << "raising the main window";
        raiseMainWindow();
        return;
    }
    // Any peer of the user may write to the channel: only a real file is taken.
    if (!isImportableFile(text)) {
        qCDebug(lcApp).noquote() << "ignoring message" << VqTextUtils::urlForLog(QUrl(text));
        return;
    }
    qCDebug(lcApp).noquote() << "importing file" << text;
    if (applicationController)
        importAfterRunningImport(text);
    else
        pendingFileToOpen = text;
}

void VqApplication::raiseMainWindow()
{
    // A minimised window still counts as visible; a hidden one is the desktop mode's.
    if (!mainWindow || !mainWindow->isVisible())
        return;
    // Clearing only the minimised flag brings a full-screen window back full screen.
    mainWindow->setWindowState((mainWindow->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    mainWindow->raise();
    mainWindow->activateWindow();
}

bool VqApplication::eventFilter(QObject *watched, QEvent *event)
{
    // The base class sees every event first. Its result is returned unless a case below consumes
    // the event itself.
    const bool baseResult = SingleApplication::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FileOpen: {
        VqPlatformUtils::fileOpenEventHook();
        const QString file = static_cast<QFileOpenEvent *>(event)->file();
        if (!applicationController) {
            // The path is kept for run(), and true ends the event here since nothing else can open
            // the file yet.
            pendingFileToOpen = file;
            return true;
        }
        openFile(file);
        return baseResult;
    }
    case QEvent::TabletLeaveProximity:
        // A pen lifted out of range sends no release: its stroke ends here.
        if (VqBoardView *view = boardControlView())
            view->forceDeviceRelease();
        return baseResult;
    case QEvent::ApplicationActivate:
        // Ctrl may have been released in another program.
        if (VqBoardView *view = boardControlView())
            view->setMultiselection(false);
        return baseResult;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key event passes this filter once for its window and again for
        // every widget it propagates through; only the window's pass counts.
        if (!watched->isWindowType())
            return baseResult;
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        // The snap action follows the key: Shift down checks it, Shift up unchecks it, and
        // repeated presses while it is held change nothing.
        if (keyEvent->key() == Qt::Key_Shift && mainWindow && VqDrawingController::instance()->isSnapTool())
            mainWindow->actionSnap->setChecked(event->type() == QEvent::KeyPress);
        // Only releases go to the shortcut manager. When it handles one, the returned true keeps
        // the release from reaching the focused widget.
        if (event->type() == QEvent::KeyRelease)
            return VqShortcutManager::instance()->handleKeyReleaseEvent(keyEvent) || baseResult;
        return baseResult;
    }
    default:
        return baseResult;
    }
}

// The shutdown sequence: the trash is emptied while the document controller still works, then the
// controllers close, and the settings are saved last so that values stored on the way are
// included.
void VqApplication::closing()
{
    if (VqDocumentManager::instance()->isImporting()) {
        // runWhatWaitedForImport() calls closing() again once the import has ended. Until then
        // isClosing stays false, as the program is still fully in use.
        m_closeAfterImport = true;
        return;
    }
    isClosing = true;
    VqSettings *settings = VqSettings::instance();
    if (settings->documentEmptyTrashForOlderDocuments->get().toBool() && documentController) {
        const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
        // Persistent, because deleting documents changes the tree and an ordinary index must not
        // be used across such a change.
        const QPersistentModelIndex trash = tree->trashIndex();
        documentController->deleteDocumentsOlderThan(trash, settings->documentEmptyTrashDaysValue->get().toInt());
        // Looked at after the old documents have gone, since their removal may have left folders
        // empty.
        if (tree->hasChildren(trash))
            documentController->deleteEmptyFolders(trash);
    }
    if (boardController)
        boardController->closing();
    if (applicationController)
        applicationController->closing();
    if (webController)
        webController->closing();
    // Stored before the store saves, so that the position reaches the file.
    if (mainWindow) {
        settings->appToolBarPositionedAtTop->set(mainWindow->toolBarArea(mainWindow->boardToolBar)
                                                 == Qt::TopToolBarArea);
    }
    settings->closing();
    // Not quit(): Qt 6 has it close every window first, and the main window's
    // close request would run this sequence a second time.
    exit(0);
}

void VqApplication::onScreenCountChanged(int newCount)
{
    // With one screen the action is disabled, with two or more enabled; its check mark is left
    // alone.
    if (mainWindow)
        mainWindow->actionMultiScreen->setEnabled(newCount > 1);
}

// Called once by the constructor, since each call makes new translators. A program catalogue that
// does not load is not installed, and the texts then stay in the English of the source.
void VqApplication::installTranslators(const QString &language)
{
    m_appTranslator = new QTranslator(this);
    m_qtTranslator = new QTranslator(this);
    if (m_appTranslator->load(VqPlatformUtils::translationPath(QStringLiteral("Veltro_"), language)))
        installTranslator(m_appTranslator);

    // Qt's own texts are written in the source language too: nothing to load for it.
    if (language != sourceLanguage)
        installQtTranslators(language);
    // Affects QLocale objects made by default from now on, so numbers and dates formatted through
    // them follow the chosen language and not the system's.
    QLocale::setDefault(QLocale(language));
    qCDebug(lcApp).noquote() << "Running application in:" << language;
}

// Looks for Qt's texts in three places: the program's own file for the full code, its file for the
// first two letters, then Qt's translations folder. For "fr_CA" that means fr_CA, fr, then Qt's
// own copy.
void VqApplication::installQtTranslators(const QString &language)
{
    QString qtCandidate = VqPlatformUtils::translationPath(QStringLiteral("qt_"), language);
    if (!QFileInfo::exists(qtCandidate)) {
        qtCandidate = VqPlatformUtils::translationPath(QStringLiteral("qt_"), language.left(2));
        if (!QFileInfo::exists(qtCandidate))
            qtCandidate.clear();
    }
    // An empty candidate means the program has no file of its own. One that exists but fails to
    // load leads to the warning, not to Qt's folder.
    const bool qtLoaded = qtCandidate.isEmpty() ? loadQtCatalogue(m_qtTranslator, QStringLiteral("qt"), language)
                                                : m_qtTranslator->load(qtCandidate);
    if (qtLoaded) {
        qCDebug(lcApp) << "Loaded Qt Gui translations";
        installTranslator(m_qtTranslator);
    } else {
        qCWarning(lcApp).noquote() << "Qt gui translations in " + language
                + " are not available or could not be loaded";
    }

    // No member keeps this translator: the application is its parent and deletes it. It is looked
    // for in Qt's folder only.
    auto *webEngineTranslator = new QTranslator(this);
    if (loadQtCatalogue(webEngineTranslator, QStringLiteral("qtwebengine"), language)) {
        qCDebug(lcApp) << "Loaded QtWebengine translations";
        installTranslator(webEngineTranslator);
    } else {
        qCWarning(lcApp).noquote() << "QtWebEngine translations in " + language
                + " are not available or could not be loaded";
    }
}

bool VqApplication::isDocumentSetFile(const QString &path)
{
    // Judged by the name's ending alone, in any letter case; the file is not opened.
    return path.endsWith(QLatin1String(".vqx"), Qt::CaseInsensitive);
}

// Needs applicationController: run() calls this after making it, and eventFilter() stores the path
// instead while it is null. A document set is answered with a message and not imported.
void VqApplication::openFile(const QString &path)
{
    if (isDocumentSetFile(path))
        applicationController->showMessage(
            tr("Cannot open your VQX file directly. Please import it in Documents mode instead"), false);
    else
        applicationController->importFile(path);
}
