#include "foundation/VqPlatformUtils.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqKeyTables.h"
#include "foundation/VqKeyboardLayout.h"
#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "platform/VqNativePlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QLocale>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <iterator>
#include <memory>
#include <utility>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <atomic>
#include <cstddef>

namespace {
const QString kBase32Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");

VqKeyboardLayout **s_keyboardLayoutList = nullptr; // owns the array and each layout
int s_keyboardLayoutCount = 0;

int s_freedMemoryHolds = 0;
bool s_freedMemoryHeld = false; // freed while held

#ifdef __GLIBC__
// The freed memory malloc may keep for reuse: what paging through a document
// frees and takes again at once (the next pages' images, a view's background)
// would otherwise come back as page faults on every page.
constexpr size_t keptFreedBytes = size_t(24) * 1024 * 1024;
// The heap's free bytes when the last trim gave them back, lowered as they are taken again.
std::atomic<size_t> s_freeBytesAfterTrim{0};

// Gives freed memory back once the heap holds more than keptFreedBytes freed since the last trim.
void trimWhenMuchFreed()
{
    const size_t freeBytes = mallinfo2().fordblks;
    const size_t reference = s_freeBytesAfterTrim.load();
    if (freeBytes < reference)
        s_freeBytesAfterTrim = freeBytes;
    if (freeBytes <= reference + keptFreedBytes)
        return;
    malloc_trim(0);
    // Trimmed chunks stay free in malloc's count: what is freed from now on adds to it.
    s_freeBytesAfterTrim = mallinfo2().fordblks;
}
#endif

struct KeyboardLayoutRow
{
    const char *displayName; // source text, translated when the list is built
    const char *localeCode;
    const char *flagImage;
    const VqKeyboardKey *keyTable;
};

// A layout's index is what the settings store: the order must not change.
const KeyboardLayoutRow kKeyboardLayoutRows[] = {
    {QT_TRANSLATE_NOOP("VqPlatformUtils", "English"), "en", ":/images/flags/en.png", englishKeyTable},
    {QT_TRANSLATE_NOOP("VqPlatformUtils", "Russian"), "ru", ":/images/flags/ru.png", russianKeyTable},
    {QT_TRANSLATE_NOOP("VqPlatformUtils", "French"), "fr", ":/images/flags/fr.png", frenchKeyTable},
    {QT_TRANSLATE_NOOP("VqPlatformUtils", "Swiss French"), "fr-CH", ":/images/flags/fr.png", swissFrenchKeyTable},
    {QT_TRANSLATE_NOOP("VqPlatformUtils", "German"), "de", ":/images/flags/de.png", germanKeyTable},
};

QString translationsDirectory()
{
    return VqPlatformUtils::applicationResourcesDirectory() + QStringLiteral("/i18n");
}
} // namespace

VqPlatformUtils::~VqPlatformUtils() = default;

QString VqPlatformUtils::applicationResourcesDirectory()
{
    return QCoreApplication::applicationDirPath();
}

QString VqPlatformUtils::applicationEtcDirectory()
{
    const QString relocated = qEnvironmentVariable("VELTRO_ETC_DIR");
    return relocated.isEmpty() ? applicationResourcesDirectory() + QStringLiteral("/etc") : relocated;
}

QString VqPlatformUtils::applicationTemplateDirectory()
{
    return applicationEtcDirectory();
}

QString VqPlatformUtils::translationPath(const QString &prefix, const QString &language)
{
    return translationsDirectory() + QLatin1Char('/') + prefix + language + QStringLiteral(".qm");
}

QStringList VqPlatformUtils::availableTranslations()
{
    return translationsIn(translationsDirectory());
}

QStringList VqPlatformUtils::translationsIn(const QString &folder)
{
    // Unanchored, and the dot before "qm" matches any character: a backup copy
    // named "Veltro_de.qm~" is listed as "de~".
    static const QRegularExpression translationFile(QStringLiteral("(.*)Veltro_(.*).qm"));
    // Matched below the folder, so that a "Veltro_" in the install path cannot
    // make a Qt translation look like one of ours.
    const QDir base(folder);
    QStringList codes;
    for (const QString &path : VqFileSystemUtils::allFiles(folder, true)) {
        QString name = base.relativeFilePath(path);
        if (name.contains(translationFile))
            codes.append(name.replace(translationFile, QStringLiteral("\\2")));
    }
    return codes;
}

QString VqPlatformUtils::systemLanguage()
{
    return QLocale::system().name();
}

QString VqPlatformUtils::osUserLoginName()
{
    return VqNativePlatform::loginName();
}

QString VqPlatformUtils::computerName()
{
    return VqNativePlatform::hostName();
}

bool VqPlatformUtils::hasSystemOnScreenKeyboard()
{
    return VqNativePlatform::hasOnScreenKeyboard();
}

