/*
 * Follows the zoom and the active scene of the board: each change rewrites the label, then shows
 * the palette or starts the wait after which hide() looks at the zoom again. A click on the label
 * toggles the restore button, and a click on that button asks the board to restore its zoom.
 */
#include "gui/VqZoomPalette.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"

#include <QIcon>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int hideDelayMs = 500;

QPushButton *makeButton(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; background-color: transparent; border: none; "
                                         "font-family: Arial; font-weight: bold; font-size: 20px }"));
    // Without this, a click on the palette would take the keyboard focus from the widget being
    // worked in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

VqZoomPalette::VqZoomPalette(QWidget *parent)
    : VqFloatingPalette(eMinimizedLocation_Right, parent)
    , m_boardController(VqApplication::boardController)
    , m_zoomButton(makeButton(this))
    , m_restoreButton(makeButton(this))
{
    m_restoreButton->setIcon(QIcon(QStringLiteral(":/images/stylusPalette/restoreZoom.png")));
    m_restoreButton->setIconSize(QSize(42, 42));
    auto *layout = new QVBoxLayout(this);
    const int sideMargin = cornerRadius() + 15;
    layout->setContentsMargins(sideMargin, 4, sideMargin, 4);
    layout->addWidget(m_restoreButton);
    layout->addWidget(m_zoomButton);

    connect(m_zoomButton, &QPushButton::clicked, this, &VqZoomPalette::showHideExtraButton);
    connect(m_boardController, &VqBoardController::zoomChanged, this, &VqZoomPalette::refreshPalette);
    connect(m_boardController, &VqBoardController::activeSceneChanged, this, &VqZoomPalette::refreshPalette);
    connect(m_restoreButton, &QPushButton::clicked, this, &VqZoomPalette::goHundred);

    hide();
    refreshPalette();
}

VqZoomPalette::~VqZoomPalette() = default;

bool VqZoomPalette::isNormalZoom() const
{
    // With the board gone the zoom counts as normal, so refreshPalette() never reaches through the
    // null pointer.
    if (!m_boardController)
        return true;
    const double zoom = m_boardController->currentZoom();
    return zoom > 0.9 && zoom < 1.1;
}

void VqZoomPalette::refreshPalette()
{
    const bool normal = isNormalZoom();
    // Within the band the label is fixed: 1.05 shows as 1.0 x, while 1.1 lies outside and shows as
    // 1.1 x.
    const double shownZoom = normal ? 1.0 : m_boardController->currentZoom();
    m_zoomButton->setText(tr("%1 x").arg(shownZoom, 0, 'f', 1, QLatin1Char(' ')));
    adjustSizeToContents(true);
    if (normal) {
        // With this palette as the context object, the timer's call is dropped if the palette is
        // destroyed first.
        QTimer::singleShot(hideDelayMs, this, &VqZoomPalette::hide);
    } else {
        show();
        raise();
    }
}

void VqZoomPalette::hide()
{
    // A zoom that left the band again while the delay ran keeps the palette up.
    if (isNormalZoom())
        QWidget::hide();
}

void VqZoomPalette::showHideExtraButton()
{
    m_restoreButtonShown = !m_restoreButtonShown;
    m_restoreButton->setVisible(m_restoreButtonShown);
    // Shrinking and growing both keep the bottom edge where it was.
    adjustSizeToContents(m_restoreButtonShown);
}

void VqZoomPalette::goHundred()
{
    m_boardController->zoomRestore();
}
