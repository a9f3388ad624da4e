/*
 * Exercises the file and folder helpers of VqFileSystemUtils on real files, links and FIFOs. Tests
 * that build their own trees do so inside a QTemporaryDir, while the tests of prefixed folders
 * work directly in the system's temporary location and leave some folders behind there. Before a
 * test function or data row runs, init() turns unexpected warnings into failures, so a test that
 * provokes a warning has to announce it before the call that prints it. Data-driven tests read
 * their rows from the slot of the same name ending in _data.
 */
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "foundation/VqFileSystemUtils.h"

#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

using VqTestFiles::namesIn;
using VqTestFiles::readFile;
using VqTestFiles::writeFile;

namespace {

// Asks Qt on each call instead of keeping the result, because the answer follows TMPDIR, which one
// of the tests points elsewhere for its duration.
QString tempLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

} // namespace

// Qt Test finds the test functions through the meta-object, so a new test runs only if it is
// declared as a private slot here. A slot ending in _data is not a test of its own; its rows drive
// the slot named before the suffix.
class tst_VqFileSystemUtils final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void createTempDirMakesNewPrivateFolder();
    void defaultTempFoldersAreNamedAfterTheProgram();
    void createTempDirFailsWhenLocationIsNoFolder();
    void cleanupTempDirsRemovesOnlyOwnFolders();
    void deleteSessionTempDirsRemovesMarkedFolders();

    void dotPathsAreRefused_data();
    void dotPathsAreRefused();
    void directoryEntriesListsFoldersFirstWithoutHiddenOrLinks();
    void allFilesRecursesIntoFoldersButNotLinks();
    void deleteDirRemovesHiddenAndSystemEntries();
    void deleteDirOfMissingFolderFails();
    void deleteDirLeavesLinkTargetsAlone();
    void copyDirCopiesHiddenButSkipsSystemEntriesAndLinks();
    void moveDirMovesTree();
    void moveDirKeepsSourceWhenDestinationHoldsSameName();

    void copyFileOntoExistingFile_data();
    void copyFileOntoExistingFile();
    void copyFileCreatesFolderOfBackslashDestination();
    void copyFileFromMissingSourceFails();
    void deleteFileRemovesReadOnlyFile();
    void deleteFileOfLinkLeavesTarget();

    void sanitizeFileName_data();
    void sanitizeFileName();
    void formatThreeDigits_data();
    void formatThreeDigits();
    void thumbnailPath();
    void extension_data();
    void extension();
    void lastPathComponent_data();
    void lastPathComponent();
    void removeFileScheme_data();
    void removeFileScheme();
    void firstExistingFile();
    void nextAvailableFileName();
    void readTextFile();
};

