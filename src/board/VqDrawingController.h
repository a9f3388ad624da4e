#pragma once
#include "board/VqStylusTool.h"

#include <QObject>
#include <QPointer>

class VqAbstractDrawRuler;

/// The current drawing tool. A singleton. It has what the page model relies
/// on; palettes, colours and widths are not built yet.
class VqDrawingController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDrawingController)
public:
    /// Created on the first call as a child of the application object.
    static VqDrawingController *instance();
    /// Deletes the controller (the application object's destructor); the next
    /// instance() makes a new one.
    static void destroy();

    /// The current VqStylusTool as an int; -1 before the first tool is set.
    int stylusTool() const;
    /// Makes tool current and emits stylusToolChanged(tool, previous) when it
    /// changed; choosing the pen, the line or the marker first announces that
    /// tool's width and colour indexes.
    void setStylusTool(int tool);
    /// True for pen, marker and line; -1 asks about the current tool.
    bool isDrawingTool(int tool = -1) const;
    /// The settings' current marker width when the marker is current, the pen
    /// width otherwise; scene units.
    double currentToolWidth() const;
    /// The ruler or set square being drawn along, while its item is visible;
    /// null otherwise.
    VqAbstractDrawRuler *activeRuler() const;
    /// The instrument the pen draws along from now on (null for none); the
    /// instrument itself sets it while the pointer is over its edge. Not owned.
    void setActiveRuler(VqAbstractDrawRuler *ruler);
    /// True when the current tool is the selector, play or line: Shift held
    /// with them keeps the main window's actionSnap checked.
    bool isSnapTool() const;
    /// The drawing tool the eraser end returns to; the pen until tools are remembered.
    int latestDrawingTool() const;

public Q_SLOTS:
    /// Stores index as the marker's width index while the marker is current,
    /// else as the pen's, and then makes the pen current unless the line or the
    /// selector is; emits lineWidthIndexChanged(index).
    void setLineWidthIndex(int index);
    /// Stores index as the marker's colour index while the marker is current,
    /// else as the pen's; emits colorIndexChanged(index). The tool stays.
    void setColorIndex(int index);

Q_SIGNALS:
    void stylusToolChanged(int tool, int previousTool);
    void lineWidthIndexChanged(int index);
    void colorIndexChanged(int index);
    /// The colours offered for the current tool changed; the colour buttons follow.
    void colorPaletteChanged();

private:
    explicit VqDrawingController(QObject *parent);
    ~VqDrawingController() override;

    int m_stylusTool = -1;
    QPointer<VqAbstractDrawRuler> m_activeRuler;
};
