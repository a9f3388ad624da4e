#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <memory>
#include <vector>

#include <memory>

class QGraphicsView;
class QNetworkAccessManager;
class QNetworkReply;
class QPixmap;
class QWidget;
class VqBoardController;
class VqDocumentProxy;
class VqBoardView;
class VqDesktopAnnotationController;
class VqDocumentController;
class VqDocumentProxy;
class VqGraphicsScene;
class VqMainWindow;
class VqScreenMirror;
class VqWebController;

/// Switches the program between its modes (board, web, documents) and the
/// desktop state, swaps the main window's tool bars and mode widget, keeps the
/// audience's screens fed (the display view, a live mirror, the previous-page
/// views, the black page), routes cut, copy and paste to the mode in front,
/// shows status messages and imports files handed to the program. One
/// instance, created by VqApplication::run() and reached through
/// VqApplication::applicationController.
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
    /// The program's controller: mode Board, not showing the desktop. Creates
    /// the desktop annotation controller (handing it rightPalette, which may be
    /// null), follows the display manager's screens and makes the mirror when
    /// several screens are available and multi-screen is on. The views and the
    /// window are not owned.
    VqApplicationController(QGraphicsView *controlView, QGraphicsView *displayView, VqMainWindow *mainWindow,
                            QObject *parent, QWidget *rightPalette);
    /// Deletes the previous-page views, the mirror and the desktop annotation controller.
    ~VqApplicationController() override;

    /// The control view's scroll values, which a new page takes for its view state.
    void storeControlViewScroll(int horizontal, int vertical);
    int storedHorizontalScroll() const;
    int storedVerticalScroll() const;

    /// The main mode as an int (MainMode values).
    int displayMode() const;
    bool isShowingDesktop() const;
    /// The desktop annotation controller; null for the view-less controller.
    VqDesktopAnnotationController *desktopAnnotationController() const;

    /// Nothing while the application is closing down. In Document mode the
    /// documents controller shows message and the board's is hidden; in the
    /// other modes the board shows it and the documents' is hidden. Always
    /// recorded for lastMessage().
    void showMessage(const QString &message, bool showSpinningWheel);
    /// The last message shown; empty before the first.
    QString lastMessage() const;

    /// Imports the file at path into a new document, which the board shows on
    /// page 0 and the documents mode selects; then the board. A folder, a
    /// missing file or a failed import only shows why it was not imported.
    void importFile(const QString &path);
    /// Once, from run(): roles, previous-page views, the widgets of each role,
    /// the previous pages shown, the screens positioned.
    void initScreenLayout(bool useMultiScreen);
    /// Scales and centres the display view on what the control view shows.
    void adjustDisplayView();
    /// The previous-page views show, in order, the pages before
    /// activePageIndex of document, or the black page where there is none.
    void adjustPreviousViews(int activePageIndex, const std::shared_ptr<VqDocumentProxy> &document);
    /// Blacks out every screen; nothing without a display manager.
    void blackout();
    /// Hands widget to the mirror as its source; nothing without a mirror.
    void setMirrorSourceWidget(QWidget *widget);
    /// The mirror (when there is one) or the display view on the display screen.
    void setMirroring(bool on);
    /// The scripts injected into widget pages: widgetInlineJavaScriptsIn() of
    /// the folder "widget-inline-js" beside the program.
    static QStringList widgetInlineJavaScripts();
    /// The non-empty contents (UTF-8) of folder's readable files named "*.js",
    /// sorted as texts; empty when the folder does not exist.
    static QStringList widgetInlineJavaScriptsIn(const QString &folder);
    /// At application closing: stops the mirror, closes the desktop layer and
    /// writes the folder tree.
    void closing();

    /// Fetches the update manifest from url, or from App/SoftwareUpdateURL
    /// when url is empty. Redirections are followed as long as they are no
    /// less safe, at most 10 per check; a server silent for 30 s fails it.
    void checkUpdate(const QUrl &url);
    /// When the manifest's "version" is newer than the program's, asks whether
    /// to open its "url" (only an http or https one) in the system's browser;
    /// otherwise a manual check says there is no update.
    void handleUpdateManifest(const QString &json);