void tst_VqFileSystemUtils::init()
{
    // Qt Test forgets these patterns after each test function, so they are set in init() and not
    // once for the class. The pattern matches every text, which makes a silent return different
    // from one that logs: a helper that starts to warn breaks its test even if the result is
    // right.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqFileSystemUtils::createTempDirMakesNewPrivateFolder()
{
    // Folders App1 and App2 already exist when createTempDir() runs, so names made of the prefix
    // and a number are taken and must not be handed out again.
    const QString base = tempLocation() + QStringLiteral("/App");
    QVERIFY(QDir().mkpath(base + QStringLiteral("1")));
    QVERIFY(QDir().mkpath(base + QStringLiteral("2")));
    // The listing has to be taken before the calls; compared afterwards, it tells a newly made
    // folder from an existing one that was merely reused.
    const QStringList before = namesIn(tempLocation());

    const QString first = VqFileSystemUtils::createTempDir(QStringLiteral("App"), false);
    const QString second = VqFileSystemUtils::createTempDir(QStringLiteral("App"), false);

    for (const QString &path : {first, second}) {
        const QFileInfo info(path);
        // For a folder, absolutePath() is the path of its parent, so this checks that the new
        // folder lies directly in the temporary location and not deeper.
        QCOMPARE(info.absolutePath(), tempLocation());
        QVERIFY2(info.fileName().startsWith(QStringLiteral("App-")), qPrintable(path));
        QVERIFY(!before.contains(info.fileName()));
        QVERIFY(info.isDir());
        QVERIFY(namesIn(path).isEmpty());
        // Only the bits of group and others are masked out and must all be clear. The owner's bits
        // are left out of the comparison, so a mode such as 0700 passes and 0750 fails.
        const QFileDevice::Permissions othersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(info.permissions() & othersAndGroup, QFileDevice::Permissions());
    }
    // The same prefix used twice must give two folders, or two users of a prefix would share and
    // delete each other's files.
    QVERIFY(first != second);
}

void tst_VqFileSystemUtils::defaultTempFoldersAreNamedAfterTheProgram()
{
    // The default path carries the bare name, without the dash and ending that createTempDir()
    // appends. It is therefore not the path of the folder created below, although both share the
    // same parent.
    QCOMPARE(VqFileSystemUtils::defaultTempDirPath(), tempLocation() + QStringLiteral("/Veltro"));

    const QString folder = VqFileSystemUtils::createTempDir(VqFileSystemUtils::defaultTempDirName(), false);

    QCOMPARE(QFileInfo(folder).absolutePath(), tempLocation());
    QVERIFY2(QFileInfo(folder).fileName().startsWith(QStringLiteral("Veltro-")), qPrintable(folder));
}

void tst_VqFileSystemUtils::createTempDirFailsWhenLocationIsNoFolder()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A regular file takes the place of the temporary folder, so creating a folder below it fails
    // whatever rights the user running the tests has.
    const QString notAFolder = tmp.filePath(QStringLiteral("file"));
    QVERIFY(writeFile(notAFolder, "x"));
    const QByteArray oldTmpDir = qgetenv("TMPDIR");
    // The guard is armed before the variable changes, because a failing QVERIFY or QCOMPARE
    // returns from the function at once. Without it, later tests would keep using the broken
    // location. It also runs before the QTemporaryDir is destroyed, as locals are destroyed in
    // reverse order.
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", oldTmpDir); });
    qputenv("TMPDIR", QFile::encodeName(notAFolder));

    // Has to come before the call. It lifts the ban from init() for this one message, and the test
    // also fails if the message never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot create a temporary folder")));
    // Failure is reported as an empty path. QString() compares equal to any empty string, so null
    // and empty are not told apart here.
    QCOMPARE(VqFileSystemUtils::createTempDir(QStringLiteral("App"), false), QString());
}

void tst_VqFileSystemUtils::cleanupTempDirsRemovesOnlyOwnFolders()
{
    // This name begins with the same "Clean-" that createTempDir() gives its folders, but the
    // folder was made by other means. Matching names by prefix alone would delete it.
    const QString foreignFolder = tempLocation() + QStringLiteral("/Clean-foreign");
    const QString foreignFile = tempLocation() + QStringLiteral("/Clean-file");
    QVERIFY(QDir().mkpath(foreignFolder));
    QVERIFY(writeFile(foreignFile, "x"));
    const QString own = VqFileSystemUtils::createTempDir(QStringLiteral("Clean"), false);
    // Made by createTempDir() as well, but under another prefix, so it shows that the cleanup is
    // limited to the prefix it is given.
    const QString otherPrefix = VqFileSystemUtils::createTempDir(QStringLiteral("Kept"), false);
    // Content makes the folder non-empty, so a plain rmdir would fail and the cleanup has to
    // delete recursively.
    QVERIFY(writeFile(own + QStringLiteral("/content.txt"), "x"));

    VqFileSystemUtils::cleanupTempDirs(QStringLiteral("Clean"));

    QVERIFY(!QFileInfo::exists(own));
    QVERIFY(QFileInfo(foreignFolder).isDir());
    QVERIFY(QFileInfo(foreignFile).isFile());
    QVERIFY(QFileInfo(otherPrefix).isDir());
}

