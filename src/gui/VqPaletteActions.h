#pragma once
#include <QList>

class QAction;
class VqActionPalette;

/// The main window's actions as the mode tool palettes take them.
namespace VqPaletteActions {
/// actions, then the main window's virtual keyboard action when the platform
/// has the on-screen keyboard.
QList<QAction *> withVirtualKeyboard(QList<QAction *> actions);
/// Fills a mode's tool palette with actions in 42-pixel buttons, sized
/// keeping its bottom edge.
void setModeTools(VqActionPalette *palette, const QList<QAction *> &actions);
} // namespace VqPaletteActions
