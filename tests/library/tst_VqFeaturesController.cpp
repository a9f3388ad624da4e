/*
 * Exercises VqFeaturesController against real files: the controller keeps a flat list of library
 * elements, addressed by virtual paths such as /root/Pictures/a.png. init() resets the fixture's
 * folders, then a typical test writes its input files, constructs a controller and compares both
 * the element list and the disk with what it expects. Constructing a controller starts a scan that
 * reports through signals, so a test that needs scanned files has to run the event loop until
 * scanFinished. Imports, moves and deletions are checked straight after the call, without waiting.
 * Where a second controller is built in the same test, it stands for the next run of the program
 * and sees what the first one left on disk.
 */
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "library/VqLibraryFixture.h"

#include "foundation/VqSettings.h"
#include "library/VqFeature.h"
#include "library/VqFeaturesController.h"
#include "tools/VqToolsManager.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageIOHandler>
#include <QImageWriter>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class tst_VqFeaturesController final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function, and again before each row of a data-driven
    // one, so no row sees the files of the row before. The _data functions run ahead of it, which
    // means the folder paths they put into their rows must still be valid after the reset.
    void init()
    {
        // Qt drops these patterns when a test function ends, so they are set anew here. A test
        // that provokes a matching warning on purpose must announce it first with
        // QTest::ignoreMessage, as the move test does.
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
        VqLibraryFixture::reset();
    }

    // Qt Test pairs a slot with the one of the same name ending in _data by name alone. Renaming
    // one without the other leaves the test without its rows, and QFETCH then fails.
    void scan_countsThenStartsThenFinishes_data();
    void scan_countsThenStartsThenFinishes();
    void scan_folderWithPatternCharactersListsItsFiles();
    void scan_destroyingTheControllerStopsIt();
    void rescan_bringsScannedFilesBack();

    void fileType_data();
    void fileType();
    void picture_readAtTheSizeShown_data();
    void picture_readAtTheSizeShown();
    void picture_sixteenBitWithTransparentColourShowsAsItsEightBitCopy_data();
    void picture_sixteenBitWithTransparentColourShowsAsItsEightBitCopy();
    void icon_toolFoundWhateverTheSchemeCase();

    void favourite_isWrittenAndShownTwiceInTheNextRun();
    void favourite_ofAVanishedDocumentLeavesTheFile();
    void favourite_temporaryIsNotWritten();
    void favourite_brokenFileOpensEmpty_data();
    void favourite_brokenFileOpensEmpty();

    void download_isStoredWithoutOverwriting_data();
    void download_isStoredWithoutOverwriting();
    void importImage_twiceInOneSecondKeepsBoth();
    void store_goesToTheCategoryOfItsType_data();
    void store_goesToTheCategoryOfItsType();
    void move_keepsTheSourceWhenNothingCanBeStored_data();
    void move_keepsTheSourceWhenNothingCanBeStored();
    void newFolder_refusesNamesThatNameNoNewFolder_data();
    void newFolder_refusesNamesThatNameNoNewFolder();
    void trash_movesThenDeletesWithTheThumbnail_data();
    void trash_movesThenDeletesWithTheThumbnail();

private:
    static QString picturesFolder() { return VqLibraryFixture::libraryFolder(QStringLiteral("ImageDirectory")); }
    // QVERIFY2 returns from this helper, not from the test that called it: a failed write is
    // recorded as a failure, but the caller's next lines still run.
    static void writePicture(const QString &path, int width = 8, const char *format = nullptr)
    {
        QVERIFY2(VqLibraryFixture::writePicture(path, width, format), qPrintable(path));
    }
    // Returns copies, in list order, so the result stays usable after the controller changes its
    // list. Tests call it directly when absence or the number of matches matters, for example to
    // catch a folder that is listed twice after a rescan.
    static QList<VqFeature> elementsAt(const VqFeaturesController &controller, const QString &virtualPath)
    {
        QList<VqFeature> found;
        // std::as_const keeps the range loop from detaching the controller's shared list, which
        // would copy it.
        for (const VqFeature &element : std::as_const(*controller.featuresList()))
            if (element.fullVirtualPath() == virtualPath)
                found << element;
        return found;
    }
    // A path that is not in the list gives a default VqFeature rather than a failure, so a test
    // has to compare something that a default element would not have.
    static VqFeature elementAt(const VqFeaturesController &controller, const QString &virtualPath)
    {
        const QList<VqFeature> found = elementsAt(controller, virtualPath);
        return found.isEmpty() ? VqFeature() : found.first();
    }
    // The spy counts only signals emitted after it is created. Call this before the event loop has
    // had a chance to deliver scanFinished, that is right after the constructor or rescanModel();
    // with no scan under way it waits the full 10 seconds and returns false.
    static bool scanned(VqFeaturesController &controller)
    {
        QSignalSpy finished(&controller, &VqFeaturesController::scanFinished);
        return finished.wait(10000);
    }
    // Without QDir::Hidden in the filter, names with a leading dot are left out on Unix, and
    // subfolders are not listed either. The order by name lets callers compare the result with a
    // fixed list.
    static QStringList visibleFiles(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }
};

