/*
 * Switches the program between board, web, documents and desktop, and carries what crosses them:
 * captures, imports, messages, edit actions, the audience's screens and the update check. The show
 * methods record the mode in front in m_mainMode, and tool bars, messages and cut, copy and paste
 * are then routed by it. The desktop is a separate flag on top of that mode, so hideDesktop() can
 * return to where the user was. Views, mirror and roles go through VqApplication::displayManager,
 * which has to exist before any screen method runs. The other controllers are read from
 * VqApplication's static pointers at each call and are mostly checked for null.
 */
#include "app/VqApplicationController.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "adaptors/VqDocumentManager.h"
#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "desktop/VqDesktopAnnotationController.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"
#include "documents/VqDocumentController.h"
#include "gui/VqScreenMirror.h"
#include "scene/VqGraphicsScene.h"
#include "web/VqReplyBounds.h"
#include "web/VqWebController.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "foundation/VqLog.h"
#include "foundation/VqPageBackground.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "foundation/VqVersion.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QToolBar>
#include <QTransform>
#include <QUuid>

#include <algorithm>

namespace {
// Main windows up to this width hide the button of the mode in front and the clear-page action.
constexpr int narrowWindowMaxWidthPx = 1024;
// The layer kinds the audience sees: background, objects, drawings and tools, no controls.
constexpr int audienceFirstLayer = -2000;
constexpr int audienceLastLayer = 1000;
// The automatic update check waits this long after start.
constexpr int updateCheckDelayMs = 1000;
// A redirection loop of the update endpoint ends after this many.
constexpr int maximumUpdateRedirects = 10;
// A manifest is a few lines: a longer body is refused as it arrives.
constexpr qint64 maximumManifestBytes = qint64(1) << 20;
// An update server that sends nothing for this long fails the check.
constexpr int updateCheckTimeoutMs = 30 * 1000;
// The widget a captured embed code is wrapped into, in pixels.
constexpr QSize embedWidgetSize(300, 150);

// The form of an address that goes into the log: user name, password and query are dropped, while
// scheme, host and path stay readable.
QString urlForLog(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

// The manager belongs to parent and is deleted with it. The timeout is set on the manager, so it
// covers each request made through it without being repeated per request.
QNetworkAccessManager *updateCheckManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setTransferTimeout(updateCheckTimeoutMs);
    return manager;
}
} // namespace

// Prepares the network manager for update checks and nothing else: no check is scheduled, and no
// desktop controller, black page or mirror is made.
VqApplicationController::VqApplicationController(QObject *parent)
    : QObject(parent)
    , m_networkAccessManager(updateCheckManager(this))
{
}

