/*
 * Tests the platform helpers against the real system: folders, translation files, Base32 decoding,
 * user and host names, the on-screen keyboard process and full-screen display. Expected values
 * come from independent sources where possible, such as the passwd entry, uname() and /proc. Tests
 * that change the environment, a setting, a folder or a process undo it through scope objects,
 * because QTest macros return from the slot on failure. Warnings fail a test unless it announces
 * them beforehand with ignoreMessage().
 */
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "platform/VqNativePlatform.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QScopeGuard>
#include <QWidget>

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
using VqTestFiles::writeFile;

// Alive and not yet a zombie waiting for its new parent to reap it.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The entry disappears once the process has been reaped, so a failed open means that it no
    // longer runs.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The line reads like "123 (sleep) S 1 ...", and the name may itself contain spaces or
    // brackets, so the last closing bracket is the reliable mark. Here it is at index 10 and the
    // state letter at 12.
    const int afterName = line.lastIndexOf(')');
    return afterName > 0 && line.size() > afterName + 2 && line.at(afterName + 2) != 'Z';
}

// Sets an environment variable for the length of a scope. It remembers whether the variable
// existed as well as its value, since an unset variable and an empty one are different states to
// restore.
class EnvironmentOverride final
{
public:
    EnvironmentOverride(const char *name, const QByteArray &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // The old state is captured in the member initialisers, which run before this line
        // overwrites it.
        qputenv(name, value);
    }
    ~EnvironmentOverride()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, at the end of its own scope.
    Q_DISABLE_COPY_MOVE(EnvironmentOverride)

private:
    // Holds the caller's pointer without copying the text, so the name must outlive the object;
    // string literals do.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};
} // namespace

class tst_VqPlatformUtils final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void etcDirectory_data();
    void etcDirectory();
    void translationsIn_data();
    void translationsIn();
    void missingTranslationsFolderGivesNoLanguages();
    void availableTranslationsReadsTheFolderBesideTheProgram();
    void base32Decode_data();
    void base32Decode();
    void loginNameIsThePasswdEntryNotTheEnvironment();
    void computerNameIsTheWholeHostName();
    void noSystemKeyboardUnderOffscreen();
    void onScreenKeyboardProcessIsStartedOnceAndStopped();
    void missingKeyboardProgramIsReported();
    void showFullScreen_data();
    void showFullScreen();
};

void tst_VqPlatformUtils::init()
{
    // Any warning fails the running test. The setting lasts for one test function, so it is
    // renewed here each time.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqPlatformUtils::etcDirectory_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected");
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/etc");
    QTest::newRow("relocated") << QByteArray("/srv/veltro/etc") << QStringLiteral("/srv/veltro/etc");
    // A variable that is set but empty must count as not set, giving the etc folder beside the
    // program rather than an empty path.
    QTest::newRow("empty variable") << QByteArray() << besideProgram;
}

void tst_VqPlatformUtils::etcDirectory()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    // Stays in force until the slot returns, so it covers both comparisons; the template directory
    // is expected to be the same folder.
    const EnvironmentOverride etc("VELTRO_ETC_DIR", variable);
    QCOMPARE(VqPlatformUtils::applicationEtcDirectory(), expected);
    QCOMPARE(VqPlatformUtils::applicationTemplateDirectory(), expected);
}

void tst_VqPlatformUtils::translationsIn_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("languages");
    QTest::newRow("language only") << QStringList{"Veltro_de.qm"} << QStringList{"de"};
    QTest::newRow("language and territory") << QStringList{"Veltro_pt_BR.qm"} << QStringList{"pt_BR"};
    QTest::newRow("Qt's own file is not ours") << QStringList{"qt_fr.qm", "Veltro_fr.qm"} << QStringList{"fr"};
    // Sub-folders are searched as well, and the language is reported without the folder name.
    QTest::newRow("sub-folder") << QStringList{"extra/Veltro_it.qm", "Veltro_ru.qm"} << QStringList{"ru", "it"};
    // Only the ".qm" part is taken out and whatever follows it stays: "Veltro_de.qm.bak" gives
    // "de.bak".
    QTest::newRow("name goes on after .qm") << QStringList{"Veltro_de.qm.bak"} << QStringList{"de.bak"};
    // The character before "qm" need not be a dot, so "_qm" is removed in the same way.
    QTest::newRow("any character before qm") << QStringList{"Veltro_de_qm"} << QStringList{"de"};
    QTest::newRow("other file kinds") << QStringList{"Veltro_de.ts", "readme.txt"} << QStringList{};
    QTest::newRow("empty folder") << QStringList{} << QStringList{};
}