void tst_VqFeaturesController::scan_countsThenStartsThenFinishes_data()
{
    QTest::addColumn<bool>("withPictures");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("elements"); // the unknown file is shown but not counted
    QTest::newRow("empty folders") << false << 0 << 0;
    // The four elements are a.png, the folder animals, animals/cat.jpg and notes.xyz.
    // a.thumbnail.png gets no element, and leaving out notes.xyz gives the count of 3.
    QTest::newRow("pictures, a thumbnail and an unknown file") << true << 3 << 4;
}

void tst_VqFeaturesController::scan_countsThenStartsThenFinishes()
{
    QFETCH(bool, withPictures);
    QFETCH(int, count);
    QFETCH(int, elements);
    if (withPictures) {
        writePicture(picturesFolder() + "/a.png");
        writePicture(picturesFolder() + "/a.thumbnail.png");
        writePicture(picturesFolder() + "/animals/cat.jpg", 640, "JPG");
        QFile notes(picturesFolder() + "/notes.xyz");
        QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("x") == 1);
    }
    // The scan starts with construction, yet its signals are expected to arrive once the event
    // loop runs. The three connections below must therefore be made before anything here processes
    // events.
    VqFeaturesController controller;
    QStringList events;
    connect(&controller, &VqFeaturesController::maxFilesCountEvaluated, this,
            [&events](int n) { events << QStringLiteral("count %1").arg(n); });
    connect(&controller, &VqFeaturesController::scanStarted, this, [&events] { events << "started"; });
    connect(&controller, &VqFeaturesController::scanFinished, this, [&events] { events << "finished"; });

    // This runs the event loop until the last signal is in. Comparing the whole list afterwards
    // catches a wrong order as well as a signal sent twice.
    QTRY_VERIFY_WITH_TIMEOUT(events.contains("finished"), 10000);
    QCOMPARE(events, QStringList({QStringLiteral("count %1").arg(count), "started", "finished"}));
    if (!withPictures)
        return;
    QCOMPARE(elementAt(controller, "/root/Pictures/a.png").type(), VqFeatureType::Image);
    QCOMPARE(elementAt(controller, "/root/Pictures/animals/cat.jpg").type(), VqFeatureType::Image);
    // The list keeps pictures at the size of its largest icons.
    QCOMPARE(elementAt(controller, "/root/Pictures/animals/cat.jpg").thumbnail().size(), QSize(100, 50));
    QCOMPARE(elementAt(controller, "/root/Pictures/animals").type(), VqFeatureType::Folder);
    QVERIFY(elementsAt(controller, "/root/Pictures/a.thumbnail.png").isEmpty());
    const VqFeature notes = elementAt(controller, "/root/Pictures/notes.xyz");
    QCOMPARE(notes.type(), VqFeatureType::Invalid);
    // The path is compared too, because the type alone would not show that the element really came
    // from this file.
    QCOMPARE(notes.fullPath(), QUrl::fromLocalFile(picturesFolder() + "/notes.xyz"));

    // The same walk, done at once under another virtual folder.
    const QUrl pictures = QUrl::fromLocalFile(picturesFolder());
    // The static count has to agree with the number that the threaded scan announced through
    // maxFilesCountEvaluated.
    QCOMPARE(VqFeaturesController::countElements(pictures), count);
    const qsizetype before = controller.featuresList()->size();
    // scanFolderNow() adds its elements before it returns, so the list can be measured on the next
    // line without running the event loop. The virtual folder is just a label:
    // /root/Shapes/animals/cat.jpg still has its full path in the Pictures folder.
    controller.scanFolderNow(pictures, "/root/Shapes");
    QCOMPARE(controller.featuresList()->size() - before, elements);
    QCOMPARE(elementAt(controller, "/root/Shapes/animals/cat.jpg").fullPath(),
             QUrl::fromLocalFile(picturesFolder() + "/animals/cat.jpg"));
    QVERIFY(elementsAt(controller, "/root/Shapes/a.thumbnail.png").isEmpty());
}

void tst_VqFeaturesController::scan_folderWithPatternCharactersListsItsFiles()
{
    // Parentheses are grouping characters in a regular expression: taken as a pattern, "Pics
    // (2019)" matches the text "Pics 2019" and not the folder's real name. The filter must treat
    // the path as plain text for x.png to show up.
    writePicture(picturesFolder() + "/Pics (2019)/x.png");
    VqFeaturesController controller;
    QListView view;
    controller.attachElementListView(&view);
    QVERIFY(scanned(controller));

    controller.filterByPath("/root/Pictures/Pics (2019)");

    // Exactly one row also means that the folder itself and the other categories are filtered out
    // of the view.
    QCOMPARE(view.model()->rowCount(), 1);
    QCOMPARE(view.model()->index(0, 0).data().toString(), QStringLiteral("x.png"));
}