// Connects to the display manager and the web controller as they are at this moment. Either one
// created later stays unconnected, so both have to be set in VqApplication before this runs.
VqApplicationController::VqApplicationController(QGraphicsView *controlView, QGraphicsView *displayView,
                                                 VqMainWindow *mainWindow, QObject *parent, QWidget *rightPalette)
    : QObject(parent)
    , m_mainWindow(mainWindow)
    , m_controlView(controlView)
    , m_displayView(displayView)
    , m_networkAccessManager(updateCheckManager(this))
{
    // The check runs from the event loop, so after this constructor has ended. With this object as
    // context, the timer does nothing if the controller is destroyed before the delay is over.
    QTimer::singleShot(updateCheckDelayMs, this, &VqApplicationController::checkAtLaunch);
    m_desktopAnnotationController = new VqDesktopAnnotationController(this, rightPalette);
    VqDisplayManager *displays = VqApplication::displayManager;
    if (displays) {
        connect(displays, &VqDisplayManager::screenLayoutChanged, this, &VqApplicationController::screenLayoutChanged);
        connect(displays, &VqDisplayManager::screenLayoutChanged, m_desktopAnnotationController,
                &VqDesktopAnnotationController::screenLayoutChanged);
        if (VqApplication::webController) {
            connect(displays, &VqDisplayManager::screenLayoutChanged, VqApplication::webController,
                    &VqWebController::screenLayoutChanged);
        }
        // createPreviousViews() may destroy views when screens disappear, so the display manager
        // gets the new list at once and does not keep pointers to deleted widgets.
        connect(displays, &VqDisplayManager::availableScreenCountChanged, this, [this, displays] {
            createPreviousViews();
            displays->setPreviousDisplaysWidgets(previousViewWidgets());
        });
    }
    connect(m_desktopAnnotationController, &VqDesktopAnnotationController::imageCaptured, this,
            qOverload<const QPixmap &, bool>(&VqApplicationController::addCapturedPixmap));
    connect(m_desktopAnnotationController, &VqDesktopAnnotationController::restoreOrbelle, this,
            &VqApplicationController::hideDesktop);

    // One shared dark page for the previous-page views that have no page to show.
    // showPreviousPage() recognises it by pointer and leaves out the scaling.
    m_blackScene = VqGraphicsScene::create(nullptr, true);
    m_blackScene->setBackground(true, VqPageBackground::Plain);

    // Without a second screen in use there is nothing to mirror to, so m_mirror stays null.
    // Methods that use it check for that, and screenLayoutChanged() or useMultiScreen() can create
    // it later.
    if (displays && displays->numScreens() > 1 && displays->useMultiScreen())
        createMirror();
    if (VqApplication::webController) {
        connect(VqApplication::webController, &VqWebController::imageCaptured, this,
                qOverload<const QPixmap &, bool, const QUrl &>(&VqApplicationController::addCapturedPixmap));
    }
}

// The views go while m_previousPages and m_blackScene still hold the scenes they show, as members
// are destroyed only after this body.
VqApplicationController::~VqApplicationController()
{
    m_previousViews.clear();
    m_mirror.reset();
    delete m_desktopAnnotationController;
}

// Adds the picture to the active page, scaled down to fit. With a page of 1280 x 960 and a system
// scale factor of 1, a capture of 2560 x 1440 is shown at 1280 x 720, so scale is 0.5. Nothing
// happens for a null picture, or without a board, an active page or a palette manager.
void VqApplicationController::addCapturedPixmap(const QPixmap &pPixmap, bool pageMode, const QUrl &sourceUrl)
{
    VqBoardController *board = VqApplication::boardController;
    const std::shared_ptr<VqGraphicsScene> page = board ? board->activeScene() : nullptr;
    if (pPixmap.isNull() || !page || !board->paletteManager())
        return;
    const QSizeF pageSize = page->nominalSize();
    const QSizeF pixelSize = pPixmap.size();
    // Screen pixels are turned into page units first, so a 400 x 300 capture at a system scale
    // factor of 2 is shown at 200 x 150. The bound is at most this size outside page mode, so a
    // small capture is not enlarged to fill the page.
    QSizeF shown = pixelSize / board->systemScaleFactor();
    QSizeF bound = shown.boundedTo(pageSize);
    // A whole web page keeps its length and runs down past the page's bottom.
    if (pageMode)
        bound.setHeight(pixelSize.height());
    shown.scale(bound, Qt::KeepAspectRatio);
    const double scale = std::min(shown.width() / pixelSize.width(), shown.height() / pixelSize.height());
    // Page coordinates have their origin in the middle of the page. In page mode y is half the
    // shown height below the top edge: a page 960 high and a picture shown 5000 high give -480 +
    // 2500 = 2020.
    QPointF position(0, 0);
    if (pageMode)
        position.setY(-pageSize.height() / 2 + shown.height() / 2);
    board->paletteManager()->addItem(pPixmap, position, scale, sourceUrl);
}

// Form without a source address, matching the two-argument imageCaptured signal of the desktop
// controller; the item is added with an empty URL.
void VqApplicationController::addCapturedPixmap(const QPixmap &pPixmap, bool pageMode)
{
    addCapturedPixmap(pPixmap, pageMode, QUrl());
}

