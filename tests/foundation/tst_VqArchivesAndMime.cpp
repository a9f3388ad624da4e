/*
 * Runs the MIME lookups, the zip check and the packing and unpacking of VqFileSystemUtils, and
 * compares the results with fixed values and with what lies on disk. The table tests take their
 * rows from the _data slot, which Qt Test runs before the slot of the same name. The expand tests
 * build an archive with writeZip, announce the warning they expect, call expandZipToDir and then
 * look at the target and often at the folder around it. Because init() turns unannounced warnings
 * into failures, a refusal has to give the announced message. Tests that need files make their own
 * QTemporaryDir, so no test depends on another's files.
 */
#include "support/VqPipeRelease.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestZip.h"

#include "foundation/VqFileSystemUtils.h"

#include <QTemporaryDir>
#include <QTest>

#include <quazip.h>
#include <quazipfile.h>


using VqTestFiles::namesIn;
using VqTestFiles::readFile;
using VqTestFiles::treeWithContents;
using VqTestFiles::writeFile;

namespace {

using ZipEntry = VqTestZip::Entry;
using VqTestZip::writeZip;

// Packs folder the way the document export does.
bool packFolder(const QString &folder, const QString &archive, const QString &prefix, bool root,
                const VqFileSystemUtils::ProgressReport &progress)
{
    QuaZip zip(archive);
    // Set before open(), so that entry names are stored as UTF-8 and names outside ASCII survive
    // the trip.
    zip.setFileNameCodec("UTF-8");
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile outFile(&zip);
    const bool packed = VqFileSystemUtils::compressDirInZip(folder, prefix, &outFile, root, progress);
    // Closing writes the central directory of the zip, which can fail after all the files went in
    // well. The error is therefore read after close(), and both results must be good for the pack
    // to count.
    zip.close();
    return packed && zip.getZipError() == UNZ_OK;
}

// Returns the names sorted, so that the comparison does not depend on the order of packing. An
// archive that cannot be opened gives an empty list, which then fails the caller's comparison.
// Folder entries would be listed too, with a slash at the end.
QStringList entryNames(const QString &archive)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    QStringList names = zip.getFileNameList();
    names.sort();
    return names;
}

// Notes each progress report as "label index/total".
struct ProgressRecorder
{
    VqFileSystemUtils::ProgressReport report()
    {
        // The lambda keeps a pointer to this recorder, so the recorder has to outlive the packing
        // that calls it.
        return [this](const QString &label, int index, int total) {
            // A call with "Page", 0 and 2 is noted as "Page 0/2". The index is kept as it comes,
            // without adding one.
            reports.append(QStringLiteral("%1 %2/%3").arg(label).arg(index).arg(total));
        };
    }
    QStringList reports;
};

} // namespace

// Lets a test table hold lists of entries, which addColumn and QFETCH pass through QVariant. The
// macro specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<ZipEntry>)

class tst_VqArchivesAndMime final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void mimeTypeFromFileName_data();
    void mimeTypeFromFileName();
    void fileExtensionFromMimeType_data();
    void fileExtensionFromMimeType();
    void mimeTypeKind_data();
    void mimeTypeKind();
    void mimeTypeKindOfUrl();
    void isZipArchive_data();
    void isZipArchive();
    void isZipArchive_ofAPipe_waitsForNoWriter();

    void packAndExpandRoundTrip_data();
    void packAndExpandRoundTrip();
    void expandCreatesTargetAndSubfolders();
    void expandIntoFilledTargetReplacesFilesAndKeepsOthers();
    void expandRefusesHostileArchive_data();
    void expandRefusesHostileArchive();
    void expandRefusesWritingThroughLinkInTarget();
    void expandRefusesContentBeyondHundredTimesArchive();
    void expandRefusesNameTooLongForFileSystem_data();
    void expandRefusesNameTooLongForFileSystem();
    void expandAcceptsComponentOfMaximalLength();
    void failedExpandLeavesTargetAsItWas_data();
    void failedExpandLeavesTargetAsItWas();
    void expandFailsOnEntryLargerThanDeclared();
    void expandFailsWhenFileCannotBeWritten();
    void expandFailsOnDamagedArchive();
};