void tst_VqFeaturesController::scan_destroyingTheControllerStopsIt()
{
    // Forty pictures, each 600 pixels wide, give the scanning thread enough work that it is likely
    // to be still busy when the first element is reported.
    for (int i = 0; i < 40; ++i)
        writePicture(picturesFolder() + QStringLiteral("/p%1.png").arg(i), 600);
    auto controller = std::make_unique<VqFeaturesController>();
    QSignalSpy sent(controller.get(), &VqFeaturesController::featureAddedFromThread);
    // wait() returns at the first reported picture, so the controller is destroyed below in the
    // middle of its scan and not before or after it.
    QVERIFY(sent.wait(10000));

    controller.reset();
    // Whatever the thread had queued goes nowhere now.
    QCoreApplication::processEvents();
    // A second pass handles events that were posted while the first one ran. A late delivery to
    // the destroyed controller would show up here, inside the test that caused it.
    QCoreApplication::processEvents();
}

void tst_VqFeaturesController::rescan_bringsScannedFilesBack()
{
    writePicture(picturesFolder() + "/a.png");
    VqFeaturesController controller;
    QVERIFY(scanned(controller));
    QCOMPARE(elementsAt(controller, "/root/Pictures/a.png").size(), 1);

    // rescanModel() drops the scanned files at once and fills the list again from a new scan. The
    // absence is checked before the event loop runs, since afterwards the file may already be
    // back.
    controller.rescanModel();
    QVERIFY(elementsAt(controller, "/root/Pictures/a.png").isEmpty());
    QVERIFY(scanned(controller));

    QCOMPARE(elementsAt(controller, "/root/Pictures/a.png").size(), 1);
    // The category folder must survive the rescan as a single element, neither lost nor added a
    // second time.
    QCOMPARE(elementsAt(controller, "/root/Pictures").size(), 1);
}

// The form of the name tells the test what to prepare: a trailing slash makes a folder, "://"
// marks a URI that is used as it stands, nothere.png is deliberately not created, and other names
// become small files. The same extension can thus give different types: a missing .png is Invalid,
// while an existing one is an Image.
void tst_VqFeaturesController::fileType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<VqFeatureType>("type");
    QTest::addColumn<bool>("media");
    QTest::newRow("missing picture") << "nothere.png" << VqFeatureType::Invalid << false;
    QTest::newRow("capital extension") << "UPPER.PNG" << VqFeatureType::Image << true;
    QTest::newRow("song") << "song.mp3" << VqFeatureType::Audio << true;
    QTest::newRow("movie") << "clip.mp4" << VqFeatureType::Video << true;
    QTest::newRow("unknown extension") << "notes.xyz" << VqFeatureType::Invalid << false;
    QTest::newRow("folder") << "plain/" << VqFeatureType::Folder << false;
    QTest::newRow("widget folder") << "clock.wgt/" << VqFeatureType::Interactive << false;
    QTest::newRow("tool URI") << "Veltrotool://ruler" << VqFeatureType::Tool << false;
    QTest::newRow("tool URI as QUrl writes it") << "veltrotool://ruler" << VqFeatureType::Tool << false;
}

void tst_VqFeaturesController::fileType()
{
    QFETCH(QString, name);
    QFETCH(VqFeatureType, type);
    QFETCH(bool, media);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = name;
    if (!name.contains("://")) {
        path = dir.filePath(name);
        if (name.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
            // The slash served only to ask for a folder. Without it the path looks like a file
            // path, so clock.wgt has to be told from a file by looking at the disk.
            path.chop(1);
        } else if (name != "nothere.png") {
            // The content is a single letter in each case, so the expected type can come only from
            // the file's extension.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
        }
    }
    QCOMPARE(VqFeaturesController::fileTypeFromPath(path), type);
    // A tool URI must be parsed as a URL; fromLocalFile() would turn it into a file path and lose
    // the scheme.
    QCOMPARE(VqFeaturesController::isMediaUrl(name.contains("://") ? QUrl(path) : QUrl::fromLocalFile(path)), media);
}

// The expected sizes belong to pictures that are width / 2 + 1 pixels high. At 1200 wide that is
// 1200 x 601: fitted into 100 x 100 it becomes 100 x 50, and at 400 wide it becomes 400 x 200.3,
// given here as 201. Neither size is ever enlarged, so the 60 x 31 picture stays as it is in both
// columns.
void tst_VqFeaturesController::picture_readAtTheSizeShown_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("iconSize");    // fits the list's largest icons, 100 pixels square
    QTest::addColumn<QSize>("detailsSize"); // at most 400 wide, for the properties page
    QTest::newRow("1200 pixels wide") << 1200 << QStringLiteral("p.png") << QSize(100, 50) << QSize(400, 201);
    QTest::newRow("300 pixels wide") << 300 << QStringLiteral("p.png") << QSize(100, 50) << QSize(300, 151);
    QTest::newRow("smaller than an icon") << 60 << QStringLiteral("p.png") << QSize(60, 31) << QSize(60, 31);
    QTest::newRow("JPEG decoded small") << 1200 << QStringLiteral("p.jpg") << QSize(100, 50) << QSize(400, 201);
    // Stored on its side with an orientation tag: read upright.
    QTest::newRow("JPEG turned by its tag") << 1200 << QStringLiteral("turned.jpg") << QSize(50, 100)
                                            << QSize(400, 798);
}

