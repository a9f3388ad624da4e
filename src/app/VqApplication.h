#pragma once
#include "app/SingleApplication.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QVariant>

class QAction;
class QCloseEvent;
class QToolBar;
class QTranslator;
class VqApplicationController;
class VqBoardController;
class VqDisplayManager;
class VqDocumentController;
class VqMainWindow;
class VqPreferencesController;
class VqWebController;

/// The application object: exactly one, constructed on the stack by the
/// program's entry. It fixes the program's identity, chooses the interface
/// language, creates the main window and the controllers in a fixed order in
/// run(), filters application-wide events, imports files handed over by a
/// second start, and runs the closing sequence.
///
/// Its static members are read directly by every subsystem; they are null until
/// run() (or a test, which may set them without any application object) sets them.
class VqApplication : public SingleApplication
{
    Q_OBJECT
public:
    /// As SingleApplication with secondaries allowed, UserScope, 1000 ms and no
    /// identity text (it may end the process there); then organisation "Veltro",
    /// domain "veltro.app", application "Veltro", version "1.0.0"; the folder of
    /// logFilePath() created; the verbose flag and, with it, the log file
    /// (VqLogHandler::setLogFilePath(logFilePath()));
    /// language and translators; the undo stack when none exists; platform
    /// start-up; the tool-bar setting connections; receivedMessage() to
    /// handleOpenMessage(); icon, style "fusion", the style sheet
    /// "<etc>/Veltro.css" when not empty; start-drag distance 8; itself as its
    /// own event filter.
    VqApplication(int &argc, char **argv);
    /// Platform shut-down, session temporary folders, the main window, the
    /// singletons (persistence manager, drawing controller, settings store
    /// without saving, cipher, tools manager), the translators, then
    /// staticParent with its children; the log file is unset.
    ~VqApplication() override;

    /// Creates the display manager, main window and controllers, wires them,
    /// shows the start mode (App/StartMode: 1 desktop, 2 documents, else board)
    /// and returns the event loop's result. fileToOpen, when not empty, is
    /// imported once the controllers exist. Right before the event loop starts,
    /// a zero-time timer logs the debug line "main window shown" on the loop's
    /// first turn.
    int run(const QString &fileToOpen);
    /// Deletes the application, board, web and document controllers, in this
    /// order, each when it exists, and clears the four pointers.
    static void cleanup();

    /// Started with "-v", "-verbose", "verbose", "-log" or "log" (whole arguments).
    bool isVerbose() const;
    /// userDataDirectory() + "/log/" + application name + ".log".
    static QString logFilePath();

    /// The status line of the whole program: forwards to the application
    /// controller; nothing before it exists.
    static void showMessage(const QString &message, bool showSpinningWheel = false);
    /// Gives each QToolButton that shows menuAction and has no menu yet the
    /// application menu (page sizes, clipboard, hide, sleep, tutorial, hints,
    /// preferences, multi-screen, update check unless App/HideCheckForSoftwareUpdate,
    /// podcast, quit), object name "vqButtonMenu" and instant pop-up.
    static void attachMainMenu(QAction *menuAction);
    /// Inserts an empty widget into toolBar before the action before: with a
    /// negative width it takes the free room, otherwise it is width pixels wide.
    static void addToolbarSpacer(QToolBar *toolBar, QAction *before, int width);
    /// The "src" attribute of an HTML fragment: comments and NULs removed, read
    /// as XML; of the first child element when the root's tag contains "meta"
    /// (any case), else of the root. "" when unreadable or absent.
    static QString sourceUrlFromHtml(const QString &html);
    /// False when url starts with "Veltrotool://", "file://" or "/"
    /// (case-sensitive), true otherwise.
    static bool isRemoteUrl(const QString &url);

    /// code when available lists it (any case); else, for a code longer than
    /// two characters, its first two characters when an available code contains
    /// them (case-sensitive); else "".
    static QString availableLanguage(const QString &code, const QStringList &available);
    /// The interface language: the code after "-lang" in arguments (a "-lang"
    /// without a following argument counts as absent), else preferredLanguage;
    /// checked with availableLanguage(); when that gives "", systemLanguage
    /// checked the same way; when that gives "" too, "ru".
    static QString chooseLanguage(const QStringList &arguments, const QString &preferredLanguage,
                                  const QString &systemLanguage, const QStringList &available);
    /// Whether a hand-off message may be imported: an absolute path of an
    /// existing regular file. Anything else (relative paths, URLs, folders,
    /// missing files) is ignored.
    static bool isImportableFile(const QString &text);

    static VqApplication *app;                ///< this object while it exists; else null
    static QObject *staticParent;             ///< parent of the undo stack, display manager and application controller; null without an application object
    /// The application-wide undo stack every page pushes onto, a child of
    /// staticParent. Tests without an application object set their own.
    static QPointer<QUndoStack> undoStack;
    static VqDisplayManager *displayManager;  ///< set first by run(); child of staticParent
    static VqMainWindow *mainWindow;          ///< set by run(); deleted by the destructor
    static VqBoardController *boardController;             ///< set by run(); deleted by cleanup()
    static VqWebController *webController;                 ///< set by run(); deleted by cleanup()
    static VqDocumentController *documentController;       ///< set by run(); deleted by cleanup()
    static VqApplicationController *applicationController; ///< set by run(); deleted by cleanup()
    static bool isClosing;                    ///< true once closing() started; never reset
    /// A file from a file-open event or a hand-off message that arrived before
    /// the application controller existed; imported by run(). Never cleared.
    static QString pendingFileToOpen;
    static const QString pingMessage;         ///< "__orbelle_ping", the first message of a hand-off

public Q_SLOTS:
    void showBoard();
    /// The web mode, with the browser's tabs at the top.
    void showInternet();
    void showDocument();
    void startScript();
    void stopScript();
    /// The three tool bars (board, web, documents) to the top area for true,
    /// the bottom area otherwise; the browser's tabs follow.
    void toolBarPositionChanged(const QVariant &topOrBottom);
    /// Text under the icons (true) or icons only on the three tool bars.
    void toolBarDisplayTextChanged(const QVariant &display);
    /// Runs closing(); the event is neither accepted nor ignored here.
    void closeEvent(QCloseEvent *event);
    /// The ping is logged ("received ping") and dropped; an importable file
    /// (isImportableFile()) is logged ("importing file") and imported; anything
    /// else is logged as ignored, URLs without user info and query. A file that
    /// arrives before the application controller exists is kept in
    /// pendingFileToOpen.
    void handleOpenMessage(quint32 instanceId, const QByteArray &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    /// The closing sequence: isClosing; the trash purge (Document/
    /// emptyTrashForOlderDocuments); the board, application and web controllers'
    /// closing; App/ToolBarPositionedAtTop stored; the settings store's closing;
    /// quit. The tool-bar position is stored before the settings are saved, so
    /// it reaches the file.
    void closing();
    /// actionMultiScreen enabled exactly when newCount > 1.
    void onScreenCountChanged(int newCount);

private:
    void installTranslators(const QString &language);
    /// The VQX message for a name ending in "vqx", else the application controller's importFile().
    void openFile(const QString &path);

    bool m_verbose = false;
    VqPreferencesController *m_preferencesController = nullptr; // child of the main window
    QTranslator *m_appTranslator = nullptr;  // child of this object; deleted by the destructor
    QTranslator *m_qtTranslator = nullptr;   // child of this object; deleted by the destructor
};
