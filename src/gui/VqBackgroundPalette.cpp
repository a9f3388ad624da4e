/*
 * Builds a palette with two rows and keeps its grid controls in step with the active page. Data
 * runs both ways: showing or refreshing the palette reads the page into the controls with their
 * signals blocked, while user changes go through the slots into VqSettings and then to the page,
 * if there is one. The page is looked up afresh each time instead of being stored, so a page
 * switch leaves no stale pointer, but the controls show the new page only after refresh() or the
 * next show.
 */
#include "gui/VqBackgroundPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardController.h"
#include "foundation/VqSettings.h"
#include "gui/VqActionPaletteButton.h"
#include "scene/VqGraphicsScene.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <memory>

namespace {
// Callers keep the returned pointer in a local, which holds the page alive while they use it; it
// may be null.
std::shared_ptr<VqGraphicsScene> activePage()
{
    return VqApplication::boardController->activeScene();
}
} // namespace

VqBackgroundPalette::VqBackgroundPalette(const QList<QAction *> &actions, QWidget *parent)
    : VqBackgroundPalette(parent)
{
    // The delegated constructor has already built the rows, so addAction() finds its layout here.
    setActions(actions);
}

VqBackgroundPalette::VqBackgroundPalette(QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, Qt::Vertical)
{
    // The qualified call empties the layout of the base class; the override below handles only
    // this class's own widgets, which do not exist yet.
    VqActionPalette::clearLayout();
    // A widget holds one layout at a time, and Qt refuses a second one, so the old one must go
    // before the new main layout is made.
    delete layout();

    m_mainLayout = new QVBoxLayout(this);
    m_actionsLayout = new QHBoxLayout;
    m_sliderLayout = new QHBoxLayout;
    m_mainLayout->addLayout(m_actionsLayout);
    m_mainLayout->addLayout(m_sliderLayout);

    m_slider = new QSlider(Qt::Horizontal, this);
    // Set before the signal is connected: a minimum above 0 moves the slider's initial value,
    // which would otherwise be written to the page.
    m_slider->setRange(VqSettings::minGridSize, VqSettings::maxGridSize);
    m_slider->setSingleStep(2);
    m_slider->setTracking(true);
    // The palette sets the slider with its signals blocked, so only the user's moves arrive here.
    connect(m_slider, &QSlider::valueChanged, this, &VqBackgroundPalette::sliderValueChanged);

    m_gridSizeLabel = new QLabel(tr("Grid size"), this);
    m_intermediateLinesLabel = new QLabel(tr("Draw intermediate grid lines"), this);

    const VqMainWindow *window = VqApplication::mainWindow;
    m_defaultGridSizeButton = addGridButton(window->actionDefaultGridSize);
    connect(window->actionDefaultGridSize, &QAction::triggered, this,
            &VqBackgroundPalette::defaultBackgroundGridSize);
    m_intermediateLinesButton = addGridButton(window->actionDrawIntermediateGridLines);
    m_intermediateLinesButton->setCheckable(true);
    // Keeps this on/off action out of the exclusive group of groupActions(), where checking it
    // would uncheck the chosen background.
    window->actionDrawIntermediateGridLines->setProperty("ungrouped", true);
    connect(window->actionDrawIntermediateGridLines, &QAction::toggled, this,
            &VqBackgroundPalette::toggleIntermediateLines);

    m_sliderLayout->addSpacing(16);
    m_sliderLayout->addWidget(m_gridSizeLabel);
    m_sliderLayout->addWidget(m_slider);
    m_sliderLayout->addWidget(m_defaultGridSizeButton);
    m_sliderLayout->addSpacing(16);
    m_sliderLayout->addWidget(m_intermediateLinesLabel);
    m_sliderLayout->addWidget(m_intermediateLinesButton);
    m_sliderLayout->addSpacing(16);

    updateMargins();
}

VqBackgroundPalette::~VqBackgroundPalette() = default;

// Makes and records the button but does not place it; the constructor adds it to the slider row.
VqActionPaletteButton *VqBackgroundPalette::addGridButton(QAction *action)
{
    VqActionPaletteButton *button = createPaletteButton(action, this);
    button->setFixedSize(24, 24);
    m_actions.append(action);
    return button;
}

void VqBackgroundPalette::addAction(QAction *action)
{
    m_actionsLayout->addWidget(createPaletteButton(action, this));
    m_actions.append(action);
}

void VqBackgroundPalette::clearLayout()
{
    // Deleting a widget takes it out of its layout; the main layout deletes the two rows.
    qDeleteAll(m_buttons);
    delete m_slider;
    delete m_gridSizeLabel;
    delete m_intermediateLinesLabel;
    delete m_mainLayout;
    // With the pointers null and the lists emptied, a second call deletes nothing twice.
    m_mainLayout = nullptr;
    m_actionsLayout = nullptr;
    m_sliderLayout = nullptr;
    m_slider = nullptr;
    m_gridSizeLabel = nullptr;
    m_intermediateLinesLabel = nullptr;
    m_defaultGridSizeButton = nullptr;
    m_intermediateLinesButton = nullptr;
    m_actions.clear();
    m_buttons.clear();
    m_buttonOfAction.clear();
}

void VqBackgroundPalette::showEvent(QShowEvent *event)
{
    backgroundChanged();
    showActivePageGrid();
    // The owner places the palette itself: no snapping to a side here.
    QWidget::showEvent(event);
}

void VqBackgroundPalette::backgroundChanged()
{
    const auto page = activePage();
    // No active page counts as a light one and gives black labels.
    const QString styleSheet = page && page->isDarkBackground() ? QStringLiteral("QLabel { color : white; }")
                                                                : QStringLiteral("QLabel { color : black; }");
    m_gridSizeLabel->setStyleSheet(styleSheet);
    m_intermediateLinesLabel->setStyleSheet(styleSheet);
}

void VqBackgroundPalette::refresh()
{
    backgroundChanged();
    showActivePageGrid();
}

void VqBackgroundPalette::showActivePageGrid()
{
    const auto page = activePage();
    if (!page)
        return;
    showGridSize(page->backgroundGridSize());
    QAction *intermediateLines = VqApplication::mainWindow->actionDrawIntermediateGridLines;
    // Without the blocker, toggled() would run toggleIntermediateLines() and write the page's own
    // value back to it and into the settings.
    const QSignalBlocker blocker(intermediateLines);
    intermediateLines->setChecked(page->intermediateLines());
}

void VqBackgroundPalette::showGridSize(int gridSize)
{
    // The slider clamps a size outside its range; as its signals are blocked, the page keeps its
    // real size.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(gridSize);
}

void VqBackgroundPalette::sliderValueChanged(int value)
{
    // The setting is stored even when there is no page to change.
    VqSettings::currentGridSize = value;
    if (const auto page = activePage()) {
        page->setBackgroundGridSize(value);
        page->setModified(true);
    }
}

void VqBackgroundPalette::defaultBackgroundGridSize()
{
    // This move is silent, so the direct call below is the single write, wherever the slider stood
    // before.
    showGridSize(VqSettings::defaultGridSize);
    // The page takes the default even when the slider already showed it.
    sliderValueChanged(VqSettings::defaultGridSize);
}

void VqBackgroundPalette::toggleIntermediateLines(bool checked)
{
    VqSettings::intermediateGridLines = checked;
    if (const auto page = activePage())
        page->setIntermediateLines(checked);
}
