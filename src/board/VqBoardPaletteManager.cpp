/*
 * Builds the docks and floating palettes around the board, ties them to the main window's actions
 * and buttons, and carries the docks, the keyboard and the add-item palette from window to window
 * as the mode changes. The constructor makes the docks first, then the floating palettes, then the
 * connections, and each step relies on the one before. Mode changes all end in changeMode().
 * Buttons with a long press share notePress() and endPress(), where the button's release and a
 * timer compete to end the press. An offered picture or URL waits in the m_offered fields until
 * one of the add-item actions uses it.
 */
#include "board/VqBoardPaletteManager.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "board/VqBoardView.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemFiles.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqPageBackground.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "gui/VqActionPalette.h"
#include "gui/VqBackgroundPalette.h"
#include "gui/VqCachePropertiesWidget.h"
#include "gui/VqDockDownloadWidget.h"
#include "gui/VqPageNavigationWidget.h"
#include "gui/VqStartupHintsPalette.h"
#include "gui/VqStylusPalette.h"
#include "gui/VqZoomPalette.h"

#include "desktop/VqDesktopAnnotationController.h"
#include "documents/VqDocumentController.h"
#include "keyboard/VqKeyboardPalette.h"
#include "library/VqFeaturesWidget.h"
#include "podcast/VqPodcastController.h"
#include "web/VqDownloadManager.h"
#include "web/VqWebController.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace VqBoardPaletteManagerPrivate {
constexpr int paletteMargin = 10;
// Pushes the right dock's tabs down in desktop mode, and only while the setting puts the tool bar
// at the top; BoardMode sets the offset back to 0.
constexpr int desktopTabOffset = 30;
const QSize actionPaletteIconSize(128, 128);

// The keyboard is centred in the board's container once per run of the program.
bool keyboardPlaced = false;

// The tool-bar buttons (and any other buttons) that show action.
QList<QAbstractButton *> buttonsOf(const QAction *action)
{
    // An action is also associated with menus and tool bars, which the cast filters out. The list
    // is a snapshot: buttons created later are missing from it, so the caller has to ask again
    // after building new ones.
    QList<QAbstractButton *> buttons;
    for (QObject *object : action->associatedObjects()) {
        if (auto *button = qobject_cast<QAbstractButton *>(object))
            buttons.append(button);
    }
    return buttons;
}

// Can be null, so callers test the result before using it.
VqApplicationController *application()
{
    return VqApplication::applicationController;
}
} // namespace VqBoardPaletteManagerPrivate

using namespace VqBoardPaletteManagerPrivate;

VqBoardPaletteManager::VqBoardPaletteManager(QWidget *container, VqBoardController *controller)
    : QObject(container)
    , m_container(container)
    , m_controller(controller)
{
    // Made without a parent, and before setupDockPalettes(), whose changeMode() call may already
    // move it into the container.
    if (VqPlatformUtils::hasVirtualKeyboard())
        m_keyboardPalette = new VqKeyboardPalette(nullptr);
    // Runs before the stylus and add-item palettes exist, which is why changeMode() tests both
    // pointers before using them.
    setupDockPalettes();
    setupFloatingPalettes();
    connect(VqSettings::instance()->appToolBarOrientationVertical, &VqSetting::changed, this,
            &VqBoardPaletteManager::changeStylusPaletteOrientation);
    // The download manager tells the board when a run of downloads starts and ends.
    VqDownloadManager *downloads = VqDownloadManager::instance();
    connect(downloads, &VqDownloadManager::fileAddedToDownload, this, &VqBoardPaletteManager::showDownloadTab);
    connect(downloads, &VqDownloadManager::allDownloadsFinished, this, &VqBoardPaletteManager::hideDownloadTab);
    connect(downloads, &VqDownloadManager::cancelAllDownloads, this, &VqBoardPaletteManager::hideDownloadTab);
    // Last, because it connects the palettes themselves and the buttons that the stylus palette
    // created for its actions.
    connectActions();
}

// A keyboard that moveKeyboardTo() has put into a window belongs to that window and is deleted
// with it. One that never got a parent, for instance because the system's keyboard is in use, has
// to be deleted here.
VqBoardPaletteManager::~VqBoardPaletteManager()
{
    if (m_keyboardPalette && !m_keyboardPalette->parent())
        delete m_keyboardPalette;
}

