// The document and document-set archives, the common export dialog steps and
// the web export, checked on the files they leave.
#include "support/VqFileSizeLimit.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqExportDocument.h"
#include "adaptors/VqExportDocumentSetAdaptor.h"
#include "adaptors/VqExportWeb.h"

#include "gui/VqMessagesDialog.h"

#include "documents/VqDocumentTreeModel.h"

#include "app/VqAnswerProvider.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include <memory>

namespace tst_VqExportArchivesHelpers {

// The entries of one archive as two parallel lists: names[i] and methods[i] describe the same
// file. The order is kept as stored, so tests can compare it as well as the contents.
struct ZipListing
{
    QStringList names; // in archive order
    // Compression method numbers of the ZIP format, where 0 means stored and 8 means deflated.
    QList<quint16> methods;
};

// Walks the archive's directory without unpacking anything. An archive that cannot be opened gives
// an empty listing, so a caller comparing against expected names fails there.
ZipListing zipListing(const QString &archive)
{
    ZipListing listing;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return listing;
    // goToFirstFile() returns false for an archive without entries, so the body is then skipped.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        listing.names.append(info.name);
        listing.methods.append(info.method);
    }
    return listing;
}

// A document folder with two pages' worth of files, a hidden file and an empty sub-folder.
std::shared_ptr<VqDocumentProxy> writeDocument(const QString &folder, const QString &name)
{
    // The && chain stops at the first failed step. The hidden file and the empty folder are there
    // to be left out: tests expect just images/a.png, metadata.rdf and page000.svg in an archive.
    const bool written = VqTestFiles::writeFile(folder + QStringLiteral("/page000.svg"), "<svg/>")
                         && VqTestFiles::writeFile(folder + QStringLiteral("/metadata.rdf"), "<rdf/>")
                         && VqTestFiles::writeFile(folder + QStringLiteral("/images/a.png"), "png bytes")
                         && VqTestFiles::writeFile(folder + QStringLiteral("/.x"), "hidden")
                         && QDir().mkpath(folder + QStringLiteral("/empty"));
    // Callers check the returned pointer with QVERIFY before use, which turns a failed setup into
    // a test failure instead of a crash.
    if (!written)
        return nullptr;
    auto document = VqSceneTestEnvironment::makeDocument(folder);
    // The name lives in the metadata, apart from the folder name, so a test can tell which of the
    // two an exporter uses.
    document->setMetaData(VqSettings::documentNameKey, name);
    return document;
}

// Random data hardly shrinks under deflate, so a file made of it takes about its full size in an
// archive too.
QByteArray randomBytes(int size)
{
    // The buffer starts with indeterminate contents; the loop overwrites each byte with a value
    // from 0 to 255.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

} // namespace tst_VqExportArchivesHelpers

using namespace tst_VqExportArchivesHelpers;

// Qt Test runs each private slot as a test, with init() and cleanup() around every run, including
// each data row. A slot ending in _data fills the table for the test of the same name. Tests share
// no documents or files, since the environment and the temporary folder are rebuilt each time; the
// settings singleton does outlive a test and has to be reset by hand.
class tst_VqExportArchives final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void documentArchive_holdsEveryVisibleFileDeflated();
    void documentArchive_failedWrite_keepsOldTarget();
    void documentSet_listsDocumentsSideBySideInTreeOrder();
    void documentSet_withoutRow_reportsFailure();
    void rowAvailability_data();
    void rowAvailability();
    void commonExport_appendsExtensionAndRemembersFolder_data();
    void commonExport_appendsExtensionAndRemembersFolder();
    void commonExport_unwritableFolder_refusedWithBox();
    void commonExport_failure_isShown();
    void webExport_refusesNamesLeavingTheFolder_data();
    void webExport_refusesNamesLeavingTheFolder();
    void warnings_showOneBoxEachInAMessagesDialog();