void tst_VqFileSystemUtils::deleteSessionTempDirsRemovesMarkedFolders()
{
    // The second argument marks a folder for deletion by deleteSessionTempDirs(). The folder
    // created between the two marked ones passes false and has to survive, although all three
    // share a prefix.
    const QString first = VqFileSystemUtils::createTempDir(QStringLiteral("Session"), true);
    const QString kept = VqFileSystemUtils::createTempDir(QStringLiteral("Session"), false);
    const QString second = VqFileSystemUtils::createTempDir(QStringLiteral("Session"), true);
    // The folder sub does not exist yet; the test relies on writeFile() to create it. Other tests
    // build their trees in the same way.
    QVERIFY(writeFile(first + QStringLiteral("/sub/page.svg"), "<svg/>"));

    // A plain string has to match the whole message, so the full path is part of the expectation.
    // One warning is announced for each marked folder; a further folder announced for deletion
    // would print an unexpected warning and fail the test.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("will delete ") + first));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("will delete ") + second));
    VqFileSystemUtils::deleteSessionTempDirs();

    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(!QFileInfo::exists(second));
    QVERIFY(QFileInfo(kept).isDir());
}

// The dot rows name the working folder of the test and its parent, and the empty row stands for a
// path that was never set.
void tst_VqFileSystemUtils::dotPathsAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("current folder") << QStringLiteral(".");
    QTest::newRow("parent folder") << QStringLiteral("..");
}

void tst_VqFileSystemUtils::dotPathsAreRefused()
{
    QFETCH(QString, path);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Take care when changing the refusal in deleteDir(): for the dot rows this call is aimed at
    // real folders, the one the test runs in and the one above it.
    QVERIFY(!VqFileSystemUtils::deleteDir(path));
    QVERIFY(!VqFileSystemUtils::copyDir(path, tmp.filePath(QStringLiteral("copy")), true));
    QCOMPARE(VqFileSystemUtils::allFiles(path, true), QStringList());
    // The refusal has to come before any work on the destination, so not even an empty copy folder
    // may be left.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("copy"))));
}

void tst_VqFileSystemUtils::directoryEntriesListsFoldersFirstWithoutHiddenOrLinks()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Written in the order b, a, so that a listing in order of creation would not pass for one
    // sorted by name.
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("b.txt")), "b"));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("a.txt")), "a"));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral(".hidden")), "h"));
    // The folder's name sorts after both files, so it can only come first in the result if folders
    // are placed ahead of files.
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("zfolder"))));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("a.txt")), tmp.filePath(QStringLiteral("link.txt"))));

    QStringList names;
    for (const QFileInfo &entry : VqFileSystemUtils::directoryEntries(tmp.path()))
        names.append(entry.fileName());
    // The comparison includes the order. Both .hidden and link.txt are absent, although the link
    // points to a file that is itself listed.
    QCOMPARE(names, QStringList({"zfolder", "a.txt", "b.txt"}));
}

void tst_VqFileSystemUtils::allFilesRecursesIntoFoldersButNotLinks()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = tmp.filePath(QStringLiteral("root"));
    QVERIFY(writeFile(root + QStringLiteral("/file.txt"), "f"));
    QVERIFY(writeFile(root + QStringLiteral("/sub/inner.txt"), "i"));
    QVERIFY(writeFile(root + QStringLiteral("/.hidden"), "h"));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("outside/secret.txt")), "s"));
    // The link leads to a folder outside the root. Following it would add secret.txt to the
    // result, and a link to a parent folder could make the recursion endless.
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("outside")), root + QStringLiteral("/zlink")));

    // Without recursion the folder sub is itself an entry. The order is by name, with file.txt
    // before sub, unlike the folders-first order of directoryEntries().
    QCOMPARE(VqFileSystemUtils::allFiles(root, false),
             QStringList({root + "/file.txt", root + "/sub", root + "/zlink"}));
    // With recursion sub is replaced by the file inside it, while zlink stays a single entry that
    // is not entered. The hidden file is missing from both results.
    QCOMPARE(VqFileSystemUtils::allFiles(root, true),
             QStringList({root + "/file.txt", root + "/sub/inner.txt", root + "/zlink"}));
}