void VqBoardPaletteManager::setupDockPalettes()
{
    m_pageNavigationWidget = new VqPageNavigationWidget(nullptr, "VqPageNavigationWidget");
    m_cachePropertiesWidget = new VqCachePropertiesWidget(nullptr, "VqCachePropertiesWidget");
    m_downloadWidget = new VqDockDownloadWidget(nullptr, "VqDockDownloadWidget");

    m_leftPalette = new VqLeftPalette(m_container, "VqLeftPalette");
    m_leftPalette->registerTabWidget(m_pageNavigationWidget);
    m_leftPalette->addTab(m_pageNavigationWidget);
    m_leftPalette->connectTabSignals();
    m_leftPalette->showTabAt(0);

    m_rightPalette = new VqRightPalette(m_container, "VqRightPalette");
    m_featuresWidget = new VqFeaturesWidget(nullptr, "VqFeaturesWidget");
    m_rightPalette->registerTabWidget(m_featuresWidget);
    m_rightPalette->addTab(m_featuresWidget);
    // Registered without addTab(), unlike the features widget above: these two are known to the
    // dock but are not permanent tabs.
    m_rightPalette->registerTabWidget(m_cachePropertiesWidget);
    m_rightPalette->registerTabWidget(m_downloadWidget);
    m_rightPalette->connectTabSignals();

    // The true flag keeps changeMode() from calling containerResized(), which would use the stylus
    // and zoom palettes before they are created, and from announcing a scene change during
    // construction.
    changeMode(BoardMode, true);
    // Both come back as tabs when they ask for it.
    m_rightPalette->removeTab(m_downloadWidget);
    m_rightPalette->removeTab(m_cachePropertiesWidget);
}

void VqBoardPaletteManager::setupFloatingPalettes()
{
    VqSettings *settings = VqSettings::instance();
    createStylusPalette(settings->appToolBarOrientationVertical->get().toBool());
    m_stylusPalette->show();

    m_zoomPalette = new VqZoomPalette(m_container);
    // Where the two overlap in a small container, the zoom palette stays on top.
    m_stylusPalette->stackUnder(m_zoomPalette);

    const VqMainWindow *w = VqApplication::mainWindow;
    const bool seyes = settings->isSeyesRuledBackground();
    // The palette has one ruled button for light and one for dark pages. The setting, read once
    // here, decides whether they are the Seyes or the ordinary ruled actions; connectActions()
    // connects both kinds, so either works.
    m_backgroundPalette = new VqBackgroundPalette(
        {w->actionPlainLightBackground, w->actionCrossedLightBackground,
         seyes ? w->actionSeyesRuledLightBackground : w->actionRuledLightBackground, w->actionPlainDarkBackground,
         w->actionCrossedDarkBackground, seyes ? w->actionSeyesRuledDarkBackground : w->actionRuledDarkBackground},
        m_container);
    m_backgroundPalette->setButtonIconSize(actionPaletteIconSize);
    m_backgroundPalette->groupActions();
    m_backgroundPalette->setCloseButtonVisible(true);
    m_backgroundPalette->setAutoClose(false);
    m_backgroundPalette->adjustSizeToContents(true);
    m_backgroundPalette->hide();

    m_addItemPalette = createActionPalette(
        {w->actionAddItemToCurrentPage, w->actionAddItemToNewPage, w->actionAddItemToLibrary});
    m_erasePalette = createActionPalette(
        {w->actionEraseAnnotations, w->actionEraseItems, w->actionClearPage, w->actionEraseBackground});
    rebuildPagePalette();
}