void tst_VqFeaturesController::picture_readAtTheSizeShown()
{
    QFETCH(int, width);
    QFETCH(QString, name);
    QFETCH(QSize, iconSize);
    QFETCH(QSize, detailsSize);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (name == QLatin1String("turned.jpg")) {
        QImage picture(width, width / 2 + 1, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QImageWriter writer(path);
        // For JPEG, Qt stores the pixels unturned at 1200 x 601 and records the rotation as an
        // orientation tag. Read upright the picture is 601 x 1200, which gives 50 x 100 for the
        // icon and 400 x 798 for the details. A reader that ignored the tag would return 100 x 50
        // instead.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(picture));
    } else {
        writePicture(path, width);
    }
    // Rounding differs between decoders by a pixel or two.
    const auto closeTo = [](const QImage &picture, const QSize &expected) {
        const QSize size = picture.size();
        return qAbs(size.width() - expected.width()) <= 2 && qAbs(size.height() - expected.height()) <= 2;
    };
    const QImage icon = VqFeaturesController::getIcon(path, VqFeatureType::Image);
    QVERIFY2(closeTo(icon, iconSize), qPrintable(QStringLiteral("icon %1 x %2").arg(icon.width()).arg(icon.height())));
    const QImage details = VqFeaturesController::detailsPicture(path);
    QVERIFY2(closeTo(details, detailsSize),
             qPrintable(QStringLiteral("details %1 x %2").arg(details.width()).arg(details.height())));
}

// The transparent colour of a PNG is stored at the bit depth of its samples, so a 16-bit file
// needs its own matching of that colour. Both RGB and grey are tried, because the colour is stored
// as three values in one and as a single value in the other.
void tst_VqFeaturesController::picture_sixteenBitWithTransparentColourShowsAsItsEightBitCopy_data()
{
    QTest::addColumn<VqTestPng::Colour>("colour");
    QTest::newRow("RGB") << VqTestPng::Colour::Rgb;
    QTest::newRow("grey") << VqTestPng::Colour::Grey;
}

void tst_VqFeaturesController::picture_sixteenBitWithTransparentColourShowsAsItsEightBitCopy()
{
    QFETCH(VqTestPng::Colour, colour);
    const QImage sample = VqTestPng::keyedSample();
    const QByteArray png = VqTestPng::keyedPng(sample, colour, 16);
    // The reference is the same sample written with 8 bits and decoded by Qt itself. It is checked
    // for null first, so that a failed decode cannot pass for a valid reference.
    const QImage eightBitCopy = QImage::fromData(VqTestPng::keyedPng(sample, colour, 8));
    QVERIFY(!eightBitCopy.isNull());
    const QString path = picturesFolder() + QStringLiteral("/drawing.png");
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(png) == png.size(), qPrintable(file.errorString()));
    // Closing flushes the bytes to disk; the calls below open the same file by its path.
    file.close();

    // pixelDifference() returns an empty string when the pictures agree, so a failure prints its
    // description of the difference.
    QCOMPARE(VqTestPng::pixelDifference(VqFeaturesController::getIcon(path, VqFeatureType::Image), eightBitCopy),
             QString());
    QCOMPARE(VqTestPng::pixelDifference(VqFeaturesController::detailsPicture(path), eightBitCopy), QString());
    VqFeaturesController controller;
    // The third way to a picture: bytes handed over in memory, as with a drop, whose thumbnail is
    // read from the element list instead of through getIcon().
    controller.importImage(png, QStringLiteral("dropped.png"));
    const VqFeature dropped = elementAt(controller, QStringLiteral("/root/Pictures/dropped.png"));
    QCOMPARE(VqTestPng::pixelDifference(dropped.thumbnail(), eightBitCopy), QString());
}

void tst_VqFeaturesController::icon_toolFoundWhateverTheSchemeCase()
{
    const QString iconPath = VqToolsManager::instance()->iconFromToolId("Veltrotool://ruler");
    QVERIFY(!iconPath.isEmpty());
    const QImage icon = VqFeaturesController::getIcon(QUrl("Veltrotool://ruler").toString(), VqFeatureType::Tool);
    QCOMPARE(icon, QImage(iconPath));
}

void tst_VqFeaturesController::favourite_isWrittenAndShownTwiceInTheNextRun()
{
    writePicture(picturesFolder() + "/a.png");
    const QUrl url = QUrl::fromLocalFile(picturesFolder() + "/a.png");
    {
        // The inner scope ends this controller before the file is read, as the end of a program
        // run would. With an empty name passed in, the favourite takes the file's own name, a.png.
        VqFeaturesController first;
        first.addToFavorite(url, QString(), false);
        QCOMPARE(first.favoriteName(url), QStringLiteral("a.png"));
    }
    QFile file(VqLibraryFixture::favoritesFile());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QDataStream stream(&file);
    // The file starts with a 32-bit count in big-endian order, followed by the URLs. Reading it
    // here without the controller pins the format down: a change that the controller could still
    // read back itself would fail this test and make existing favourites unreadable.
    stream.setByteOrder(QDataStream::BigEndian);
    qint32 count = 0;
    QUrl stored;
    stream >> count >> stored;
    QCOMPARE(count, 1);
    QCOMPARE(stored, url);

    VqFeaturesController second;
    int progress = 0;
    connect(&second, &VqFeaturesController::featureAddedFromThread, this, [&progress] { ++progress; });
    // Checked before the scan: favourites are read while the controller is constructed.
    QVERIFY(second.isInFavoriteList(url));
    QVERIFY(scanned(second));
    QCOMPARE(elementAt(second, "/root/Pictures/a.png").fullPath(), url);
    QCOMPARE(elementAt(second, "/root/Favorites/a.png").fullPath(), url);
    // One file gives two elements, in Pictures and in Favorites, but a single progress signal. A
    // second signal for the favourite would push the progress past the announced file count.
    QCOMPARE(progress, 1);
}

