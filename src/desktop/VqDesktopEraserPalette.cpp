/*
 * Builds the eraser's property palette: one exclusive-looking row of three sizes and, below it,
 * the erase-all action. A chosen size goes straight to the shared drawing controller, so the
 * palette keeps no width itself.
 */
#include "desktop/VqDesktopEraserPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "board/VqDrawingController.h"
#include "foundation/VqSettings.h"
#include "gui/VqToolbarButtonGroup.h"

#include <QAction>
#include <QLayout>
#include <QString>

VqDesktopEraserPalette::VqDesktopEraserPalette(QWidget *parent, QWidget *rightPalette, const QString &name)
    : VqDesktopPropertyPalette(parent, rightPalette)
{
    // The main window and its eraser actions must exist before this palette is built.
    const VqMainWindow *window = VqApplication::mainWindow;
    VqToolbarButtonGroup *sizes =
        makeRow({window->actionEraserSmall, window->actionEraserMedium, window->actionEraserLarge}, name);
    connect(sizes, &VqToolbarButtonGroup::activated, VqDrawingController::instance(),
            &VqDrawingController::setEraserWidthIndex);
    // Direct connections run in the order they were made, so the width is set before the palette
    // closes.
    connect(sizes, &VqToolbarButtonGroup::activated, this, &VqActionPalette::close);
    connect(window->actionEraseDesktopAnnotations, &QAction::triggered, this, &VqActionPalette::close);
    sizes->setCurrentIndex(VqSettings::instance()->eraserWidthIndex());
    layout()->addWidget(sizes);
    addAction(window->actionEraseDesktopAnnotations);
}

VqDesktopEraserPalette::~VqDesktopEraserPalette() = default;
