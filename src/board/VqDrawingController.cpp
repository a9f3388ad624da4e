#include "board/VqDrawingController.h"

#include "foundation/VqSettings.h"

#include "tools/VqAbstractDrawRuler.h"

#include <QGraphicsItem>

#include <QCoreApplication>
#include <QPointer>

namespace {
QPointer<VqDrawingController> s_instance;
}

VqDrawingController::VqDrawingController(QObject *parent)
    : QObject(parent)
{
}

VqDrawingController::~VqDrawingController() = default;

void VqDrawingController::destroy()
{
    delete s_instance;
}

VqDrawingController *VqDrawingController::instance()
{
    if (!s_instance)
        s_instance = new VqDrawingController(QCoreApplication::instance());
    return s_instance;
}

int VqDrawingController::stylusTool() const
{
    return m_stylusTool;
}

void VqDrawingController::setStylusTool(int tool)
{
    if (tool == m_stylusTool)
        return;
    // The width and colour buttons follow the drawing tool chosen.
    VqSettings *settings = VqSettings::instance();
    if (tool == int(VqStylusTool::Pen) || tool == int(VqStylusTool::Line)) {
        emit lineWidthIndexChanged(settings->penWidthIndex());
        emit colorIndexChanged(settings->penColorIndex());
    } else if (tool == int(VqStylusTool::Marker)) {
        emit lineWidthIndexChanged(settings->markerWidthIndex());
        emit colorIndexChanged(settings->markerColorIndex());
    }
    const int previous = m_stylusTool;
    m_stylusTool = tool;
    emit stylusToolChanged(tool, previous);
}

void VqDrawingController::setLineWidthIndex(int index)
{
    VqSettings *settings = VqSettings::instance();
    if (m_stylusTool == int(VqStylusTool::Marker)) {
        settings->setMarkerWidthIndex(index);
    } else {
        settings->setPenWidthIndex(index);
        if (m_stylusTool != int(VqStylusTool::Line) && m_stylusTool != int(VqStylusTool::Selector))
            setStylusTool(int(VqStylusTool::Pen));
    }
    emit lineWidthIndexChanged(index);
}

void VqDrawingController::setColorIndex(int index)
{
    VqSettings *settings = VqSettings::instance();
    if (m_stylusTool == int(VqStylusTool::Marker))
        settings->setMarkerColorIndex(index);
    else
        settings->setPenColorIndex(index);
    emit colorIndexChanged(index);
}

bool VqDrawingController::isDrawingTool(int tool) const
{
    const int asked = tool == -1 ? m_stylusTool : tool;
    return asked == int(VqStylusTool::Pen) || asked == int(VqStylusTool::Marker)
           || asked == int(VqStylusTool::Line);
}

double VqDrawingController::currentToolWidth() const
{
    VqSettings *settings = VqSettings::instance();
    return m_stylusTool == int(VqStylusTool::Marker) ? settings->currentMarkerWidth()
                                                     : settings->currentPenWidth();
}

VqAbstractDrawRuler *VqDrawingController::activeRuler() const
{
    const auto *item = dynamic_cast<const QGraphicsItem *>(m_activeRuler.data());
    return item && item->isVisible() ? m_activeRuler.data() : nullptr;
}

void VqDrawingController::setActiveRuler(VqAbstractDrawRuler *ruler)
{
    m_activeRuler = ruler;
}

bool VqDrawingController::isSnapTool() const
{
    return m_stylusTool == int(VqStylusTool::Selector) || m_stylusTool == int(VqStylusTool::Play)
           || m_stylusTool == int(VqStylusTool::Line);
}

int VqDrawingController::latestDrawingTool() const { return int(VqStylusTool::Pen); }