// Turns a piece of embed code into a widget on the board: the code is written into a wrapper file,
// whose local address then goes the same way as a download. The board is shown first, so the user
// sees the widget arrive. If no wrapper could be written the path is empty and nothing is added.
void VqApplicationController::addCapturedEmbedCode(const QString &embedCode)
{
    VqBoardController *board = VqApplication::boardController;
    if (embedCode.isEmpty() || !board)
        return;
    showBoard();
    // The folder name is translated, so it depends on the interface language. The fresh UUID as
    // last argument keeps one captured widget apart from the next.
    const QDir folder(VqSettings::userInteractiveContentDirectory() + QLatin1Char('/') + tr("Web"));
    const QString widgetPath = VqGraphicsW3CWidgetItem::writeHtmlWrapper(
        embedCode, folder, embedWidgetSize, QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!widgetPath.isEmpty())
        board->downloadURL(QUrl::fromLocalFile(widgetPath));
}

void VqApplicationController::storeControlViewScroll(int horizontal, int vertical)
{
    m_storedHorizontalScroll = horizontal;
    m_storedVerticalScroll = vertical;
}

int VqApplicationController::storedHorizontalScroll() const
{
    return m_storedHorizontalScroll;
}

int VqApplicationController::storedVerticalScroll() const
{
    return m_storedVerticalScroll;
}

// The number of the mode in front. It stays unchanged while the desktop is shown;
// isShowingDesktop() tells that.
int VqApplicationController::displayMode() const
{
    return int(m_mainMode);
}

bool VqApplicationController::isShowingDesktop() const
{
    return m_showingDesktop;
}

VqDesktopAnnotationController *VqApplicationController::desktopAnnotationController() const
{
    return m_desktopAnnotationController;
}

// Shows the message in the documents view in document mode and on the board in both other modes,
// and hides the one on the other side so that no old text is left there. The text is kept for
// lastMessage() even when neither controller exists. Once the application object is being
// destroyed, nothing is touched.
void VqApplicationController::showMessage(const QString &message, bool showSpinningWheel)
{
    if (QCoreApplication::closingDown())
        return;
    m_lastMessage = message;
    VqBoardController *board = VqApplication::boardController;
    VqDocumentController *documents = VqApplication::documentController;
    if (m_mainMode == MainMode::Document) {
        if (board)
            board->hideMessage();
        if (documents)
            documents->showMessage(message, showSpinningWheel);
    } else {
        if (documents)
            documents->hideMessage();
        if (board)
            board->showMessage(message, showSpinningWheel);
    }
}

QString VqApplicationController::lastMessage() const
{
    return m_lastMessage;
}

// Imports one file, makes the result the active document on the board, selects it in the documents
// view and ends in board mode. When the import yields no document, mode and active document stay
// as they were.
void VqApplicationController::importFile(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        showMessage(tr("%1 is a folder: folders are not imported, only files.").arg(QFileInfo(path).fileName()),
                    false);
        return;
    }
    // Any other path goes to the import, which says why one cannot be imported.
    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFileForBoard(QFile(path));
    if (!document)
        return;
    // The imported document becomes active first; only then is the unused startup document
    // discarded, so the board has already moved on from it.
    if (VqApplication::boardController) {
        VqApplication::boardController->setActiveDocumentScene(document, 0, true, true);
        VqApplication::boardController->discardUnusedStartupDocument();
    }
    if (VqApplication::documentController)
        VqApplication::documentController->selectDocument(document, true, true, false);
    showBoard();
}

// Builds the whole screen arrangement in a fixed order: number of previous views, roles, widget
// for each role, and positions last, when every widget is known. Needs the display manager and the
// main window to exist.
void VqApplicationController::initScreenLayout(bool useMultiScreen)
{
    VqDisplayManager *displays = VqApplication::displayManager;
    // The default roles tell how many previous-page views to make.
    displays->assignDefaultRoles();
    createPreviousViews();
    displays->assignRoles();
    displays->setControlWidget(m_mainWindow);
    displays->setDisplayWidget(m_displayView);
    displays->setPreviousDisplaysWidgets(previousViewWidgets());
    displays->setDesktopWidget(m_desktopAnnotationController->drawingView());
    displays->setUseMultiScreen(useMultiScreen);
    if (const VqBoardController *board = VqApplication::boardController)
        adjustPreviousViews(board->activeSceneIndex(), board->selectedDocument());
    displays->positionScreens();
}

