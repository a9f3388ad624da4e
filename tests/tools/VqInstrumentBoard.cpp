/*
 * Opens a real view on a new page and waits until it is exposed, so check isReady() before sending
 * mouse events.
 */
#include "tools/VqInstrumentBoard.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QTest>

VqInstrumentBoard::VqInstrumentBoard()
    : m_page(m_document.newPage())
    , m_view(m_page.get(), QRectF(-600, -450, 1200, 900))
{
    context().setStylusTool(int(VqStylusTool::Selector));
    m_view.show();
    m_exposed = QTest::qWaitForWindowExposed(&m_view);
}

VqInstrumentBoard::~VqInstrumentBoard()
{
    // Parts the view from the page before either is destroyed.
    m_view.setScene(nullptr);
    // The settings outlive the board, so a changed step would carry over into later tests.
    if (m_snapping)
        VqSettings::instance()->appRotationAngleStep->reset();
}

bool VqInstrumentBoard::isReady() const
{
    return m_exposed && m_document.isValid();
}

void VqInstrumentBoard::snapRotationsTo(double stepDeg)
{
    m_snapping = true;
    context().setSnapping(true);
    VqSettings::instance()->appRotationAngleStep->set(stepDeg);
}
