/*
 * Decides which screen plays which role and puts the widget registered for that role on it.
 * Screens flow one way: updateAvailableScreens() builds the list of distinct screens,
 * assignRoles() maps roles to them from the stored list or the defaults, and positionScreens()
 * moves the widgets. Screens and widgets are kept in two separate maps keyed by role, so either
 * may be missing for a role. Refreshing the list empties the screen map, so roles must be assigned
 * again before anything is positioned. The control screen's DPI is passed to VqPageFileSettings
 * whenever the roles change.
 */
#include "app/VqDisplayManager.h"

#include "ui_BlackoutWidget.h"

#include "app/VqApplication.h"

#include "board/VqBoardController.h"
#include "gui/VqBlackoutWidget.h"

#include "formats/VqPageFileSettings.h"

#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace {

using ScreenRole = VqDisplayManager::ScreenRole;

const ScreenRole kPreviousPageRoles[] = {ScreenRole::PreviousPage0, ScreenRole::PreviousPage1,
                                         ScreenRole::PreviousPage2, ScreenRole::PreviousPage3,
                                         ScreenRole::PreviousPage4};
// Wait between a screen change and moving the windows; the roles themselves are assigned at once.
const int kRepositionDelayMs = 3000;
const double kDpiWithoutScreen = 96;
// Used for the first placement in window mode. A 1920 x 1080 screen at (0, 0) gives a window at
// (50, 50) of 1770 x 930, which leaves 100 pixels free at the right and bottom.
const QPoint kWindowOffset(50, 50);
const QSize kWindowShrink(150, 150);

/// Swallows every resize event of the object it filters.
class ResizeEventFilter final : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched)
        return event->type() == QEvent::Resize;
    }
};

/// Created once; lives for the process.
QObject *resizeEventFilter()
{
    static ResizeEventFilter filter;
    return &filter;
}

ScreenRole previousPageRole(int index)
{
    return ScreenRole(int(ScreenRole::PreviousPage0) + index);
}

QRect windowInsideScreen(const QRect &screenGeometry)
{
    return QRect(screenGeometry.topLeft() + kWindowOffset, screenGeometry.size() - kWindowShrink);
}

} // namespace

// Fills the screen list but assigns no roles, so screen() returns null for every role until
// assignRoles() or assignDefaultRoles() runs. The multi-screen setting is read only here; later
// changes come through setUseMultiScreen(). A change of the stored screen list takes effect
// immediately, without the delay used for screens being plugged in.
VqDisplayManager::VqDisplayManager(QObject *parent)
    : QObject(parent)
{
    VqSettings *settings = VqSettings::instance();
    m_useMultiScreen = settings->appUseMultiscreenMode->get().toBool();
    updateAvailableScreens();
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &VqDisplayManager::addOrRemoveScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &VqDisplayManager::addOrRemoveScreen);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &VqDisplayManager::addOrRemoveScreen);
    connect(settings->appScreenList, &VqSetting::changed, this, [this] {
        assignRoles();
        positionScreens();
    });
}

VqDisplayManager::~VqDisplayManager()
{
    qDeleteAll(m_blackoutWidgets);
    qDeleteAll(m_blackoutForms);
    // The DPI is kept outside this object and outlives it, so it is put back to the value used
    // when no control screen exists.
    VqPageFileSettings::setControlScreenDpi(kDpiWithoutScreen);
}

int VqDisplayManager::numScreens() const
{
    return int(m_availableScreens.size());
}

QList<QScreen *> VqDisplayManager::availableScreens() const
{
    return m_availableScreens;
}

// Counts previous-page roles that have a screen, whether or not a widget is registered for them.
int VqDisplayManager::numPreviousViews() const
{
    return int(std::count_if(std::begin(kPreviousPageRoles), std::end(kPreviousPageRoles),
                             [this](ScreenRole role) { return screen(role) != nullptr; }));
}

QScreen *VqDisplayManager::screen(ScreenRole role) const
{
    return m_screensByRole.value(role);
}

QWidget *VqDisplayManager::widget(ScreenRole role) const
{
    return m_widgetsByRole.value(role);
}

QSize VqDisplayManager::screenSize(ScreenRole role) const
{
    const QScreen *roleScreen = screen(role);
    return roleScreen ? roleScreen->size() : QSize();
}

QRect VqDisplayManager::screenGeometry(ScreenRole role) const
{
    const QScreen *roleScreen = screen(role);
    return roleScreen ? roleScreen->geometry() : QRect();
}