void tst_VqFeaturesController::favourite_ofAVanishedDocumentLeavesTheFile()
{
    // The folder gone-document is not created, so this favourite points to nothing on disk and has
    // to be dropped on loading.
    const QUrl gone = QUrl::fromLocalFile(VqSettings::userDataDirectory() + "/gone-document/metadata.rdf");
    {
        // The scope closes the file, and so flushes it, before a controller reads it. The cast to
        // qint32 below fixes the width of the count at four bytes, the width that the favourites
        // format uses.
        QFile file(VqLibraryFixture::favoritesFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QDataStream stream(&file);
        stream << qint32(1) << gone;
    }
    {
        VqFeaturesController controller;
        QVERIFY(!controller.isInFavoriteList(gone));
    }
    VqFeaturesController next;
    QVERIFY(!next.isInFavoriteList(gone));
    // Documents are looked up by the name of their folder, here the part of the URL just before
    // metadata.rdf.
    QVERIFY(!next.isDocumentInFavorites("gone-document"));
}

void tst_VqFeaturesController::favourite_temporaryIsNotWritten()
{
    const QUrl url = QUrl::fromLocalFile(VqSettings::userDataDirectory() + "/lesson/metadata.rdf");
    VqFeaturesController controller;
    // The last argument makes the favourite temporary: it lives as long as this controller and
    // must leave no favourites file behind. The URL need not exist on disk for this to work.
    controller.addToFavorite(url, "Lesson 3/4", true);

    QVERIFY(controller.isDocumentInSessionFavorites("lesson"));
    QCOMPARE(controller.favoriteName(url), QStringLiteral("Lesson 3/4"));
    // A slash in a name would split the virtual path into one more level, so the path uses "Lesson
    // 3.4" while the display name keeps "Lesson 3/4".
    QCOMPARE(elementAt(controller, "/root/Favorites/Lesson 3.4").displayName(), QStringLiteral("Lesson 3/4"));
    QVERIFY(!QFile::exists(VqLibraryFixture::favoritesFile()));
    VqFeaturesController next;
    QVERIFY(!next.isDocumentInSessionFavorites("lesson"));
}

void tst_VqFeaturesController::favourite_brokenFileOpensEmpty_data()
{
    QByteArray oneUrl;
    {
        QDataStream stream(&oneUrl, QIODevice::WriteOnly);
        stream << QUrl::fromLocalFile("/tmp/some/picture.png");
    }
    QByteArray hugeCount;
    {
        // This is the largest count a qint32 can hold, with nothing after it. A reader that
        // reserved memory or looped by the count alone would fail or hang here; it has to stop
        // when the stream runs out.
        QDataStream stream(&hugeCount, QIODevice::WriteOnly);
        stream << qint32(0x7FFFFFFF);
    }
    QByteArray cut;
    {
        QDataStream stream(&cut, QIODevice::WriteOnly);
        stream << qint32(2);
    }
    // A QUrl is streamed as a four-byte length and its encoded text. Here that makes 4 + 28 = 32
    // bytes, and the half that is kept has the full length but only 12 of the 28 characters, so
    // the read fails inside the first of two promised URLs.
    cut += oneUrl.left(oneUrl.size() / 2);
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("count 0x7FFFFFFF and no data") << hugeCount;
    QTest::newRow("cut inside the first URL") << cut;
    QTest::newRow("empty file") << QByteArray();
}

void tst_VqFeaturesController::favourite_brokenFileOpensEmpty()
{
    QFETCH(QByteArray, content);
    QFile file(VqLibraryFixture::favoritesFile());
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    VqFeaturesController controller;

    // Neither a half-read nor an empty URL may end up as an element in the Favorites folder.
    for (const VqFeature &element : std::as_const(*controller.featuresList()))
        QVERIFY2(element.virtualDirectory() != "/root/Favorites", qPrintable(element.name()));
    QVERIFY(!controller.isInFavoriteList(QUrl::fromLocalFile("/tmp/some/picture.png")));
}

// The test hands over the bytes itself, so the source address matters for its file name. Each row
// is stored twice, and the patterns give the two expected names, the second with _0 before the
// extension. An empty folder column means that the type is refused.
void tst_VqFeaturesController::download_isStoredWithoutOverwriting_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QUrl>("source");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("names"); // patterns, in name order
    const QUrl picture("http://127.0.0.1:9/images/p.png?session=1");
    const QString pictures = VqSettings::userImageDirectory();
    // A picture is named after its title: in "My: pic?" the colon with its space becomes one
    // underscore and the question mark another, giving My_pic_, and the second copy adds _0 to
    // that. Downloaded pictures get the extension .jpg even though the content type is image/png.
    QTest::newRow("titled picture") << "image/png" << picture << "My: pic?" << pictures << "/root/Pictures"
                                    << QStringList({"My_pic_\\.jpg", "My_pic__0\\.jpg"});
    // The name carries the time to the second. Two downloads within one second differ by _0, but
    // if the clock moves on between them each has its own time, so the suffix is optional in both
    // patterns.
    QTest::newRow("untitled picture")
        << "image/png" << picture << QString() << pictures << "/root/Pictures"
        << QStringList({"ImportedImage-\\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d\\d(_0)?\\.jpg",
                        "ImportedImage-\\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d\\d(_0)?\\.jpg"});
    // Leading dots are removed, since a name that starts with one is a hidden file on Unix and the
    // scan of the next run would not show it.
    QTest::newRow("picture titled with leading dots") << "image/png" << picture << "..My pic" << pictures
                                                      << "/root/Pictures"
                                                      << QStringList({"My_pic\\.jpg", "My_pic_0\\.jpg"});
    // Nothing is left once the dots are removed, so the name falls back to the one used for an
    // untitled picture.
    QTest::newRow("picture titled with dots only")
        << "image/png" << picture << "..." << pictures << "/root/Pictures"
        << QStringList({"ImportedImage-.*(_0)?\\.jpg", "ImportedImage-.*(_0)?\\.jpg"});
    // Sound files are named after the last part of the address and not after the title: the result
    // is song.mp3 and not Song.mp3.
    QTest::newRow("song") << "audio/mpeg" << QUrl("http://127.0.0.1:9/music/song.mp3") << "Song"
                          << VqSettings::userAudioDirectory() << "/root/Audios"
                          << QStringList({"song\\.mp3", "song_0\\.mp3"});
    QTest::newRow("song named with a leading dot")
        << "audio/mpeg" << QUrl("http://127.0.0.1:9/music/.song.mp3") << "Song" << VqSettings::userAudioDirectory()
        << "/root/Audios" << QStringList({"song\\.mp3", "song_0\\.mp3"});
    QTest::newRow("flash movie") << "application/x-shockwave-flash" << QUrl("http://127.0.0.1:9/m.swf") << "m"
                                 << QString() << QString() << QStringList();
}

