#include "preferences/VqPreferencesController.h"

#include <QWidget>

VqPreferencesController::VqPreferencesController(QWidget *parent)
    : QObject(parent)
{
}

VqPreferencesController::~VqPreferencesController() = default;

void VqPreferencesController::show()
{
}
