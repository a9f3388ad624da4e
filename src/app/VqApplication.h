#pragma once
#include <QApplication>
#include <QPointer>
#include <QUndoStack>

class QMainWindow;
class VqApplicationController;
class VqBoardController;
class VqDisplayManager;

/// The application object: sets the program's identity, starts the platform
/// and the settings store, and tears the process-wide services down again.
///
/// Its static members are read directly by every subsystem; they are null
/// until start-up (or a test) sets them.
class VqApplication : public QApplication
{
    Q_OBJECT
public:
    /// Sets organisation and application "Veltro" and version "1.0.0" before
    /// anything reads a setting, creates staticParent, starts the platform,
    /// then the settings store, then the undo stack.
    VqApplication(int &argc, char **argv);
    /// Shuts the platform down, deletes the settings store (without saving) and
    /// the cipher, removes the session's temporary folders, and deletes
    /// staticParent last.
    ~VqApplication() override;

    /// Shows message in the current mode's message window through the
    /// application controller; nothing when there is none.
    static void showMessage(const QString &message, bool showSpinningWheel = false);

    static QObject *staticParent;             ///< owned by the application object; null when none exists
    static VqDisplayManager *displayManager;  ///< null until start-up creates it
    static VqApplication *app;                ///< this object; null when none exists
    /// The application-wide undo stack every page pushes onto; a child of the
    /// application object. Tests without one set their own.
    static QPointer<QUndoStack> undoStack;
    static VqBoardController *boardController;             ///< not owned here; null until created
    static VqApplicationController *applicationController; ///< not owned here; null until created
    static QMainWindow *mainWindow;                        ///< not owned here; null until created
};