void VqPlatformUtils::showSystemOnScreenKeyboard(bool show)
{
    if (!show) {
        VqNativePlatform::stopOnScreenKeyboard();
        return;
    }
    if (!hasSystemOnScreenKeyboard()) {
        qCWarning(lcPlatform) << "No system on-screen keyboard to show";
        return;
    }
    VqNativePlatform::startOnScreenKeyboard(VqNativePlatform::onScreenKeyboardProgram());
}

void VqPlatformUtils::showFullScreen(QWidget *widget, bool isControlWidget)
{
    if (!widget)
        return;
    if (isControlWidget && VqSettings::instance()->appRunInWindow->get().toBool())
        widget->showNormal();
    else
        widget->showFullScreen();
}

bool VqPlatformUtils::hasVirtualKeyboard()
{
    return s_keyboardLayoutList && s_keyboardLayoutCount != 0;
}

VqKeyboardLayout **VqPlatformUtils::keyboardLayouts(int &count)
{
    count = s_keyboardLayoutCount;
    return s_keyboardLayoutList;
}

void VqPlatformUtils::initializePlatform()
{
    buildKeyboardLayouts();
}

void VqPlatformUtils::buildKeyboardLayouts()
{
    freeKeyboardLayouts();
    s_keyboardLayoutCount = int(std::size(kKeyboardLayoutRows));
    s_keyboardLayoutList = new VqKeyboardLayout *[s_keyboardLayoutCount];
    for (int i = 0; i < s_keyboardLayoutCount; ++i) {
        const KeyboardLayoutRow &row = kKeyboardLayoutRows[i];
        s_keyboardLayoutList[i] =
            new VqKeyboardLayout(QCoreApplication::translate("VqPlatformUtils", row.displayName),
                                 QString::fromLatin1(row.localeCode),
                                 std::make_unique<QIcon>(QString::fromLatin1(row.flagImage)), row.keyTable);
    }
}

void VqPlatformUtils::freeKeyboardLayouts()
{
    if (!s_keyboardLayoutList)
        return;
    for (int i = 0; i < s_keyboardLayoutCount; ++i)
        delete s_keyboardLayoutList[i];
    delete[] s_keyboardLayoutList;
    s_keyboardLayoutList = nullptr;
    s_keyboardLayoutCount = 0;
}

void VqPlatformUtils::releaseFreedMemorySoon()
{
#ifdef __GLIBC__
    static bool scheduled = false;
    if (s_freedMemoryHolds > 0) {
        s_freedMemoryHeld = true;
        return;
    }
    if (scheduled || !QCoreApplication::instance())
        return;
    scheduled = true;
    // Once after a burst of drops: a trim costs time in proportion to what it
    // gives back, a tenth of a second after a large import, so off the GUI thread.
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        scheduled = false;
        QThreadPool::globalInstance()->start(trimWhenMuchFreed);
    });
#endif
}

void VqPlatformUtils::holdFreedMemoryRelease()
{
    ++s_freedMemoryHolds;
}

void VqPlatformUtils::resumeFreedMemoryRelease()
{
    if (--s_freedMemoryHolds > 0 || !std::exchange(s_freedMemoryHeld, false))
        return;
    releaseFreedMemorySoon();
}

void VqPlatformUtils::destroyPlatform()
{
    freeKeyboardLayouts();
}

void VqPlatformUtils::setFileType(const QString &, int)
{
}

void VqPlatformUtils::fadeDisplayOut()
{
}

void VqPlatformUtils::fadeDisplayIn()
{
}

void VqPlatformUtils::bringPreviousProcessToFront()
{
}

void VqPlatformUtils::adjustForMode()
{
}

void VqPlatformUtils::setNonActivatingWindow(QWidget *widget, bool nonActivating)
{
    widget->setAttribute(Qt::WA_ShowWithoutActivating, nonActivating);
    if (widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) == nonActivating)
        return;
    // A window is made anew, hidden, when its flags change.
    const bool wasVisible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowDoesNotAcceptFocus, nonActivating);
    if (wasVisible)
        widget->show();
}

void VqPlatformUtils::fileOpenEventHook()
{
}

QByteArray VqPlatformUtils::base32Decode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 5 / 8);
    quint32 bits = 0;
    int bitCount = 0;
    for (const QChar c : text) {
        // ASCII only: toUpper() would turn a dotless "ı" into "I".
        const int value = c.unicode() < 128 ? kBase32Alphabet.indexOf(c.toUpper()) : -1;
        if (value < 0)
            continue;
        bits = (bits << 5) | quint32(value);
        bitCount += 5;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.append(char((bits >> bitCount) & 0xFF));
        }
    }
    return bytes;
}
