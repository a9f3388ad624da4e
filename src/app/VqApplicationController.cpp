#include "app/VqApplicationController.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "board/VqBoardController.h"
#include "documents/VqDocumentController.h"
#include "board/VqDrawingController.h"
#include "web/VqWebController.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsView>
#include <QToolBar>

namespace {
// Main windows up to this width hide the button of the mode in front and the clear-page action.
constexpr int narrowWindowMaxWidthPx = 1024;
} // namespace

VqApplicationController::VqApplicationController(QObject *parent)
    : QObject(parent)
{
}

VqApplicationController::VqApplicationController(QGraphicsView *controlView, QGraphicsView *displayView,
                                                 VqMainWindow *mainWindow, QObject *parent, QWidget *rightPalette)
    : QObject(parent)
    , m_controlView(controlView)
    , m_displayView(displayView)
    , m_mainWindow(mainWindow)
    , m_rightPalette(rightPalette)
{
    if (VqApplication::displayManager) {
        connect(VqApplication::displayManager, &VqDisplayManager::screenLayoutChanged, this,
                &VqApplicationController::screenLayoutChanged);
    }
}

VqApplicationController::~VqApplicationController() = default;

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

int VqApplicationController::displayMode() const
{
    return int(m_mainMode);
}

bool VqApplicationController::isShowingDesktop() const
{
    return m_showingDesktop;
}

void VqApplicationController::showMessage(const QString &message, bool showSpinningWheel)
{
    if (QCoreApplication::closingDown())
        return;
    m_lastMessage = message;
    VqDocumentController *documents = VqApplication::documentController;
    if (!documents)
        return;
    if (m_mainMode == MainMode::Document)
        documents->showMessage(message, showSpinningWheel);
    else
        documents->hideMessage();
}

QString VqApplicationController::lastMessage() const
{
    return m_lastMessage;
}

void VqApplicationController::importFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    qCDebug(lcApp).noquote() << "import requested" << path;
    showBoard();
}

void VqApplicationController::initScreenLayout(bool useMultiScreen)
{
    VqDisplayManager *displays = VqApplication::displayManager;
    displays->assignDefaultRoles();
    displays->assignRoles();
    displays->setControlWidget(m_mainWindow);
    displays->setDisplayWidget(m_displayView);
    displays->setUseMultiScreen(useMultiScreen);
    displays->positionScreens();
}

void VqApplicationController::closing()
{
    // The mirror and the desktop annotation layer, which this stops, do not exist yet.
}

void VqApplicationController::showBoard()
{
    m_mainMode = MainMode::Board;
    adaptToolbarsToMode();
    m_mainWindow->switchToBoardWidget();
    m_showingDesktop = false;
    VqPlatformUtils::adjustForMode();
    const VqDisplayManager *displays = VqApplication::displayManager;
    VqPlatformUtils::showFullScreen(m_mainWindow, displays && displays->isControlWidget(m_mainWindow));
    emit mainModeChanged(MainMode::Board);
    if (VqApplication::boardController)
        VqApplication::boardController->freezeW3CWidgets(false);
}

void VqApplicationController::showInternet()
{
    m_mainMode = MainMode::Internet;
    adaptToolbarsToMode();
    m_mainWindow->show();
    if (VqApplication::webController)
        VqApplication::webController->show();
    layOutScreens();
    emit mainModeChanged(MainMode::Internet);
}

void VqApplicationController::showDocument()
{
    VqPlatformUtils::adjustForMode();
    m_mainMode = MainMode::Document;
    adaptToolbarsToMode();
    m_mainWindow->switchToDocumentsWidget();
    if (VqApplication::documentController)
        VqApplication::documentController->show();
    m_mainWindow->show();
    emit mainModeChanged(MainMode::Document);
}

void VqApplicationController::showDesktop(bool dontSwitchFrontProcess)
{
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

void VqApplicationController::useMultiScreen(bool use)
{
    VqApplication::displayManager->setUseMultiScreen(use);
    layOutScreens();
    VqSettings::instance()->appUseMultiscreenMode->set(use);
}

void VqApplicationController::checkUpdateRequest()
{
    // The manifest request is not built yet.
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

void VqApplicationController::screenLayoutChanged()
{
    adaptToolbarsToMode();
}

void VqApplicationController::adaptToolbarsToMode()
{
    const QList<QToolBar *> modeToolBars = m_mainWindow->modeToolBars();
    for (qsizetype mode = 0; mode < modeToolBars.size(); ++mode)
        modeToolBars.at(mode)->setVisible(mode == qsizetype(m_mainMode));

    const bool wide = m_mainWindow->width() > narrowWindowMaxWidthPx;
    m_mainWindow->actionClearPage->setVisible(m_mainMode == MainMode::Board && wide);
    m_mainWindow->actionBoard->setVisible(m_mainMode != MainMode::Board || wide);
    m_mainWindow->actionDocument->setVisible(m_mainMode != MainMode::Document || wide);
    m_mainWindow->actionWeb->setVisible(m_mainMode != MainMode::Internet || wide);

    m_mainWindow->actionBoard->setEnabled(m_mainMode != MainMode::Board);
    m_mainWindow->actionWeb->setEnabled(m_mainMode != MainMode::Internet);
    m_mainWindow->actionDocument->setEnabled(m_mainMode != MainMode::Document);

    VqDocumentController *documents = VqApplication::documentController;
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
}

void VqApplicationController::layOutScreens()
{
    VqApplication::displayManager->assignRoles();
    VqApplication::displayManager->positionScreens();
}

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

void VqApplicationController::adjustDisplayView() {}