void VqApplicationController::adjustDisplayView()
{
    const VqBoardController *board = VqApplication::boardController;
    if (!m_displayView || !m_controlView || !board)
        return;
    const double ratio = qMax(double(m_displayView->width()) / m_controlView->width(),
                              double(m_displayView->height()) / m_controlView->height());
    const double scale = ratio * board->currentZoom() * board->systemScaleFactor();
    const QTransform scaling = QTransform::fromScale(scale, scale);
    // Setting a transform makes the view recompute its layout, so an unchanged one is skipped; the
    // centring below is still needed, because scrolling alone does not change the scale.
    if (m_displayView->transform() != scaling)
        m_displayView->setTransform(scaling);
    m_displayView->centerOn(m_controlView->mapToScene(m_controlView->rect().center()));
}

// Fills the previous-page views backwards from the active page. With active index 2 and three
// views, view 0 gets page 1, view 1 gets page 0 and view 2 the black page. A page that cannot be
// loaded leaves its view as it was, but still uses up its index.
void VqApplicationController::adjustPreviousViews(int activePageIndex, const std::shared_ptr<VqDocumentProxy> &document)
{
    int remaining = activePageIndex;
    for (std::size_t index = 0; index < m_previousViews.size(); ++index) {
        if (remaining <= 0) {
            showPreviousPage(index, m_blackScene);
            continue;
        }
        --remaining;
        if (std::shared_ptr<VqGraphicsScene> page
            = VqPersistenceManager::instance()->loadDocumentScene(document, remaining, true)) {
            showPreviousPage(index, page);
        }
    }
}

// Shows page in the view at index, which must be below the size of both m_previousViews and
// m_previousPages; createPreviousViews() keeps the two equal.
void VqApplicationController::showPreviousPage(std::size_t index, const std::shared_ptr<VqGraphicsScene> &page)
{
    // Kept while shown: the scene cache may drop the page meanwhile.
    m_previousPages[index] = page;
    VqBoardView *view = m_previousViews[index].get();
    view->setScene(page.get());
    if (page == m_blackScene)
        return;
    // The page rectangle is asked for in the view's own proportions, so fitting the width fits the
    // height too: a view 800 wide and a rectangle 1600 wide give a scale of 0.5. The transform is
    // reset first because scale() multiplies onto the present one.
    const double aspectRatio = double(view->width()) / view->height();
    const QRectF pageRect = page->normalizedSceneRect(aspectRatio);
    view->resetTransform();
    const double scale = view->width() / pageRect.width();
    view->scale(scale, scale);
    view->centerOn(pageRect.center());
}

void VqApplicationController::blackout()
{
    if (VqApplication::displayManager)
        VqApplication::displayManager->blackout();
}

void VqApplicationController::setMirrorSourceWidget(QWidget *widget)
{
    if (m_mirror)
        m_mirror->setSourceWidget(widget);
}

// Puts either the mirror or the normal display view in front of the audience. Without a mirror the
// display view is set, and neither the desktop palette nor the web action is updated.
void VqApplicationController::setMirroring(bool on)
{
    VqDisplayManager *displays = VqApplication::displayManager;
    if (!m_mirror) {
        displays->setDisplayWidget(m_displayView);
        return;
    }
    // The mirror is started before it becomes the display widget and stopped only after the
    // display view has taken over, so the audience is not left with a stopped mirror.
    if (on) {
        m_mirror->start();
        displays->setDisplayWidget(m_mirror.get());
    } else {
        displays->setDisplayWidget(m_displayView);
        m_mirror->stop();
    }
    m_mirror->setVisible(on && displays->numScreens() > 1);
    m_desktopAnnotationController->updateShowHideState(on);
    m_mainWindow->actionWebShowHideOnDisplay->setChecked(on);
}

QStringList VqApplicationController::widgetInlineJavaScripts()
{
    return widgetInlineJavaScriptsIn(VqPlatformUtils::applicationResourcesDirectory()
                                     + QStringLiteral("/widget-inline-js"));
}