public Q_SLOTS:
    /// Offers pPixmap on the board for its active page: centred, shrunk to fit
    /// the page (in pageMode to its width only, its top on the page's top).
    /// Nothing for a null picture or without a board.
    void addCapturedPixmap(const QPixmap &pPixmap, bool pageMode, const QUrl &sourceUrl);
    void addCapturedPixmap(const QPixmap &pPixmap, bool pageMode);
    /// Wraps embedCode into a 300 x 150 widget in the interactive content
    /// folder's "Web" folder and places it on the board's page, which comes
    /// to the front. Nothing for an empty text or without a board.
    void addCapturedEmbedCode(const QString &embedCode);
    // Each mode brings its tool bar and widget to the front and emits
    // mainModeChanged().
    void showBoard();
    /// With Web/UseExternalBrowser the desktop is shown instead and the mode is kept.
    void showInternet();
    void showDocument();
    /// Hides the program for the desktop annotation layer, with the selector
    /// tool, and emits desktopMode(true).
    void showDesktop(bool dontSwitchFrontProcess);
    void showDesktop();
    /// Back to the mode that is set; desktopMode(false).
    void hideDesktop();
    /// Makes or deletes the mirror, lays the screens out again and stores the choice.
    void useMultiScreen(bool use);
    /// The user's update check: its answer is told also when there is no update.
    void checkUpdateRequest();
    /// The check after start, when App/EnableAutomaticSoftwareUpdates allows
    /// it; it speaks only of an update.
    void checkAtLaunch();
    // Nothing while the application is closing down; otherwise to the mode in
    // front: the board's, the documents controller's or the web controller's.
    void actionCut();
    void actionCopy();
    void actionPaste();

Q_SIGNALS:
    void mainModeChanged(VqApplicationController::MainMode pMode);
    void desktopMode(bool displayed);

private Q_SLOTS:
    /// After every positioning of the screens: tool bars, display views,
    /// letterbox, and a mirror exactly while several screens are available
    /// and multi-screen is on.
    void screenLayoutChanged();
    /// Passes a manifest that names "version" and "url" on; errors are only logged.
    void updateRequestFinished(QNetworkReply *reply);

private:
    /// Shows the tool bar of mode and hides the other two.
    void showModeToolBar(MainMode mode);
    /// Enables or shows the mode actions by mode and window width.
    void adaptToolbarsToMode();
    /// The display manager's roles re-assigned and its screens positioned.
    void layOutScreens();
    /// One previous-page view per previous-page role of the display manager.
    void createPreviousViews();
    QList<QWidget *> previousViewWidgets() const;
    /// Previous view index shows page, which it keeps.
    void showPreviousPage(std::size_t index, const std::shared_ptr<VqGraphicsScene> &page);
    void createMirror();
    void deleteMirror();
    /// Calls the action of the mode in front on its controller, when that exists; nothing while closing down.
    void routeEditAction(void (VqBoardController::*boardAction)(), void (VqDocumentController::*documentsAction)(),
                         void (VqWebController::*webAction)());

    VqDesktopAnnotationController *m_desktopAnnotationController = nullptr; // child
    VqMainWindow *m_mainWindow = nullptr;    // not owned
    QPointer<QGraphicsView> m_controlView;   // not owned
    QPointer<QGraphicsView> m_displayView;   // not owned
    std::vector<std::unique_ptr<VqBoardView>> m_previousViews;
    std::vector<std::shared_ptr<VqGraphicsScene>> m_previousPages; // the page each previous view shows
    std::shared_ptr<VqGraphicsScene> m_blackScene;
    std::unique_ptr<VqScreenMirror> m_mirror;
    MainMode m_mainMode = MainMode::Board;
    bool m_showingDesktop = false;
    int m_storedHorizontalScroll = 0;
    int m_storedVerticalScroll = 0;
    QString m_lastMessage;
    // Child, fetches the update manifest; its transfer timeout bounds a silent server.
    QNetworkAccessManager *m_networkAccessManager = nullptr;
    bool m_isManualCheck = false; // the last check started was the user's
};
