// Document archives and document-set archives read into the repository, and
// hostile archives refused whole.
#include "adaptors/VqImportFixture.h"

#include "support/VqFileSizeLimit.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace VqImportArchivesTest {
// The smallest page the tests need: a root element with version, uuid and size but no content. The
// namespace is filled in from the settings, so it cannot drift from the one the program uses.
const QByteArray pageSvg = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:vq=\"%1\""
    " vq:version=\"4.8.0\" vq:uuid=\"0a1b2c3d-0000-4000-8000-000000000001\" width=\"1280\" height=\"960\"/>\n")
    .arg(VqSettings::documentNamespaceUri).toUtf8();
// The title "Archived" differs from the archive's file name, so a test can tell which of the two
// became the document's name.
const QByteArray metadataRdf = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:vq=\"%1\"><Description><dc:title>Archived</dc:title>"
    "<vq:version>4.8.0</vq:version><vq:size>1280x960</vq:size></Description></RDF>\n")
    .arg(VqSettings::documentNamespaceUri).toUtf8();
// The length is given explicitly and counts the 21 bytes without the closing zero. The data only
// starts like a PNG, which is enough because the import is checked for copying it unchanged.
const QByteArray picture = QByteArray("\x89PNG not decoded here", 21);

// Unpacking folders the document-set import left in the temporary location.
QStringList leftoverTempFolders()
{
    // Folders are found by name pattern in the system's temporary location, hidden ones included.
    // Callers expect an empty list after a finished import as well as after a refused one.
    return QDir::temp().entryList({QStringLiteral("Pellam_tmpImportVQX_*")}, QDir::Dirs | QDir::Hidden);
}

QString repositoryPath()
{
    return VqSettings::userDocumentDirectory();
}
} // namespace VqImportArchivesTest

using namespace VqImportArchivesTest;

// Each test writes a small zip file with VqTestZip into the fixture's folder and hands it to
// VqDocumentManager: a vqz through importFile or addFilesToDocument, a vqx through
// importDocumentSet. It then checks the returned value, the last message shown and the folders on
// disk. The tests of refused archives list the repository before the import and compare
// afterwards, because a refusal has to leave no trace, not even of the archive's good entries.
class tst_VqImportArchives final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void documentArchive_becomesNewDocumentWithItsFiles();
    void documentArchive_addsItsPagesToADocument();
    void notAnArchive_failsNamingTheFile();
    void documentArchive_whoseFileCannotBeWrittenFailsAndLogsWhy();
    void documentSet_takesFreshNameWhereFolderExists();
    void hostileArchive_writesNothingAndLeavesNoFolder_data();
    void hostileArchive_writesNothingAndLeavesNoFolder();
    void documentArchiveWithAFolderForAPage_isRefused_data();
    void documentArchiveWithAFolderForAPage_isRefused();

private:
    std::unique_ptr<VqImportFixture> m_fixture;
};

void tst_VqImportArchives::init()
{
    // Warnings caught by this pattern fail a test, so the tests of failing imports announce the
    // expected one with ignoreMessage before they import.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqImportArchives::cleanup()
{
    m_fixture.reset();
}

void tst_VqImportArchives::documentArchive_becomesNewDocumentWithItsFiles()
{
    const QString archive = m_fixture->filePath("lesson.vqz");
    QVERIFY(VqTestZip::writeZip(archive, {{"images/a.png", picture}, {"metadata.rdf", metadataRdf}, {"page000.svg", pageSvg}}));

    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(archive), "Maths");

    QVERIFY(document);
    // The folder gets a generated name, while the document's name further down comes from the
    // title in metadata.rdf; neither is taken from "lesson.vqz".
    QVERIFY(document->documentFolderName().startsWith("Veltro Document "));
    QCOMPARE(VqTestFiles::readFile(document->persistencePath() + "/images/a.png"), picture);
    QVERIFY(QFileInfo::exists(document->persistencePath() + "/page000.svg"));
    QCOMPARE(document->pageCount(), 1);
    QCOMPARE(document->name(), QStringLiteral("Archived"));
    VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    // findOrCreateFolder would make a missing folder, but the comparison would still fail then,
    // since the document would not be lying in it.
    QCOMPARE(tree->indexForProxy(document).parent(), tree->findOrCreateFolder("Maths"));
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
}