void tst_VqFeaturesController::download_isStoredWithoutOverwriting()
{
    QFETCH(QString, contentType);
    QFETCH(QUrl, source);
    QFETCH(QString, title);
    QFETCH(QString, folder);
    QFETCH(QString, category);
    QFETCH(QStringList, names);
    const bool picture = contentType.startsWith("image/");
    VqFeaturesController controller;

    // For sounds the two contents differ, so that the test can tell which download ended up under
    // which name.
    controller.addDownloadedFile(source, picture ? VqLibraryFixture::pngBytes() : QByteArray("first"), contentType, title);
    controller.addDownloadedFile(source, picture ? VqLibraryFixture::pngBytes() : QByteArray("second"), contentType, title);

    if (folder.isEmpty()) {
        // The refused type must not land in any other scanned folder either, so each of them is
        // checked.
        for (const QString &scanned : VqLibraryFixture::scannedFolders())
            QVERIFY2(QDir(scanned).isEmpty(), qPrintable(scanned));
        return;
    }
    const QStringList files = visibleFiles(folder);
    // This comparison also guards the loop below: it leaves the test when there are fewer files
    // than patterns, before files.at(i) could go out of range.
    QCOMPARE(files.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        // anchoredPattern() demands that the whole name matches; otherwise "song\.mp3" would also
        // accept a longer name that merely contains it.
        QVERIFY2(QRegularExpression(QRegularExpression::anchoredPattern(names.at(i))).match(files.at(i)).hasMatch(),
                 qPrintable(files.at(i)));
        // A stored picture has to decode. The second condition lets the sound rows through, as
        // their content is plain text.
        QVERIFY(!QImage(folder + '/' + files.at(i)).isNull() || !picture);
    }
    if (!picture) {
        // The first download must keep its name and its content when the second one arrives.
        QFile first(folder + "/song.mp3");
        QVERIFY(first.open(QIODevice::ReadOnly));
        QCOMPARE(first.readAll(), QByteArray("first"));
    }
    int items = 0;
    for (const VqFeature &element : std::as_const(*controller.featuresList()))
        items += element.type() == VqFeatureType::Item ? 1 : 0;
    // Stored downloads enter the list as Item. The event loop has not run in this test so far, so
    // the scan has had no chance to deliver its own elements for the same files.
    QCOMPARE(items, 2);
    // Nothing was stored hidden: the next run's scan shows both.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    VqFeaturesController next;
    QVERIFY(scanned(next));
    // The new controller knows nothing of the downloads, so finding both shows that they lie in
    // the folder from which their category is scanned.
    for (const QString &name : files)
        QCOMPARE(elementAt(next, category + '/' + name).fullPath(), QUrl::fromLocalFile(folder + '/' + name));
}