// Meant to run once, from the constructor: most of these connections are not unique, so a second
// call would make each slot run twice.
void VqBoardPaletteManager::connectActions()
{
    const VqMainWindow *w = VqApplication::mainWindow;
    connect(w->actionStylus, &QAction::toggled, this, &VqBoardPaletteManager::toggleStylusPalette);
    connectViewButtons();
    connect(w->actionBackgrounds, &QAction::toggled, this, &VqBoardPaletteManager::toggleBackgroundPalette);
    connect(m_backgroundPalette, &VqActionPalette::closed, this, &VqBoardPaletteManager::backgroundPaletteClosed);
    for (const QAction *background :
         {w->actionPlainLightBackground, w->actionCrossedLightBackground, w->actionRuledLightBackground,
          w->actionSeyesRuledLightBackground, w->actionPlainDarkBackground, w->actionCrossedDarkBackground,
          w->actionRuledDarkBackground, w->actionSeyesRuledDarkBackground})
        connect(background, &QAction::triggered, this, &VqBoardPaletteManager::changeBackground);
    connect(w->actionPodcast, &QAction::triggered, this, &VqBoardPaletteManager::tooglePodcastPalette);
    connect(w->actionAddItemToCurrentPage, &QAction::triggered, this, &VqBoardPaletteManager::addItemToCurrentPage);
    connect(w->actionAddItemToNewPage, &QAction::triggered, this, &VqBoardPaletteManager::addItemToNewPage);
    connect(w->actionAddItemToLibrary, &QAction::triggered, this, &VqBoardPaletteManager::addItemToLibrary);
    // Choosing an erase action also closes the palette, and its closed signal then unchecks the
    // erase action through erasePaletteClosed().
    for (const QAction *erase :
         {w->actionEraseItems, w->actionEraseAnnotations, w->actionClearPage, w->actionEraseBackground})
        connect(erase, &QAction::triggered, m_erasePalette, &VqActionPalette::close);
    connect(m_erasePalette, &VqActionPalette::closed, this, &VqBoardPaletteManager::erasePaletteClosed);
    // Erase and pages act by how long the button is held, so the buttons' pressed and released
    // signals are connected rather than the action's triggered.
    for (QAbstractButton *button : buttonsOf(w->actionErase)) {
        connect(button, &QAbstractButton::pressed, this, &VqBoardPaletteManager::erasePaletteButtonPressed);
        connect(button, &QAbstractButton::released, this, &VqBoardPaletteManager::erasePaletteButtonReleased);
    }
    for (QAbstractButton *button : buttonsOf(w->actionPages)) {
        connect(button, &QAbstractButton::pressed, this, &VqBoardPaletteManager::pagePaletteButtonPressed);
        connect(button, &QAbstractButton::released, this, &VqBoardPaletteManager::pagePaletteButtonReleased);
    }
}

// The zoom and hand buttons live in the stylus palette: a new palette brings new buttons.
void VqBoardPaletteManager::connectViewButtons()
{
    // Runs again after each replacement of the stylus palette. Buttons of the same actions
    // elsewhere survive that and are found again, so Qt::UniqueConnection is needed to keep one
    // press from being noted twice.
    const VqMainWindow *w = VqApplication::mainWindow;
    for (const QAction *zoom : {w->actionZoomIn, w->actionZoomOut}) {
        for (QAbstractButton *button : buttonsOf(zoom)) {
            connect(button, &QAbstractButton::pressed, this, &VqBoardPaletteManager::zoomButtonPressed,
                    Qt::UniqueConnection);
            connect(button, &QAbstractButton::released, this, &VqBoardPaletteManager::zoomButtonReleased,
                    Qt::UniqueConnection);
        }
    }
    for (QAbstractButton *button : buttonsOf(w->actionHand)) {
        connect(button, &QAbstractButton::pressed, this, &VqBoardPaletteManager::handButtonPressed,
                Qt::UniqueConnection);
        connect(button, &QAbstractButton::released, this, &VqBoardPaletteManager::handButtonReleased,
                Qt::UniqueConnection);
    }
}

// Overwrites m_stylusPalette without deleting the old palette: a caller that replaces one deletes
// it first and calls connectViewButtons() afterwards.
void VqBoardPaletteManager::createStylusPalette(bool vertical)
{
    m_stylusPalette = new VqStylusPalette(m_container, vertical ? Qt::Vertical : Qt::Horizontal);
    // The board's slot is not public: reach it through the meta-object.
    connect(m_stylusPalette, SIGNAL(stylusToolDoubleClicked(int)), m_controller, SLOT(stylusToolDoubleClicked(int)));
}

// The palette starts hidden as a child of the container; showOrHideActionPalette() shows and
// places it later.
VqActionPalette *VqBoardPaletteManager::createActionPalette(const QList<QAction *> &actions)
{
    auto *palette = new VqActionPalette(actions, Qt::Horizontal, m_container);
    palette->setButtonIconSize(actionPaletteIconSize);
    palette->setButtonStyle(Qt::ToolButtonTextUnderIcon);
    palette->groupActions();
    palette->setCloseButtonVisible(true);
    palette->adjustSizeToContents(true);
    palette->hide();
    return palette;
}

// The page palette with its connections; a long press on the pages button replaces it.
void VqBoardPaletteManager::rebuildPagePalette()
{
    // Null on the first call, where delete does nothing.
    delete m_pagePalette;
    const VqMainWindow *w = VqApplication::mainWindow;
    m_pagePalette = createActionPalette({w->actionNewPage, w->actionDuplicatePage, w->actionImportPage});
    // The palette is the receiver, so deleting it also drops these connections and repeated
    // rebuilding does not pile them up.
    for (const QAction *page : {w->actionNewPage, w->actionDuplicatePage, w->actionImportPage})
        connect(page, &QAction::triggered, m_pagePalette, &VqActionPalette::close);
    connect(m_pagePalette, &VqActionPalette::closed, this, &VqBoardPaletteManager::pagePaletteClosed);
}

