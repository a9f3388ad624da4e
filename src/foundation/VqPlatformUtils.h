#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;
class VqKeyboardLayout;

/// What the program asks of the operating system: its own folders, the
/// translation files, the system language, the login and computer names, the
/// on-screen keyboard layouts, full-screen showing and the system's on-screen
/// keyboard. Paths use "/" separators and carry no trailing "/".
///
/// A class of static operations; it is never instantiated.
class VqPlatformUtils
{
public:
    VqPlatformUtils() = delete;
    Q_DISABLE_COPY_MOVE(VqPlatformUtils)
    virtual ~VqPlatformUtils();

    /// The folder of the executable.
    static QString applicationResourcesDirectory();
    /// The program's folder + "/etc": the machine settings file, the style sheet,
    /// the widget checksums. The environment variable VELTRO_ETC_DIR, when set
    /// and not empty, replaces it (tests and relocated installs).
    static QString applicationEtcDirectory();
    /// Templates live in the same folder as applicationEtcDirectory().
    static QString applicationTemplateDirectory();
    /// The program's folder + "/i18n/" + prefix + language + ".qm"; whether the
    /// file exists is not checked.
    static QString translationPath(const QString &prefix, const QString &language);
    /// Language codes of the program's own translation files in the "i18n"
    /// folder beside the program; see translationsIn().
    static QStringList availableTranslations();
    /// Language codes of the "Veltro_<code>.qm" files anywhere below folder,
    /// sub-folders included. A name that goes on after ".qm" keeps that rest
    /// ("Veltro_de.qm~" gives "de~"); "qt_" files are not listed. A missing
    /// folder gives an empty list.
    static QStringList translationsIn(const QString &folder);
    /// The system locale's language and territory joined by "_" ("de_CH").
    static QString systemLanguage();
    /// The login name of the effective user from the system's user database;
    /// "" when unknown. Environment variables are never consulted.
    static QString osUserLoginName();
    /// The computer's host name, whole.
    static QString computerName();

    /// Whether a system on-screen keyboard program is installed and can be shown:
    /// false without `onboard` on PATH and under the "offscreen" and "minimal"
    /// Qt platforms.
    static bool hasSystemOnScreenKeyboard();
    /// Starts the system on-screen keyboard, or stops the one this process
    /// started. Without a system keyboard, showing logs a warning and does
    /// nothing; hiding when none was started does nothing.
    static void showSystemOnScreenKeyboard(bool show);
    /// Shows widget full screen, except the control screen's widget
    /// (isControlWidget, as the display manager tells) while App/RunInWindow is
    /// on, which is shown as a normal window.
    static void showFullScreen(QWidget *widget, bool isControlWidget);

    /// True while the keyboard layout list exists and is not empty.
    static bool hasVirtualKeyboard();
    /// The keyboard layout list (null before buildKeyboardLayouts() and after
    /// freeKeyboardLayouts()); its length is written to count. The layouts stay
    /// owned by the platform utilities.
    static VqKeyboardLayout **keyboardLayouts(int &count);

    /// Platform start-up, called by the application object's constructor:
    /// builds the keyboard layouts.
    static void initializePlatform();
    /// Makes the list of the five layouts: English, Russian, French, Swiss
    /// French and German, in that order, named in the interface language of
    /// the moment. Replaces an existing list.
    static void buildKeyboardLayouts();
    /// Deletes the layouts and the list and sets the count to 0. Safe to
    /// call twice.
    static void freeKeyboardLayouts();
    /// Platform shutdown, called by the application object's destructor.
    static void destroyPlatform();

    /// Hands the heap memory freed by then back to the system, on a worker
    /// thread started when the event loop next turns, once however often asked
    /// before, when the heap holds more than 24 MB freed since it last did.
    /// For large drops: malloc keeps freed memory for reuse, where it stays
    /// resident. GUI thread.
    static void releaseFreedMemorySoon();
    /// Until as many resumeFreedMemoryRelease() calls, releaseFreedMemorySoon()
    /// only notes that memory was freed; the last resume then gives it back
    /// once. For long work that frees memory as it goes and turns the event
    /// loop meanwhile. GUI thread.
    static void holdFreedMemoryRelease();
    static void resumeFreedMemoryRelease();

    /// While nonActivating is true, widget takes no keyboard focus when shown
    /// or clicked, so typing stays in the window that has it; false lets it
    /// take the focus again. A visible widget stays visible.
    static void setNonActivatingWindow(QWidget *widget, bool nonActivating);

    // Hooks that other platforms fill; they do nothing here.
    static void setFileType(const QString &path, int fileTypeCode);
    static void fadeDisplayOut();
    static void fadeDisplayIn();
    static void bringPreviousProcessToFront();
    static void adjustForMode();
    static void fileOpenEventHook();

    /// The bytes that text encodes in base32 (RFC 4648 alphabet, letters of
    /// either case). Every other character, "=" padding included, is skipped;
    /// trailing bits that do not fill a byte are dropped.
    static QByteArray base32Decode(const QString &text);
};