void tst_VqFeaturesController::importImage_twiceInOneSecondKeepsBoth()
{
    VqFeaturesController controller;
    controller.importImage(VqLibraryFixture::pngBytes(), QString());
    // Both calls normally fall into the same second and so ask for the same generated name; the
    // second must choose another instead of overwriting the first. Unlike a download, an imported
    // image keeps the extension .png.
    controller.importImage(VqLibraryFixture::pngBytes(), QString());
    const QStringList files = visibleFiles(VqSettings::userImageDirectory());
    QCOMPARE(files.size(), 2);
    for (const QString &name : files) {
        QVERIFY2(name.startsWith("ImportedImage-") && name.endsWith(".png"), qPrintable(name));
        QCOMPARE(elementAt(controller, "/root/Pictures/" + name).type(), VqFeatureType::Item);
    }
}

// The type of the file decides the folder, not the element it is dropped on: a picture dropped on
// Audios goes to the images folder and a PDF dropped on Pictures to the interactivities. The trash
// is the exception and takes the PDF as it is. Only a move removes the source.
void tst_VqFeaturesController::store_goesToTheCategoryOfItsType_data()
{
    QTest::addColumn<QString>("operation"); // "import" adds the element, "copy" and "move" return it
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dropTarget");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("sourceKept");
    const QString interactivities = VqLibraryFixture::libraryFolder("InteractivitiesDirectory");
    QTest::newRow("picture dropped on Audios")
        << "import" << "p.png" << "/root/Audios" << VqSettings::userImageDirectory() << true;
    QTest::newRow("PDF dropped on Pictures") << "import" << "d.pdf" << "/root/Pictures" << interactivities << true;
    QTest::newRow("picture copied onto Audios")
        << "copy" << "p.png" << "/root/Audios" << VqSettings::userImageDirectory() << true;
    QTest::newRow("PDF moved onto Pictures") << "move" << "d.pdf" << "/root/Pictures" << interactivities << false;
    QTest::newRow("PDF moved into the trash")
        << "move" << "d.pdf" << "/root/Trash" << VqSettings::userTrashDirPath() << false;
}

void tst_VqFeaturesController::store_goesToTheCategoryOfItsType()
{
    QFETCH(QString, operation);
    QFETCH(QString, name);
    QFETCH(QString, dropTarget);
    QFETCH(QString, folder);
    QFETCH(bool, sourceKept);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    QFile source(outside.filePath(name));
    // Even d.pdf is filled with PNG bytes, so sorting it as a PDF has to rest on its name.
    QVERIFY(source.open(QIODevice::WriteOnly) && source.write(VqLibraryFixture::pngBytes()) > 0);
    source.close();
    const QUrl url = QUrl::fromLocalFile(source.fileName());
    VqFeaturesController controller;
    // The category folders are in the list as soon as the controller is constructed, so no scan is
    // awaited here.
    const VqFeature target = elementAt(controller, dropTarget);

    VqFeature stored;
    if (operation == "import") {
        controller.importFile(url, target);
        // The result of importFile() is taken from the end of the list, where the new element is
        // appended. This relies on no scanned element being added in between, which holds while
        // the event loop does not run.
        stored = controller.featuresList()->constLast();
    } else {
        stored = operation == "copy" ? controller.copyItemToFolder(url, target)
                                     : controller.moveItemToFolder(url, target);
        // A PDF stays Interactive wherever it goes, also in the trash, while a stored picture
        // becomes an Item.
        QCOMPARE(stored.type(), name.endsWith(".pdf") ? VqFeatureType::Interactive : VqFeatureType::Item);
    }

    QCOMPARE(visibleFiles(folder), QStringList({name}));
    QCOMPARE(QFile::exists(source.fileName()), sourceKept);
    QCOMPARE(stored.fullPath(), QUrl::fromLocalFile(folder + '/' + name));
    QCOMPARE(stored.displayName(), name);
}

// The dotted names build destinations that already exist: the last part of "sub/.." placed under
// Pictures names the folder above it, and the last part of "sub/." names Pictures itself. Moving
// onto either could replace or remove a whole folder.
void tst_VqFeaturesController::move_keepsTheSourceWhenNothingCanBeStored_data()
{
    QTest::addColumn<QString>("sourceName"); // relative to a folder outside the library
    QTest::newRow("a name already taken in Pictures") << "p.png";
    QTest::newRow("the folder above Pictures") << "sub/..";
    QTest::newRow("Pictures itself") << "sub/.";
}

void tst_VqFeaturesController::move_keepsTheSourceWhenNothingCanBeStored()
{
    QFETCH(QString, sourceName);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    // The folder has to exist for "sub/.." and "sub/." to resolve to real folders at the source.
    QVERIFY(QDir().mkpath(outside.filePath("sub")));
    writePicture(outside.filePath("p.png"), 8);
    const QString pictures = VqSettings::userImageDirectory();
    // The widths 20 and 8 make the two files named p.png differ, so the byte comparison at the end
    // would notice if one replaced the other.
    writePicture(pictures + "/p.png", 20);
    const QByteArray kept = [&pictures] {
        QFile file(pictures + "/p.png");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The expected warning must be announced before the move. Without this line init()'s rule
    // would fail the test, and if the warning did not come the test would fail as well. The dotted
    // names are refused without a warning.
    if (sourceName == "p.png")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not moved: .*p.png.* already exists"));
    VqFeaturesController controller;

    const VqFeature stored = controller.moveItemToFolder(QUrl::fromLocalFile(outside.filePath(sourceName)),
                                                         elementAt(controller, "/root/Pictures"));

    // A default VqFeature is how moveItemToFolder() reports that nothing was stored; the checks
    // below then look for the source and the target in their old state.
    QCOMPARE(stored, VqFeature());
    QVERIFY(QFile::exists(outside.filePath("p.png")));
    QVERIFY(QFileInfo(outside.filePath("sub")).isDir());
    QCOMPARE(visibleFiles(pictures), QStringList({"p.png"}));
    QFile file(pictures + "/p.png");
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    QCOMPARE(file.readAll(), kept);
}

// Names with a separator would reach into another folder, and the dots name folders that exist
// already. The backslash is refused as well, although Unix allows it in a file name.
void tst_VqFeaturesController::newFolder_refusesNamesThatNameNoNewFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("made");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("plain name") << "Lessons" << true;
}