void tst_VqArchivesAndMime::init()
{
    // Qt Test drops this setting after each test function, so it is made here and not once per
    // class. A warning announced with ignoreMessage is used up by that and does not fail the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// An empty expected value means that the extension has no type. Rows for the first and last table
// row and for later extensions within a row catch a search that stops too early or looks at one
// extension only.
void tst_VqArchivesAndMime::mimeTypeFromFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper-case extension") << "Photo.JPG" << "image/jpeg";
    QTest::newRow("mixed-case extension") << "clip.Mp4" << "video/mp4";
    QTest::newRow("later extension of a row") << "drawing.svgz" << "image/svg+xml";
    QTest::newRow("first row") << "marks.xls" << "application/msexcel";
    QTest::newRow("last row") << "lesson.rdf" << "application/Veltro-document";
    QTest::newRow("last extension of a long row") << "old.mpv2" << "video/mpeg";
    QTest::newRow("widget") << "/lib/clock.wgt" << "application/widget";
    // The host name holds a dot as well. A search from the first dot would see
    // "org/files/notes.pdf" and find nothing, so the extension has to be taken from the last dot.
    QTest::newRow("URL text") << "https://example.org/files/notes.pdf" << "application/pdf";
    QTest::newRow("htm is not html") << "page.htm" << "";
    QTest::newRow("document archive") << "lesson.vqz" << "";
    QTest::newRow("ogg audio") << "song.ogg" << "";
    QTest::newRow("no extension") << "README" << "";
}

void tst_VqArchivesAndMime::mimeTypeFromFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::mimeTypeFromFileName(name), expected);
}

// This lookup is not the reverse of the one by file name. "Photo.JPG" gives image/jpeg, which
// gives back "jpeg", and "lesson.rdf" gives a document type that has no extension at all.
void tst_VqArchivesAndMime::fileExtensionFromMimeType_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first extension of the row") << "image/jpeg" << "jpeg";
    QTest::newRow("real audio takes ram") << "audio/x-pn-realaudio" << "ram";
    QTest::newRow("webp has none") << "image/webp" << "";
    QTest::newRow("search has none") << "application/search" << "";
    QTest::newRow("document has none") << "application/Veltro-document" << "";
    QTest::newRow("mpeg video") << "video/mpeg" << "mpg";
    QTest::newRow("apple widget") << "application/vnd.apple-widget" << "wdgt";
    // File extensions match in either case, but the type has to match letter for letter.
    QTest::newRow("exact type only") << "IMAGE/JPEG" << "";
    QTest::newRow("unknown") << "application/octet-stream" << "";
}

void tst_VqArchivesAndMime::fileExtensionFromMimeType()
{
    QFETCH(QString, mimeType);
    QFETCH(QString, expected);
    QCOMPARE(VqFileSystemUtils::fileExtensionFromMimeType(mimeType), expected);
}

void tst_VqArchivesAndMime::mimeTypeKind_data()
{
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<VqMimeKind>("expected");
    QTest::newRow("png") << "image/png" << VqMimeKind::RasterImage;
    QTest::newRow("webp") << "image/webp" << VqMimeKind::RasterImage;
    // Starting with "image/" is not enough: raster images are picked by their full type, whereas
    // video and audio go by the prefix.
    QTest::newRow("icon is no raster image") << "image/x-icon" << VqMimeKind::Unknown;
    QTest::newRow("case-sensitive") << "Image/PNG" << VqMimeKind::Unknown;
    QTest::newRow("svg") << "image/svg+xml" << VqMimeKind::VectorImage;
    QTest::newRow("apple widget") << "application/vnd.apple-widget" << VqMimeKind::AppleWidget;
    QTest::newRow("w3c widget") << "application/widget" << VqMimeKind::W3CWidget;
    QTest::newRow("video prefix") << "video/x-flv" << VqMimeKind::Video;
    QTest::newRow("audio prefix") << "audio/x-wav" << VqMimeKind::Audio;
    // The extra "2" at the end shows that only the start of the type is compared.
    QTest::newRow("flash prefix") << "application/x-shockwave-flash2" << VqMimeKind::Flash;
    QTest::newRow("pdf prefix") << "application/pdf" << VqMimeKind::Pdf;
    QTest::newRow("tool prefix") << "application/Veltro-tool-ruler" << VqMimeKind::Tool;
    QTest::newRow("html") << "text/html" << VqMimeKind::Html;
    QTest::newRow("document") << "application/Veltro-document" << VqMimeKind::Document;
    // One letter more than the document type gives Unknown, so this type is compared whole, unlike
    // the tool and Flash types.
    QTest::newRow("document is exact") << "application/Veltro-documents" << VqMimeKind::Unknown;
    QTest::newRow("empty") << "" << VqMimeKind::Unknown;
}

