/*
 * Keeps a stack of pages and a strip of tab buttons in step at one edge of the parent. Widgets are
 * registered first; a mode switch or their showTab() and hideTab() signals then add or remove
 * their tabs. The strip's mouse input ends here either as a click, which switches tabs or folds
 * the palette, or as a drag, which changes the width. resizeEvent() stores the width under the
 * current mode's settings and repositions palette and strip, so mode and orientation have to be
 * set before a resize.
 */
#include "gui/VqDockPalette.h"

#include "gui/VqTabDockPalette.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "board/VqBoardController.h"
#include "board/VqBoardView.h"
#include "formats/VqDocumentProxy.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/VqDownloadManager.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Generous on purpose: a press and release on a tab is a click however long it lasts.
constexpr qint64 clickTimeoutMs = 1000000;
const QColor backgroundColor(127, 127, 127, 127);
} // namespace

VqDockPalette::VqDockPalette(QWidget *parent, const char *name)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    , m_backgroundBrush(backgroundColor)
{
    // A sibling of the palette, because a child would be clipped to the palette's rectangle and
    // the strip lies outside it. It is created first since onToolbarPosUpdated() below already
    // moves it.
    m_tabStrip = new VqTabDockPalette(this, parent);
    setObjectName(QString::fromLatin1(name));

    auto *layout = new QVBoxLayout;
    setLayout(layout);
    m_stackedWidget = new QStackedWidget(this);
    layout->addWidget(m_stackedWidget);

    setMinimumWidth(0);
    if (parent)
        setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QWidget {background-color: transparent}"));

    onToolbarPosUpdated();
    connectToApplication();
}

VqDockPalette::~VqDockPalette()
{
    delete m_tabStrip;
}

void VqDockPalette::connectToApplication()
{
    connect(VqSettings::instance()->appToolBarPositionedAtTop, &VqSetting::changed,
            this, &VqDockPalette::onToolbarPosUpdated);
    connect(VqDownloadManager::instance(), &VqDownloadManager::allDownloadsFinished,
            this, &VqDockPalette::onAllDownloadsFinished);
    // Without a running application (tests) the board and the screens are not there.
    if (VqBoardController *board = VqApplication::boardController) {
        connect(board, &VqDocumentContainer::documentSet, this, &VqDockPalette::onDocumentSet);
        // The board's slot is not public: reach it through the meta-object.
        connect(this, SIGNAL(pageSelectionChangedRequired()), board, SLOT(selectionChanged()));
        if (auto *view = qobject_cast<VqBoardView *>(board->controlView()))
            connect(view, &VqBoardView::resized, this, &VqDockPalette::onResizeRequest);
    }
    if (VqApplication::displayManager)
        connect(VqApplication::displayManager, &VqDisplayManager::screenLayoutChanged,
                this, &VqDockPalette::onResizeRequest);
}

void VqDockPalette::setUpAtEdge(const char *name, Orientation orientation)
{
    setObjectName(QString::fromLatin1(name));
    setOrientation(orientation);
    resize(restoreWidth(m_currentMode), parentWidget()->height());
}

void VqDockPalette::setOrientation(int orientation)
{
    Q_ASSERT(parentWidget());
    m_orientation = orientation;
    setMaximumHeight(parentWidget()->height());
    setMinimumHeight(maximumHeight());
}

int VqDockPalette::border() const
{
    return 15;
}

int VqDockPalette::radius() const
{
    return 5;
}

void VqDockPalette::updateMaxWidth()
{
}

int VqDockPalette::collapseWidth() const
{
    return m_collapseWidth;
}

int VqDockPalette::tabStripHeight() const
{
    const int count = int(m_tabWidgets.size());
    // Three tabs give 3 * 50 + 2 * 2 = 154 pixels; without tabs the lower bound of 0 keeps the
    // spacing from turning negative.
    return count * tabHeight + std::max(count - 1, 0) * tabSpacing;
}

QWidget *VqDockPalette::currentPage() const
{
    return m_stackedWidget->currentWidget();
}