void tst_VqFileSystemUtils::deleteDirRemovesHiddenAndSystemEntries()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString tree = tmp.filePath(QStringLiteral("tree"));
    QVERIFY(writeFile(tree + QStringLiteral("/.hidden"), "h"));
    QVERIFY(writeFile(tree + QStringLiteral("/.sub/page.svg"), "p"));
    // A FIFO is neither a file, a folder nor a link, and QDir lists it only when asked for system
    // entries. If deleteDir() overlooked it, the tree would not be empty and could not be removed.
    QCOMPARE(::mkfifo(QFile::encodeName(tree + QStringLiteral("/fifo")).constData(), 0600), 0);
    // The target does not exist, so a check that follows the link, such as QFileInfo::exists(),
    // reports nothing there even though the link still occupies the folder.
    QVERIFY(QFile::link(tree + QStringLiteral("/missing"), tree + QStringLiteral("/broken")));

    QVERIFY(VqFileSystemUtils::deleteDir(tree));
    QVERIFY(!QFileInfo::exists(tree));
}

void tst_VqFileSystemUtils::deleteDirOfMissingFolderFails()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // A folder that is already gone counts as a failure, not as a deletion that had nothing to do.
    QVERIFY(!VqFileSystemUtils::deleteDir(tmp.filePath(QStringLiteral("missing"))));
}

void tst_VqFileSystemUtils::deleteDirLeavesLinkTargetsAlone()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    const QString tree = tmp.filePath(QStringLiteral("tree"));
    QVERIFY(writeFile(outside + QStringLiteral("/keep.txt"), "keep"));
    QVERIFY(writeFile(tree + QStringLiteral("/own.txt"), "own"));
    QVERIFY(QFile::link(outside, tree + QStringLiteral("/folderLink")));
    QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), tree + QStringLiteral("/fileLink")));
    // Two links lie inside the tree and are met while it is deleted. This third one is passed to
    // deleteDir() itself, which must then remove the link and not the folder behind it.
    QVERIFY(QFile::link(outside, tmp.filePath(QStringLiteral("topLink"))));

    QVERIFY(VqFileSystemUtils::deleteDir(tree));
    QVERIFY(VqFileSystemUtils::deleteDir(tmp.filePath(QStringLiteral("topLink"))));

    QVERIFY(!QFileInfo::exists(tree));
    // Asks about the link itself. The target is meant to exist still, so the question is whether
    // the link is gone, not what it leads to.
    QVERIFY(!QFileInfo(tmp.filePath(QStringLiteral("topLink"))).isSymLink());
    QCOMPARE(readFile(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
}

void tst_VqFileSystemUtils::copyDirCopiesHiddenButSkipsSystemEntriesAndLinks()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString source = tmp.filePath(QStringLiteral("source"));
    // Neither new nor destination exists, so copyDir() has to create more than one level.
    const QString destination = tmp.filePath(QStringLiteral("new/destination"));
    QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "a"));
    QVERIFY(writeFile(source + QStringLiteral("/.hidden"), "h"));
    QVERIFY(writeFile(source + QStringLiteral("/sub/b.txt"), "b"));
    // An empty folder holds no file that would cause it to be created on the way, so it must be
    // copied for its own sake.
    QVERIFY(QDir().mkpath(source + QStringLiteral("/empty")));
    // Opening a FIFO for reading normally blocks until a writer appears, so an attempt to copy it
    // could hang the test instead of failing it.
    QCOMPARE(::mkfifo(QFile::encodeName(source + QStringLiteral("/fifo")).constData(), 0600), 0);
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("outside/secret.txt")), "s"));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("outside")), source + QStringLiteral("/link")));

    // Only the link is announced, so the FIFO has to be skipped without a warning. Skipped entries
    // do not count as errors: the copy still returns true.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Skipping symbolic link ") + source + "/link"));
    QVERIFY(VqFileSystemUtils::copyDir(source, destination, false));

    QCOMPARE(namesIn(destination), QStringList({".hidden", "a.txt", "empty", "sub"}));
    QCOMPARE(readFile(destination + QStringLiteral("/sub/b.txt")), QByteArray("b"));
    QCOMPARE(readFile(destination + QStringLiteral("/.hidden")), QByteArray("h"));
}

