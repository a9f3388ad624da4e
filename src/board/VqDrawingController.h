#pragma once
#include "foundation/VqStylusTool.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class VqAbstractDrawRuler;
class VqSettings;

/// The current stylus tool of the whole application, the drawing tool left
/// last and the instrument the pen draws along. A singleton. Keeps the main
/// window's tool actions and the control view's repaint mode in step with the
/// tool and stores the width and colour choices in the settings.
class VqDrawingController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDrawingController)
public:
    /// Created on the first call as a child of the application object; follows
    /// the tool actions of the main window when one exists then.
    static VqDrawingController *instance();
    /// Deletes the controller (the application object's destructor); the next
    /// instance() makes a new one.
    static void destroy();

    /// The current VqStylusTool as an int; -1 before the first tool is set.
    int stylusTool() const;
    /// Pen, marker or line, whichever of them was left last; -1 before.
    int latestDrawingTool() const;
    /// True for pen, marker and line; -1 asks about the current tool.
    bool isDrawingTool(int tool = -1) const;
    /// True when the current tool is the selector, play or line: Shift held
    /// with them keeps the main window's actionSnap checked.
    bool isSnapTool() const;
    /// The stored width index of the pen (pen, line) or marker; -1 for other tools.
    int currentToolWidthIndex() const;
    /// The settings' current marker width when the marker is current, the pen
    /// width otherwise; scene units.
    double currentToolWidth() const;
    /// The stored colour index of the pen (pen, line) or marker; -1 for other tools.
    int currentToolColorIndex() const;
    /// The current tool's colour on a dark or light page; white on dark and
    /// black on light for tools without a colour.
    QColor toolColor(bool onDarkBackground) const;
    /// toolColor() for the background the settings name.
    QColor currentToolColor() const;

    /// The ruler or set square being drawn along, while its item is visible;
    /// null otherwise.
    VqAbstractDrawRuler *activeRuler() const;
    /// The instrument the pen draws along from now on (null for none); the
    /// instrument itself sets it while the pointer is over its edge. Not owned.
    void setActiveRuler(VqAbstractDrawRuler *ruler);

    /// Replace entry index of the pen's or marker's offered colours for that
    /// background; emit colorPaletteChanged().
    void setPenColor(bool onDarkBackground, const QColor &color, int index);
    void setMarkerColor(bool onDarkBackground, const QColor &color, int index);
    /// Gives every marker colour list alpha (0 to 1), stores it as the marker
    /// alpha and emits colorPaletteChanged(). Pen colours keep theirs.
    void setMarkerAlpha(double alpha);

public Q_SLOTS:
    /// Makes tool current: the active page's selection goes, the tool's action
    /// is checked (values outside VqStylusTool check none but are kept) and
    /// stylusToolChanged(tool, previous) follows; choosing the pen, the line or
    /// the marker first announces that tool's width and colour indexes. The
    /// tool already current changes nothing.
    void setStylusTool(int tool);
    /// Stores index as the marker's width index while the marker is current,
    /// else as the pen's, and then makes the pen current unless the line or the
    /// selector is; emits lineWidthIndexChanged(index).
    void setLineWidthIndex(int index);
    /// Stores index as the marker's colour index while the marker is current,
    /// else as the pen's; emits colorIndexChanged(index). The tool stays.
    void setColorIndex(int index);
    /// Makes the eraser current, then stores index as its width index.
    void setEraserWidthIndex(int index);

Q_SIGNALS:
    void stylusToolChanged(int tool, int previousTool = -1);
    /// The colours offered for the current tool changed; the colour buttons follow.
    void colorPaletteChanged();
    void lineWidthIndexChanged(int index);
    void colorIndexChanged(int index);

private:
    explicit VqDrawingController(QObject *parent);
    ~VqDrawingController() override;

    /// The main window's action of tool; null without main window or for other values.
    static QAction *toolAction(int tool);
    /// Each tool action's triggered(true) makes its tool current.
    void followToolActions();
    /// Runs change, then announces colorPaletteChanged() once, however many
    /// colour lists it touched.
    void changeColors(const std::function<void(VqSettings &)> &change);

    QPointer<VqAbstractDrawRuler> m_activeRuler;
    int m_stylusTool = -1;
    int m_latestDrawingTool = -1;
    // While set, the settings' colour changes are not relayed: the operation
    // making them announces the result once.
    bool m_changingColors = false;
};