// Reads the scripts of a folder as texts. Hidden files count, the suffix must be ".js" in lower
// case, and files that are empty or cannot be opened are left out. A missing folder gives an empty
// list.
QStringList VqApplicationController::widgetInlineJavaScriptsIn(const QString &folder)
{
    QStringList scripts;
    const QDir scriptFolder(folder);
    if (!scriptFolder.exists())
        return scripts;
    const QFileInfoList entries = scriptFolder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().endsWith(QLatin1String(".js")))
            continue;
        QFile script(entry.filePath());
        if (!script.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(script.readAll());
        if (!text.isEmpty())
            scripts.append(text);
    }
    // Sorts by the texts themselves, so the returned order depends on the scripts' contents and
    // not on their file names.
    scripts.sort();
    return scripts;
}

// Stops what still shows on screen, then saves the folder tree. It deletes nothing: mirror and
// desktop controller live on until the destructor.
void VqApplicationController::closing()
{
    if (m_mirror)
        m_mirror->stop();
    if (m_desktopAnnotationController) {
        m_desktopAnnotationController->hideAnnotationLayer();
        m_desktopAnnotationController->close();
    }
    VqPersistenceManager::instance()->saveFolderTree();
}

// Brings the board to the front, also when coming back from the desktop. m_mainMode has to be set
// before adaptToolbarsToMode(), which reads it, and mirroring is switched off so that the audience
// sees the display view again. Listeners of mainModeChanged() are told once the board is in place.
void VqApplicationController::showBoard()
{
    showModeToolBar(MainMode::Board);
    m_mainMode = MainMode::Board;
    adaptToolbarsToMode();
    setMirroring(false);
    m_mainWindow->switchToBoardWidget();
    VqBoardController *board = VqApplication::boardController;
    if (board)
        board->show();
    m_showingDesktop = false;
    VqPlatformUtils::adjustForMode();
    m_desktopAnnotationController->hideAnnotationLayer();
    const VqDisplayManager *displays = VqApplication::displayManager;
    VqPlatformUtils::showFullScreen(m_mainWindow, displays && displays->isControlWidget(m_mainWindow));
    emit mainModeChanged(MainMode::Board);
    if (board)
        board->freezeW3CWidgets(false);
}

// Saves the current page and then hides the board. Unlike showBoard() and showDocument(), it
// leaves mirroring as it is, so a web page being mirrored stays with the audience.
void VqApplicationController::showInternet()
{
    if (VqBoardController *board = VqApplication::boardController) {
        board->persistCurrentScene(false, false);
        board->hide();
    }
    // With an external browser the desktop is shown instead. This returns before m_mainMode is
    // changed, so hideDesktop() leads back to the mode the user came from. The argument true keeps
    // showDesktop() from bringing another process to the front.
    if (VqSettings::instance()->webUseExternalBrowser->get().toBool()) {
        showDesktop(true);
        if (VqApplication::webController)
            VqApplication::webController->show();
        return;
    }
    showModeToolBar(MainMode::Internet);
    m_mainMode = MainMode::Internet;
    adaptToolbarsToMode();
    m_mainWindow->show();
    m_desktopAnnotationController->hideAnnotationLayer();
    if (VqApplication::webController)
        VqApplication::webController->show();
    layOutScreens();
    emit mainModeChanged(MainMode::Internet);
}

// Brings the documents view to the front. The current page and the selected document's metadata
// are saved before the board is hidden, and adaptToolbarsToMode() connects the focus tracking that
// this mode needs.
void VqApplicationController::showDocument()
{
    showModeToolBar(MainMode::Document);
    VqPlatformUtils::adjustForMode();
    m_mainMode = MainMode::Document;
    adaptToolbarsToMode();
    setMirroring(false);
    m_mainWindow->switchToDocumentsWidget();
    if (VqBoardController *board = VqApplication::boardController) {
        board->persistCurrentScene(false, false);
        if (const std::shared_ptr<VqDocumentProxy> document = board->selectedDocument())
            VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
        board->hide();
    }
    if (VqApplication::documentController)
        VqApplication::documentController->show();
    m_mainWindow->show();
    m_desktopAnnotationController->hideAnnotationLayer();
    emit mainModeChanged(MainMode::Document);
}

