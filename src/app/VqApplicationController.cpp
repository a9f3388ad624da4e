#include "VqApplicationController.h"

VqApplicationController::VqApplicationController(QObject *parent)
    : QObject(parent)
{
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

void VqApplicationController::showMessage(const QString &message, bool showSpinningWheel)
{
    Q_UNUSED(showSpinningWheel)
    m_lastMessage = message;
}

QString VqApplicationController::lastMessage() const
{
    return m_lastMessage;
}
