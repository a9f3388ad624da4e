#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QGraphicsView;
class QWidget;
class VqBoardController;
class VqDocumentController;
class VqMainWindow;
class VqWebController;

/// Switches the program between its modes (board, web, documents) and the
/// desktop state, swaps the main window's tool bars and mode widget, lays the
/// views out over the screens, routes cut, copy and paste to the mode in front,
/// shows status messages and imports files handed to the program.
///
/// This is the skeleton the application shell needs; mirroring, previous-page
/// views, the desktop annotation layer, captured pictures and the update check
/// are not built yet. One instance, created by VqApplication::run()
/// and reached through VqApplication::applicationController.
class VqApplicationController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqApplicationController)
public:
    enum class MainMode { Board = 0, Internet = 1, Document = 2 };
    Q_ENUM(MainMode)

    /// Without views or window, for tests of the page model: only the stored
    /// scrolls and showMessage() are of use then.
    explicit VqApplicationController(QObject *parent = nullptr);
    /// The program's controller: mode Board, not showing the desktop; follows
    /// the display manager's screenLayoutChanged(). The views and the window are
    /// not owned; rightPalette (may be null) is kept for the desktop layer.
    VqApplicationController(QGraphicsView *controlView, QGraphicsView *displayView, VqMainWindow *mainWindow,
                            QObject *parent, QWidget *rightPalette);
    ~VqApplicationController() override;

    /// The control view's scroll values, which a new page takes for its view state.
    void storeControlViewScroll(int horizontal, int vertical);
    int storedHorizontalScroll() const;
    int storedVerticalScroll() const;

    /// The main mode as an int (MainMode values).
    int displayMode() const;
    bool isShowingDesktop() const;

    /// Nothing while the application is closing down. In Document mode the
    /// documents controller shows message, otherwise the board (its message
    /// window is not built yet). Always recorded for lastMessage().
    void showMessage(const QString &message, bool showSpinningWheel);
    /// The last message shown; empty before the first.
    QString lastMessage() const;

    /// Imports path when it names an existing file, then shows the board. The
    /// document import itself arrives with the document manager; until then the
    /// request is only logged.
    void importFile(const QString &path);
    /// Once, from run(): assigns the screen roles, puts the main window on the
    /// control screen and the board's display view on the display screen.
    void initScreenLayout(bool useMultiScreen);
    /// Nothing yet: mirroring and the desktop layer are not built.
    void closing();

public Q_SLOTS:
    /// Follows the control view's scroll and zoom on the display view; not built yet.
    void adjustDisplayView();
    // Each mode brings its tool bar and widget to the front and emits
    // mainModeChanged().
    void showBoard();
    void showInternet();
    void showDocument();
    /// Shows the desktop with the selector tool and emits desktopMode(true).
    /// The main window stays shown until the desktop annotation layer exists.
    void showDesktop(bool dontSwitchFrontProcess);
    void showDesktop();
    /// Back to the mode that is set; desktopMode(false).
    void hideDesktop();
    /// Lays the screens out again for multi-screen on or off, and stores the choice.
    void useMultiScreen(bool use);
    /// Nothing yet: the update check is not built.
    void checkUpdateRequest();
    // Nothing while the application is closing down; otherwise to the mode in
    // front: the board's, the documents controller's or the web controller's.
    void actionCut();
    void actionCopy();
    void actionPaste();

Q_SIGNALS:
    void mainModeChanged(VqApplicationController::MainMode pMode);
    void desktopMode(bool displayed);

private Q_SLOTS:
    /// adaptToolbarsToMode() after every positioning of the screens.
    void screenLayoutChanged();

private:
    /// Hides all three tool bars but the mode's, and enables or shows the mode actions by mode and window width.
    void adaptToolbarsToMode();
    /// The display manager's roles re-assigned and its screens positioned.
    void layOutScreens();
    /// Calls the action of the mode in front on its controller, when that exists; nothing while closing down.
    void routeEditAction(void (VqBoardController::*boardAction)(), void (VqDocumentController::*documentsAction)(),
                         void (VqWebController::*webAction)());

    QPointer<QGraphicsView> m_controlView;   // not owned
    QPointer<QGraphicsView> m_displayView;   // not owned
    VqMainWindow *m_mainWindow = nullptr;    // not owned
    QPointer<QWidget> m_rightPalette;        // not owned; for the desktop layer
    MainMode m_mainMode = MainMode::Board;
    bool m_showingDesktop = false;
    int m_storedHorizontalScroll = 0;
    int m_storedVerticalScroll = 0;
    QString m_lastMessage;
};