private:
    // Declared outside the slots section, so Qt Test does not run it as a test.
    static VqMessagesDialog *findDialog();
    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_VqExportArchives::init()
{
    // Turns unexpected warnings into failures. The patterns last for one test function, so they
    // are set again here each time. A test that expects a warning announces it with
    // ignoreMessage(), which takes precedence.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqSceneTestEnvironment>();
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

// Runs after a failed check as well, so leftovers of a broken test do not reach the next one.
void tst_VqExportArchives::cleanup()
{
    m_folder.reset();
    m_env.reset();
    // An export through persist() stores the chosen folder in these process-wide settings; without
    // the reset, the next test's dialog would start from it.
    VqSettings::instance()->exportLastExportFilePath->reset();
    VqSettings::instance()->exportLastExportDirPath->reset();
}

void tst_VqExportArchives::documentArchive_holdsEveryVisibleFileDeflated()
{
    const auto document = writeDocument(m_folder->filePath(QStringLiteral("doc")), QStringLiteral("Lesson"));
    QVERIFY(document);
    const QString archive = m_folder->filePath(QStringLiteral("out.vqz"));
    // The target already exists, so the export has to replace it rather than merely create it.
    QVERIFY(VqTestFiles::writeFile(archive, "an older archive"));

    VqExportDocument exporter;
    // persistToFile() is called directly, bypassing the dialog steps of persist(). That is why the
    // last message checked below is still the page progress and not "Export successful."
    QVERIFY(exporter.persistToFile(document, archive));

    const ZipListing listing = zipListing(archive);
    QCOMPARE(listing.names, QStringList({QStringLiteral("images/a.png"), QStringLiteral("metadata.rdf"),
                                         QStringLiteral("page000.svg")}));
    // Parentheses matter: this is three elements of value 8, one per entry. Braces would make the
    // two-element list 3, 8.
    QCOMPARE(listing.methods, QList<quint16>(3, 8));
    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Exporting Page 1 of 1"));
    // Hidden files are listed too, so a temporary file left beside the archive would show up. The
    // "doc" folder does not count, as only files are asked for.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.vqz")});
}

void tst_VqExportArchives::documentArchive_failedWrite_keepsOldTarget()
{
    const auto document = writeDocument(m_folder->filePath(QStringLiteral("doc")), QStringLiteral("Lesson"));
    QVERIFY(document);
    // 256 KiB of incompressible data is four times the 64 KiB limit set below, so the archive
    // cannot be completed, however well the small files pack.
    QVERIFY(VqTestFiles::writeFile(document->persistencePath() + QStringLiteral("/images/big.png"),
                                   randomBytes(256 * 1024)));
    const QString archive = m_folder->filePath(QStringLiteral("out.vqz"));
    const QByteArray old("an older archive");
    QVERIFY(VqTestFiles::writeFile(archive, old));
    // Has to come before the export. It also makes the warning mandatory: the test fails if no
    // message matches.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Compression of file .*big\\.png")));

    VqExportDocument exporter;
    // Starts as true so that the check below can pass only on a false returned by the exporter.
    bool exported = true;
    {
        // The inner block destroys the limit object before the checks read files or the test log
        // is written.
        const VqFileSizeLimit limit(64 * 1024);
        exported = exporter.persistToFile(document, archive);
    }
    QVERIFY(!exported);
    QCOMPARE(VqTestFiles::readFile(archive), old);
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.vqz")});
}

// The document added first, A, has to come out second, which separates tree order from insertion
// order. Entries are prefixed with the folder names A and B, not with the document names "first"
// and "deeper", so equal file names do not collide.
void tst_VqExportArchives::documentSet_listsDocumentsSideBySideInTreeOrder()
{
    const auto first = writeDocument(m_folder->filePath(QStringLiteral("A")), QStringLiteral("first"));
    const auto deeper = writeDocument(m_folder->filePath(QStringLiteral("B")), QStringLiteral("deeper"));
    QVERIFY(first && deeper);
    VqDocumentTreeModel model;
    const QModelIndex lessons = model.findOrCreateFolder(QStringLiteral("Lessons"));
    model.addDocument(first, lessons);
    // The path form finds the existing "Lessons" and adds "Deep" beneath it.
    model.addDocument(deeper, model.findOrCreateFolder(QStringLiteral("Lessons/Deep")));

    const QString archive = m_folder->filePath(QStringLiteral("set.vqx"));
    VqExportDocumentSetAdaptor exporter;
    QVERIFY(exporter.persistData(lessons, archive));

    // Rows in tree order: the folder "Deep" (holding B) sorts before the document A.
    const QStringList expected{QStringLiteral("B/images/a.png"), QStringLiteral("B/metadata.rdf"),
                               QStringLiteral("B/page000.svg"), QStringLiteral("A/images/a.png"),
                               QStringLiteral("A/metadata.rdf"), QStringLiteral("A/page000.svg")};
    QCOMPARE(zipListing(archive).names, expected);
}

void tst_VqExportArchives::documentSet_withoutRow_reportsFailure()
{
    // Has to exist before the export starts, so that any box opened would be recorded.
    VqAnswerProvider answers;
    VqExportDocumentSetAdaptor exporter;
    // With verbose off, the failure is expected only as a status message, without a box.
    exporter.setVerbose(false);
    exporter.persist(nullptr);

    QVERIFY(answers.askedBoxes().isEmpty());
    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Failed to export..."));
}

// Rows are named by strings because model indexes do not exist yet: the model is built anew inside
// each run. A document goes only to the archive export, folders and the two top-level rows only to
// the set export, and a missing row to neither.
void tst_VqExportArchives::rowAvailability_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("documentArchive");
    QTest::addColumn<bool>("documentSet");

    QTest::newRow("document") << QStringLiteral("document") << true << false;
    QTest::newRow("folder") << QStringLiteral("folder") << false << true;
    QTest::newRow("my documents") << QStringLiteral("my documents") << false << true;
    QTest::newRow("trash") << QStringLiteral("trash") << false << true;
    QTest::newRow("no row") << QString() << false << false;
}

