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
    /// Takes the single-instance role (a start that is not admitted ends the
    /// process here), fixes the program's identity, the interface language and
    /// the look, starts logging to logFilePath() when verbose, and creates the
    /// undo stack unless a test made one.
    VqApplication(int &argc, char **argv);
    /// Deletes the main window, the singletons (the settings without saving)
    /// and staticParent with its children, and removes the session's
    /// temporary folders.
    ~VqApplication() override;

    /// Creates the display manager, main window and controllers, shows the
    /// start mode (App/StartMode) and returns the event loop's result.
    /// fileToOpen, when not empty, is imported once the controllers exist.
    int run(const QString &fileToOpen);
    /// Deletes the application, board and document controllers that exist and
    /// clears their pointers, then the repository's persistence manager, the
    /// main window and last the web controller, whose profile the pages of
    /// all of them run on.
    static void cleanup();

    /// Started with "-v", "-verbose", "verbose", "-log" or "log" (whole arguments).
    bool isVerbose() const;
    /// userDataDirectory() + "/log/" + application name + ".log".
    static QString logFilePath();

    /// The status line of the whole program: forwards to the application
    /// controller; nothing before it exists.
    static void showMessage(const QString &message, bool showSpinningWheel = false);
    /// Disables or enables the board (its tool bar and control view); nothing without a board.
    static void setDisabled(bool disable);
    /// showMessage() without the spinning wheel, in the form of the page
    /// files' progress callbacks (VqSvgSubsetAdaptor::MessageCallback).
    static void showProgressMessage(const QString &message);
    /// Gives each tool button showing menuAction the application menu, unless
    /// it has a menu already.
    static void attachMainMenu(QAction *menuAction);
    /// Inserts an empty widget into toolBar before the action before: with a
    /// negative width it takes the free room, otherwise it is width pixels wide.
    static void addToolbarSpacer(QToolBar *toolBar, QAction *before, int width);
    /// The "src" attribute of an HTML fragment's element (the one after a
    /// leading "meta"); "" when unreadable or absent.
    static QString sourceUrlFromHtml(const QString &html);
    /// False when url starts with "Veltrotool://", "file://" or "/"
    /// (case-sensitive), true otherwise.
    static bool isRemoteUrl(const QString &url);

    /// code when available lists it (any case); else, for a code longer than
    /// two characters, its language part when an available code contains it;
    /// else "".
    static QString availableLanguage(const QString &code, const QStringList &available);
    /// The interface language: the first available of the code after "-lang"
    /// in arguments (else preferredLanguage) and systemLanguage; the source
    /// language "en" when neither is available.
    static QString chooseLanguage(const QStringList &arguments, const QString &preferredLanguage,
                                  const QString &systemLanguage, const QStringList &available);
    /// Whether a hand-off message may be imported: an absolute path of an
    /// existing regular file. Any peer of the user can send messages, so
    /// anything else is ignored.
    static bool isImportableFile(const QString &text);
    /// Whether path names a document set (suffix ".vqx" in any case), which is
    /// imported in documents mode only.
    static bool isDocumentSetFile(const QString &path);

    static VqApplication *app;                ///< this object while it exists; else null
    static QObject *staticParent;             ///< parent of the undo stack, display manager and application controller; null without an application object
    /// The application-wide undo stack every page pushes onto, a child of
    /// staticParent. Tests without an application object set their own.
    static QPointer<QUndoStack> undoStack;
    static VqDisplayManager *displayManager;  ///< set first by run(); child of staticParent
    static VqMainWindow *mainWindow;          ///< set by run(); deleted by cleanup() or the destructor
    static VqBoardController *boardController;             ///< set by run(); deleted by cleanup()
    static VqWebController *webController;                 ///< set by run(); deleted by cleanup()
    static VqDocumentController *documentController;       ///< set by run(); deleted by cleanup()
    static VqApplicationController *applicationController; ///< set by run(); deleted by cleanup()
    static bool isClosing;                    ///< true once closing() started; never reset
    /// A file from a file-open event or a hand-off message that arrived before
    /// the application controller existed; imported by run(). Never cleared.
    static QString pendingFileToOpen;
    static const QString pingMessage;         ///< "__orbelle_ping", the first message of a hand-off
    static const QString raiseMessage;        ///< "__orbelle_raise", a second start's request without a file
    // The program's own drag-and-drop and clipboard types. Their data travels
    // in the QMimeData object itself, so they mean something only inside this process.
    static const QString &mimeTypePage;       ///< VqMimeData::mimeType: pages in VqMimeData
    static const QString &mimeTypePageItem;   ///< VqMimeDataGraphicsItem::mimeType: board items in VqMimeDataGraphicsItem
    static const QString mimeTypeDocument;    ///< "application/vnd.kestrix-orbelle-document"; nothing sets it
    static const QString mimeTypeThumbnail;   ///< "application/vnd.kestrix-orbelle-thumbnail"; nothing sets it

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
    /// A second start's message: an importable file (isImportableFile()) is
    /// imported (after a running import), or kept in pendingFileToOpen until
    /// the application controller exists; raiseMessage brings the main window
    /// to the front; the ping and anything else are only logged. instanceId
    /// comes with receivedMessage() and is not needed.
    void handleOpenMessage(quint32 instanceId, const QByteArray &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    /// Empties the trash when the settings ask, lets the controllers close,
    /// saves the settings and ends the event loop; once a running import has ended.
    void closing();
    /// actionMultiScreen enabled exactly when newCount > 1.
    void onScreenCountChanged(int newCount);
    /// Imports the files and runs the close that came during an import.
    void runWhatWaitedForImport();

private:
    void installTranslators(const QString &language);
    /// Qt's and Qt WebEngine's catalogues for language; warns for each that is missing.
    void installQtTranslators(const QString &language);
    /// The VQX message for a document set (isDocumentSetFile()), else the application controller's importFile().
    void openFile(const QString &path);
    /// The application controller's importFile(), after a running import.
    void importAfterRunningImport(const QString &path);
    /// Restores the shown main window from minimised, raises and activates it;
    /// nothing while it is hidden (the desktop mode).
    void raiseMainWindow();

    bool m_verbose = false;
    // An import lets the event loop turn: a file handed over or a close
    // requested meanwhile waits for its end instead of running inside it.
    QStringList m_filesAfterImport;
    bool m_closeAfterImport = false;
    VqPreferencesController *m_preferencesController = nullptr; // child of the main window
    QTranslator *m_appTranslator = nullptr;  // child of this object; deleted by the destructor
    QTranslator *m_qtTranslator = nullptr;   // child of this object; deleted by the destructor
};