double VqDisplayManager::logicalDpi(ScreenRole role) const
{
    const QScreen *roleScreen = screen(role);
    return roleScreen ? roleScreen->logicalDotsPerInch() : kDpiWithoutScreen;
}

QPixmap VqDisplayManager::grabScreen(ScreenRole role, const QRect &rect) const
{
    QScreen *roleScreen = screen(role);
    if (!roleScreen)
        return QPixmap();
    return roleScreen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
}

// Looks at the switch and the registered widget only; it does not tell whether a screen currently
// holds the Display role.
bool VqDisplayManager::hasDisplay() const
{
    return m_useMultiScreen && widget(ScreenRole::Display);
}

bool VqDisplayManager::isControlWidget(const QWidget *widget) const
{
    return widget && widget == this->widget(ScreenRole::Control);
}

void VqDisplayManager::setControlWidget(QWidget *widget)
{
    if (widget)
        m_widgetsByRole[ScreenRole::Control] = widget;
}

void VqDisplayManager::setDesktopWidget(QWidget *widget)
{
    if (widget)
        m_widgetsByRole[ScreenRole::Desktop] = widget;
}

// A new display widget takes over the former one's geometry and window flags, and the former is
// hidden but not deleted. Null is ignored, so a registered display widget can be replaced but not
// removed.
void VqDisplayManager::setDisplayWidget(QWidget *widget)
{
    QWidget *former = m_widgetsByRole.value(ScreenRole::Display);
    if (!widget || widget == former)
        return;
    if (former) {
        former->hide();
        widget->setGeometry(former->geometry());
        widget->setWindowFlags(former->windowFlags());
    }
    m_widgetsByRole[ScreenRole::Display] = widget;
    // Changing window flags hides a widget in Qt, so it has to be shown again here; without a
    // display screen it waits for a later positioning.
    if (QScreen *displayScreen = screen(ScreenRole::Display)) {
        widget->setGeometry(displayScreen->geometry());
        showFullScreen(widget);
    }
}

void VqDisplayManager::setPreviousDisplaysWidgets(const QList<QWidget *> &widgets)
{
    for (int i = 0; i < widgets.size(); ++i)
        m_widgetsByRole[previousPageRole(i)] = widgets.at(i);
}

bool VqDisplayManager::useMultiScreen() const
{
    return m_useMultiScreen;
}

// Only stores the switch. Roles and windows keep their state until assignRoles() and
// positionScreens() run again.
void VqDisplayManager::setUseMultiScreen(bool use)
{
    m_useMultiScreen = use;
}

// With screens A, B and C, A becomes control, B display and C the first previous page; with the
// swap setting on, B is control and A display. A single screen gets no Display role. Emits nothing
// itself, so assignRoles() signals on its behalf.
void VqDisplayManager::assignDefaultRoles()
{
    clearRoles();
    if (m_availableScreens.isEmpty())
        return;
    QList<QScreen *> ordered = m_availableScreens;
    if (ordered.size() >= 2) {
        if (VqSettings::instance()->appSwapControlAndDisplayScreens->get().toBool())
            ordered.swapItemsAt(0, 1);
        m_screensByRole[ScreenRole::Display] = ordered.at(1);
    }
    assignControlAndPreviousRoles(ordered.first(), ordered.mid(2));
}

void VqDisplayManager::assignRoles()
{
    const QVariant stored = VqSettings::instance()->appScreenList->get();
    qCDebug(lcApp) << "assignRoles using screen list" << stored;
    if (!stored.isValid()) {
        assignDefaultRoles();
        emit screenRolesAssigned();
        return;
    }
    clearRoles();
    QStringList entries = stored.toStringList();
    // A blank stored list means all screens in system order; the swap setting plays no part on
    // this path.
    if (entries.isEmpty() || entries.first().isEmpty()) {
        entries.clear();
        for (int number = 1; number <= numScreens(); ++number)
            entries << QString::number(number);
    }
    QList<QScreen *> kept;
    // Entries are 1-based positions in the available screens, and text that is no number reads as
    // 0 and is skipped. Later entries move up: with two screens, "2", "9", "1" keeps the second
    // and the first, making the second control and the first display.
    for (const QString &entry : std::as_const(entries)) {
        const int number = entry.toInt();
        if (number < 1 || number > numScreens()) {
            qCDebug(lcApp).noquote() << "Warning: Screen index out of range, skipped:" << entry;
            continue;
        }
        kept << m_availableScreens.at(number - 1);
    }
    if (!m_availableScreens.isEmpty()) {
        if (m_useMultiScreen && kept.size() >= 2)
            m_screensByRole[ScreenRole::Display] = kept.at(1);
        // Falls back to the first available screen when no entry was usable. That default is
        // evaluated in any case, which is why the list must not be empty here. The screens from
        // the third on become previous pages even when multi-screen is off; positioning then hides
        // their widgets.
        assignControlAndPreviousRoles(kept.value(0, m_availableScreens.first()), kept.mid(2));
    }
    emit screenRolesAssigned();
}