void tst_VqArchivesAndMime::mimeTypeKind()
{
    QFETCH(QString, mimeType);
    QFETCH(VqMimeKind, expected);
    QCOMPARE(VqFileSystemUtils::mimeTypeKind(mimeType), expected);
}

void tst_VqArchivesAndMime::mimeTypeKindOfUrl()
{
    QCOMPARE(VqFileSystemUtils::mimeTypeKindOfUrl(QUrl(QStringLiteral("https://example.org/v/clip.MP4"))),
             VqMimeKind::Video);
    // The extension "htm" has no MIME type, so the kind is Unknown although text/html itself gives
    // Html. The row "htm is not html" above holds the other half of this rule.
    QCOMPARE(VqFileSystemUtils::mimeTypeKindOfUrl(QUrl(QStringLiteral("file:///home/u/page.htm"))),
             VqMimeKind::Unknown);
}

// Opening a pipe for reading normally blocks until someone opens it for writing. The check must
// answer false for a pipe without waiting for that.
void tst_VqArchivesAndMime::isZipArchive_ofAPipe_waitsForNoWriter()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString path = tmp.filePath(QStringLiteral("lesson.iwb"));
    QVERIFY(VqTestFiles::makeNotABoundedFile(path, VqTestFiles::NotABoundedFile::Pipe, 0));
    // Has to exist before the check starts, since a check that blocks would never reach a later
    // line.
    VqPipeRelease release(path);

    QVERIFY(!VqFileSystemUtils::isZipArchive(path));

    // A true result from finish() means that the check returned only after a writer had come, so
    // the right answer alone is not enough.
    QVERIFY2(!release.finish(), "the check waited for a writer");
}

void tst_VqArchivesAndMime::isZipArchive_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("expected");
    QTest::newRow("zip signature") << QByteArray("PK\x03\x04rest", 8) << true;
    // Plain text that starts with "pk" passes as well. A true result therefore does not promise a
    // readable archive, and expandZipToDir has to cope with such files itself.
    QTest::newRow("lower-case pk") << QByteArray("pkg list") << true;
    QTest::newRow("other file") << QByteArray("<svg/>") << false;
    // The signature counts only at the very start of the file; one byte in front of it is enough
    // for a false.
    QTest::newRow("PK after a line break") << QByteArray("\nPK\x03\x04", 5) << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void tst_VqArchivesAndMime::isZipArchive()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, expected);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("file")), content));
    QCOMPARE(VqFileSystemUtils::isZipArchive(tmp.filePath(QStringLiteral("file"))), expected);
    // A folder and a missing file are plain "no" answers. Neither may log a warning, because
    // init() would turn it into a failure.
    QVERIFY(!VqFileSystemUtils::isZipArchive(tmp.path()));
    QVERIFY(!VqFileSystemUtils::isZipArchive(tmp.filePath(QStringLiteral("missing"))));
}

// With root set, only the top-level pages are reported, under the label "Page". Without it, each
// top-level file is reported under the folder's name. In the second row the two folders take
// places 0 and 1 of the five entries but give no report, so the reports start at index 2. The
// hidden file and the link are not among the five.
void tst_VqArchivesAndMime::packAndExpandRoundTrip_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QStringList>("expectedReports");
    QTest::newRow("document archive, pages only")
        << QString() << true << QStringList({"Page 0/2", "Page 1/2"});
    // Entries sorted ignoring case: empty, images, metadata.rdf, page001.svg, page002.svg.
    QTest::newRow("document in a set, every top-level file")
        << QStringLiteral("doc/") << false << QStringList({"doc 2/5", "doc 3/5", "doc 4/5"});
}