void tst_VqFeaturesController::newFolder_refusesNamesThatNameNoNewFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, made);
    VqFeaturesController controller;
    // The new folder is made inside the current element, so one has to be set before
    // addNewFolder() is called.
    controller.setCurrentElement(elementAt(controller, "/root/Pictures"));
    const qsizetype before = controller.featuresList()->size();

    controller.addNewFolder(name);
    controller.addNewFolder(name); // a second time: it exists now

    // Files and folders are both listed, so that a partial result, such as a folder "a" made from
    // "a/b", would show up.
    const QStringList entries = QDir(VqSettings::userImageDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(entries, made ? QStringList({name}) : QStringList());
    // The accepted name adds one element and not two, although it was asked for twice: the second
    // call finds the folder in place and leaves the list alone.
    QCOMPARE(controller.featuresList()->size(), before + (made ? 1 : 0));
    if (made)
        QCOMPARE(elementAt(controller, "/root/Pictures/" + name).type(), VqFeatureType::Folder);
}

void tst_VqFeaturesController::trash_movesThenDeletesWithTheThumbnail_data()
{
    QTest::addColumn<bool>("nameInTrash");
    QTest::addColumn<QString>("trashedName");
    QTest::newRow("name free in the trash") << false << "p.png";
    QTest::newRow("name already in the trash") << true << "p_0.png";
}

void tst_VqFeaturesController::trash_movesThenDeletesWithTheThumbnail()
{
    QFETCH(bool, nameInTrash);
    QFETCH(QString, trashedName);
    const QString pictures = VqSettings::userImageDirectory();
    const QString trash = VqSettings::userTrashDirPath();
    writePicture(pictures + "/p.png");
    writePicture(pictures + "/p.thumbnail.png");
    // The width of 20 against 8 for the trashed picture shows at the end which of the two files
    // survived.
    if (nameInTrash)
        writePicture(trash + "/p.png", 20);
    VqFeaturesController controller;
    // moveToTrash() is given an element from the list, and the one for p.png exists only after the
    // scan. The favourite added below is there to check that trashing removes it too.
    QVERIFY(scanned(controller));
    const VqFeature element = elementAt(controller, "/root/Pictures/p.png");
    QVERIFY(element.isDeletable());
    controller.addToFavorite(element.fullPath(), QString(), false);

    controller.moveToTrash(element, true);

    // The thumbnail follows its picture's new name: p_0.png has the base name p_0, hence
    // p_0.thumbnail.png. If it kept its old name, the picture and its thumbnail would no longer
    // belong together.
    const QString thumbnail = QFileInfo(trashedName).completeBaseName() + ".thumbnail.png";
    QStringList trashed = {trashedName, thumbnail};
    // Placed in front because visibleFiles() sorts by name and p.png comes before p_0.png.
    if (nameInTrash)
        trashed.prepend("p.png");
    QCOMPARE(visibleFiles(pictures), QStringList());
    QCOMPARE(visibleFiles(trash), trashed);
    QVERIFY(elementsAt(controller, "/root/Pictures/p.png").isEmpty());
    // The element is a copy taken before the move, so it still holds the old path, and that is the
    // path that must have left the favourites.
    QVERIFY(!controller.isInFavoriteList(element.fullPath()));
    QVERIFY(controller.favoriteName(element.fullPath()).isEmpty());
    const VqFeature moved = elementAt(controller, "/root/Trash/" + trashedName);
    QVERIFY(moved.inTrash());
    QCOMPARE(moved.displayName(), trashedName);
    QCOMPARE(moved.fullPath(), QUrl::fromLocalFile(trash + '/' + trashedName));

    // Deleting an element that is already in the trash removes its file from disk together with
    // the thumbnail.
    controller.deleteItem(moved);

    QCOMPARE(visibleFiles(trash), nameInTrash ? QStringList({"p.png"}) : QStringList());
    // A QImage of a missing file is null and has width 0. With the name taken beforehand, the
    // older p.png must still be there at its width of 20.
    QCOMPARE(QImage(trash + "/p.png").width(), nameInTrash ? 20 : 0);
    QVERIFY(elementsAt(controller, "/root/Trash/" + trashedName).isEmpty());
}

VQ_TEST_CLASS(tst_VqFeaturesController)
#include "tst_VqFeaturesController.moc"