void VqBoardPaletteManager::setupLayout()
{
}

VqLeftPalette *VqBoardPaletteManager::leftPalette() const
{
    return m_leftPalette;
}

VqRightPalette *VqBoardPaletteManager::rightPalette() const
{
    return m_rightPalette;
}

VqFeaturesWidget *VqBoardPaletteManager::featuresWidget() const
{
    return m_featuresWidget;
}

VqKeyboardPalette *VqBoardPaletteManager::keyboardPalette() const
{
    return m_keyboardPalette;
}

// Created on the first call and kept from then on; the container owns it.
VqStartupHintsPalette *VqBoardPaletteManager::startupHintsPalette()
{
    if (!m_startupHintsPalette)
        m_startupHintsPalette = new VqStartupHintsPalette(m_container);
    return m_startupHintsPalette;
}

// Replaces the time source of notePress() and endPress(). Changing it between a press and its
// release would compare the times of two different clocks.
void VqBoardPaletteManager::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

void VqBoardPaletteManager::showVirtualKeyboard(bool show)
{
    if (m_keyboardPalette)
        m_keyboardPalette->setVisible(show);
}

// Only the first call since the last hideDownloadTab() adds the tab, so further files joining the
// same run of downloads change nothing.
void VqBoardPaletteManager::showDownloadTab()
{
    if (m_downloadTabShown)
        return;
    m_downloadTabShown = true;
    m_downloadWidget->setVisibleState(true);
    m_rightPalette->addTab(m_downloadWidget);
}

// Both the end of all downloads and their cancelling lead here; the flag lets whichever comes
// second pass without removing the tab again.
void VqBoardPaletteManager::hideDownloadTab()
{
    if (!m_downloadTabShown)
        return;
    m_downloadTabShown = false;
    m_downloadWidget->setVisibleState(false);
    m_rightPalette->removeTab(m_downloadWidget);
}

// Does nothing without an active page. The same page can become active many times, so the
// connections are unique: entering a palette then calls hideTool() once per page, however often
// that page was visited.
void VqBoardPaletteManager::activeSceneChanged()
{
    const std::shared_ptr<VqGraphicsScene> page = m_controller->activeScene();
    if (!page)
        return;
    connect(m_stylusPalette, &VqFloatingPalette::mouseEntered, page.get(), &VqGraphicsScene::hideTool,
            Qt::UniqueConnection);
    showPageNumber();
    connect(m_zoomPalette, &VqFloatingPalette::mouseEntered, page.get(), &VqGraphicsScene::hideTool,
            Qt::UniqueConnection);
    connect(m_backgroundPalette, &VqFloatingPalette::mouseEntered, page.get(), &VqGraphicsScene::hideTool,
            Qt::UniqueConnection);
    m_backgroundPalette->refresh();
}

// The result is in widget's own coordinates. It goes through global ones, so widget need not be an
// ancestor of the palette or even share its window. A hidden palette gives an empty rectangle.
QRect VqBoardPaletteManager::stylusPaletteRect(const QWidget *widget) const
{
    if (!m_stylusPalette || !m_stylusPalette->isVisible())
        return QRect();
    return QRect(widget->mapFromGlobal(m_stylusPalette->mapToGlobal(QPoint(0, 0))), m_stylusPalette->size());
}

void VqBoardPaletteManager::showPageNumber()
{
    const std::shared_ptr<VqGraphicsScene> page = m_controller->activeScene();
    const std::shared_ptr<VqDocumentProxy> document = page ? page->document() : nullptr;
    // The index counts from 0 and the display from 1: index 2 in a document of 5 pages shows page
    // 3 of 5. Without a page or document the total is 0.
    m_pageNavigationWidget->setPageNumber(m_controller->activeSceneIndex() + 1, document ? document->pageCount() : 0);
}

// Needs the stylus and zoom palettes to exist, so it must not run while the docks are being set
// up.
void VqBoardPaletteManager::containerResized()
{
    const int width = m_container->width();
    const int height = m_container->height();
    m_stylusPalette->move(paletteMargin, paletteMargin);
    m_stylusPalette->adjustSizeToContents(true);
    m_stylusPalette->placeInParent();

    // Bottom right corner, with twice the margin below. In a container of 1000 by 700 a palette of
    // 200 by 50 goes to x = 1000 - 10 - 200 = 790 and y = 700 - 20 - 50 = 630.
    m_zoomPalette->move(width - paletteMargin - m_zoomPalette->width(),
                        height - 2 * paletteMargin - m_zoomPalette->height());
    m_zoomPalette->adjustSizeToContents(true);
    m_zoomPalette->refreshPalette();

    // The flag is set only when the keyboard really is in the container, so resizes while it is in
    // another window do not use up the one placement. Later resizes leave the keyboard where it
    // is.
    if (!keyboardPlaced && m_keyboardPalette && m_keyboardPalette->parentWidget() == m_container) {
        keyboardPlaced = true;
        // With a container 1000 wide and a keyboard 400 wide, x = 10 + (1000 - 20 - 400) / 2 =
        // 300, which leaves 300 on either side.
        m_keyboardPalette->move(paletteMargin + (width - 2 * paletteMargin - m_keyboardPalette->width()) / 2,
                                paletteMargin + (height - 2 * paletteMargin - m_keyboardPalette->height()) / 2);
        m_keyboardPalette->adjustSizeToContents(true);
    }
}