void tst_VqArchivesAndMime::packAndExpandRoundTrip()
{
    QFETCH(QString, prefix);
    QFETCH(bool, root);
    QFETCH(QStringList, expectedReports);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = tmp.filePath(QStringLiteral("doc"));
    // The content of pic.png holds a zero byte, so its length of 6 is given; without it the array
    // would end after "PNG". The file extra.svg lies in a subfolder and must not count as a page,
    // which is why the total in the first row stays 2.
    const QMap<QString, QByteArray> files = {
        {"page001.svg", "<svg>1</svg>"},
        {"page002.svg", "<svg>2</svg>"},
        {"metadata.rdf", "<rdf/>"},
        {"images/pic.png", QByteArray("\x89PNG\0\1", 6)},
        {"images/extra.svg", "<svg>x</svg>"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(folder + "/" + it.key(), it.value()));
    // The hidden file, the empty folder and the link made below must all stay out of the archive.
    QVERIFY(writeFile(folder + QStringLiteral("/.hidden"), "h"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/empty")));
    // Lies outside the packed folder. If packing followed the link, this text would end up in the
    // archive.
    QVERIFY(writeFile(tmp.filePath(QStringLiteral("secret.txt")), "secret"));
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("secret.txt")), folder + QStringLiteral("/link.txt")));

    const QString archive = tmp.filePath(QStringLiteral("doc.zip"));
    ProgressRecorder progress;
    // Besides letting the warning pass, this demands it: the test fails if the message does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Skipping symbolic link ") + folder + "/link.txt"));
    QVERIFY(packFolder(folder, archive, prefix, root, progress.report()));

    QCOMPARE(progress.reports, expectedReports);
    QStringList expectedNames;
    // The expected names come from the map alone, so an entry for the hidden file, the link or a
    // folder makes the comparison fail.
    for (const QString &name : files.keys())
        expectedNames.append(prefix + name);
    expectedNames.sort();
    QCOMPARE(entryNames(archive), expectedNames);

    const QString target = tmp.filePath(QStringLiteral("out"));
    QVERIFY(VqFileSystemUtils::expandZipToDir(QFile(archive), target));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(readFile(target + "/" + prefix + it.key()), it.value());
    // Reading the files back shows that none is missing; this list shows that nothing else was
    // created, not even the empty folder.
    QCOMPARE(namesIn(target + "/" + prefix), QStringList({"images", "metadata.rdf", "page001.svg", "page002.svg"}));
}

void tst_VqArchivesAndMime::expandCreatesTargetAndSubfolders()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("package.zip"));
    // Archives from other tools also hold folder entries.
    QVERIFY(writeZip(archive, {{"a/b/c.txt", "c"}, {"d.png", "d"}, {"e/", {}}}));

    // Two levels are missing here, so the whole path to the target has to be created.
    const QString target = tmp.filePath(QStringLiteral("missing/target"));
    QVERIFY(VqFileSystemUtils::expandZipToDir(QFile(archive), target));

    // The archive has no entries for "a/" and "a/b/". These folders must be derived from the path
    // of the file.
    QCOMPARE(readFile(target + QStringLiteral("/a/b/c.txt")), QByteArray("c"));
    QCOMPARE(readFile(target + QStringLiteral("/d.png")), QByteArray("d"));
    QVERIFY(QFileInfo(target + QStringLiteral("/e")).isDir());
}

void tst_VqArchivesAndMime::expandIntoFilledTargetReplacesFilesAndKeepsOthers()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The target covers four cases: a file to replace, a file the archive does not name, a folder
    // that gets a further file, and a folder that is new.
    const QString target = tmp.filePath(QStringLiteral("target"));
    QVERIFY(writeFile(target + QStringLiteral("/ok.txt"), "old"));
    QVERIFY(writeFile(target + QStringLiteral("/keep.txt"), "keep"));
    QVERIFY(writeFile(target + QStringLiteral("/sub/page.svg"), "<svg/>"));
    const QString archive = tmp.filePath(QStringLiteral("package.zip"));
    QVERIFY(writeZip(archive, {{"ok.txt", "new"}, {"sub/new.svg", "n"}, {"fresh/x.txt", "x"}}));

    QVERIFY(VqFileSystemUtils::expandZipToDir(QFile(archive), target));

    QCOMPARE(treeWithContents(target), QStringList({"fresh/", "fresh/x.txt: x", "keep.txt: keep", "ok.txt: new",
                                                    "sub/", "sub/new.svg: n", "sub/page.svg: <svg/>"}));
    // Nothing may be left beside the target after a successful run, such as a working folder or a
    // saved copy of a replaced file.
    QCOMPARE(namesIn(tmp.path()), QStringList({"package.zip", "target"}));
}

