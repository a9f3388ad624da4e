/*
 * Keeps one current tool for the whole application and spreads each change of it. A tool action
 * triggered in the main window, or a direct call, ends in setStylusTool(), which clears the
 * selection, announces the stored width and colour indexes, updates the action and the view, and
 * signals last. Widths and colours live in VqSettings; this object holds only the tool state and
 * the active ruler. Edits to the colour lists pass through changeColors(), which mutes the relay
 * set up in the constructor so that listeners hear one signal per edit.
 */
#include "board/VqDrawingController.h"

#include "board/VqBoardController.h"

#include "scene/VqGraphicsScene.h"

#include "tools/VqAbstractDrawRuler.h"

#include "foundation/VqColorListSetting.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusToolRules.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QPointer>
#include <QScopedValueRollback>

#include <array>
#include <functional>

namespace {
// A QPointer, because the application object owns the controller and may delete it first: the
// pointer then reads null, destroy() deletes nothing and instance() does not return a dangling
// address.
QPointer<VqDrawingController> s_instance;

constexpr int toolCount = 12;

/// The main window's action of each VqStylusTool value, in value order.
std::array<QAction *, toolCount> toolActions(const VqMainWindow &window)
{
    // The position in this list is the tool value used by followToolActions() and toolAction(), so
    // the eraser's action must stay at index 1. Reordering the entries would tie actions to the
    // wrong tools.
    return {window.actionPen,      window.actionEraser,  window.actionMarker,  window.actionSelector,
            window.actionPlay,     window.actionHand,    window.actionZoomIn,  window.actionZoomOut,
            window.actionPointer,  window.actionLine,    window.actionText,    window.actionCapture};
}

// The selector and play tools move items; a full repaint keeps their frames clean.
QGraphicsView::ViewportUpdateMode viewportUpdateModeFor(int tool)
{
    return VqStylusToolRules::handlesItems(tool) ? QGraphicsView::FullViewportUpdate
                                                 : QGraphicsView::SmartViewportUpdate;
}
} // namespace

