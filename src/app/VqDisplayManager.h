#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

class VqBlackoutWidget;
namespace Ui {
class BlackoutWidget;
}

/// Assigns the program's widgets to the screens: Control (the presenter's
/// screen, main window), Display (the audience), Desktop (always the control
/// screen) and up to five previous-page screens. Keeps the list of usable
/// screens, assigns roles from App/ScreenList or by default, places each role's
/// widget on its screen, follows screens being plugged in or removed, and blacks
/// out every screen on request. Geometry is in virtual-desktop coordinates.
/// Every accessor of a role without a screen answers a neutral value.
///
/// Created first by VqApplication::run() with VqApplication::staticParent as parent.
class VqDisplayManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDisplayManager)
public:
    enum class ScreenRole {
        None = 0,
        Control = 1,
        Display = 2,
        Desktop = 3,
        PreviousPage0 = 4,
        PreviousPage1,
        PreviousPage2,
        PreviousPage3,
        PreviousPage4
    };
    Q_ENUM(ScreenRole)

    /// Reads App/UseMultiscreenMode, takes the available screens and follows
    /// the application's screen signals and App/ScreenList's changes (re-assign
    /// and re-position). Assigns no role (VqApplicationController::initScreenLayout does).
    explicit VqDisplayManager(QObject *parent = nullptr);
    /// Deletes blackout widgets and forms that are still shown.
    ~VqDisplayManager() override;

    int numScreens() const;
    /// The primary screen first, then its virtual siblings, clones (a geometry
    /// containing or contained in an earlier one) left out.
    QList<QScreen *> availableScreens() const;
    /// How many of the roles 4 to 8 have a screen.
    int numPreviousViews() const;
    /// Null when role has no screen (or it went away).
    QScreen *screen(ScreenRole role) const;
    /// Null when role has no widget (or it was deleted).
    QWidget *widget(ScreenRole role) const;
    /// Invalid when role has no screen.
    QSize screenSize(ScreenRole role) const;
    /// Null rectangle when role has no screen.
    QRect screenGeometry(ScreenRole role) const;
    /// 96 when role has no screen. logicalDpi(Control) is also handed down to
    /// the page files (VqPageFileSettings::setControlScreenDpi) whenever it
    /// changes, and 96 once this manager is gone.
    double logicalDpi(ScreenRole role) const;
    /// rect (x, y, width, height; -1 for the whole extent) of role's screen,
    /// grabbed from the desktop window; null pixmap when role has no screen or
    /// the platform cannot grab.
    QPixmap grabScreen(ScreenRole role, const QRect &rect) const;
    /// Multi-screen on and a Display widget registered.
    bool hasDisplay() const;
    /// widget is the Control role's widget (never for null); App/RunInWindow
    /// keeps that one out of full screen (VqPlatformUtils::showFullScreen).
    bool isControlWidget(const QWidget *widget) const;

    /// The widgets are not owned; a null widget is ignored.
    void setControlWidget(QWidget *widget);
    void setDesktopWidget(QWidget *widget);
    /// Ignores null and the current one; a former display widget is hidden and
    /// hands its geometry and window flags to the new one, which is shown full
    /// screen on the Display screen when there is one.
    void setDisplayWidget(QWidget *widget);
    /// widgets in order for the roles 4, 5, … (one role per widget).
    void setPreviousDisplaysWidgets(const QList<QWidget *> &widgets);

    bool useMultiScreen() const;
    /// Stores the flag only; lays nothing out.
    void setUseMultiScreen(bool use);

    /// Control = first available screen; with two or more, the first two
    /// (swapped by App/SwapControlAndDisplayScreens) are Control and Display and
    /// the rest roles 4, 5, …; Desktop = Control. Emits nothing.
    void assignDefaultRoles();
    /// Assigns the roles in the order of App/ScreenList (1-based screen
    /// numbers; out-of-range ones skipped with a warning): Control, then Display
    /// with multi-screen on, then the previous-page roles. An invalid list gives
    /// assignDefaultRoles(). Emits screenRolesAssigned().
    void assignRoles();
    /// Places each role's widget on its screen (the control window as a normal
    /// window with App/RunInWindow, else full screen), hides those without one,
    /// and emits screenLayoutChanged().
    void positionScreens();
    /// Rebuilds the available screens; clears every role; emits
    /// availableScreenCountChanged() when the list changed.
    void updateAvailableScreens();

public Q_SLOTS:
    /// Blacks out every screen that has a role; the control screen offers the
    /// way back. A click or the key B on any of them ends the blackout
    /// everywhere.
    void blackout();
    /// Closes every blackout widget, deletes the forms, unfreezes the board's web widgets.
    void unBlackout();

Q_SIGNALS:
    void screenRolesAssigned();
    void screenLayoutChanged();
    void availableScreenCountChanged(int screenCount);

private Q_SLOTS:
    /// updateAvailableScreens(), assignRoles(), positionScreens() 3000 ms later.
    void addOrRemoveScreen(QScreen *screen);

private:
    void clearRoles();
    /// Control and Desktop = control; previous in order for the roles 4, 5, …
    void assignControlAndPreviousRoles(QScreen *control, const QList<QScreen *> &previous);
    /// Hands logicalDpi(Control) down to the page files and follows the control
    /// screen's DPI until the roles change again.
    void publishControlScreenDpi();
    /// VqPlatformUtils::showFullScreen(), telling it whether widget is the control widget.
    void showFullScreen(QWidget *widget) const;
    /// The control screen's area, or with App/RunInWindow a normal window inside it.
    void positionControlWidget(QWidget *widget, QScreen *controlScreen);
    /// Full screen on role's screen with multi-screen on; hidden otherwise.
    void positionFullScreenRole(ScreenRole role, const char *logLabel);

    QList<QPointer<VqBlackoutWidget>> m_blackoutWidgets; // top-level; each deletes itself when closed
    QList<Ui::BlackoutWidget *> m_blackoutForms;     // owned
    QList<QScreen *> m_availableScreens;
    QMap<ScreenRole, QPointer<QScreen>> m_screensByRole;
    QMap<ScreenRole, QPointer<QWidget>> m_widgetsByRole;
    bool m_useMultiScreen = true;
    QMetaObject::Connection m_controlScreenDpiChanges; // to the control screen's DPI signal
};