// Each name, or in the last row the entry's mode, must be enough to refuse the whole archive. A
// mode of 0 stands for an ordinary entry without Unix file type.
void tst_VqArchivesAndMime::expandRefusesHostileArchive_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("unixMode");
    QTest::newRow("parent component") << "../evil.txt" << 0u;
    // The path goes down one level and up two, so it ends one level above the target although it
    // starts with a normal folder name.
    QTest::newRow("parent component deeper down") << "sub/../../evil.txt" << 0u;
    // The temporary folder is not known while the table is built, so the test puts its path in
    // place of %1.
    QTest::newRow("absolute beside the target") << "%1/abs.txt" << 0u;
    // A backslash is an ordinary character in Unix file names but separates folders on Windows. It
    // is refused on either.
    QTest::newRow("backslash") << "a\\b.txt" << 0u;
    QTest::newRow("drive letter") << "C:evil.txt" << 0u;
    QTest::newRow("the target itself") << "." << 0u;
    // In octal Unix modes 0120000 marks a symbolic link and 0777 is its permissions. The entry's
    // content, "../outside", would be the place the link points to.
    QTest::newRow("symbolic link") << "link" << 0120777u;
}

void tst_VqArchivesAndMime::expandRefusesHostileArchive()
{
    QFETCH(QString, name);
    QFETCH(quint32, unixMode);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("hostile.zip"));
    // QString::arg() logs a warning when the text has no place marker, and init() would make that
    // a failure. So it is called only for names that hold %1.
    const QString hostileName = name.contains(QStringLiteral("%1")) ? name.arg(tmp.path()) : name;
    // The harmless entry comes first. If entries were put into the target one by one, ok.txt would
    // already be there when the second one is refused.
    QVERIFY(writeZip(archive, {{"ok.txt", "harmless"}, {hostileName, "../outside", unixMode}}));

    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("ZIP expand failed. Cause: unsafe entry name ")
                                                  + hostileName));
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), tmp.filePath(QStringLiteral("target"))));

    // An entry that escaped by one level would show up in this list. The target itself does exist
    // after a refusal, but it is empty.
    QCOMPARE(namesIn(tmp.path()), QStringList({"hostile.zip", "target"}));
    QCOMPARE(namesIn(tmp.filePath(QStringLiteral("target"))), QStringList());
}

void tst_VqArchivesAndMime::expandRefusesWritingThroughLinkInTarget()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString target = tmp.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("outside"))));
    QVERIFY(QDir().mkpath(target));
    // The entry name "shared/evil.txt" has nothing suspicious in it. Only this link, already
    // present in the target, would lead the write to another folder, so the names alone cannot
    // decide the case.
    QVERIFY(QFile::link(tmp.filePath(QStringLiteral("outside")), target + QStringLiteral("/shared")));
    const QString archive = tmp.filePath(QStringLiteral("package.zip"));
    QVERIFY(writeZip(archive, {{"ok.txt", "harmless"}, {"shared/evil.txt", "evil"}}));

    QTest::ignoreMessage(QtWarningMsg, "ZIP expand failed. Cause: unsafe entry name shared/evil.txt");
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), target));

    QCOMPARE(namesIn(tmp.filePath(QStringLiteral("outside"))), QStringList());
    // The link stays as it was, and ok.txt, the entry before the refused one, has not arrived
    // either.
    QCOMPARE(namesIn(target), QStringList({"shared"}));
}

void tst_VqArchivesAndMime::expandRefusesContentBeyondHundredTimesArchive()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("zeros.zip"));
    // Zeros shrink to roughly a thousandth under deflate, so 4,194,304 bytes become a few KiB. A
    // hundred times that archive is some hundred KiB, far below the content.
    QVERIFY(writeZip(archive, {{"ok.txt", "harmless"}, {"zeros.bin", QByteArray(4 * 1024 * 1024, '\0')}}));

    QTest::ignoreMessage(QtWarningMsg, "ZIP expand failed. Cause: content larger than 100 times the archive");
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), tmp.filePath(QStringLiteral("target"))));
    QCOMPARE(namesIn(tmp.filePath(QStringLiteral("target"))), QStringList());
}