void VqDisplayManager::positionScreens()
{
    qCDebug(lcApp) << "positionScreens";
    QScreen *controlScreen = screen(ScreenRole::Control);
    QWidget *desktopWidget = widget(ScreenRole::Desktop);
    if (desktopWidget && controlScreen) {
        desktopWidget->hide();
        desktopWidget->setGeometry(controlScreen->geometry());
    }
    QWidget *controlWidget = widget(ScreenRole::Control);
    if (controlWidget && controlScreen)
        positionControlWidget(controlWidget, controlScreen);
    positionFullScreenRole(ScreenRole::Display, "display geometry");
    for (ScreenRole role : kPreviousPageRoles)
        positionFullScreenRole(role, "previous display geometry");
    // The full-screen windows shown above may have taken the focus, so the control window is
    // activated last.
    if (controlWidget && controlScreen)
        controlWidget->activateWindow();
    emit screenLayoutChanged();
}

// Roles are cleared even when the list turns out unchanged, so a caller must assign them
// afterwards. The signal is sent for any difference in the list, including a mere reordering with
// the same count, and its receivers find no roles assigned yet.
void VqDisplayManager::updateAvailableScreens()
{
    clearRoles();
    QList<QScreen *> screens;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        screens = QList<QScreen *>{primary} + primary->virtualSiblings();
    // A screen whose area holds or lies in an earlier one's is a clone (the
    // primary's second entry among them): it shows nothing of its own.
    for (int i = 1; i < screens.size();) {
        const QRect geometry = screens.at(i)->geometry();
        const bool isClone = std::any_of(screens.cbegin(), screens.cbegin() + i, [&geometry](const QScreen *earlier) {
            return earlier->geometry().contains(geometry) || geometry.contains(earlier->geometry());
        });
        // After a removal the next screen has moved to index i, so i must not advance.
        if (isClone)
            screens.removeAt(i);
        else
            ++i;
    }
    if (screens == m_availableScreens)
        return;
    qCDebug(lcApp) << "availableScreens" << screens;
    m_availableScreens = screens;
    emit availableScreenCountChanged(numScreens());
}

// All covers are built before the fade and shown after it. Only those on the control screen offer
// the button and the hint for returning; the others are plain.
void VqDisplayManager::blackout()
{
    QScreen *controlScreen = screen(ScreenRole::Control);
    for (const QPointer<QScreen> &roleScreen : std::as_const(m_screensByRole)) {
        if (!roleScreen)
            continue;
        auto *widget = new VqBlackoutWidget;
        auto *form = new Ui::BlackoutWidget;
        form->setupUi(widget);
        connect(form->iconButton, &QToolButton::pressed, widget, &VqBlackoutWidget::doActivity);
        connect(widget, &VqBlackoutWidget::activity, this, &VqDisplayManager::unBlackout);
        const bool isControlScreen = roleScreen == controlScreen;
        form->iconButton->setVisible(isControlScreen);
        form->labelClickToReturn->setVisible(isControlScreen);
        widget->setGeometry(roleScreen->geometry());
        m_blackoutWidgets << widget;
        m_blackoutForms << form;
    }
    VqPlatformUtils::fadeDisplayOut();
    for (VqBlackoutWidget *widget : std::as_const(m_blackoutWidgets)) {
        if (widget)
            showFullScreen(widget);
    }
}

// Ends the blackout on every screen as soon as one cover reports activity, then fades back in and
// unfreezes the board's W3C widgets.
void VqDisplayManager::unBlackout()
{
    while (!m_blackoutWidgets.isEmpty()) {
        if (VqBlackoutWidget *widget = m_blackoutWidgets.takeFirst())
            widget->close();
    }
    qDeleteAll(m_blackoutForms);
    m_blackoutForms.clear();
    VqPlatformUtils::fadeDisplayIn();
    if (VqApplication::boardController)
        VqApplication::boardController->freezeW3CWidgets(false);
}

