#pragma once
#include "app/VqApplicationController.h"

#include <QObject>

class QWidget;
class VqBoardController;

/// Builds and owns the board's palettes and docks and moves them to the window
/// of the mode in front. It has what the application shell calls; the
/// palettes themselves are not built yet, so the accessors give null and the
/// mode slots have nothing to move.
class VqBoardPaletteManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardPaletteManager)
public:
    /// container: the board's control container, the parent of this manager
    /// and of the floating palettes. controller is not owned.
    VqBoardPaletteManager(QWidget *container, VqBoardController *controller);
    ~VqBoardPaletteManager() override;

    /// Does nothing; the board controller's layout step calls it.
    void setupLayout();
    /// The right dock palette (library, spotlight, downloads); null until it exists.
    QWidget *rightPalette() const;
    /// The start-up hints palette; null until it exists.
    QWidget *startupHintsPalette() const;
    /// Shows or hides the board's keyboard palette; nothing until it exists.
    void showVirtualKeyboard(bool show);

public Q_SLOTS:
    void activeSceneChanged();
    void slot_changeMainMode(VqApplicationController::MainMode mode);
    void slot_changeDesktopMode(bool displayed);
    /// Shows or hides the erase palette; nothing until it exists.
    void toggleErasePalette(bool visible);
};
