#pragma once
#include <QApplication>

class VqDisplayManager;

/// The application object: sets the program's identity, starts the platform
/// and the settings store, and tears the process-wide services down again.
class VqApplication : public QApplication
{
    Q_OBJECT
public:
    /// Sets organisation and application "Veltro" and version "1.0.0" before
    /// anything reads a setting, creates staticParent, starts the platform,
    /// then the settings store.
    VqApplication(int &argc, char **argv);
    /// Shuts the platform down, deletes the settings store (without saving) and
    /// the cipher, removes the session's temporary folders, and deletes
    /// staticParent last.
    ~VqApplication() override;

    static QObject *staticParent;             ///< owned by the application object; null when none exists
    static VqDisplayManager *displayManager;  ///< null until start-up creates it
    static VqApplication *app;                ///< this object; null when none exists
};
