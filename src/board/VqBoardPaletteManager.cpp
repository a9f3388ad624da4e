#include "board/VqBoardPaletteManager.h"

#include "board/VqBoardController.h"

#include <QWidget>

VqBoardPaletteManager::VqBoardPaletteManager(QWidget *container, VqBoardController *controller)
    : QObject(container)
{
    Q_UNUSED(controller)
}

VqBoardPaletteManager::~VqBoardPaletteManager() = default;

void VqBoardPaletteManager::setupLayout()
{
}

QWidget *VqBoardPaletteManager::rightPalette() const
{
    return nullptr;
}

QWidget *VqBoardPaletteManager::startupHintsPalette() const
{
    return nullptr;
}

void VqBoardPaletteManager::activeSceneChanged()
{
}

void VqBoardPaletteManager::slot_changeMainMode(VqApplicationController::MainMode mode)
{
    Q_UNUSED(mode)
}

void VqBoardPaletteManager::slot_changeDesktopMode(bool displayed)
{
    Q_UNUSED(displayed)
}

void VqBoardPaletteManager::showVirtualKeyboard(bool show)
{
    Q_UNUSED(show)
}
void VqBoardPaletteManager::toggleErasePalette(bool) {}