void tst_VqFileSystemUtils::moveDirMovesTree()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString source = tmp.filePath(QStringLiteral("source"));
    const QString destination = tmp.filePath(QStringLiteral("destination"));
    QVERIFY(writeFile(source + QStringLiteral("/sub/page.svg"), "page"));
    // The destination exists and holds a file of its own, so the move has to merge into it and
    // must not replace it.
    QVERIFY(writeFile(destination + QStringLiteral("/other.txt"), "other"));

    QVERIFY(VqFileSystemUtils::moveDir(source, destination));

    QVERIFY(!QFileInfo::exists(source));
    QCOMPARE(readFile(destination + QStringLiteral("/sub/page.svg")), QByteArray("page"));
    QCOMPARE(readFile(destination + QStringLiteral("/other.txt")), QByteArray("other"));
}

void tst_VqFileSystemUtils::moveDirKeepsSourceWhenDestinationHoldsSameName()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString source = tmp.filePath(QStringLiteral("source"));
    const QString destination = tmp.filePath(QStringLiteral("destination"));
    // This file has no counterpart in the destination and could be moved without trouble. It is
    // there to show that one conflict elsewhere stops the whole move.
    QVERIFY(writeFile(source + QStringLiteral("/a.txt"), "new a"));
    QVERIFY(writeFile(source + QStringLiteral("/videos/clip.mp4"), "new clip"));
    QVERIFY(writeFile(destination + QStringLiteral("/videos/clip.mp4"), "old clip"));

    // The folder videos exists on both sides, yet the message has to end with the file, so a
    // shared folder alone is no conflict but a shared file is.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Move of folder .*clip\\.mp4 already exists$")));
    QVERIFY(!VqFileSystemUtils::moveDir(source, destination));

    QCOMPARE(readFile(source + QStringLiteral("/a.txt")), QByteArray("new a"));
    QCOMPARE(readFile(source + QStringLiteral("/videos/clip.mp4")), QByteArray("new clip"));
    QCOMPARE(readFile(destination + QStringLiteral("/videos/clip.mp4")), QByteArray("old clip"));
    // Rules out a partial move. Conflicts have to be found before the first file is moved, or
    // a.txt would already be here when clip.mp4 is met.
    QVERIFY(!QFileInfo::exists(destination + QStringLiteral("/a.txt")));
}

void tst_VqFileSystemUtils::copyFileOntoExistingFile_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("kept without overwrite") << false << QByteArray("old");
    QTest::newRow("replaced with overwrite") << true << QByteArray("new");
}

void tst_VqFileSystemUtils::copyFileOntoExistingFile()
{
    QFETCH(bool, overwrite);
    QFETCH(QByteArray, expected);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("source.txt")), "new"));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("destination.txt")), "old"));

    // Returns true in both rows: keeping an existing file without overwrite also counts as
    // success, so a caller cannot tell from the result whether anything was copied.
    QVERIFY(VqFileSystemUtils::copyFile(tmp.filePath(QStringLiteral("source.txt")),
                                        tmp.filePath(QStringLiteral("destination.txt")), overwrite));
    QCOMPARE(readFile(tmp.filePath(QStringLiteral("destination.txt"))), expected);
}

void tst_VqFileSystemUtils::copyFileCreatesFolderOfBackslashDestination()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("source.txt")), "content"));

    // On Unix a backslash is an ordinary character in a file name. The expected path
    // x/new/file.txt shows that it is turned into a separator first, and that the missing folders
    // x and new are then created.
    QVERIFY(VqFileSystemUtils::copyFile(tmp.filePath(QStringLiteral("source.txt")),
                                        tmp.path() + QStringLiteral("\\x\\new\\file.txt"), false));
    QCOMPARE(readFile(tmp.filePath(QStringLiteral("x/new/file.txt"))), QByteArray("content"));
}

void tst_VqFileSystemUtils::copyFileFromMissingSourceFails()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(!VqFileSystemUtils::copy(tmp.filePath(QStringLiteral("missing.txt")),
                                     tmp.filePath(QStringLiteral("copy.txt")), true));
    // A failed copy must not leave an empty or partial destination behind.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("copy.txt"))));
}