VqDrawingController::VqDrawingController(QObject *parent)
    : QObject(parent)
{
    // Relays colour changes made elsewhere in the settings. The flag is read at the moment of the
    // signal, so muting works because the slot runs directly, inside the call that changes the
    // settings.
    connect(VqSettings::instance(), &VqSettings::colorContextChanged, this, [this] {
        if (!m_changingColors)
            emit colorPaletteChanged();
    });
    followToolActions();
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

void VqDrawingController::followToolActions()
{
    if (!VqApplication::mainWindow)
        return;
    const std::array<QAction *, toolCount> actions = toolActions(*VqApplication::mainWindow);
    for (int tool = 0; tool < toolCount; ++tool) {
        // The loop variable is captured by value, giving each action its own tool number. An
        // action triggered into the unchecked state is ignored. setStylusTool() checks actions
        // with setChecked(), which does not emit triggered(), so this connection causes no loop.
        connect(actions[tool], &QAction::triggered, this, [this, tool](bool checked) {
            if (checked)
                setStylusTool(tool);
        });
    }
}

QAction *VqDrawingController::toolAction(int tool)
{
    // The range check is needed because setStylusTool() accepts values outside the table, and the
    // array access below does not check its index.
    if (!VqApplication::mainWindow || tool < 0 || tool >= toolCount)
        return nullptr;
    return toolActions(*VqApplication::mainWindow)[tool];
}

int VqDrawingController::stylusTool() const
{
    return m_stylusTool;
}

int VqDrawingController::latestDrawingTool() const
{
    return m_latestDrawingTool;
}

void VqDrawingController::setStylusTool(int tool)
{
    if (tool == m_stylusTool)
        return;
    VqBoardController *board = VqApplication::boardController;
    if (board && board->activeScene())
        board->activeScene()->deselectAllItems();
    // Must run before m_stylusTool is overwritten. Going from pen to eraser records the pen; going
    // on from eraser to selector leaves that record alone, since the eraser is no drawing tool.
    if (isDrawingTool(m_stylusTool))
        m_latestDrawingTool = m_stylusTool;

    // The width and colour buttons follow the drawing tool chosen.
    VqSettings *settings = VqSettings::instance();
    // These signals go out before m_stylusTool changes, so a directly connected slot that calls
    // stylusTool() still reads the previous tool.
    if (VqStylusToolRules::isPenTool(tool)) {
        emit lineWidthIndexChanged(settings->penWidthIndex());
        emit colorIndexChanged(settings->penColorIndex());
    } else if (tool == int(VqStylusTool::Marker)) {
        emit lineWidthIndexChanged(settings->markerWidthIndex());
        emit colorIndexChanged(settings->markerColorIndex());
    }
    // The new value is stored before the action is checked: a slot that reacts to the check by
    // calling setStylusTool() with the same tool returns at the first test.
    const int previous = m_stylusTool;
    m_stylusTool = tool;

    // The stylus palette holds the actions in one exclusive group: the others uncheck.
    if (QAction *action = toolAction(tool))
        action->setChecked(true);
    if (board && board->controlView())
        board->controlView()->setViewportUpdateMode(viewportUpdateModeFor(tool));

    // Sent once the member, the action and the repaint mode agree, so slots can query the
    // controller for the new tool.
    emit stylusToolChanged(tool, previous);
    if (tool != int(VqStylusTool::Selector))
        emit colorPaletteChanged();
}

void VqDrawingController::setLineWidthIndex(int index)
{
    // The index is stored first, so when setStylusTool() switches to the pen it already announces
    // the new width. The emit below also covers the cases where the tool stays as it is.
    if (VqStylusToolRules::storeWidthIndex(m_stylusTool, index))
        setStylusTool(int(VqStylusTool::Pen));
    emit lineWidthIndexChanged(index);
}

void VqDrawingController::setColorIndex(int index)
{
    VqSettings *settings = VqSettings::instance();
    // Every tool except the marker writes the pen's index, even one that has no colour of its own,
    // such as the eraser.
    if (m_stylusTool == int(VqStylusTool::Marker))
        settings->setMarkerColorIndex(index);
    else
        settings->setPenColorIndex(index);
    emit colorIndexChanged(index);
}

void VqDrawingController::setEraserWidthIndex(int index)
{
    // This class emits no width signal for the eraser: lineWidthIndexChanged() carries pen and
    // marker indexes.
    setStylusTool(int(VqStylusTool::Eraser));
    VqSettings::instance()->setEraserWidthIndex(index);
}

bool VqDrawingController::isDrawingTool(int tool) const
{
    return VqStylusToolRules::isDrawingTool(tool == -1 ? m_stylusTool : tool);
}

int VqDrawingController::currentToolWidthIndex() const
{
    return VqStylusToolRules::widthIndex(m_stylusTool);
}

double VqDrawingController::currentToolWidth() const
{
    return VqStylusToolRules::width(m_stylusTool);
}

int VqDrawingController::currentToolColorIndex() const
{
    VqSettings *settings = VqSettings::instance();
    if (VqStylusToolRules::isPenTool(m_stylusTool))
        return settings->penColorIndex();
    return m_stylusTool == int(VqStylusTool::Marker) ? settings->markerColorIndex() : -1;
}

QColor VqDrawingController::toolColor(bool onDarkBackground) const
{
    VqSettings *settings = VqSettings::instance();
    if (VqStylusToolRules::isPenTool(m_stylusTool))
        return settings->penColor(onDarkBackground);
    if (m_stylusTool == int(VqStylusTool::Marker))
        return settings->markerColor(onDarkBackground);
    return onDarkBackground ? QColor(Qt::white) : QColor(Qt::black);
}

QColor VqDrawingController::currentToolColor() const
{
    return toolColor(VqSettings::instance()->isDarkBackground());
}

VqAbstractDrawRuler *VqDrawingController::activeRuler() const
{
    // The QPointer turns null when the ruler is deleted, so a destroyed instrument reads as none,
    // just like a hidden one.
    return VqAbstractDrawRuler::ifShown(m_activeRuler.data());
}

void VqDrawingController::setActiveRuler(VqAbstractDrawRuler *ruler)
{
    m_activeRuler = ruler;
}

bool VqDrawingController::isSnapTool() const
{
    return VqStylusToolRules::handlesItems(m_stylusTool) || m_stylusTool == int(VqStylusTool::Line);
}

void VqDrawingController::changeColors(const std::function<void(VqSettings &)> &change)
{
    {
        // The inner braces matter: the flag returns to its former value before the emit below, so
        // a slot that changes colours in response is relayed normally again. Restoring the former
        // value, not plain false, keeps an outer changeColors() muted if calls are nested.
        const QScopedValueRollback changing(m_changingColors, true);
        change(*VqSettings::instance());
    }
    emit colorPaletteChanged();
}

void VqDrawingController::setPenColor(bool onDarkBackground, const QColor &color, int index)
{
    // Capturing by reference is sound because changeColors() runs the function before it returns
    // and does not keep it.
    changeColors([&](VqSettings &settings) {
        (onDarkBackground ? settings.boardPenDarkBackgroundSelectedColors
                          : settings.boardPenLightBackgroundSelectedColors)
            ->setColor(index, color);
    });
}

void VqDrawingController::setMarkerColor(bool onDarkBackground, const QColor &color, int index)
{
    changeColors([&](VqSettings &settings) {
        (onDarkBackground ? settings.boardMarkerDarkBackgroundSelectedColors
                          : settings.boardMarkerLightBackgroundSelectedColors)
            ->setColor(index, color);
    });
}

void VqDrawingController::setMarkerAlpha(double alpha)
{
    changeColors([alpha](VqSettings &settings) {
        // Four lists and the stored alpha change here, yet listeners get a single
        // colorPaletteChanged().
        for (VqColorListSetting *list :
             {settings.boardMarkerLightBackgroundColors, settings.boardMarkerLightBackgroundSelectedColors,
              settings.boardMarkerDarkBackgroundColors, settings.boardMarkerDarkBackgroundSelectedColors})
            list->setAlpha(alpha);
        settings.boardMarkerAlpha->set(alpha);
    });
}