void tst_VqExportArchives::rowAvailability()
{
    QFETCH(QString, row);
    QFETCH(bool, documentArchive);
    QFETCH(bool, documentSet);
    VqDocumentTreeModel model;
    const QModelIndex folder = model.findOrCreateFolder(QStringLiteral("Lessons"));
    auto document = VqSceneTestEnvironment::makeDocument(m_folder->filePath(QStringLiteral("doc")));
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Lesson"));
    model.addDocument(document, folder);
    // The document is the only thing added to "Lessons", hence row 0.
    const QHash<QString, QModelIndex> rows{{QStringLiteral("document"), model.index(0, 0, folder)},
                                           {QStringLiteral("folder"), folder},
                                           {QStringLiteral("my documents"), model.myDocumentsIndex()},
                                           {QStringLiteral("trash"), model.trashIndex()}};

    VqExportDocument archiveExport;
    VqExportDocumentSetAdaptor setExport;
    // QHash::value() returns a default, invalid QModelIndex for a key it does not hold, which is
    // how the "no row" case is made.
    QCOMPARE(archiveExport.isAvailableFor(rows.value(row)), documentArchive);
    QCOMPARE(setExport.isAvailableFor(rows.value(row)), documentSet);
}

void tst_VqExportArchives::commonExport_appendsExtensionAndRemembersFolder_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("written");

    QTest::newRow("no suffix") << QStringLiteral("lesson") << QStringLiteral("lesson.vqz");
    QTest::newRow("own suffix") << QStringLiteral("lesson.vqz") << QStringLiteral("lesson.vqz");
    // The suffix is compared case-sensitively, so "lesson.VQZ" counts as having none and gets
    // ".vqz" appended.
    QTest::newRow("suffix of another case") << QStringLiteral("lesson.VQZ") << QStringLiteral("lesson.VQZ.vqz");
}

void tst_VqExportArchives::commonExport_appendsExtensionAndRemembersFolder()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    // The characters / : ? are dropped from the suggested file name, so "a/b:c?" is offered as
    // "abc.vqz".
    const auto document = writeDocument(m_folder->filePath(QStringLiteral("doc")), QStringLiteral("a/b:c?"));
    QVERIFY(document);
    const QString outFolder = m_folder->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(outFolder));
    // Only the starting folder of the dialog, so it need not exist. The export then overwrites it
    // with the folder of the answer, without the file name.
    VqSettings::instance()->exportLastExportFilePath->set(QStringLiteral("/start"));
    VqAnswerProvider answers;
    // Answers are queued before persist(), which asks for the file name while it runs.
    answers.queueAnswers({outFolder + QLatin1Char('/') + answer});

    VqExportDocument exporter;
    exporter.persist(document);

    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::SaveFileDialog);
    QCOMPARE(answers.askedBoxes().first().title, QStringLiteral("Export as VQZ File"));
    QCOMPARE(answers.askedBoxes().first().text, QStringLiteral("/start/abc.vqz"));
    QCOMPARE(VqTestFiles::namesIn(outFolder), QStringList{written});
    QCOMPARE(VqSettings::instance()->exportLastExportFilePath->get().toString(), outFolder);
    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Export successful."));
}

