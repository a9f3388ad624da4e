// One large picture used many times on a page: imported, pasted, duplicated.
#include "adaptors/VqImportFixture.h"

#include "support/VqResidentMemory.h"
#include "support/VqTestPagePictures.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "board/VqBoardController.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "interchange/VqIwbNamespaces.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"

#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {
// The import, paste and duplicate ways each have to put this many pictures on the page, and the
// size checks compare against it. It must stay in step with the spacing in packageContent, where
// twenty pictures of width 40 fill the 800 wide viewbox.
constexpr int uses = 20;
constexpr int pictureSide = 4000;
// One decoded copy of the picture (RGB32) is 61 MB; twenty, 1.2 GB. The
// pictures shared hold one, and a decoding or a drawing of it may hold a few
// more for a moment.
constexpr double decodedCopyMb = double(pictureSide) * pictureSide * 4 / (1024 * 1024);
// Eight copies come to about 488 MB: room for the shared copy and a few passing ones, yet far
// below the 1.2 GB of twenty separate copies.
constexpr double boundMb = 8 * decodedCopyMb;

// The static is filled on the first call, which init() makes before a test takes its starting
// memory, so encoding the picture does not count towards the measured peak.
const QByteArray &largePng()
{
    static const QByteArray png = VqTestPng::filledPng(QSize(pictureSide, pictureSide), QColor(40, 120, 200));
    return png;
}

// Every image element names the same images/large.png, so the package holds the bytes once and the
// import meets the same reference twenty times.
QByteArray packageContent()
{
    QString images;
    for (int use = 0; use < uses; ++use) {
        // The x positions run from -400 to -400 + 19 * 40 = 360, so the pictures lie side by side
        // without overlapping.
        images += QStringLiteral("<svg:image xlink:href=\"images/large.png\" x=\"%1\" y=\"0\" width=\"40\" "
                                 "height=\"40\"/>\n")
                      .arg(-400 + use * 40);
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<iwb xmlns=\"%1\" xmlns:iwb=\"%1\" xmlns:svg=\"%2\" xmlns:xlink=\"%3\" version=\"1.0\">\n"
                          "<svg:svg viewbox=\"-400 -300 800 600\"><svg:pageset>\n<svg:page id=\"1\">\n%4"
                          "</svg:page>\n</svg:pageset></svg:svg>\n</iwb>\n")
        .arg(VqIwbNamespaces::iwb, VqIwbNamespaces::svg, VqIwbNamespaces::xlink, images)
        .toUtf8();
}

// The distinct decoded pictures the page's items hold.
int decodedCopiesOf(const QList<VqGraphicsPixmapItem *> &pictures)
{
    QSet<qint64> keys;
    // Copies of a QPixmap that share their data have the same cache key, while decoding the same
    // bytes again gives a new one. Equal looking pictures that were decoded apart therefore count
    // separately.
    for (const VqGraphicsPixmapItem *picture : pictures)
        keys.insert(picture->pixmap().cacheKey());
    return int(keys.size());
}

// The distinct stored files the pictures' files name (hard links are one).
int storedFilesOf(const QList<VqGraphicsPixmapItem *> &pictures, const QString &folder)
{
    // The list holds one path for each file on disk. Each picture has a path of its own, made from
    // its uuid, so comparing path texts would count links to one file as many.
    QList<std::filesystem::path> distinct;
    for (const VqGraphicsPixmapItem *picture : pictures) {
        const std::filesystem::path file
            = VqItemFiles::imageFilePath(folder, picture->uuid(), QStringLiteral("png")).toStdString();
        // A missing file gives -1, which no expected count matches, and keeps
        // std::filesystem::equivalent from being asked about a path that does not exist.
        if (!std::filesystem::exists(file))
            return -1;
        if (std::none_of(distinct.cbegin(), distinct.cend(),
                         [&file](const std::filesystem::path &known) { return std::filesystem::equivalent(known, file); }))
            distinct.append(file);
    }
    return int(distinct.size());
}

// The resident memory gained since the peak restarted.
double peakGrowthMb(double startMb)
{
    // The result means something only if the peak was restarted just before startMb was read;
    // otherwise an earlier, higher peak would be counted as growth.
    return VqResidentMemory::peakMb() - startMb;
}
} // namespace

// Each row makes a page in one way and then takes it through one chain of steps: count the decoded
// copies and stored files, save and reload, duplicate the page, delete one picture. Later steps
// use the page, document and index of the earlier ones, so their order matters.
class tst_VqPictureSharing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pictureUsedTwentyTimes_isHeldAndStoredOnceWhateverIsCopiedOrDeleted_data();
    void pictureUsedTwentyTimes_isHeldAndStoredOnceWhateverIsCopiedOrDeleted();

private:
    /// The page the way made with the picture used twenty times, shown on the board.
    std::shared_ptr<VqGraphicsScene> pageMade(const QString &way);

    std::unique_ptr<VqImportFixture> m_fixture;
};

void tst_VqPictureSharing::init()
{
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
    QVERIFY(!largePng().isEmpty());
}

void tst_VqPictureSharing::cleanup()
{
    m_fixture.reset();
}