// Two limits are tested, 4,096 bytes for the whole name and 255 bytes for each part between
// slashes. The warning shows only the first 40 characters of the name, followed by three dots.
void tst_VqArchivesAndMime::expandRefusesNameTooLongForFileSystem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cause");
    const QString longName = QStringLiteral("entry name longer than 4096 bytes: ");
    const QString longComponent = QStringLiteral("entry name with a component longer than 255 bytes: ");
    const QString shownStart = QStringLiteral("a/").repeated(20) + "...";
    QTest::newRow("40,000 characters") << QStringLiteral("a/").repeated(19999) + "bb" << longName + shownStart;
    // 2,048 times two bytes plus one is 4,097, a single byte over the limit. Every part is one
    // letter long, so only the total length can be the cause.
    QTest::newRow("4,097 bytes") << QStringLiteral("a/").repeated(2048) + "b" << longName + shownStart;
    // The shown start counts from the beginning of the whole name: "folder/" takes 7 characters,
    // which leaves 33 of the 300 for the long part.
    QTest::newRow("component of 300 bytes")
        << "folder/" + QString(300, u'c') << longComponent + "folder/" + QString(33, u'c') + "...";
    // Each of these letters takes two bytes in UTF-8, so 128 of them make 256 bytes. The limit
    // counts bytes, but the shown start counts characters: 40 letters, not 20.
    QTest::newRow("component of 256 bytes in 128 characters")
        << QString(128, u'\u00e9') << longComponent + QString(40, u'\u00e9') + "...";
}

void tst_VqArchivesAndMime::expandRefusesNameTooLongForFileSystem()
{
    QFETCH(QString, name);
    QFETCH(QString, cause);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("long.zip"));
    QVERIFY(writeZip(archive, {{"ok.txt", "harmless"}, {name, "long"}}));

    // The text form of ignoreMessage compares the full message, so a name that is cut at another
    // place fails the test.
    QTest::ignoreMessage(QtWarningMsg, qPrintable("ZIP expand failed. Cause: " + cause));
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), tmp.filePath(QStringLiteral("target"))));

    QCOMPARE(namesIn(tmp.path()), QStringList({"long.zip", "target"}));
    QCOMPARE(namesIn(tmp.filePath(QStringLiteral("target"))), QStringList());
}

void tst_VqArchivesAndMime::expandAcceptsComponentOfMaximalLength()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("long.zip"));
    // The first part is 127 times two bytes plus one for the "x". Together with the refused part
    // of 256 bytes above, this fixes 255 as the last allowed length.
    const QString name = QString(127, u'\u00e9') + "x/" + QString(255, u'n');  // 255 bytes each
    QVERIFY(writeZip(archive, {{name, "longest"}}));

    const QString target = tmp.filePath(QStringLiteral("target"));
    QVERIFY(VqFileSystemUtils::expandZipToDir(QFile(archive), target));
    QCOMPARE(readFile(target + "/" + name), QByteArray("longest"));
}

// Each archive passes the check of its names and fails later, while its content is unpacked or
// moved into place. The cause column is a regular expression, so dots and brackets in it are
// escaped.
void tst_VqArchivesAndMime::failedExpandLeavesTargetAsItWas_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QList<ZipEntry>>("entries");
    QTest::addColumn<QString>("cause");
    // Comes first in every archive. In a filled target it would turn the content of ok.txt from
    // "old" to "new", and in an empty one it would add a file, so half-done work is noticed.
    const ZipEntry replacement{"ok.txt", "new"};
    // At 4,088 bytes the name stays under the limit of 4,096 and is accepted. Only with the
    // target's path in front does it get too long, so the failure comes from creating the folders.
    const QString tooDeep = QStringLiteral("d/").repeated(2040) + "deep.txt";  // 4,088 bytes
    for (const bool filled : {false, true}) {
        const char *const target = filled ? ", filled target" : ", empty target";
        QTest::addRow("entry larger than declared%s", target)
            << filled << QList<ZipEntry>({replacement, {"bomb.txt", QByteArray(100000, 'a'), 0, 10}})
            << "(file\\.close\\(\\): -105|entry bomb\\.txt larger than its declared size)";
        // The entry holds 3 bytes but declares 1,000, so the data ends before the declared size is
        // reached.
        QTest::addRow("entry smaller than declared%s", target)
            << filled << QList<ZipEntry>({replacement, {"short.txt", "abc", 0, 1000}})
            << "read all but not EOF";
        // This row and the next contradict themselves within the archive, whichever of the two
        // entries comes first. They fail even with an empty target.
        QTest::addRow("file, then folder of the same name%s", target)
            << filled << QList<ZipEntry>({replacement, {"a", "file"}, {"a/b.txt", "b"}})
            << "cannot create folder .*/a";
        QTest::addRow("folder, then file of the same name%s", target)
            << filled << QList<ZipEntry>({replacement, {"a/b.txt", "b"}, {"a", "file"}})
            << "out\\.open\\(\\): .*";
        QTest::addRow("name too deep for the file system%s", target)
            << filled << QList<ZipEntry>({replacement, {tooDeep, "deep"}})
            << "cannot create folder .*";
    }
    // The replaced file is already in place when the folder in the way stops the move.
    QTest::newRow("file where the target holds a folder, filled target")
        << true << QList<ZipEntry>({replacement, {"sub", "file"}}) << "cannot replace folder .*/sub with a file";
    // The filled target holds sub/page.svg as a file, while the archive needs a folder of that
    // name. Such clashes need existing content, so these two rows have no variant with an empty
    // target.
    QTest::newRow("folder where the target holds a file, filled target")
        << true << QList<ZipEntry>({replacement, {"sub/page.svg/x.txt", "x"}})
        << "cannot replace file .*/sub/page\\.svg with a folder";
}

