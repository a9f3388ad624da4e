#include "tools/VqInstrumentBoard.h"

#include "scene/VqGraphicsScene.h"

#include "board/VqDrawingController.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QTest>

VqInstrumentBoard::VqInstrumentBoard()
    : m_page(m_document.newPage())
    , m_view(m_page.get(), QRectF(-600, -450, 1200, 900))
{
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_view.show();
    m_exposed = QTest::qWaitForWindowExposed(&m_view);
}

VqInstrumentBoard::~VqInstrumentBoard()
{
    m_view.setScene(nullptr);
    if (m_mainWindow) {
        VqApplication::mainWindow = nullptr;
        VqSettings::instance()->appRotationAngleStep->reset();
    }
}

bool VqInstrumentBoard::isReady() const
{
    return m_exposed && m_document.isValid();
}

void VqInstrumentBoard::snapRotationsTo(double stepDeg)
{
    m_mainWindow = std::make_unique<VqMainWindow>();
    VqApplication::mainWindow = m_mainWindow.get();
    m_mainWindow->actionSnap->setChecked(true);
    VqSettings::instance()->appRotationAngleStep->set(stepDeg);
}