QRect VqDockPalette::tabPaletteRect() const
{
    return QRect(m_tabStrip->mapToParent(m_tabStrip->rect().topLeft()),
                 m_tabStrip->mapToParent(m_tabStrip->rect().bottomRight()));
}

void VqDockPalette::reparent(QWidget *newParent)
{
    // Both need the same parent, as the strip is placed in the parent's coordinates. A change of
    // parent hides a widget, so the palette has to be shown again afterwards.
    setParent(newParent);
    m_tabStrip->setParent(newParent);
}

void VqDockPalette::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // The strip is a sibling, so hiding the palette does not hide it by itself.
    m_tabStrip->setVisible(visible);
}

void VqDockPalette::registerTabWidget(VqDockPaletteWidget *widget)
{
    if (m_registeredWidgets.contains(widget))
        return;
    widget->setParent(this);
    m_registeredWidgets.append(widget);
    widget->hide();
}

void VqDockPalette::connectTabSignals()
{
    for (VqDockPaletteWidget *widget : std::as_const(m_registeredWidgets)) {
        connect(widget, &VqDockPaletteWidget::showTab, this, &VqDockPalette::onShowTabWidget, Qt::UniqueConnection);
        connect(widget, &VqDockPaletteWidget::hideTab, this, &VqDockPalette::onHideTabWidget, Qt::UniqueConnection);
    }
}

void VqDockPalette::addTab(VqDockPaletteWidget *widget)
{
    if (m_tabWidgets.contains(widget) || !widget->visibleState())
        return;
    widget->setVisible(true);
    // List and stack grow at the end together and shrink together in removeTab(), so a tab's index
    // is also its page's index; showTabAt() depends on that.
    m_tabWidgets.append(widget);
    m_stackedWidget->addWidget(widget);
    m_stackedWidget->setCurrentWidget(widget);
    resizeTabStrip();
    update();
}

void VqDockPalette::removeTab(VqDockPaletteWidget *widget)
{
    const int index = int(m_tabWidgets.indexOf(widget));
    if (index >= 0) {
        // The stack gives up the page without deleting it or changing its parent, so it has to be
        // hidden and can be added again later.
        m_stackedWidget->removeWidget(widget);
        m_tabWidgets.removeAt(index);
        widget->hide();
        update();
        // With A, B and C and the highlight at 2, removing A moves it to 1, still C. Removing C
        // leaves 2, which the clamp below lowers to 1; an empty list gives 0.
        if (index < m_currentTab)
            --m_currentTab;
    }
    resizeTabStrip();
    m_currentTab = std::clamp(m_currentTab, 0, std::max(int(m_tabWidgets.size()) - 1, 0));
}

void VqDockPalette::showTabAt(int index)
{
    m_stackedWidget->setCurrentIndex(index);
    m_currentTab = index;
    if (auto *widget = qobject_cast<VqDockPaletteWidget *>(m_stackedWidget->widget(index)))
        m_currentTabName = widget->name();
}

void VqDockPalette::onShowTabWidget(VqDockPaletteWidget *widget)
{
    if (!m_registeredWidgets.contains(widget))
        return;
    // Set before addTab(), which refuses a widget whose visible state is false. The new page comes
    // to the front while m_currentTab stays, so page and highlight can differ until
    // onAllDownloadsFinished() or another tab choice.
    widget->setVisibleState(true);
    addTab(widget);
    updateTabStripPosition();
}

void VqDockPalette::onHideTabWidget(VqDockPaletteWidget *widget)
{
    if (!m_registeredWidgets.contains(widget))
        return;
    // With the state cleared, a later mode switch does not bring the tab back either.
    widget->setVisibleState(false);
    removeTab(widget);
    updateTabStripPosition();
}

void VqDockPalette::onAllDownloadsFinished()
{
    for (VqDockPaletteWidget *widget : std::as_const(m_tabWidgets)) {
        if (widget->name() == m_currentTabName) {
            m_stackedWidget->setCurrentWidget(widget);
            return;
        }
    }
}

void VqDockPalette::onDocumentSet(std::shared_ptr<VqDocumentProxy>)
{
}

bool VqDockPalette::applyMode(eVqDockPaletteWidgetMode mode)
{
    enterMode(mode);
    return showTabsOfCurrentMode();
}