void tst_VqArchivesAndMime::failedExpandLeavesTargetAsItWas()
{
    QFETCH(bool, filled);
    QFETCH(QList<ZipEntry>, entries);
    QFETCH(QString, cause);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString target = tmp.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));
    if (filled) {
        QVERIFY(writeFile(target + QStringLiteral("/ok.txt"), "old"));
        QVERIFY(writeFile(target + QStringLiteral("/sub/page.svg"), "<svg/>"));
    }
    const QString archive = tmp.filePath(QStringLiteral("failing.zip"));
    QVERIFY(writeZip(archive, entries));
    // Taken with contents and not just names, because a replaced ok.txt would keep its name.
    const QStringList targetBefore = treeWithContents(target);

    // The anchors make the expression cover the whole message. A cause with alternatives therefore
    // needs its own brackets, or the "|" would split the anchored expression in two.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ZIP expand failed\\. Cause: " + cause + "$"));
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), target));

    QCOMPARE(treeWithContents(target), targetBefore);
    QCOMPARE(namesIn(tmp.path()), QStringList({"failing.zip", "target"}));
}

void tst_VqArchivesAndMime::expandFailsOnEntryLargerThanDeclared()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("bomb.zip"));
    QVERIFY(writeZip(archive, {{"bomb.txt", QByteArray(100000, 'a'), 0, 10}}));

    // Either the size count or, when the zip reader already stops at the declared size, the checksum catches it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        "^ZIP expand failed\\. Cause: (file\\.close\\(\\): -105|entry bomb\\.txt larger than its declared size)$")));
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), tmp.filePath(QStringLiteral("target"))));
    // A file that does not exist has size 0 here, so the line holds both when nothing was written
    // and when writing stopped at the declared 10 bytes.
    QVERIFY(QFileInfo(tmp.filePath(QStringLiteral("target/bomb.txt"))).size() <= 10);
}

void tst_VqArchivesAndMime::expandFailsWhenFileCannotBeWritten()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString target = tmp.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target + QStringLiteral("/page.svg")));  // a folder where the file should go
    const QString archive = tmp.filePath(QStringLiteral("package.zip"));
    QVERIFY(writeZip(archive, {{"page.svg", "<svg/>"}}));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
        "^ZIP expand failed\\. Cause: cannot replace folder .*/page\\.svg with a file$")));
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), target));
}

void tst_VqArchivesAndMime::expandFailsOnDamagedArchive()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString archive = tmp.filePath(QStringLiteral("damaged.zip"));
    // Starts with "PK", which is all that isZipArchive asks for, but has no zip directory. Opening
    // it fails before any entry is seen.
    QVERIFY(writeFile(archive, "PK but nothing else"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^ZIP expand failed\\. Cause zip\\.open\\(\\): -?\\d+$")));
    QVERIFY(!VqFileSystemUtils::expandZipToDir(QFile(archive), tmp.filePath(QStringLiteral("target"))));
    // The archive is opened before the target is created, so here not even an empty target
    // appears, unlike after a refused entry.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("target"))));
}

// The moc file is included after this because the class with Q_OBJECT is declared in a .cpp file,
// so its generated code has to be compiled in here.
VQ_TEST_CLASS(tst_VqArchivesAndMime)
#include "tst_VqArchivesAndMime.moc"
