#pragma once
#include "gui/VqActionPalette.h"

class QHBoxLayout;
class QLabel;
class QShowEvent;
class QSlider;
class QVBoxLayout;

/// The board's page-background palette: a row of background actions above the
/// grid controls (grid-size slider, reset button, intermediate lines). The
/// slider shows the active page's grid size; only a user move or the reset
/// button writes it to the page, marks the page modified and makes it the
/// grid size of new pages. Needs VqApplication::mainWindow and boardController.
class VqBackgroundPalette final : public VqActionPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBackgroundPalette)
public:
    VqBackgroundPalette(const QList<QAction *> &actions, QWidget *parent);
    explicit VqBackgroundPalette(QWidget *parent = nullptr);
    ~VqBackgroundPalette() override;

    /// Adds the action's button to the row of background actions.
    void addAction(QAction *action) override;
    /// Deletes every button, label and the slider with their layouts; the
    /// palette takes no actions afterwards.
    void clearLayout() override;

public Q_SLOTS:
    void showEvent(QShowEvent *event) override;
    /// White labels on a dark page, black ones otherwise.
    void backgroundChanged();
    /// Follows the active page: label colours and the slider, without writing the page.
    void refresh();

protected Q_SLOTS:
    void sliderValueChanged(int value);
    void defaultBackgroundGridSize();
    void toggleIntermediateLines(bool checked);

private:
    VqActionPaletteButton *addGridButton(QAction *action);
    /// Shows the active page's grid size and intermediate lines; writes nothing.
    void showActivePageGrid();
    /// Moves the slider without reaching sliderValueChanged().
    void showGridSize(int gridSize);

    QVBoxLayout *m_mainLayout = nullptr;    // the palette's
    QHBoxLayout *m_actionsLayout = nullptr; // in the main layout
    QHBoxLayout *m_sliderLayout = nullptr;  // in the main layout
    QSlider *m_slider = nullptr;            // child
    QLabel *m_gridSizeLabel = nullptr;      // child
    QLabel *m_intermediateLinesLabel = nullptr;           // child
    VqActionPaletteButton *m_defaultGridSizeButton = nullptr;  // child
    VqActionPaletteButton *m_intermediateLinesButton = nullptr; // child
};
