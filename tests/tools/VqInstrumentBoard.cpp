#include "tools/VqInstrumentBoard.h"

#include "scene/VqGraphicsScene.h"

#include "board/VqDrawingController.h"
#include "board/VqStylusTool.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

VqInstrumentBoard::VqInstrumentBoard()
    : m_page(m_document.newPage())
{
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_view.setScene(m_page.get());
    m_view.setFrameStyle(QFrame::NoFrame);
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setSceneRect(-600, -450, 1200, 900);
    m_view.resize(1200, 900);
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

QPoint VqInstrumentBoard::viewPoint(const QPointF &scenePos) const
{
    return m_view.mapFromScene(scenePos);
}

void VqInstrumentBoard::drag(const QPointF &from, const QList<QPointF> &to)
{
    QTest::mousePress(m_view.viewport(), Qt::LeftButton, {}, viewPoint(from));
    for (const QPointF &point : to)
        QTest::mouseMove(m_view.viewport(), viewPoint(point));
    QTest::mouseRelease(m_view.viewport(), Qt::LeftButton, {}, viewPoint(to.isEmpty() ? from : to.last()));
}

void VqInstrumentBoard::hover(const QPointF &at)
{
    QTest::mouseMove(m_view.viewport(), viewPoint(at));
}

void VqInstrumentBoard::snapRotationsTo(double stepDeg)
{
    m_mainWindow = std::make_unique<VqMainWindow>();
    VqApplication::mainWindow = m_mainWindow.get();
    m_mainWindow->actionSnap->setChecked(true);
    VqSettings::instance()->appRotationAngleStep->set(stepDeg);
}
