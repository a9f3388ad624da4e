/*
 * Exercises cp_rf() and rm_rf() on real files: each test builds its input in a temporary folder of
 * its own, makes one call and then compares what is on disk, often as whole trees with their
 * contents. Both functions report failure by returning false and writing a debug message. The
 * failure tests announce that message with ignoreMessage() before the call, and a message that
 * doesn't come fails the test too. No state is shared between tests.
 */
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "document/VqRecursiveFileOperations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using VqTestFiles::readFile;
using VqTestFiles::treeWithContents;
using VqTestFiles::writeFile;

namespace {

// A small tree with a nested folder, as a widget package has.
bool writeSampleTree(const QString &folder)
{
    // Stops at the first file that can't be written. Relies on writeFile() creating missing parent
    // folders.
    return writeFile(folder + QStringLiteral("/index.html"), "page")
           && writeFile(folder + QStringLiteral("/objects/a.png"), "a")
           && writeFile(folder + QStringLiteral("/objects/deeper/b.png"), "b");
}

} // namespace

class tst_VqRecursiveFileOperations final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void copyFolderTreeCreatesMissingFolders();
    void copyFolderOntoExistingFolderReplacesIt();
    void copyFile_data();
    void copyFile();
    void copyFolderOntoFileFails();
    void copyOfMissingSourceFails();

    void removeTree_data();
    void removeTree();
    void removeMissingPathFails();
    void removeKeepsFolderHoldingHiddenFile();
    void removeDeletesLinkButNotItsTarget();
};

void tst_VqRecursiveFileOperations::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqRecursiveFileOperations::copyFolderTreeCreatesMissingFolders()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSampleTree(dir.filePath(QStringLiteral("source"))));

    // Neither new nor new/folders exists, so the copy has to create the whole path down to its
    // target.
    QVERIFY(cp_rf(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("new/folders/copy"))));

    QCOMPARE(treeWithContents(dir.filePath(QStringLiteral("new/folders/copy"))),
             treeWithContents(dir.filePath(QStringLiteral("source"))));
}

void tst_VqRecursiveFileOperations::copyFolderOntoExistingFolderReplacesIt()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSampleTree(dir.filePath(QStringLiteral("source"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("copy/index.html")), "older page"));
    // Has no counterpart in the source, so it must be gone afterwards: an existing folder is
    // replaced, not merged into.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("copy/objects/stale.png")), "stale"));

    QVERIFY(cp_rf(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("copy"))));

    QCOMPARE(treeWithContents(dir.filePath(QStringLiteral("copy"))),
             treeWithContents(dir.filePath(QStringLiteral("source"))));
}

void tst_VqRecursiveFileOperations::copyFile_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("destinationExists");

    // QFile::copy() refuses to overwrite, so an existing target needs handling of its own. The
    // braces have to be taken as plain characters of the name.
    QTest::newRow("onto an existing file") << "images/{a}.png" << true;
    QTest::newRow("into missing folders") << "images/new/{a}.png" << false;
}

void tst_VqRecursiveFileOperations::copyFile()
{
    QFETCH(QString, destination);
    QFETCH(bool, destinationExists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("source.png")), "new content"));
    if (destinationExists)
        QVERIFY(writeFile(dir.filePath(destination), "old content"));

    QVERIFY(cp_rf(dir.filePath(QStringLiteral("source.png")), dir.filePath(destination)));

    QCOMPARE(readFile(dir.filePath(destination)), QByteArray("new content"));
}

void tst_VqRecursiveFileOperations::copyFolderOntoFileFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSampleTree(dir.filePath(QStringLiteral("source"))));
    // The names differ only in case, so the test needs a file system that tells them apart.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("Source")), "a file"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^can't copy dir .* to file ")));

    QVERIFY(!cp_rf(dir.filePath(QStringLiteral("source")), dir.filePath(QStringLiteral("Source"))));

    // A refused copy must leave the file in the way as it was.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("Source"))), QByteArray("a file"));
}

void tst_VqRecursiveFileOperations::copyOfMissingSourceFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("missing does not exist cp_rf$")));

    QVERIFY(!cp_rf(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("copy"))));

    // The check for the source has to come before anything is created at the target.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy"))));
}

void tst_VqRecursiveFileOperations::removeTree_data()
{
    QTest::addColumn<QString>("path");

    // rm_rf() takes a single file as well as a folder with everything below it.
    QTest::newRow("file") << "tree/index.html";
    QTest::newRow("folder tree") << "tree";
}

void tst_VqRecursiveFileOperations::removeTree()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSampleTree(dir.filePath(QStringLiteral("tree"))));

    QVERIFY(rm_rf(dir.filePath(path)));

    QVERIFY(!QFile::exists(dir.filePath(path)));
}

void tst_VqRecursiveFileOperations::removeMissingPathFails()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("missing does not exist$")));

    // Unlike the shell's rm -rf, a missing path counts as a failure here.
    QVERIFY(!rm_rf(dir.filePath(QStringLiteral("missing"))));
}

// A failed removal isn't undone: index.html and objects are already gone when the folder itself
// can't be removed, because the hidden file was passed over and keeps it from being empty.
void tst_VqRecursiveFileOperations::removeKeepsFolderHoldingHiddenFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSampleTree(dir.filePath(QStringLiteral("tree"))));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("tree/.hidden"))));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^can't remove dir .*/tree$")));

    QVERIFY(!rm_rf(dir.filePath(QStringLiteral("tree"))));

    QCOMPARE(VqTestFiles::namesIn(dir.filePath(QStringLiteral("tree"))), QStringList{QStringLiteral(".hidden")});
}

void tst_VqRecursiveFileOperations::removeDeletesLinkButNotItsTarget()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeSampleTree(dir.filePath(QStringLiteral("elsewhere"))));
    // Taken before the removal, since following the link would empty this folder. The link itself
    // must go so that tree can be removed.
    const QStringList elsewhere = treeWithContents(dir.filePath(QStringLiteral("elsewhere")));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("tree"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("tree/link"))));

    QVERIFY(rm_rf(dir.filePath(QStringLiteral("tree"))));

    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("tree"))));
    QCOMPARE(treeWithContents(dir.filePath(QStringLiteral("elsewhere"))), elsewhere);
}

VQ_TEST_CLASS(tst_VqRecursiveFileOperations)
#include "tst_VqRecursiveFileOperations.moc"
