/*
 * Sorts tool numbers into groups and ties each to the pen's or the marker's line width. The width
 * methods keep no state here: they read and write the shared VqSettings instance. The line tool
 * counts as a pen tool, so both share one stored width.
 */
#include "foundation/VqStylusToolRules.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

namespace {
// Compared as int, so a number outside the enum, such as -1, matches no tool.
bool is(int tool, VqStylusTool value)
{
    return tool == int(value);
}
} // namespace

bool VqStylusToolRules::isPenTool(int tool)
{
    return is(tool, VqStylusTool::Pen) || is(tool, VqStylusTool::Line);
}

bool VqStylusToolRules::isDrawingTool(int tool)
{
    return isPenTool(tool) || is(tool, VqStylusTool::Marker);
}

bool VqStylusToolRules::handlesItems(int tool)
{
    return is(tool, VqStylusTool::Selector) || is(tool, VqStylusTool::Play);
}

int VqStylusToolRules::widthIndex(int tool)
{
    VqSettings *settings = VqSettings::instance();
    if (isPenTool(tool))
        return settings->penWidthIndex();
    return is(tool, VqStylusTool::Marker) ? settings->markerWidthIndex() : -1;
}

double VqStylusToolRules::width(int tool)
{
    VqSettings *settings = VqSettings::instance();
    return is(tool, VqStylusTool::Marker) ? settings->currentMarkerWidth() : settings->currentPenWidth();
}

bool VqStylusToolRules::storeWidthIndex(int tool, int index)
{
    VqSettings *settings = VqSettings::instance();
    if (is(tool, VqStylusTool::Marker)) {
        settings->setMarkerWidthIndex(index);
        return false;
    }
    settings->setPenWidthIndex(index);
    // The eraser gives true, the line tool false.
    return !is(tool, VqStylusTool::Line) && !is(tool, VqStylusTool::Selector);
}