// Every change starts its own timer, so several quick changes lead to several positionings. Each
// uses the roles valid when it fires, and none fires once the manager is gone.
void VqDisplayManager::addOrRemoveScreen(QScreen *screen)
{
    Q_UNUSED(screen)
    updateAvailableScreens();
    assignRoles();
    QTimer::singleShot(kRepositionDelayMs, Qt::CoarseTimer, this, &VqDisplayManager::positionScreens);
}

void VqDisplayManager::clearRoles()
{
    m_screensByRole.clear();
    publishControlScreenDpi();
}

// Control and Desktop share one screen, so the desktop layer appears where the control window is.
void VqDisplayManager::assignControlAndPreviousRoles(QScreen *control, const QList<QScreen *> &previous)
{
    m_screensByRole[ScreenRole::Control] = control;
    for (int i = 0; i < previous.size(); ++i)
        m_screensByRole[previousPageRole(i)] = previous.at(i);
    m_screensByRole[ScreenRole::Desktop] = control;
    publishControlScreenDpi();
}

// The former screen's connection is dropped first, so that only the current control screen can
// report DPI changes. Without a control screen 96 is published, which also happens briefly each
// time the roles are cleared and reassigned.
void VqDisplayManager::publishControlScreenDpi()
{
    disconnect(m_controlScreenDpiChanges);
    if (QScreen *control = screen(ScreenRole::Control)) {
        m_controlScreenDpiChanges = connect(control, &QScreen::logicalDotsPerInchChanged, this,
                                            &VqPageFileSettings::setControlScreenDpi);
    }
    VqPageFileSettings::setControlScreenDpi(logicalDpi(ScreenRole::Control));
}

void VqDisplayManager::showFullScreen(QWidget *widget) const
{
    VqPlatformUtils::showFullScreen(widget, isControlWidget(widget));
}

// Outside window mode the target is the whole control screen. In window mode the first call uses
// the inset rectangle and marks the widget; later calls keep the user's size and place, or take
// the whole screen if the widget's corner lies on no screen.
void VqDisplayManager::positionControlWidget(QWidget *widget, QScreen *controlScreen)
{
    QRect target = controlScreen->geometry();
    if (VqSettings::instance()->appRunInWindow->get().toBool()) {
        if (!widget->property("isInitialized").toBool()) {
            target = windowInsideScreen(target);
            widget->setProperty("isInitialized", true);
        } else if (const QScreen *current = QGuiApplication::screenAt(widget->pos())) {
            // Same place relative to its screen, moved onto the control screen.
            // The frame's corner, as move() below places it.
            const QPoint offset = widget->pos() - current->geometry().topLeft();
            // The intersection cuts off what would stick out. A window 1600 wide at offset 400,
            // moved to a screen 1920 wide, keeps a width of 1520.
            target = QRect(target.topLeft() + offset, widget->size()) & controlScreen->geometry();
        }
    }
    widget->showNormal();
    // Passing through a null geometry makes the window system take the new
    // one; the board view must not re-lay its page out for that moment.
    QGraphicsView *controlView
        = VqApplication::boardController ? VqApplication::boardController->controlView() : nullptr;
    if (controlView)
        controlView->installEventFilter(resizeEventFilter());
    widget->setGeometry(QRect());
    // The filter must be gone before the real geometry is set, otherwise the board view would miss
    // the resize it has to react to.
    if (controlView)
        controlView->removeEventFilter(resizeEventFilter());
    qCDebug(lcApp) << "control geometry" << target;
    widget->setGeometry(target);
    // setGeometry() places the area inside the window frame, while move() places the frame's
    // corner, so this brings the title bar back onto the screen.
    widget->move(target.topLeft());
    widget->resize(target.size());
    showFullScreen(widget);
}

void VqDisplayManager::positionFullScreenRole(ScreenRole role, const char *logLabel)
{
    QWidget *roleWidget = widget(role);
    if (!roleWidget)
        return;
    QScreen *roleScreen = screen(role);
    // With multi-screen off the widget is hidden even though its role may still have a screen.
    if (!roleScreen || !m_useMultiScreen) {
        roleWidget->hide();
        return;
    }
    qCDebug(lcApp) << logLabel << roleScreen->geometry();
    roleWidget->showNormal();
    roleWidget->setGeometry(roleScreen->geometry());
    showFullScreen(roleWidget);
}
