#include "VqApplicationController.h"

#include "VqMainWindow.h"

#include "VqBoardController.h"
#include "VqDisplayManager.h"
#include "VqDocumentController.h"
#include "VqWebController.h"

#include <QGraphicsView>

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
    // to be implemented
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
    Q_UNUSED(showSpinningWheel) // to be implemented
    m_lastMessage = message;
}

QString VqApplicationController::lastMessage() const
{
    return m_lastMessage;
}

void VqApplicationController::importFile(const QString &path)
{
    Q_UNUSED(path) // to be implemented
}

void VqApplicationController::initScreenLayout(bool useMultiScreen)
{
    Q_UNUSED(useMultiScreen) // to be implemented
}

void VqApplicationController::closing()
{
    // The mirror and the desktop annotation layer, which this stops, do not exist yet.
}

void VqApplicationController::showBoard()
{
    // to be implemented
}

void VqApplicationController::showInternet()
{
    // to be implemented
}

void VqApplicationController::showDocument()
{
    // to be implemented
}

void VqApplicationController::showDesktop(bool dontSwitchFrontProcess)
{
    Q_UNUSED(dontSwitchFrontProcess) // to be implemented
}

void VqApplicationController::showDesktop()
{
    showDesktop(false);
}

void VqApplicationController::hideDesktop()
{
    // to be implemented
}

void VqApplicationController::useMultiScreen(bool use)
{
    Q_UNUSED(use) // to be implemented
}

void VqApplicationController::checkUpdateRequest()
{
    // The manifest request arrives with the update check's own step.
}

void VqApplicationController::actionCut()
{
    // to be implemented
}

void VqApplicationController::actionCopy()
{
    // to be implemented
}

void VqApplicationController::actionPaste()
{
    // to be implemented
}

void VqApplicationController::screenLayoutChanged()
{
    // to be implemented
}

void VqApplicationController::adaptToolbarsToMode()
{
    // to be implemented
}