// Hides the main window and shows the annotation layer over the desktop. m_mainMode is left alone
// on purpose of the way back: hideDesktop() reads it. The mirror loses its source widget, as the
// main window's contents are no longer on screen.
void VqApplicationController::showDesktop(bool dontSwitchFrontProcess)
{
    if (VqApplication::boardController)
        VqApplication::boardController->hide();
    m_mainWindow->hide();
    m_desktopAnnotationController->showAnnotationLayer();
    if (m_mirror)
        m_mirror->setSourceWidget(nullptr);
    m_showingDesktop = true;
    emit desktopMode(true);
    if (!dontSwitchFrontProcess)
        VqPlatformUtils::bringPreviousProcessToFront();
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
}

void VqApplicationController::showDesktop()
{
    showDesktop(false);
}

// Runs the show method of the remembered mode, which brings the main window back. The flag is
// cleared here as well, since of the three only showBoard() does it itself, and the screens are
// laid out again before desktopMode(false) is sent.
void VqApplicationController::hideDesktop()
{
    switch (m_mainMode) {
    case MainMode::Board:
        showBoard();
        break;
    case MainMode::Internet:
        showInternet();
        break;
    case MainMode::Document:
        showDocument();
        break;
    }
    m_showingDesktop = false;
    layOutScreens();
    emit desktopMode(false);
}

// Switches the use of further screens on or off and stores the choice in the settings. When
// switching off, setMirroring(false) must come before deleteMirror(): it gives the display role
// back to the display view, so the display manager does not keep a deleted widget.
void VqApplicationController::useMultiScreen(bool use)
{
    if (use && !m_mirror)
        createMirror();
    if (!use && m_mirror) {
        setMirroring(false);
        deleteMirror();
    }
    VqApplication::displayManager->setUseMultiScreen(use);
    layOutScreens();
    VqSettings::instance()->appUseMultiscreenMode->set(use);
}

// A check the user asked for. The flag is read only when the answer arrives, and makes
// handleUpdateManifest() say so when there is nothing new; a failed download is just logged.
void VqApplicationController::checkUpdateRequest()
{
    m_isManualCheck = true;
    checkUpdate(QUrl());
}

void VqApplicationController::checkAtLaunch()
{
    if (!VqSettings::instance()->appEnableAutomaticSoftwareUpdates->get().toBool())
        return;
    m_isManualCheck = false;
    checkUpdate(QUrl());
}

// Starts the request and returns at once; updateRequestFinished() gets the answer. An empty url
// means the address from the settings.
void VqApplicationController::checkUpdate(const QUrl &url)
{
    const QUrl manifestUrl = url.isEmpty() ? VqSettings::instance()->appSoftwareUpdateURL->get().toUrl() : url;
    qCDebug(lcApp).noquote() << "Checking for update at url: " + urlForLog(manifestUrl);
    QNetworkRequest request(manifestUrl);
    // Redirects are followed, but not from https to http. The limit set next ends a loop with an
    // error, which arrives through finished() like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumUpdateRedirects);
    QNetworkReply *reply = m_networkAccessManager->get(request);
    (new VqReplyBounds(reply, {maximumManifestBytes}))->keepBody();
    connect(reply, &QNetworkReply::finished, this, [this, reply] { updateRequestFinished(reply); });
}

// Takes the body from the VqReplyBounds child that checkUpdate() attached, which collected it as
// it arrived. deleteLater() can come first, because the reply lives until control is back in the
// event loop.
void VqApplicationController::updateRequestFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        // Qt's error text names the whole address.
        const QString error = reply->errorString().replace(reply->url().toString(), urlForLog(reply->url()));
        qCWarning(lcApp).noquote() << "Error downloading update file: " + error;
        return;
    }
    const QString body = QString::fromUtf8(reply->findChild<VqReplyBounds *>()->body());
    // A quick test before parsing: an answer without both words, such as an error page, is dropped
    // silently.
    if (!body.contains(QLatin1String("version")) || !body.contains(QLatin1String("url")))
        return;
    reply->close();
    handleUpdateManifest(body);
}

