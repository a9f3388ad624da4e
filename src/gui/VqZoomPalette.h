#pragma once

#include "gui/VqFloatingPalette.h"

#include <QPointer>

class QPushButton;
class VqBoardController;

/// Shows the board's zoom ("2.5 x") while the board is zoomed, with a button
/// that restores the normal size. Hidden while the zoom lies within (0.9, 1.1),
/// half a second after it came back there.
class VqZoomPalette final : public VqFloatingPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqZoomPalette)
public:
    /// Follows VqApplication::boardController, which must be set.
    explicit VqZoomPalette(QWidget *parent);
    ~VqZoomPalette() override;

public Q_SLOTS:
    /// Shows the current zoom; shows and raises the palette outside the normal
    /// band, schedules hide() inside it.
    void refreshPalette();
    /// Hides the palette only while the zoom is still within the normal band.
    void hide();

private Q_SLOTS:
    void showHideExtraButton();
    void goHundred();

private:
    bool isNormalZoom() const;

    QPointer<VqBoardController> m_boardController; // a delayed hide can outlive the board
    QPushButton *m_zoomButton;            // child
    QPushButton *m_restoreButton;         // child
    bool m_restoreButtonShown = true;
};