void tst_VqImportArchives::documentArchive_addsItsPagesToADocument()
{
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Target", true);
    QVERIFY(document);
    const QString archive = m_fixture->filePath("pages.vqz");
    QVERIFY(VqTestZip::writeZip(archive, {{"metadata.rdf", metadataRdf}, {"page000.svg", pageSvg}, {"page001.svg", pageSvg}}));
    // Listed after the target was created, so the comparison below notices only folders that the
    // import itself leaves behind.
    const QStringList before = VqImportFixture::repositoryFolders();

    // The result counts files and not pages: one archive with two pages gives 1.
    QCOMPARE(VqDocumentManager::instance()->addFilesToDocument(document, {archive}), 1);

    // The new document already has one page, so two more make 3, and the last of them is
    // page002.svg because the files count from 0.
    QCOMPARE(document->pageCount(), 3);
    QVERIFY(QFileInfo::exists(document->persistencePath() + "/page002.svg"));
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
}

void tst_VqImportArchives::notAnArchive_failsNamingTheFile()
{
    // The second dot is deliberate: the message below names the file as "my", the part before the
    // first dot.
    const QString archive = m_fixture->filePath("my.lesson.vqz");
    QVERIFY(VqTestFiles::writeFile(archive, "plain text"));
    const QStringList before = VqImportFixture::repositoryFolders();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Import failed. Cause zip.open\\(\\): "));

    QVERIFY(!VqDocumentManager::instance()->importFile(QFile(archive), QString()));

    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import of file my failed."));
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

void tst_VqImportArchives::documentArchive_whoseFileCannotBeWrittenFailsAndLogsWhy()
{
    const QString archive = m_fixture->filePath("large.vqz");
    // The picture has 256 KiB against the limit of 64 KiB set below, while the metadata and the
    // page are far smaller. So it is the picture that cannot be written in full.
    QVERIFY(VqTestZip::writeZip(archive, {{"metadata.rdf", metadataRdf}, {"page000.svg", pageSvg},
                                          {"images/large.png", VqTestFiles::noise(256 * 1024)}}));
    const QStringList before = VqImportFixture::repositoryFolders();
    QTest::ignoreMessage(QtWarningMsg, "Import failed. Cause: Unable to write file");

    // Declared outside the block so that the result can be checked after the limit has been lifted
    // again at the block's end.
    std::shared_ptr<VqDocumentProxy> document;
    {
        // As on a full disk: the picture's file takes only part of its bytes.
        const VqFileSizeLimit limit(64 * 1024);
        document = VqDocumentManager::instance()->importFile(QFile(archive), QString());
    }

    QVERIFY(!document);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import of file large failed."));
    // The files that did fit must be gone too, together with the folder they were unpacked into.
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

void tst_VqImportArchives::documentSet_takesFreshNameWhereFolderExists()
{
    const QString archive = m_fixture->filePath("set.vqx");
    // Two folders and a loose file: the folders are to become documents, and the loose file is to
    // be left out.
    QVERIFY(VqTestZip::writeZip(archive, {{"A/page000.svg", "a"}, {"B/page000.svg", "b"}, {"top.txt", "t"}}));
    // Takes the name A in the repository before the import, with content of its own that can be
    // recognised later.
    QVERIFY(VqTestFiles::writeFile(repositoryPath() + "/A/page000.svg", "mine"));

    const QFileInfoList folders = VqDocumentManager::instance()->importDocumentSet(archive, repositoryPath());

    QCOMPARE(folders.size(), 2);
    // A is taken, so the set's folder of that name gets a generated one, while B is free and keeps
    // its name.
    QVERIFY(folders.at(0).fileName().startsWith("Veltro Document "));
    QCOMPARE(VqTestFiles::readFile(folders.at(0).filePath() + "/page000.svg"), QByteArray("a"));
    QCOMPARE(folders.at(1).fileName(), QStringLiteral("B"));
    // The folder that was there first keeps its content; the import neither overwrites it nor
    // merges into it.
    QCOMPARE(VqTestFiles::readFile(repositoryPath() + "/A/page000.svg"), QByteArray("mine"));
    QVERIFY(!QFileInfo::exists(repositoryPath() + "/top.txt"));
    QCOMPARE(leftoverTempFolders(), QStringList());
}

void tst_VqImportArchives::hostileArchive_writesNothingAndLeavesNoFolder_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("entryName"); // "%1" stands for the folder of the files to import
    QTest::addColumn<quint32>("unixMode");
    QTest::addColumn<QString>("cause");     // "%1" stands for the entry name
    const QString unsafe = QStringLiteral("unsafe entry name %1");
    const QString duplicate = QStringLiteral("duplicate entry name %1");
    // The common rows run for both kinds of archive, with the kind in front of the row's name to
    // keep the names apart.
    for (const QString suffix : {"vqz", "vqx"}) {
        const QByteArray kind = suffix.toLatin1() + ": ";
        QTest::newRow(kind + "parent folder") << suffix << "../escape.txt" << 0u << unsafe;
        // Goes into a and then up twice, ending one level above the target folder. A check of the
        // first part of the name alone would miss it.
        QTest::newRow(kind + "parent folder deeper down") << suffix << "a/../../escape2.txt" << 0u << unsafe;
        // The marker is replaced in the test, because the fixture's folder is not yet known while
        // the rows are being set up.
        QTest::newRow(kind + "absolute name") << suffix << "%1/escape3.txt" << 0u << unsafe;
        // Windows takes a backslash as a separator, which makes this the same climb as the first
        // row.
        QTest::newRow(kind + "backslash") << suffix << "..\\escape4.txt" << 0u << unsafe;
        // On Windows this names a file in the current folder of drive C, although there is no
        // slash in it.
        QTest::newRow(kind + "drive letter") << suffix << "C:escape5.txt" << 0u << unsafe;
        // In octal Unix modes 0120000 marks a symbolic link and 777 gives its permissions. For
        // such an entry the data is the link's target.
        QTest::newRow(kind + "link") << suffix << "link" << 0120777u << unsafe;
        // Must be the same path as the good page the test puts into the archive, or the two rows
        // below would hold no duplicate.
        const QString inside = suffix == "vqx" ? "A/page000.svg" : "page000.svg";
        QTest::newRow(kind + "the page's name again") << suffix << inside << 0u << duplicate;
        // "./page000.svg" and "page000.svg" differ as text but lead to the same file, so the names
        // have to be compared after they are resolved.
        QTest::newRow(kind + "the page's name spelt another way") << suffix << "./" + inside << 0u << duplicate;
    }
    // A set's folders become document folders in the repository's root.
    QTest::newRow("vqx: the folder tree file's name") << "vqx" << "folders.xml/page000.svg" << 0u
                                                      << "reserved folder name folders.xml";
    QTest::newRow("vqx: a hidden name") << "vqx" << ".hidden/page000.svg" << 0u << "reserved folder name .hidden";
    QTest::newRow("vqx: an unpacking folder's name") << "vqx" << ".unpacking-a1B2c3/page000.svg" << 0u
                                                     << "reserved folder name .unpacking-a1B2c3";
}

void tst_VqImportArchives::hostileArchive_writesNothingAndLeavesNoFolder()
{
    QFETCH(QString, suffix);
    QFETCH(QString, entryName);
    QFETCH(quint32, unixMode);
    QFETCH(QString, cause);
    // QString::arg logs a warning when the text has no marker, and that could fail the test by
    // itself, so it is called only where there is one. The same goes for the cause below.
    const QString name = entryName.contains("%1") ? entryName.arg(m_fixture->filePath("outside")) : entryName;
    const QString archive = m_fixture->filePath("hostile." + suffix);
    const QString inside = suffix == "vqx" ? "A/page000.svg" : "page000.svg";
    // A good page comes first and the hostile entry second, so an import that wrote entries as it
    // went would leave the page behind.
    QVERIFY(VqTestZip::writeZip(archive, {{inside, pageSvg}, {name, "/etc/passwd", unixMode}}));
    const QStringList before = VqImportFixture::repositoryFolders();
    // The folder above the repository is listed as well, since that is where a name starting with
    // "../" would come out.
    const QStringList repositoryParent = VqTestFiles::namesIn(repositoryPath() + "/..");
    const QStringList repository = VqTestFiles::namesIn(repositoryPath());
    // Given as plain text and not as a pattern, the message has to match in full, entry name
    // included.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable("Import failed. Cause: " + (cause.contains("%1") ? cause.arg(name) : cause)));

    if (suffix == "vqz") {
        QVERIFY(!VqDocumentManager::instance()->importFile(QFile(archive), QString()));
        QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import of file hostile failed."));
    } else {
        // A refused set is reported by an empty list; the vqz branch gets a null document and a
        // message instead.
        QVERIFY(VqDocumentManager::instance()->importDocumentSet(archive, repositoryPath()).isEmpty());
    }

    QCOMPARE(VqImportFixture::repositoryFolders(), before);
    QCOMPARE(VqTestFiles::namesIn(repositoryPath()), repository);
    QCOMPARE(VqTestFiles::namesIn(repositoryPath() + "/.."), repositoryParent);
    // The absolute name pointed to "outside" in this folder, so the archive being alone here shows
    // that nothing was written there.
    QCOMPARE(VqTestFiles::namesIn(m_fixture->filePath(QString())), QStringList{"hostile." + suffix});
    QCOMPARE(leftoverTempFolders(), QStringList());
}

void tst_VqImportArchives::documentArchiveWithAFolderForAPage_isRefused_data()
{
    QTest::addColumn<bool>("addedToADocument");
    QTest::addColumn<QStringList>("entryNames"); // a name ending in "/" is a folder entry
    QTest::addColumn<QString>("folder");
    // The same three archives are tried in both uses, which makes six rows.
    for (const bool added : {false, true}) {
        const QByteArray use = added ? "pages added: " : "new document: ";
        QTest::newRow(use + "a folder entry as the only page") << added << QStringList{"page000.svg/"}
                                                                << "page000.svg";
        // Here no entry stands for the folder itself; it would come into being only through the
        // file inside it.
        QTest::newRow(use + "a folder of files as the only page")
            << added << QStringList{"page000.svg/notes.txt"} << "page000.svg";
        // The first page is good, so this row shows that one bad page refuses the whole archive
        // and not just itself.
        QTest::newRow(use + "a folder as the second page")
            << added << QStringList{"page000.svg", "page001.svg/"} << "page001.svg";
    }
}

void tst_VqImportArchives::documentArchiveWithAFolderForAPage_isRefused()
{
    QFETCH(bool, addedToADocument);
    QFETCH(QStringList, entryNames);
    QFETCH(QString, folder);
    // Only the rows that add pages need a document to add to; it starts with one page.
    const std::shared_ptr<VqDocumentProxy> target =
        addedToADocument ? VqPersistenceManager::instance()->createDocument(QString(), "Target", true) : nullptr;
    QList<VqTestZip::Entry> entries{{"metadata.rdf", metadataRdf}};
    // A folder entry carries no data, so names ending in a slash get empty content and the others
    // a valid page.
    for (const QString &name : std::as_const(entryNames))
        entries.append({name, name.endsWith('/') ? QByteArray() : pageSvg});
    const QString archive = m_fixture->filePath("lesson.vqz");
    QVERIFY(VqTestZip::writeZip(archive, entries));
    const QStringList before = VqImportFixture::repositoryFolders();
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Import failed. Cause: page " + folder + " is not a file"));

    if (addedToADocument) {
        // The result is the number of files added, so 0 means the archive was refused. The page
        // count stays 1 even where the archive's first page was good.
        QCOMPARE(VqDocumentManager::instance()->addFilesToDocument(target, {archive}), 0);
        QCOMPARE(target->pageCount(), 1);
    } else {
        QVERIFY(!VqDocumentManager::instance()->importFile(QFile(archive), QString()));
    }

    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import of file lesson failed."));
    // The list was taken after the target was created, so in both uses it must come out unchanged.
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

VQ_TEST_CLASS(tst_VqImportArchives)
#include "tst_VqImportArchives.moc"
