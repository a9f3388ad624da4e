#pragma once

/// What the stylus tools (VqStylusTool numbers) mean wherever the current tool
/// is kept: which ones draw or handle items, and which line width of the
/// settings each one draws with.
class VqStylusToolRules final
{
public:
    VqStylusToolRules() = delete;

    /// Pen or line: the tools that draw with the pen's width and colour.
    static bool isPenTool(int tool);
    /// A pen tool or the marker.
    static bool isDrawingTool(int tool);
    /// Selector or play: the tools that move and handle items.
    static bool handlesItems(int tool);
    /// The settings' width index of tool's line, the pen's or the marker's; -1
    /// for a tool that draws no line.
    static int widthIndex(int tool);
    /// The settings' current width of tool's line, in scene units: the marker's
    /// for the marker, the pen's for any other tool.
    static double width(int tool);
    /// Stores index as the width index of tool's line: the marker's for the
    /// marker, the pen's for any other tool. Returns whether the pen is then to
    /// become the current tool: a pen width chosen with neither the line nor the
    /// selector current brings the pen.
    static bool storeWidthIndex(int tool, int index);
};