// Returns null when the package cannot be written or imported, which the caller's QVERIFY reports.
// The way "duplicate" has no test of its own: whatever is neither import nor paste takes the last
// branch.
std::shared_ptr<VqGraphicsScene> tst_VqPictureSharing::pageMade(const QString &way)
{
    VqBoardController &board = m_fixture->board();
    if (way == QLatin1String("import")) {
        const QString package = m_fixture->filePath(QStringLiteral("lesson.iwb"));
        if (!VqTestZip::writeZip(package, {{QStringLiteral("content.xml"), packageContent()},
                                           {QStringLiteral("images/large.png"), largePng()}}))
            return nullptr;
        const std::shared_ptr<VqDocumentProxy> document
            = VqDocumentManager::instance()->importFile(QFile(package), QString());
        return document ? board.setActiveDocumentScene(document, 0) : nullptr;
    }
    const std::shared_ptr<VqGraphicsScene> page = board.activeScene();
    if (way == QLatin1String("paste")) {
        auto *data = new QMimeData;
        // As a picture copied in another program arrives: its encoded bytes, offered as an image too.
        data->setData(QStringLiteral("image/png"), largePng());
        data->setData(QStringLiteral("application/x-qt-image"), largePng());
        // The clipboard takes ownership of the data, so it is not deleted here, and one offer
        // serves all twenty pastes.
        QGuiApplication::clipboard()->setMimeData(data);
        for (int use = 0; use < uses; ++use)
            board.paste();
    } else {
        VqGraphicsPixmapItem *source = page->addImage(largePng(), nullptr);
        // Counting starts at 1 because the source is itself the first use: 1 added and 19
        // duplicated make 20. If no source was made, the loop is skipped and the size check fails.
        for (int use = 1; source && use < uses; ++use)
            board.duplicateItem(source);
    }
    return page;
}

void tst_VqPictureSharing::pictureUsedTwentyTimes_isHeldAndStoredOnceWhateverIsCopiedOrDeleted_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("imported") << QStringLiteral("import");
    QTest::newRow("pasted") << QStringLiteral("paste");
    QTest::newRow("duplicated") << QStringLiteral("duplicate");
}

void tst_VqPictureSharing::pictureUsedTwentyTimes_isHeldAndStoredOnceWhateverIsCopiedOrDeleted()
{
    QFETCH(QString, way);
    if (!VqResidentMemory::restartPeak())
        QSKIP("the peak resident memory cannot be reset here");
    double startMb = VqResidentMemory::currentMb();

    const std::shared_ptr<VqGraphicsScene> page = pageMade(way);
    QVERIFY(page);
    const QList<VqGraphicsPixmapItem *> pictures = VqTestPagePictures::picturesOn(*page);
    QCOMPARE(pictures.size(), uses);
    QCOMPARE(decodedCopiesOf(pictures), 1);
    const std::shared_ptr<VqDocumentProxy> document = page->document();
    QCOMPARE(storedFilesOf(pictures, document->persistencePath()), 1);
    QVERIFY2(peakGrowthMb(startMb) < boundMb,
             qPrintable(QStringLiteral("%1 MB gained, bound %2 MB").arg(peakGrowthMb(startMb)).arg(boundMb)));

    const int index = m_fixture->board().activeSceneIndex();
    QVERIFY(VqSvgSubsetAdaptor::persistScene(document, page, index));
    // The peak is restarted so that making the page does not count against reloading. The first
    // page is still alive, so its decoded copy is already part of the new startMb.
    VqResidentMemory::restartPeak();
    startMb = VqResidentMemory::currentMb();
    const std::shared_ptr<VqGraphicsScene> reloaded = VqSvgSubsetAdaptor::loadScene(document, index);
    QVERIFY(reloaded);
    const QList<VqGraphicsPixmapItem *> reloadedPictures = VqTestPagePictures::picturesOn(*reloaded);
    QCOMPARE(reloadedPictures.size(), uses);
    QCOMPARE(decodedCopiesOf(reloadedPictures), 1);
    QVERIFY2(peakGrowthMb(startMb) < boundMb,
             qPrintable(QStringLiteral("%1 MB gained on reloading, bound %2 MB").arg(peakGrowthMb(startMb)).arg(boundMb)));

    // A copy of the page names the same stored file.
    m_fixture->board().duplicateSceneAt(index);
    // The duplicate is read from the index right after the original, so the stored page is checked
    // and not just a scene in memory.
    const std::shared_ptr<VqGraphicsScene> copy = VqSvgSubsetAdaptor::loadScene(document, index + 1);
    QVERIFY(copy);
    QList<VqGraphicsPixmapItem *> named = pictures + VqTestPagePictures::picturesOn(*copy);
    QCOMPARE(named.size(), 2 * uses);
    QCOMPARE(storedFilesOf(named, document->persistencePath()), 1);

    // Deleting one picture for good leaves the file the others name.
    VqGraphicsPixmapItem *gone = named.takeFirst();
    page->removeItem(gone);
    QVERIFY(page->deleteItem(gone));
    // A result of -1 here would mean that deleting one picture took away a file that another one
    // names.
    QCOMPARE(storedFilesOf(named, document->persistencePath()), 1);
}

VQ_TEST_CLASS(tst_VqPictureSharing)
#include "tst_VqPictureSharing.moc"