void tst_VqFileSystemUtils::deleteFileRemovesReadOnlyFile()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("readonly.txt"));
    QVERIFY(writeFile(path, "x"));
    // Leaves the owner only the right to read. The helper has to delete the file regardless,
    // without the caller changing the permissions first.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    QVERIFY(VqFileSystemUtils::deleteFile(path));
    QVERIFY(!QFileInfo::exists(path));
}

void tst_VqFileSystemUtils::deleteFileOfLinkLeavesTarget()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString target = tmp.filePath(QStringLiteral("target.txt"));
    const QString link = tmp.filePath(QStringLiteral("link.txt"));
    QVERIFY(writeFile(target, "x"));
    // Setting permissions through a link changes the target. Noting them beforehand reveals a
    // deletion that makes the path writable first without checking for a link.
    const QFileDevice::Permissions permissions = QFile::permissions(target);
    QVERIFY(QFile::link(target, link));

    QVERIFY(VqFileSystemUtils::deleteFile(link));
    QVERIFY(!QFileInfo(link).isSymLink());
    // Covers the target's existence too, as a missing file would report no permissions at all.
    QCOMPARE(QFile::permissions(target), permissions);
}

void tst_VqFileSystemUtils::sanitizeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Forbidden characters are dropped, not replaced: without the slash, colon and question mark,
    // a/b:c?.txt becomes abc.txt. Different names can therefore end up the same.
    QTest::newRow("separators and marks") << "a/b:c?.txt" << "abc.txt";
    QTest::newRow("every forbidden character") << "x/:?*\\<>|y" << "xy";
    QTest::newRow("clean name") << "My lesson (2).pdf" << "My lesson (2).pdf";
}

void tst_VqFileSystemUtils::sanitizeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::sanitizeFileName(name), expected);
}

void tst_VqFileSystemUtils::formatThreeDigits_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    // Three digits are a minimum width: 7 is padded to 007, while 1234 keeps its four digits.
    QTest::newRow("padded") << "/page%1.svg" << 7 << "/page007.svg";
    QTest::newRow("three digits") << "/page%1.svg" << 123 << "/page123.svg";
    QTest::newRow("more than three digits") << "/page%1.svg" << 1234 << "/page1234.svg";
    // The number goes to the marker with the lowest number, as with QString::arg(), wherever it
    // stands. The other marker stays for a later replacement.
    QTest::newRow("lowest marker only") << "%2-%1" << 5 << "%2-005";
}

void tst_VqFileSystemUtils::formatThreeDigits()
{
    QFETCH(QString, format);
    QFETCH(int, number);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::formatThreeDigits(format, number), expected);
}

void tst_VqFileSystemUtils::thumbnailPath()
{
    // Only the part after the last dot is replaced, so .large stays in the name. The ending is png
    // whatever the type of the picture.
    QCOMPARE(VqFileSystemUtils::thumbnailPath(QStringLiteral("/lib/pic.large.jpg")),
             QStringLiteral("/lib/pic.large.thumbnail.png"));
}

void tst_VqFileSystemUtils::extension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The result is in lower case and has no dot, so it can be compared directly with a lower-case
    // list of types.
    QTest::newRow("upper case") << "Archive.PDF" << "pdf";
    QTest::newRow("several dots") << "/d/pic.large.JPG" << "jpg";
    // A dot at the very start marks a hidden file and does not begin an extension.
    QTest::newRow("leading dot only") << ".profile" << "";
    QTest::newRow("no dot") << "README" << "";
    QTest::newRow("dotted folder, trailing slash") << "/x/widget.wgt/" << "wgt";
    QTest::newRow("dot in folder name") << "/x/a.b/file" << "b/file";
}

void tst_VqFileSystemUtils::extension()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::extension(name), expected);
}

void tst_VqFileSystemUtils::lastPathComponent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("file") << "/home/u/a.png" << "a.png";
    // The trailing slash is dropped first; otherwise the last component would be the empty text
    // after it.
    QTest::newRow("trailing slash") << "/home/u/folder/" << "folder";
    QTest::newRow("one component under root") << "/a" << "a";
    QTest::newRow("backslashes") << "C:\\x\\y.txt" << "y.txt";
    QTest::newRow("bare name") << "a" << "a";
    // The root has no component left once its slash is gone, so it gives the same empty result as
    // an empty path.
    QTest::newRow("root") << "/" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_VqFileSystemUtils::lastPathComponent()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::lastPathComponent(path), expected);
}