void tst_VqPlatformUtils::translationsIn()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, languages);
    // "Veltro_" in the folder's own path must not turn "qt_" files into ours.
    QTemporaryDir install(QDir::tempPath() + QStringLiteral("/Veltro_2-XXXXXX"));
    QVERIFY(install.isValid());
    const QString i18n = install.filePath(QStringLiteral("i18n"));
    QVERIFY(QDir().mkpath(i18n));
    // Entries may contain a sub-folder, such as extra/Veltro_it.qm, although just the i18n folder
    // itself was created above.
    for (const QString &file : files)
        QVERIFY2(writeFile(i18n + QLatin1Char('/') + file), qPrintable(file));

    QStringList found = VqPlatformUtils::translationsIn(i18n);
    // The order in which files are found is not part of the contract, so both lists are sorted:
    // "ru", "it" is compared as "it", "ru".
    found.sort();
    languages.sort();
    QCOMPARE(found, languages);
}

void tst_VqPlatformUtils::missingTranslationsFolderGivesNoLanguages()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary folder exists but i18n inside it was never created. The result must be an
    // empty list, and without a warning, as init() would turn that into a failure.
    QCOMPARE(VqPlatformUtils::translationsIn(dir.filePath(QStringLiteral("i18n"))), QStringList());
}

void tst_VqPlatformUtils::availableTranslationsReadsTheFolderBesideTheProgram()
{
    const QString i18n = QCoreApplication::applicationDirPath() + QStringLiteral("/i18n");
    // The guard below deletes the folder with all its contents, so the test must give up before
    // creating that guard if the folder was there already.
    if (QFileInfo::exists(i18n))
        QSKIP("an i18n folder already sits beside the test program");
    const auto removeFolder = qScopeGuard([i18n] { QDir(i18n).removeRecursively(); });

    const QString ours = VqPlatformUtils::translationPath(QStringLiteral("Veltro_"), QStringLiteral("de_CH"));
    QCOMPARE(ours, i18n + QStringLiteral("/Veltro_de_CH.qm"));
    QVERIFY(writeFile(ours));
    // A Qt translation in the same folder must not appear in the result, which leaves de_CH as the
    // single language.
    QVERIFY(writeFile(VqPlatformUtils::translationPath(QStringLiteral("qt_"), QStringLiteral("de"))));
    QCOMPARE(VqPlatformUtils::availableTranslations(), QStringList{QStringLiteral("de_CH")});
}

void tst_VqPlatformUtils::base32Decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Ten characters of 5 bits make 50 bits: six bytes, with 2 bits left over and dropped. The
    // padding adds nothing.
    QTest::newRow("RFC 4648 example") << QStringLiteral("MZXW6YTBOI======") << QByteArray("foobar");
    QTest::newRow("lower case") << QStringLiteral("mzxw6ytboi") << QByteArray("foobar");
    // Dropping the hyphen, space, line break and the digits 0, 1, 8 and 9 leaves MZXW6YTBOI. The
    // digits 0 and 1 are not read as the letters O and I.
    QTest::newRow("separators and digits outside the alphabet skipped")
        << QStringLiteral("MZ-XW 6Y\nTB0O1I89") << QByteArray("foobar");
    QTest::newRow("look-alike non-ASCII letter skipped") << QStringLiteral("MZXW6\u0131") << QByteArray("foo");
    // Five characters give 25 bits, so three bytes come out and the last bit is discarded.
    QTest::newRow("bits short of a byte dropped") << QStringLiteral("MZXW6") << QByteArray("foo");
    // All 32 characters give 160 bits, exactly 20 bytes, so each alphabet value from 0 to 31 is
    // checked once.
    QTest::newRow("whole alphabet")
        << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567")
        << QByteArray::fromHex("00443214c74254b635cf84653a56d7c675be77df");
    // One character holds 5 bits, too few for a byte, so the result is empty.
    QTest::newRow("one character") << QStringLiteral("M") << QByteArray();
    QTest::newRow("only padding") << QStringLiteral("========") << QByteArray();
    QTest::newRow("empty") << QString() << QByteArray();
}

void tst_VqPlatformUtils::base32Decode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(VqPlatformUtils::base32Decode(text), bytes);
}

void tst_VqPlatformUtils::loginNameIsThePasswdEntryNotTheEnvironment()
{
    // The entry belongs to the C library and must not be freed. It is looked up by effective user
    // ID, which does not depend on the environment.
    const passwd *entry = getpwuid(geteuid());
    QVERIFY(entry);
    // Both common login variables are given a false name, so an answer taken from either of them
    // would fail the comparison.
    const EnvironmentOverride user("USER", "someone-else");
    const EnvironmentOverride logName("LOGNAME", "someone-else");
    QCOMPARE(VqPlatformUtils::osUserLoginName(), QString::fromLocal8Bit(entry->pw_name));
}

