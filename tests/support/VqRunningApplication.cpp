/*
 * Builds the board and the application controller around a test main window and publishes them in
 * VqApplication's static members. The constructor goes from the display manager and the window to
 * the board controller, then to the application controller, which takes the board's views and
 * right palette. The destructor runs VqApplication::cleanup() while the window and the display
 * manager still exist.
 */
#include "support/VqRunningApplication.h"

#include "support/VqTestMainWindow.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqDrawingController.h"
#include "document/VqPersistenceManager.h"
#include "scene/VqPageContext.h"

#include <QObject>

VqRunningApplication::VqRunningApplication()
    : m_displays(std::make_unique<VqDisplayManager>())
    , m_mainWindow(std::make_unique<VqTestMainWindow>())
{
    VqApplication::displayManager = m_displays.get();
    VqMainWindow *window = m_mainWindow->window();
    VqApplication::mainWindow = window;
    VqDrawingController::destroy();
    VqApplication::boardController = new VqBoardController(window);
    // Set before init(), so that code run by init() finds this board as the page context.
    VqPageContext::set(VqApplication::boardController);
    VqApplication::boardController->init();
    VqBoardPaletteManager *palettes = VqApplication::boardController->paletteManager();
    m_controller = new VqApplicationController(VqApplication::boardController->controlView(),
                                               VqApplication::boardController->displayView(), window, nullptr,
                                               palettes->rightPalette());
    VqApplication::applicationController = m_controller;
    // The board's palettes follow the modes, onto the desktop layer among them.
    QObject::connect(m_controller, &VqApplicationController::mainModeChanged, palettes,
                     &VqBoardPaletteManager::slot_changeMainMode);
    QObject::connect(m_controller, &VqApplicationController::desktopMode, palettes,
                     &VqBoardPaletteManager::slot_changeDesktopMode);
    // Comes after the connections, so a mode change signalled during the layout would already
    // reach the palettes.
    m_controller->initScreenLayout(false);
    VqApplication::boardController->setupLayout();
}

VqRunningApplication::~VqRunningApplication()
{
    // The window is ours to delete.
    VqApplication::mainWindow = nullptr;
    VqApplication::cleanup();
    VqPersistenceManager::destroy();
    // The controllers were built on this window, so it goes only after cleanup().
    m_mainWindow.reset();
    // m_displays is destroyed after this body, so the static pointer is cleared while its object
    // still exists.
    VqApplication::displayManager = nullptr;
}

VqDisplayManager &VqRunningApplication::displays() const
{
    return *m_displays;
}

VqApplicationController &VqRunningApplication::controller() const
{
    return *m_controller;
}