void VqBoardPaletteManager::placeActionPalette(VqFloatingPalette *palette)
{
    // The size has to be settled first, as the position below is computed from it.
    palette->adjustSizeToContents(true);
    const QWidget *parent = palette->parentWidget();
    if (!parent)
        return;
    // Centred across, with a fifth of the free height above. A palette of 400 by 200 in a parent
    // of 1000 by 700 goes to x = 600 / 2 = 300 and y = 500 / 5 = 100.
    palette->move((parent->width() - palette->width()) / 2, (parent->height() - palette->height()) / 5);
}

void VqBoardPaletteManager::showOrHideActionPalette(VqFloatingPalette *palette, bool checked)
{
    palette->setVisible(checked);
    if (checked)
        placeActionPalette(palette);
}

// The null pixmap marks the offer as a URL: addItemToCurrentPage() then downloads it, and
// addItemToLibrary() reads it as a local file.
void VqBoardPaletteManager::addItem(const QUrl &pUrl)
{
    addItem(QPixmap(), QPointF(), 1.0, pUrl);
}

// Only remembers the offer and opens the palette; nothing is added until one of its actions is
// triggered. A new offer replaces one that was not used.
void VqBoardPaletteManager::addItem(const QPixmap &pPixmap, const QPointF &p, double scale, const QUrl &sourceUrl)
{
    m_offeredUrl = sourceUrl;
    m_offeredPixmap = pPixmap;
    m_offeredPosition = p;
    m_offeredScale = scale;
    if (m_addItemPalette)
        showOrHideActionPalette(m_addItemPalette, true);
}

void VqBoardPaletteManager::addItemToCurrentPage()
{
    if (VqApplicationController *app = application())
        app->showBoard();
    if (m_addItemPalette)
        m_addItemPalette->hide();
    // The offered position and scale apply to pictures only; a URL is handed to the controller
    // with fixed arguments.
    if (m_offeredPixmap.isNull()) {
        m_controller->downloadURL(m_offeredUrl, QString(), QPointF(0, 0), QSize(), false, false);
        return;
    }
    const std::shared_ptr<VqGraphicsScene> page = m_controller->activeScene();
    if (!page)
        return;
    VqGraphicsPixmapItem *item =
        page->addPixmap(m_offeredPixmap, nullptr, m_offeredPosition, m_offeredScale, false, false);
    if (!item)
        return;
    // The source is the path of a PNG in the document's own folder, built from the item's
    // identifier, so it can be set only after addPixmap() has made the item. Without a selected
    // document it is left unset.
    if (const std::shared_ptr<VqDocumentProxy> document = m_controller->selectedDocument()) {
        item->setSourceUrl(QUrl(VqItemFiles::imageFilePath(document->persistencePath(),
                                                           VqGraphicsScene::itemUuid(item), QStringLiteral("png"))));
    }
    // A change of tool deselects everything: the selector first, so the item stays selected.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    item->setSelected(true);
}

void VqBoardPaletteManager::addItemToNewPage()
{
    // The new page must be added first, since addItemToCurrentPage() takes whichever page is
    // active when it runs.
    m_controller->addScene();
    addItemToCurrentPage();
}