// Compares the manifest's version with the installed one as numbers; an equal version counts as no
// update. Text that is not a JSON object gives an empty object, and so empty version and url
// values.
void VqApplicationController::handleUpdateManifest(const QString &json)
{
    const QJsonObject manifest = QJsonDocument::fromJson(json.toUtf8()).object();
    const quint32 installed = VqVersion(QCoreApplication::applicationVersion()).toUInt();
    const quint32 offered = VqVersion(manifest.value(QLatin1String("version")).toString()).toUInt();
    qCDebug(lcApp) << "json version: " << offered;
    qCDebug(lcApp) << "installed version: " << installed;
    if (offered <= installed) {
        if (m_isManualCheck && m_mainWindow)
            m_mainWindow->information(tr("Update"), tr("No update available"));
        return;
    }
    // A manifest may come from anywhere on the way: only a web page is opened.
    const QUrl page(manifest.value(QLatin1String("url")).toString(), QUrl::TolerantMode);
    if (!VqWebController::isWebUrl(page)) {
        qCWarning(lcApp).noquote() << "Update page refused: " + urlForLog(page);
        return;
    }
    if (m_mainWindow
        && m_mainWindow->yesNoQuestion(tr("Update available"), tr("New update available, would you go to the web page ?"))) {
        VqWebController::openInSystemBrowser(page);
    }
}

void VqApplicationController::actionCut()
{
    routeEditAction(&VqBoardController::cut, &VqDocumentController::cut, &VqWebController::cut);
}

void VqApplicationController::actionCopy()
{
    routeEditAction(&VqBoardController::copy, &VqDocumentController::copy, &VqWebController::copy);
}

void VqApplicationController::actionPaste()
{
    routeEditAction(&VqBoardController::paste, &VqDocumentController::paste, &VqWebController::paste);
}

// Adapts to screens that were added, removed or rearranged. The letterbox margins get the display
// view's geometry only when several screens are in use and one has the Display role; otherwise an
// empty rectangle is passed.
void VqApplicationController::screenLayoutChanged()
{
    adaptToolbarsToMode();
    const VqDisplayManager *displays = VqApplication::displayManager;
    if (VqBoardController *board = VqApplication::boardController) {
        board->adjustDisplayViews();
        const bool letterboxed = displays->useMultiScreen() && displays->screen(VqDisplayManager::ScreenRole::Display);
        board->setLetterboxMargins(letterboxed && m_displayView ? m_displayView->geometry() : QRect());
    }
    const int screenCount = displays->numScreens();
    if (screenCount > 1 && displays->useMultiScreen() && !m_mirror)
        createMirror();
    else if (!(screenCount != 1 && displays->useMultiScreen()) && m_mirror)
        deleteMirror();
}

// Uses the mode's number as an index, so modeToolBars() has to list the bars in the order of
// MainMode's values. Changing one order without the other would show the wrong bar.
void VqApplicationController::showModeToolBar(MainMode mode)
{
    const QList<QToolBar *> modeToolBars = m_mainWindow->modeToolBars();
    for (qsizetype index = 0; index < modeToolBars.size(); ++index)
        modeToolBars.at(index)->setVisible(index == qsizetype(mode));
}