void tst_VqPlatformUtils::computerNameIsTheWholeHostName()
{
    utsname system{};
    QCOMPARE(uname(&system), 0);
    // The node name is compared in full, so a host name with a domain part must not be cut at the
    // first dot.
    QCOMPARE(VqPlatformUtils::computerName(), QString::fromLocal8Bit(system.nodename));
}

void tst_VqPlatformUtils::noSystemKeyboardUnderOffscreen()
{
    // The expectations below hold for the offscreen platform, so a run under another one stops
    // here.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QVERIFY(!VqPlatformUtils::hasSystemOnScreenKeyboard());

    // Must come before the call that warns. QTest also fails the test if the announced message
    // never arrives, so this checks that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, "No system on-screen keyboard to show");
    VqPlatformUtils::showSystemOnScreenKeyboard(true);
    QCOMPARE(VqNativePlatform::onScreenKeyboardPid(), 0);
    // No message is announced for hiding, so a warning here would fail the test.
    VqPlatformUtils::showSystemOnScreenKeyboard(false);
    QCOMPARE(VqNativePlatform::onScreenKeyboardPid(), 0);
}

void tst_VqPlatformUtils::onScreenKeyboardProcessIsStartedOnceAndStopped()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("keyboard"));
    QFile script(program);
    QVERIFY2(script.open(QIODevice::WriteOnly), qPrintable(script.errorString()));
    // With exec the sleep replaces the shell and keeps its process ID, so stopping that ID leaves
    // no child behind. The 120 seconds limit how long a leftover process could live.
    script.write("#!/bin/sh\nexec sleep 120\n");
    // Flushes the script to disk and releases it; Linux can refuse to execute a file that is still
    // open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Stops the process on early returns too. It is declared after the temporary folder, so it
    // runs before the script is deleted.
    const auto stop = qScopeGuard(&VqNativePlatform::stopOnScreenKeyboard);

    QVERIFY(VqNativePlatform::startOnScreenKeyboard(program));
    const qint64 pid = VqNativePlatform::onScreenKeyboardPid();
    QVERIFY(pid > 0);
    QVERIFY(processRuns(pid));
    // A second start reports success but must keep the running process, which the unchanged ID
    // proves.
    QVERIFY(VqNativePlatform::startOnScreenKeyboard(program));
    QCOMPARE(VqNativePlatform::onScreenKeyboardPid(), pid);

    VqNativePlatform::stopOnScreenKeyboard();
    QCOMPARE(VqNativePlatform::onScreenKeyboardPid(), 0);
    // The process may need a moment to end and be reaped, so the check is repeated until it
    // succeeds or times out.
    QTRY_VERIFY(!processRuns(pid));
    // Stopping with nothing running must be harmless; the guard does so once more when the slot
    // ends.
    VqNativePlatform::stopOnScreenKeyboard();
    QCOMPARE(VqNativePlatform::onScreenKeyboardPid(), 0);
}

void tst_VqPlatformUtils::missingKeyboardProgramIsReported()
{
    // The pattern fixes just the beginning of the message, so the rest of its text may vary.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot start the on-screen keyboard")));
    QVERIFY(!VqNativePlatform::startOnScreenKeyboard(QStringLiteral("/nonexistent/onboard")));
    QCOMPARE(VqNativePlatform::onScreenKeyboardPid(), 0);
}

void tst_VqPlatformUtils::showFullScreen_data()
{
    QTest::addColumn<bool>("runInWindow");
    QTest::addColumn<bool>("isControlWidget");
    QTest::addColumn<bool>("fullScreen");
    // Of these three cases this is the one that stays a normal window: it takes both the setting
    // and a control widget. With either one false the widget goes full screen.
    QTest::newRow("control, run in window") << true << true << false;
    QTest::newRow("other widget, run in window") << true << false << true;
    QTest::newRow("control, full screen") << false << true << true;
}

void tst_VqPlatformUtils::showFullScreen()
{
    QFETCH(bool, runInWindow);
    QFETCH(bool, isControlWidget);
    QFETCH(bool, fullScreen);
    VqSetting *setting = VqSettings::instance()->appRunInWindow;
    setting->set(runInWindow);
    // The settings instance is shared by the whole process, so the change must not outlive this
    // test, even a failed one.
    const auto restore = qScopeGuard([setting] { setting->reset(); });
    QWidget shown;

    VqPlatformUtils::showFullScreen(&shown, isControlWidget);
    // Visibility is required in all rows, so a widget that was never shown cannot pass as merely
    // not full screen.
    QVERIFY(shown.isVisible());
    QCOMPARE(shown.isFullScreen(), fullScreen);
}

VQ_TEST_CLASS(tst_VqPlatformUtils)
#include "tst_VqPlatformUtils.moc"