void tst_VqFileSystemUtils::removeFileScheme_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("local file URL") << "file:///home/u/a.png" << "/home/u/a.png";
    // Percent codes are decoded for file URLs, so %20 becomes a space.
    QTest::newRow("encoded space") << "file:///home/u/my%20a.png" << "/home/u/my a.png";
    QTest::newRow("plain path") << "/home/u/a.png" << "/home/u/a.png";
    // The scheme is recognised only with three slashes. With two, a host name follows, and the
    // text comes back unchanged.
    QTest::newRow("two slashes only") << "file://host/a.png" << "file://host/a.png";
    QTest::newRow("scheme is case-sensitive") << "FILE:///home/u/a.png" << "FILE:///home/u/a.png";
}

void tst_VqFileSystemUtils::removeFileScheme()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::removeFileScheme(text), expected);
}

void tst_VqFileSystemUtils::firstExistingFile()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("second.svg")), "s"));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("third.svg")), "t"));
    // The order of this list decides. Two of the three names exist, and second.svg wins because it
    // stands before third.svg.
    const QStringList names = {"first.svg", "second.svg", "third.svg"};

    QCOMPARE(VqFileSystemUtils::firstExistingFile(tmp.path(), names), tmp.filePath(QStringLiteral("second.svg")));
    // A slash at the end of the folder must not show up doubled in the result.
    QCOMPARE(VqFileSystemUtils::firstExistingFile(tmp.path() + "/", names), tmp.filePath(QStringLiteral("second.svg")));
    QCOMPARE(VqFileSystemUtils::firstExistingFile(tmp.path(), {"none.svg"}), QString());
}

void tst_VqFileSystemUtils::nextAvailableFileName()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString photo = tmp.filePath(QStringLiteral("photo.png"));
    // A free name comes back unchanged; a number is added only when the name is taken.
    QCOMPARE(VqFileSystemUtils::nextAvailableFileName(photo, " "), photo);

    QVERIFY(writeFile(photo, "p"));
    QCOMPARE(VqFileSystemUtils::nextAvailableFileName(photo, " "), tmp.filePath(QStringLiteral("photo 1.png")));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("photo 1.png")), "p"));
    // Counting starts at 1 and goes on until a name is free: photo.png and photo 1.png exist, so
    // the result is photo 2.png. The separator passed in stands between name and number.
    QCOMPARE(VqFileSystemUtils::nextAvailableFileName(photo, " "), tmp.filePath(QStringLiteral("photo 2.png")));

    QVERIFY(writeFile(tmp.filePath(QStringLiteral("a.b.c")), "x"));
    QCOMPARE(VqFileSystemUtils::nextAvailableFileName(tmp.filePath(QStringLiteral("a.b.c")), "_"),
             tmp.filePath(QStringLiteral("a_1.c")));
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("plain")), "x"));
    QCOMPARE(VqFileSystemUtils::nextAvailableFileName(tmp.filePath(QStringLiteral("plain")), "-"),
             tmp.filePath(QStringLiteral("plain-1.")));
}

void tst_VqFileSystemUtils::readTextFile()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The umlaut and the sharp s take two bytes each in UTF-8, so reading the file in a one-byte
    // encoding would give a longer, different text.
    const QString text = QStringLiteral("Größe\nzweite Zeile");
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("text.txt")), text.toUtf8()));
    QCOMPARE(VqFileSystemUtils::readTextFile(tmp.filePath(QStringLiteral("text.txt"))), text);
    // A missing file reads as empty text and without a warning, since init() would fail the test
    // otherwise. An empty file cannot be told apart by this result.
    QCOMPARE(VqFileSystemUtils::readTextFile(tmp.filePath(QStringLiteral("missing.txt"))), QString());
}

// The .moc include after this line is needed because the class with Q_OBJECT is defined in a
// source file; without it the meta-object code would be missing at link time.
VQ_TEST_CLASS(tst_VqFileSystemUtils)
#include "tst_VqFileSystemUtils.moc"