void VqDockPalette::enterMode(eVqDockPaletteWidgetMode mode)
{
    // Saved before the tabs change, while the stack's index still refers to the pages of the mode
    // being left.
    m_tabOfMode.insert(m_currentMode, m_stackedWidget->currentIndex());
    m_currentMode = mode;
}

bool VqDockPalette::showTabsOfCurrentMode()
{
    bool shown = false;
    for (VqDockPaletteWidget *widget : std::as_const(m_registeredWidgets)) {
        if (widget->shownInMode(m_currentMode)) {
            addTab(widget);
            shown = true;
        } else {
            removeTab(widget);
        }
    }
    if (!m_registeredWidgets.isEmpty())
        showTabAt(m_tabOfMode.value(m_currentMode, 0));
    update();
    return shown;
}

VqDockPalette::WidthSettings VqDockPalette::widthSettings(eVqDockPaletteWidgetMode mode) const
{
    VqSettings *s = VqSettings::instance();
    const bool board = mode == eVqDockPaletteWidgetMode_Board;
    if (m_orientation == RightOrientation)
        return board ? WidthSettings{s->boardRightLibPaletteBoardModeWidth, s->boardRightLibPaletteBoardModeIsCollapsed}
                     : WidthSettings{s->boardRightLibPaletteDesktopModeWidth, s->boardRightLibPaletteDesktopModeIsCollapsed};
    return board ? WidthSettings{s->boardLeftLibPaletteBoardModeWidth, s->boardLeftLibPaletteBoardModeIsCollapsed}
                 : WidthSettings{s->boardLeftLibPaletteDesktopModeWidth, s->boardLeftLibPaletteDesktopModeIsCollapsed};
}

int VqDockPalette::restoreWidth(eVqDockPaletteWidgetMode mode)
{
    const WidthSettings settings = widthSettings(mode);
    // Set even when the palette is stored as collapsed, so that a click on the current tab can
    // open it to the stored width.
    m_lastWidth = settings.width->get().toInt();
    return settings.collapsed->get().toBool() ? 0 : m_lastWidth;
}

bool VqDockPalette::setPaletteMode(eVqDockPaletteWidgetMode mode)
{
    const int width = restoreWidth(mode);
    enterMode(mode);
    resize(width, height());
    return showTabsOfCurrentMode();
}

void VqDockPalette::storeWidth()
{
    const WidthSettings settings = widthSettings(m_currentMode);
    // With a collapse width of 150, a width of 300 is stored and clears the flag, while 0 sets the
    // flag and keeps the stored 300. Widths from 1 to 150 clear the flag without replacing the
    // stored width.
    if (width() > collapseWidth())
        settings.width->set(width());
    settings.collapsed->set(width() == 0);
}

void VqDockPalette::limitWidthToParent()
{
    if (parentWidget())
        setMaximumWidth(parentWidget()->width() * 45 / 100);
}

void VqDockPalette::setRememberedTab(eVqDockPaletteWidgetMode mode, int index)
{
    m_tabOfMode.insert(mode, index);
}

void VqDockPalette::resizeTabStrip()
{
    m_tabStrip->setFixedSize(2 * border(), tabStripHeight());
}

void VqDockPalette::updateTabStripPosition()
{
    const bool rightInParent = m_orientation == RightOrientation && parentWidget();
    // On the right the strip lies to the left of the palette: a parent of 1000 and a palette of
    // 300 give 1000 - 300 - 30 = 670, so the strip's 30 pixels end where the palette begins.
    const int x = rightInParent ? parentWidget()->width() - width() - 2 * border() : width();
    int y = border() + m_tabVerticalOffset;
    if (m_tabsAtBottom) {
        const int h = rightInParent ? parentWidget()->height() : height();
        y = h - border() - tabHeight * int(m_tabWidgets.size());
    }
    m_tabStrip->move(x, y);
}

VqTabDockPalette *VqDockPalette::tabStrip() const
{
    return m_tabStrip;
}

void VqDockPalette::setTabVerticalOffset(int offset)
{
    m_tabVerticalOffset = offset;
    updateTabStripPosition();
}