void tst_VqExportArchives::commonExport_unwritableFolder_refusedWithBox()
{
    const auto document = writeDocument(m_folder->filePath(QStringLiteral("doc")), QStringLiteral("Lesson"));
    QVERIFY(document);
    // A folder that does not exist is not writable, whoever runs the test.
    const QString target = m_folder->filePath(QStringLiteral("missing/lesson.vqz"));
    VqAnswerProvider answers;
    answers.queueAnswers({target});

    VqExportDocument exporter;
    exporter.persist(document);

    // The first box is the file dialog, the second the error.
    QCOMPARE(answers.askedBoxes().size(), 2);
    QCOMPARE(answers.askedBoxes().last().kind, VqAnswerProvider::BoxKind::Critical);
    QCOMPARE(answers.askedBoxes().last().title, QStringLiteral("Export failed"));
    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Export failed: location not writable"));
    QVERIFY(!QFileInfo::exists(target));
}

// The parent folder exists and is writable, so the export gets past the location check that stops
// the previous test and fails only when writing the target. Hence the plain "Export failed." here.
void tst_VqExportArchives::commonExport_failure_isShown()
{
    const auto document = writeDocument(m_folder->filePath(QStringLiteral("doc")), QStringLiteral("Lesson"));
    QVERIFY(document);
    // A folder in the target's place: the new archive can never replace it.
    const QString target = m_folder->filePath(QStringLiteral("lesson.vqz"));
    QVERIFY(QDir().mkpath(target));
    VqAnswerProvider answers;
    answers.queueAnswers({target});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Export failed\\. Cause: ")));

    VqExportDocument exporter;
    exporter.persist(document);

    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Export failed."));
    QVERIFY(QFileInfo(target).isDir());
}

void tst_VqExportArchives::webExport_refusesNamesLeavingTheFolder_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("name");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("dot") << QString() << QStringLiteral(".");
    QTest::newRow("dot dot") << QString() << QStringLiteral("..");
    // With its slashes taken out, "/../" is "..", so a check made before such cleaning would miss
    // it.
    QTest::newRow("dot dot through separators") << QString() << QStringLiteral("/../");
}

void tst_VqExportArchives::webExport_refusesNamesLeavingTheFolder()
{
    QFETCH(QString, subject);
    QFETCH(QString, name);
    const auto document = writeDocument(m_folder->filePath(QStringLiteral("doc")), name);
    QVERIFY(document);
    document->setMetaData(VqSettings::documentGroupNameKey, subject);
    // The chosen folder sits one level down so that "chosen/.." is "web", a folder the test owns
    // and can list for stray output.
    const QString chosen = m_folder->filePath(QStringLiteral("web/chosen"));
    QVERIFY(QDir().mkpath(chosen));
    VqAnswerProvider answers;
    answers.queueAnswers({chosen});

    VqExportWeb exporter;
    exporter.persist(document);

    QCOMPARE(answers.askedBoxes().size(), 1);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::FolderDialog);
    QCOMPARE(m_env->applicationController().lastMessage(), QStringLiteral("Export failed."));
    // Nothing may appear beside the chosen folder, and the next check asks the same of its inside.
    QCOMPARE(VqTestFiles::namesIn(m_folder->filePath(QStringLiteral("web"))), QStringList{QStringLiteral("chosen")});
    QVERIFY(VqTestFiles::namesIn(chosen).isEmpty());
}

void tst_VqExportArchives::warnings_showOneBoxEachInAMessagesDialog()
{
    VqExportWeb exporter;
    // An empty list of warnings must not open a window at all.
    exporter.showWarningsDialog({});
    QVERIFY(!findDialog());

    // A window kept on top is raised, which the offscreen platform cannot do.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
    exporter.showWarningsDialog({QStringLiteral("first"), QStringLiteral("second")});
    // QPointer becomes null if the dialog is destroyed elsewhere, so the checks and the final
    // delete never touch a dangling pointer.
    QPointer<VqMessagesDialog> dialog = findDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Warnings during export was appeared"));
    QStringList shown;
    for (const QTextEdit *box : dialog->findChildren<QTextEdit *>())
        shown << box->toPlainText();
    QCOMPARE(shown, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Removes the window from the application's top-level widgets, where findDialog() would
    // otherwise still find it.
    delete dialog;
}

// Searches all top-level widgets, hidden ones included, and returns the first match or null.
// Visibility therefore has to be checked separately.
VqMessagesDialog *tst_VqExportArchives::findDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<VqMessagesDialog *>(widget))
            return dialog;
    }
    return nullptr;
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the definition.
VQ_TEST_CLASS(tst_VqExportArchives)
#include "tst_VqExportArchives.moc"