// Sets the actions to suit m_mainMode and the window's width, so it must run after either changes.
// A width of exactly 1024 counts as narrow. The action of the mode in front is disabled at any
// width and also hidden in a narrow window.
void VqApplicationController::adaptToolbarsToMode()
{
    const bool wide = m_mainWindow->width() > narrowWindowMaxWidthPx;
    m_mainWindow->actionClearPage->setVisible(m_mainMode == MainMode::Board && wide);
    m_mainWindow->actionBoard->setVisible(m_mainMode != MainMode::Board || wide);
    m_mainWindow->actionDocument->setVisible(m_mainMode != MainMode::Document || wide);
    m_mainWindow->actionWeb->setVisible(m_mainMode != MainMode::Internet || wide);

    m_mainWindow->actionBoard->setEnabled(m_mainMode != MainMode::Board);
    m_mainWindow->actionWeb->setEnabled(m_mainMode != MainMode::Internet);
    m_mainWindow->actionDocument->setEnabled(m_mainMode != MainMode::Document);
    // The browser's Ctrl+L goes to its address line and its Ctrl+T opens a tab; the
    // library's and the stylus palette's same keys wait for the other modes.
    m_mainWindow->actionLibrary->setEnabled(m_mainMode != MainMode::Internet);
    m_mainWindow->actionStylus->setEnabled(m_mainMode != MainMode::Internet);

    VqDocumentController *documents = VqApplication::documentController;
    // Focus changes reach the documents controller in document mode only. The unique connection
    // matters because this method runs again on each screen change, and a second connection would
    // deliver every change twice.
    if (m_mainMode == MainMode::Document) {
        if (documents) {
            connect(qApp, &QApplication::focusChanged, documents, &VqDocumentController::focusChanged,
                    Qt::UniqueConnection);
        }
    } else {
        if (documents)
            disconnect(qApp, &QApplication::focusChanged, documents, &VqDocumentController::focusChanged);
        if (m_mainMode == MainMode::Board)
            m_mainWindow->actionDuplicate->setEnabled(true);
    }
    if (VqApplication::boardController)
        VqApplication::boardController->adaptToolbarsToWidth();
    if (VqApplication::webController)
        VqApplication::webController->adaptToolBar();
}

void VqApplicationController::layOutScreens()
{
    VqApplication::displayManager->assignRoles();
    VqApplication::displayManager->positionScreens();
}

// Adjusts the number of views to the display manager's count and keeps those that remain: going
// from three to two destroys just the last. Callers must hand previousViewWidgets() to the display
// manager afterwards. The page list is cut to the same length, which releases the pages of removed
// views.
void VqApplicationController::createPreviousViews()
{
    const auto wanted = std::size_t(VqApplication::displayManager->numPreviousViews());
    while (m_previousViews.size() < wanted) {
        auto view = std::make_unique<VqBoardView>(VqApplication::boardController, audienceFirstLayer,
                                                  audienceLastLayer, nullptr, false, false);
        view->setInteractive(false);
        m_previousViews.push_back(std::move(view));
    }
    m_previousViews.resize(std::min(m_previousViews.size(), wanted));
    m_previousPages.resize(m_previousViews.size());
}

// Plain pointers for the display manager; the views stay owned by m_previousViews, so a list is
// good only until the next createPreviousViews().
QList<QWidget *> VqApplicationController::previousViewWidgets() const
{
    QList<QWidget *> widgets;
    for (const std::unique_ptr<VqBoardView> &view : m_previousViews)
        widgets.append(view.get());
    return widgets;
}

void VqApplicationController::createMirror()
{
    m_mirror = std::make_unique<VqScreenMirror>();
    m_mirror->setObjectName(QStringLiteral("ScreenMirror"));
}

void VqApplicationController::deleteMirror()
{
    m_mirror.reset();
}

// Calls the one of the three methods that belongs to the mode in front, or nothing if its
// controller does not exist. While the desktop is shown, m_mainMode still names the mode behind
// it, so that mode's controller gets the action.
void VqApplicationController::routeEditAction(void (VqBoardController::*boardAction)(),
                                              void (VqDocumentController::*documentsAction)(),
                                              void (VqWebController::*webAction)())
{
    if (QCoreApplication::closingDown())
        return;
    switch (m_mainMode) {
    case MainMode::Board:
        if (VqApplication::boardController)
            (VqApplication::boardController->*boardAction)();
        break;
    case MainMode::Document:
        if (VqApplication::documentController)
            (VqApplication::documentController->*documentsAction)();
        break;
    case MainMode::Internet:
        if (VqApplication::webController)
            (VqApplication::webController->*webAction)();
        break;
    }
}