void VqDockPalette::placeAtEdge()
{
    if (m_orientation == RightOrientation && parentWidget())
        move(parentWidget()->width() - width(), 0);
    else
        move(0, 0);
}

void VqDockPalette::onToolbarPosUpdated()
{
    m_tabsAtBottom = !VqSettings::instance()->appToolBarPositionedAtTop->get().toBool();
    updateTabStripPosition();
    update();
}

void VqDockPalette::onResizeRequest()
{
    // Reuses the resize handling when the surroundings changed and not the palette. The event is
    // null, so overrides of resizeEvent() must not read it.
    resizeEvent(nullptr);
}

void VqDockPalette::resizeEvent(QResizeEvent *)
{
    storeWidth();
    // A smaller maximum can shrink the palette and enter this handler again, so the positions are
    // worked out afterwards, from the width then in force.
    updateMaxWidth();
    if (parentWidget())
        setMinimumHeight(parentWidget()->height());
    placeAtEdge();
    updateTabStripPosition();
}

void VqDockPalette::tabStripPressed(const QPoint &position)
{
    m_clickTimer.start();
    m_pressPosition = position;
    m_resized = false;
    m_pressed = true;
}

void VqDockPalette::tabStripMoved(const QPoint &position)
{
    if (!m_pressed || (m_pressPosition - position).manhattanLength() <= QApplication::startDragDistance())
        return;
    // The mouse's x from the palette's fixed edge: the palette's width it asks for.
    int requested = position.x() + width();
    // On the right the mouse is first turned into a parent coordinate: with a parent of 1000, the
    // palette at x 700 and the mouse at -20 in the strip, that is 700 - 20 - 30 = 650, and the
    // width asked for is 350.
    if (m_orientation == RightOrientation) {
        if (!parentWidget())
            return;
        requested = parentWidget()->width() - (x() + position.x() - 2 * border());
    }
    // With a collapse width of 150 and a minimum of 0, a request of 120 folds the palette and one
    // of 200 is taken as it is. Requests below the minimum or above the maximum leave the width
    // alone.
    if (requested < collapseWidth() && requested >= minimumWidth()) {
        update();
        resize(0, height());
        m_resized = true;
    } else if (requested >= minimumWidth() && requested <= maximumWidth()) {
        resize(requested, height());
        m_resized = true;
    }
}

void VqDockPalette::tabStripReleased()
{
    if (!m_resized && m_clickTimer.elapsed() < clickTimeoutMs) {
        // The press position decides, not the release. Three tabs accept y from 0 to 154, and y =
        // 60 gives 60 / 52 = 1, the second tab; the gap below a tab counts as that tab. Without
        // tabs the bound is negative and no click results.
        const int y = m_pressPosition.y();
        if (m_pressPosition.x() >= 0 && m_pressPosition.x() <= m_tabStrip->width() && y >= 0
            && y <= int(m_tabWidgets.size()) * tabHeight + (int(m_tabWidgets.size()) - 1) * tabSpacing)
            tabClicked(y / (tabHeight + tabSpacing));
    } else if (m_resized) {
        emit pageSelectionChangedRequired();
    }
    m_pressed = false;
}

void VqDockPalette::tabClicked(int index)
{
    if (index == m_currentTab)
        toggleCollapse();
    else
        showTabAt(index);
    m_tabStrip->update();
    emit pageSelectionChangedRequired();
}

void VqDockPalette::toggleCollapse()
{
    if (width() < collapseWidth()) {
        resize(std::max(m_lastWidth, minimumWidth()), height());
    } else {
        m_lastWidth = width();
        update();
        resize(0, height());
    }
}

void VqDockPalette::enterEvent(QEnterEvent *)
{
    setCursor(Qt::ArrowCursor);
    emit mouseEntered();
}

void VqDockPalette::leaveEvent(QEvent *)
{
    unsetCursor();
}

void VqDockPalette::paintEvent(QPaintEvent *)
{
    if (m_tabWidgets.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_backgroundBrush);
    painter.drawRect(0, 0, width(), height());
}
