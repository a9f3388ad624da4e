/*
 * Builds the desktop mode's tool column and swaps it between the full set of buttons and a single
 * tab button. The base class's minimizeStart and maximizeStart signals drive that swap, and each
 * swap clears the layout before setting new actions. Clicks on the palette's own actions leave as
 * signals, except the mirroring switch, which calls the application controller. The pen, marker
 * and eraser actions are the main window's, so their icons are changed on show and put back on
 * hide; m_hiddenForCapture suspends this between makeTransparent() and makeOpaque().
 */
#include "desktop/VqDesktopPalette.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"
#include "foundation/VqPlatformUtils.h"
#include "gui/VqActionPaletteButton.h"
#include "gui/VqRightPalette.h"

#include <QAction>
#include <QCoreApplication>
#include <QHideEvent>
#include <QIcon>
#include <QShowEvent>
#include <QSize>
#include <QString>

#include <utility>

namespace {
// Palettes shown over the desktop keep clear of the top edge, where the
// system's own bars tend to be.
constexpr int minimumTopPx = 30;

// The icon follows the action's checked state: the mirroring switch shows eyeClosed while
// unchecked and eyeOpened while checked.
QIcon onOffIcon(const QString &off, const QString &on)
{
    QIcon icon;
    icon.addFile(off, QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(on, QSize(), QIcon::Normal, QIcon::On);
    return icon;
}
} // namespace

VqDesktopPalette::VqDesktopPalette(QWidget *parent, QWidget *rightPalette)
    : VqActionPalette(eMinimizedLocation_None, parent, Qt::Vertical)
    , m_rightPalette(rightPalette)
{
    m_showBoardAction = new QAction(QIcon(QStringLiteral(":/images/toolbar/board.png")), tr("Show Veltro"), this);
    connect(m_showBoardAction, &QAction::triggered, this, &VqDesktopPalette::orbelleClick);

    m_captureAreaAction = new QAction(QIcon(QStringLiteral(":/images/toolbar/captureArea.png")),
                                      tr("Capture Part of the Screen"), this);
    connect(m_captureAreaAction, &QAction::triggered, this, &VqDesktopPalette::customClick);
    m_captureScreenAction = new QAction(QIcon(QStringLiteral(":/images/toolbar/captureScreen.png")),
                                        tr("Capture the Screen"), this);
    connect(m_captureScreenAction, &QAction::triggered, this, &VqDesktopPalette::screenClick);

    m_showHideAction = new QAction(onOffIcon(QStringLiteral(":/images/toolbar/eyeClosed.png"),
                                             QStringLiteral(":/images/toolbar/eyeOpened.png")),
                                   QString(), this);
    m_showHideAction->setCheckable(true);
    // QAction::triggered comes from a click, not from setChecked(), so updateShowHideState() can
    // set the switch without calling the controller back.
    connect(m_showHideAction, &QAction::triggered, this, &VqDesktopPalette::showHideClick);

    // maximizedActions() reads the four actions made above, whose pointers have no initial value,
    // so this must come after them.
    setActions(maximizedActions());
    setButtonIconSize(QSize(42, 42));
    adjustSizeToContents(true);

    m_stylusTabAction = new QAction(QIcon(QStringLiteral(":/images/toolbar/stylusTab.png")),
                                    tr("Show the stylus palette"), this);
    // Queued: the rebuild deletes the tab button whose click is still being delivered.
    connect(m_stylusTabAction, &QAction::triggered, this, &VqDesktopPalette::maximizeMe, Qt::QueuedConnection);
    connect(this, &VqFloatingPalette::maximizeStart, this, &VqDesktopPalette::maximizeMe);
    connect(this, &VqFloatingPalette::minimizeStart, this, &VqDesktopPalette::minimizeMe);

    setMinimizable(true);
    // With a null or different widget the cast gives null and no resize is followed;
    // rightMarginInParent() still uses the widget's width.
    if (auto *dock = qobject_cast<VqRightPalette *>(rightPalette))
        connect(dock, &VqRightPalette::resized, this, &VqDesktopPalette::parentResized);
}

VqDesktopPalette::~VqDesktopPalette()
{
    // A palette destroyed while shown gets no hide event.
    if (isVisible() && !m_hiddenForCapture)
        setToolIcons(false);
}

// Gives ten buttons with a virtual keyboard and nine without; the keyboard is asked for again at
// each maximise.
QList<QAction *> VqDesktopPalette::maximizedActions() const
{
    const VqMainWindow *window = VqApplication::mainWindow;
    QList<QAction *> actions{m_showBoardAction,     window->actionPen,      window->actionEraser,
                             window->actionMarker,  window->actionSelector, window->actionPointer};
    if (VqPlatformUtils::hasVirtualKeyboard())
        actions.append(window->actionVirtualKeyboard);
    actions << m_captureAreaAction << m_captureScreenAction << m_showHideAction;
    return actions;
}

void VqDesktopPalette::makeTransparent()
{
    // Set before hide(), because hideEvent() reads it and would otherwise put the plain icons back
    // for the length of a capture.
    m_hiddenForCapture = true;
    hide();
    // The grab that follows must find the window already drawn without the palette.
    if (QWidget *window = this->window(); window != this)
        window->repaint();
    // Other pending events are delivered here too, so slots may run before this returns.
    QCoreApplication::processEvents();
}

void VqDesktopPalette::makeOpaque()
{
    // The flag is cleared only after show(), so that showEvent() still sees a capture and leaves
    // the icons alone.
    show();
    m_hiddenForCapture = false;
}

QPoint VqDesktopPalette::buttonPosition(QAction *action) const
{
    const VqActionPaletteButton *button = m_buttonOfAction.value(action);
    return button ? button->pos() : QPoint();
}

void VqDesktopPalette::showHideClick(bool checked)
{
    if (VqApplicationController *controller = VqApplication::applicationController)
        controller->setMirroring(checked);
}

void VqDesktopPalette::updateShowHideState(bool showEnabled)
{
    m_showHideAction->setChecked(showEnabled);
    // The tip names the result of the next click, so it is the opposite of the current state:
    // while the desktop is mirrored it offers the board.
    m_showHideAction->setToolTip(showEnabled ? tr("Show Board on Secondary Screen")
                                             : tr("Show Desktop on Secondary Screen"));
    if (showEnabled)
        raise();
}

void VqDesktopPalette::setShowHideButtonVisible(bool visible)
{
    m_showHideAction->setVisible(visible);
}

void VqDesktopPalette::setDisplaySelectButtonVisible(bool show)
{
    m_captureScreenAction->setVisible(show);
}

void VqDesktopPalette::minimizeMe(eMinimizedLocation location)
{
    // Taken before the rebuild, which can change the geometry. QRect::right() is x + width - 1,
    // hence the + 1 below: a palette at x 1840, 80 wide, has its right edge at 1919, and a tab 50
    // wide moves to 1920 - 50 = 1870, ending at 1919 again.
    const int rightEdge = geometry().right();
    clearLayout();
    setActions({m_stylusTabAction});
    // Keep a palette shrinking at the right edge against that edge: left where
    // it was, it would count as pulled away and grow again at once.
    if (location == eMinimizedLocation_Right)
        move(rightEdge + 1 - preferredSize().width(), y());
    adjustSizeToContents(true);
}

void VqDesktopPalette::maximizeMe()
{
    clearLayout();
    setActions(maximizedActions());
    adjustSizeToContents(true);
    // Emitted last, so that receivers find the new buttons in place.
    emit maximized();
}

void VqDesktopPalette::parentResized()
{
    QPoint position = pos();
    // With a parent 1920 wide, a dock of 100 and a tab of 60, x becomes 1760. In other states the
    // present position is only clamped again to the new size.
    if (minimizedLocation() == eMinimizedLocation_Right && parentWidget())
        position.setX(parentWidget()->width() - rightMarginInParent() - width());
    clampToParent(position);
}

void VqDesktopPalette::showEvent(QShowEvent *event)
{
    // The floating palette's own placement on show is left out: the user's place holds.
    QWidget::showEvent(event);
    if (!m_hiddenForCapture)
        setToolIcons(true);
    // A palette at y 12 is sent to y 30 with its x kept; at 30 or lower it stays.
    if (y() < minimumTopPx)
        clampToParent(QPoint(x(), minimumTopPx));
}

void VqDesktopPalette::hideEvent(QHideEvent *event)
{
    VqActionPalette::hideEvent(event);
    if (!m_hiddenForCapture)
        setToolIcons(false);
}

int VqDesktopPalette::rightMarginInParent() const
{
    // The dock's width counts even while it is hidden; once it is destroyed the QPointer is null
    // and the margin is 0.
    return m_rightPalette ? m_rightPalette->width() : 0;
}

void VqDesktopPalette::setToolIcons(bool desktop)
{
    const QString arrow = desktop ? QStringLiteral("Arrow") : QString();
    const VqMainWindow *window = VqApplication::mainWindow;
    if (!window)
        return;
    const QList<std::pair<QAction *, QString>> tools{
        {window->actionPen, QStringLiteral("pen")},
        {window->actionMarker, QStringLiteral("marker")},
        {window->actionEraser, QStringLiteral("eraser")}};
    for (const auto &[action, name] : tools) {
        // For the pen in desktop mode this gives penArrow.svg unchecked and penOnArrow.svg
        // checked; otherwise pen.svg and penOn.svg.
        const QString base = QStringLiteral(":images/stylusPalette/") + name;
        action->setIcon(onOffIcon(base + arrow + QStringLiteral(".svg"), base + QStringLiteral("On") + arrow
                                                                            + QStringLiteral(".svg")));
    }
}