// Both kinds of offer are reduced to bytes, and empty bytes stand for any failure: a file that
// does not open, a URL that is not local and so has no file path, or a picture that could not be
// encoded. The palette closes in each case.
void VqBoardPaletteManager::addItemToLibrary()
{
    QByteArray data;
    if (m_offeredPixmap.isNull()) {
        QFile file(m_offeredUrl.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            data = file.readAll();
    } else {
        // A scaled copy: the offered picture stays as it is for another use.
        QPixmap pixmap = m_offeredPixmap;
        // A scale of 0.5 turns an 800 by 600 picture into 400 by 300. At exactly 1.0 the step is
        // skipped and the pixels are not resampled.
        if (m_offeredScale != 1.0) {
            pixmap = pixmap.scaled(int(m_offeredScale * pixmap.width()), int(m_offeredScale * pixmap.height()),
                                   Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        pixmap.save(&buffer, "png", -1);
    }
    if (data.isEmpty()) {
        VqApplication::showMessage(tr("Error Adding Image to Library"));
    } else {
        const QString name = tr("CapturedImage") + QLatin1Char('-')
            + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy hh-mm-ss")) + QStringLiteral(".png");
        m_featuresWidget->importImage(data, name);
    }
    if (m_addItemPalette)
        m_addItemPalette->hide();
}

void VqBoardPaletteManager::purchaseLinkActivated(const QString &link)
{
    linkClicked(QUrl(link));
}

void VqBoardPaletteManager::linkClicked(const QUrl &url)
{
    // loadUrl() switches to the web mode itself: switching here too would also
    // open the home page when pages go to the system's browser.
    if (VqApplication::webController)
        VqApplication::webController->loadUrl(url);
}

void VqBoardPaletteManager::changeStylusPaletteOrientation(const QVariant &var)
{
    // Read before the palette is deleted. isHidden() tells whether the palette itself was hidden,
    // so one that is merely inside a container not on screen still counts as shown and comes back
    // shown.
    const bool visible = !m_stylusPalette->isHidden();
    delete m_stylusPalette;
    createStylusPalette(var.toBool());
    m_stylusPalette->setVisible(visible);
    // The old buttons and their connections went with the old palette; the new ones have none
    // until this call.
    connectViewButtons();
}

void VqBoardPaletteManager::changeBackground()
{
    const VqMainWindow *w = VqApplication::mainWindow;
    // Links a look to the actions that ask for it. Ruled has two actions because the Seyes and the
    // ordinary ruled button both give VqPageBackground::Ruled here.
    struct Choice
    {
        QList<const QAction *> actions;
        bool isDark;
        VqPageBackground background;
    };
    // The first choice with a checked action wins; none gives a light plain page.
    const Choice choices[] = {
        {{w->actionCrossedLightBackground}, false, VqPageBackground::Crossed},
        {{w->actionRuledLightBackground, w->actionSeyesRuledLightBackground}, false, VqPageBackground::Ruled},
        {{w->actionPlainDarkBackground}, true, VqPageBackground::Plain},
        {{w->actionCrossedDarkBackground}, true, VqPageBackground::Crossed},
        {{w->actionRuledDarkBackground, w->actionSeyesRuledDarkBackground}, true, VqPageBackground::Ruled},
    };
    bool isDark = false;
    VqPageBackground background = VqPageBackground::Plain;
    // With the crossed dark action checked, the first three choices find nothing checked and the
    // fourth sets isDark to true and background to Crossed.
    for (const Choice &choice : choices) {
        if (std::any_of(choice.actions.begin(), choice.actions.end(),
                        [](const QAction *action) { return action->isChecked(); })) {
            isDark = choice.isDark;
            background = choice.background;
            break;
        }
    }
    m_controller->changeBackground(isDark, background);
    m_backgroundPalette->backgroundChanged();
}

void VqBoardPaletteManager::toggleErasePalette(bool checked)
{
    // Unchecking the action emits toggled, and toggleBackgroundPalette(false) then hides the
    // background palette, so the two are not open together.
    if (checked)
        VqApplication::mainWindow->actionBackgrounds->setChecked(false);
    showOrHideActionPalette(m_erasePalette, checked);
}

void VqBoardPaletteManager::toggleBackgroundPalette(bool checked)
{
    if (checked)
        VqApplication::mainWindow->actionErase->setChecked(false);
    showOrHideActionPalette(m_backgroundPalette, checked);
}

void VqBoardPaletteManager::togglePagePalette(bool checked)
{
    if (checked) {
        VqApplication::mainWindow->actionBackgrounds->setChecked(false);
        VqApplication::mainWindow->actionErase->setChecked(false);
    }
    showOrHideActionPalette(m_pagePalette, checked);
}

void VqBoardPaletteManager::toggleStylusPalette(bool checked)
{
    m_stylusPalette->setVisible(checked);
}

void VqBoardPaletteManager::tooglePodcastPalette(bool checked)
{
    VqPodcastController::instance()->toggleRecordingPalette(checked);
}

// The palette can be closed without its action being touched; unchecking the action here keeps the
// tool-bar button in step with what is on screen.
void VqBoardPaletteManager::backgroundPaletteClosed()
{
    VqApplication::mainWindow->actionBackgrounds->setChecked(false);
}

void VqBoardPaletteManager::erasePaletteClosed()
{
    VqApplication::mainWindow->actionErase->setChecked(false);
}

void VqBoardPaletteManager::pagePaletteClosed()
{
    VqApplication::mainWindow->actionPages->setChecked(false);
}

// Starts a press that ends either when the button is released or when the timer calls the same
// slot, so a held button acts without waiting for the release. For one press, whichever comes
// second finds pending cleared and does nothing. The timeout has to be longer than
// longPressMilliseconds, or the timer would end a held press as a short click, which for the erase
// button clears the page.
void VqBoardPaletteManager::notePress(ButtonPress &button, void (VqBoardPaletteManager::*released)())
{
    button.pressTime = m_clock();
    button.pending = true;
    QTimer::singleShot(longPressTimeoutMilliseconds, this, released);
}

std::optional<bool> VqBoardPaletteManager::endPress(ButtonPress &button)
{
    if (!button.pending)
        return std::nullopt;
    // Cleared before the caller acts, so a release or timeout that arrives while the action is
    // still running finds nothing to end.
    button.pending = false;
    // Past midnight the interval is negative: a short click.
    return button.pressTime.msecsTo(m_clock()) > longPressMilliseconds;
}

void VqBoardPaletteManager::erasePaletteButtonPressed()
{
    notePress(m_eraseButton, &VqBoardPaletteManager::erasePaletteButtonReleased);
}

// Reached from the button's release and from the timer. A long press opens the palette of erase
// actions, a short click clears the page at once. The early return matters: without it, the second
// of the two calls would be taken for a click.
void VqBoardPaletteManager::erasePaletteButtonReleased()
{
    const std::optional<bool> longPress = endPress(m_eraseButton);
    if (!longPress)
        return;
    if (*longPress)
        toggleErasePalette(true);
    else
        VqApplication::mainWindow->actionClearPage->trigger();
}

void VqBoardPaletteManager::pagePaletteButtonPressed()
{
    notePress(m_pageButton, &VqBoardPaletteManager::pagePaletteButtonReleased);
}

void VqBoardPaletteManager::pagePaletteButtonReleased()
{
    const std::optional<bool> longPress = endPress(m_pageButton);
    if (!longPress)
        return;
    if (*longPress) {
        // Replaces m_pagePalette, so it has to come before togglePagePalette(), which shows
        // whatever palette that pointer holds.
        rebuildPagePalette();
        togglePagePalette(true);
    } else {
        VqApplication::mainWindow->actionNewPage->trigger();
    }
}

void VqBoardPaletteManager::zoomButtonPressed()
{
    notePress(m_zoomButton, &VqBoardPaletteManager::zoomButtonReleased);
}

// Zoom in and zoom out share one press record, and a long press on either restores the zoom. A
// short press and a call with nothing pending are treated alike: nothing happens here.
void VqBoardPaletteManager::zoomButtonReleased()
{
    if (endPress(m_zoomButton).value_or(false))
        m_controller->zoomRestore();
}

void VqBoardPaletteManager::handButtonPressed()
{
    notePress(m_handButton, &VqBoardPaletteManager::handButtonReleased);
}

void VqBoardPaletteManager::handButtonReleased()
{
    if (endPress(m_handButton).value_or(false))
        m_controller->centerRestore();
}

void VqBoardPaletteManager::slot_changeMainMode(VqApplicationController::MainMode mode)
{
    switch (mode) {
    case VqApplicationController::MainMode::Board:
        // While the desktop is showing, the docks and keyboard stay with its drawing view;
        // slot_changeDesktopMode() brings them back when it ends.
        if (!application() || !application()->isShowingDesktop())
            changeMode(BoardMode);
        return;
    case VqApplicationController::MainMode::Internet:
        changeMode(WebMode);
        return;
    case VqApplicationController::MainMode::Document:
        changeMode(DocumentsMode);
        return;
    }
    // Reached only for a mode that none of the cases above handles, as each of them returns.
    if (m_keyboardPalette)
        m_keyboardPalette->hide();
}

// Leaving the desktop restores the board's arrangement only if the board is what the application
// displays; otherwise the arrangement is left alone here.
void VqBoardPaletteManager::slot_changeDesktopMode(bool isDesktop)
{
    if (isDesktop)
        changeMode(DesktopMode);
    else if (!application() || application()->displayMode() == int(VqApplicationController::MainMode::Board))
        changeMode(BoardMode);
}

// True only if the platform has a virtual keyboard, the palette was created and the user has not
// chosen the system's keyboard. The setting is read on each call, so a change counts from the next
// mode change.
bool VqBoardPaletteManager::hasOwnKeyboard() const
{
    return VqPlatformUtils::hasVirtualKeyboard() && m_keyboardPalette
        && !VqSettings::instance()->appUseSystemOnScreenKeyboard->get().toBool();
}

// Without a window the keyboard stays where it is, since a null parent would turn it into a window
// of its own.
void VqBoardPaletteManager::moveKeyboardTo(QWidget *window)
{
    if (!hasOwnKeyboard() || !window)
        return;
    // Moving a widget to a new parent hides it, so its state is noted before the move and restored
    // after it.
    const bool showing = m_keyboardPalette->isVisibleFlag();
    if (showing)
        m_keyboardPalette->hide();
    m_keyboardPalette->setParent(window);
    if (showing)
        m_keyboardPalette->show();
}

void VqBoardPaletteManager::setDockVisibility(bool leftVisible, bool rightVisible)
{
    m_leftPalette->setVisible(leftVisible);
    m_rightPalette->setVisible(rightVisible);
}

// A null window, as when the documents or desktop view does not exist, leaves the docks with their
// present parent.
void VqBoardPaletteManager::reparentDocks(QWidget *window)
{
    if (!window)
        return;
    m_leftPalette->reparent(window);
    m_rightPalette->reparent(window);
}

void VqBoardPaletteManager::setWebToolsPalette(QWidget *palette)
{
    m_webToolsPalette = palette;
}

// Sets both docks to the mode, moves what the mode needs into its window, and only then applies
// the visibility that setPaletteMode() returned. With isInitializing set, it skips the steps that
// need the finished palettes and the notice to the controller.
void VqBoardPaletteManager::changeMode(int mode, bool isInitializing)
{
    if (mode != WebMode && m_webToolsPalette)
        m_webToolsPalette->hide();
    // The mode's number is cast straight to the docks' own enumeration, so the values of the two
    // must stay in step.
    const auto dockMode = eVqDockPaletteWidgetMode(mode);
    const bool leftVisible = m_leftPalette->setPaletteMode(dockMode);
    const bool rightVisible = m_rightPalette->setPaletteMode(dockMode);
    // A re-parented widget is hidden: each mode sets the docks' visibility after moving them.
    switch (mode) {
    case BoardMode:
        if (m_addItemPalette)
            m_addItemPalette->setParent(m_container);
        reparentDocks(m_container);
        // Comes after reparentDocks() because stackUnder() works only between widgets with the
        // same parent.
        if (m_stylusPalette) {
            m_leftPalette->stackUnder(m_stylusPalette);
            m_rightPalette->stackUnder(m_stylusPalette);
        }
        moveKeyboardTo(m_container);
        setDockVisibility(leftVisible, rightVisible);
        // Undoes the offset that DesktopMode may have set.
        if (rightVisible)
            m_rightPalette->setTabVerticalOffset(0);
        if (!isInitializing)
            containerResized();
        break;
    // The docks are neither moved nor shown or hidden here; only the add-item palette and the
    // keyboard go to the main window.
    case WebMode:
        if (m_addItemPalette)
            m_addItemPalette->setParent(VqApplication::mainWindow);
        moveKeyboardTo(VqApplication::mainWindow);
        break;
    case DocumentsMode: {
        QWidget *documents =
            VqApplication::documentController ? VqApplication::documentController->controlWidget() : nullptr;
        reparentDocks(documents);
        moveKeyboardTo(documents);
        setDockVisibility(leftVisible, rightVisible);
        break;
    }
    case DesktopMode: {
        // Each link may be missing. With no drawing view, nothing is re-parented, but the docks'
        // visibility is still applied.
        VqDesktopAnnotationController *desktop = application() ? application()->desktopAnnotationController() : nullptr;
        QWidget *drawingView = desktop ? desktop->drawingView() : nullptr;
        if (m_addItemPalette && drawingView)
            m_addItemPalette->setParent(drawingView);
        reparentDocks(drawingView);
        if (m_stylusPalette)
            m_stylusPalette->raise();
        moveKeyboardTo(drawingView);
        setDockVisibility(leftVisible, rightVisible);
        if (rightVisible && VqSettings::instance()->appToolBarPositionedAtTop->get().toBool())
            m_rightPalette->setTabVerticalOffset(desktopTabOffset);
        // After the docks have their new parent, visibility and tab offset, so the layout works
        // with the final state.
        if (!isInitializing && desktop)
            desktop->relayoutDockPalettes();
        break;
    }
    default:
        break;
    }
    // Last, so that whatever reacts to the notice finds the palettes already in their new windows.
    if (!isInitializing)
        m_controller->notifyActiveSceneChanged();
}
