/*
 * Builds the rows of a desktop palette and wires them to the shared drawing state. A pick in a row
 * goes to a controller, and the drawing controller's change signals come back to move the row's
 * selection and close the palette, so a change made elsewhere closes it too. The right dock's
 * width is reported as the margin to keep free.
 */
#include "desktop/VqDesktopPropertyPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "gui/VqToolbarButtonGroup.h"

#include <QAction>
#include <QLayout>
#include <QList>
#include <QString>
#include <QVariant>

VqDesktopPropertyPalette::VqDesktopPropertyPalette(QWidget *parent, QWidget *rightPalette)
    : VqPropertyPalette(Qt::Horizontal, parent)
    , m_rightPalette(rightPalette)
{
    setStyleSheet(QStringLiteral("QWidget { background : qlineargradient(x1:0, y1:0.49, x2:0, y2:0.5, "
                                 "stop:0 #c3c3c3, stop:1 #b4b4b4);}"));
}

VqDesktopPropertyPalette::~VqDesktopPropertyPalette() = default;

int VqDesktopPropertyPalette::rightMarginInParent() const
{
    // The QPointer turns null when the dock is destroyed, so the margin drops to 0 instead of
    // being read from a dead widget.
    return m_rightPalette ? m_rightPalette->width() : 0;
}

VqToolbarButtonGroup *VqDesktopPropertyPalette::makeRow(const QList<QAction *> &actions, const QString &name)
{
    auto *row = new VqToolbarButtonGroup(VqApplication::mainWindow->boardToolBar, actions, name);
    row->displayText(QVariant(false));
    return row;
}

void VqDesktopPropertyPalette::addColorAndWidthRows(const QString &name)
{
    const VqMainWindow *window = VqApplication::mainWindow;
    VqDrawingController *drawing = VqDrawingController::instance();

    VqToolbarButtonGroup *colors = makeRow({window->actionColor0, window->actionColor1, window->actionColor2,
                                            window->actionColor3, window->actionColor4},
                                           name);
    // The board controller is looked up at each pick, so a board made or gone after this palette
    // was built is handled.
    connect(colors, &VqToolbarButtonGroup::activated, this, [](int index) {
        // The board controller also picks the tool that takes the colour; without a board the drawing state does.
        if (VqBoardController *board = VqApplication::boardController)
            board->setColorIndex(index);
        else
            VqDrawingController::instance()->setColorIndex(index);
    });
    connect(drawing, &VqDrawingController::colorIndexChanged, colors, &VqToolbarButtonGroup::setCurrentIndex);
    connect(drawing, &VqDrawingController::colorIndexChanged, this, &VqActionPalette::close);
    connect(drawing, &VqDrawingController::colorPaletteChanged, colors, &VqToolbarButtonGroup::colorPaletteChanged);
    connect(drawing, &VqDrawingController::colorPaletteChanged, this, &VqActionPalette::close);
    // addWidget() makes the row a child of this palette, which then deletes it.
    layout()->addWidget(colors);

    VqToolbarButtonGroup *widths =
        makeRow({window->actionLineSmall, window->actionLineMedium, window->actionLineLarge}, name);
    connect(widths, &VqToolbarButtonGroup::activated, drawing, &VqDrawingController::setLineWidthIndex);
    // Closes on the pick itself, so picking the width already in force does not depend on a change
    // signal.
    connect(widths, &VqToolbarButtonGroup::activated, this, &VqActionPalette::close);
    connect(drawing, &VqDrawingController::lineWidthIndexChanged, widths, &VqToolbarButtonGroup::setCurrentIndex);
    connect(drawing, &VqDrawingController::lineWidthIndexChanged, this, &VqActionPalette::close);
    layout()->addWidget(widths);
}
