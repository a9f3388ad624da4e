// Content arriving on the board: dropped files and addresses, tools, data
// addresses through the download manager, and what the board refuses.
#include "board/VqRunningBoard.h"

#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqStylusTool.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "app/VqApplicationController.h"

#include "scene/VqMagnifier.h"

#include "web/VqDownloadManager.h"
#include "web/VqEmbedController.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QImage>
#include <QLoggingCategory>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
#include <memory>

#include <zlib.h>

namespace tst_VqBoardDownloadsFiles {
QByteArray pngOf(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A PNG whose header declares width x height and that holds no pixels: what
/// a decompression bomb shows before it is inflated.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    QByteArray header("IHDR");
    for (const quint32 side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((side >> shift) & 0xff));
    }
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no filter, no interlace
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(header.constData()), uInt(header.size())));
    QByteArray png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0d", 12);
    png.append(header);
    for (int shift = 24; shift >= 0; shift -= 8)
        png.append(char((crc >> shift) & 0xff));
    return png;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

QList<QGraphicsItem *> itemsOfType(const VqGraphicsScene &page, int type)
{
    QList<QGraphicsItem *> found;
    const QList<QGraphicsItem *> items = page.items(Qt::AscendingOrder);
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(found),
                 [type](const QGraphicsItem *item) { return item->type() == type; });
    return found;
}

QStringList s_logged;
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    s_logged.append(message);
}
} // namespace tst_VqBoardDownloadsFiles

class tst_VqBoardDownloads final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void droppedPictureFitsThePage_data();
    void droppedPictureFitsThePage();
    void droppedPictureAsBackgroundIsOneUndoStep();
    void toolUriPlacesItsTool_data();
    void toolUriPlacesItsTool();
    void magnifierUriOpensItAtTheContainersCentre_data();
    void magnifierUriOpensItAtTheContainersCentre();
    void pluginContentWithoutWrapperGivesNoItem();
    void unreadablePictureAddsNothingAndTellsTheUser_data();
    void unreadablePictureAddsNothingAndTellsTheUser();
    void sixteenBitPictureWithTransparentColourShowsAsItsEightBitCopy_data();
    void sixteenBitPictureWithTransparentColourShowsAsItsEightBitCopy();
    void contentTypeDecidesTheKind_data();
    void contentTypeDecidesTheKind();
    void droppedFilesFallOnADiagonal();
    void dataAddressArrivesThroughTheDownloadManager();
    void localAddressInDroppedHtmlIsRefused();
    void loggedAddressesHideUserAndQuery();
    void downloadedPdfIsImportedFromTheTempFolder();
    void htmlOpensTheCaptureDialogWithItsTitleAndContents_data();
    void htmlOpensTheCaptureDialogWithItsTitleAndContents();

private:
    std::unique_ptr<VqRunningBoard> m_board;
    QString lastMessage() { return m_board->applicationController().lastMessage(); }
};

// The capture dialog an HTML download opens previews in a web view.
void tst_VqBoardDownloads::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqBoardDownloads::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
}

void tst_VqBoardDownloads::cleanup()
{
    m_board.reset();
    VqDownloadManager::instance()->cancelDownloads();
}

void tst_VqBoardDownloads::droppedPictureFitsThePage_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("fitted"); // else natural size, centred on the drop point
    QTest::newRow("larger than the page") << QSize(4000, 3000) << true;
    QTest::newRow("smaller than the page") << QSize(300, 200) << false;
}

void tst_VqBoardDownloads::droppedPictureFitsThePage()
{
    using namespace tst_VqBoardDownloadsFiles;
    QFETCH(QSize, size);
    QFETCH(bool, fitted);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = writeFile(folder, QStringLiteral("picture.png"), pngOf(size));
    QVERIFY(!path.isEmpty());
    VqGraphicsScene &page = *m_board->board().activeScene();
    const QPointF dropPoint(50, 40);

    m_board->board().downloadURL(QUrl::fromLocalFile(path), QString(), dropPoint);

    const QList<QGraphicsItem *> pictures = itemsOfType(page, VqItemType::Pixmap);
    QCOMPARE(pictures.size(), 1);
    const QRectF bounds = pictures.first()->sceneBoundingRect();
    const QSizeF pageSize = page.nominalSize();
    if (fitted) {
        // The page's fit rule: it touches the margin of 100 on the tighter side.
        QCOMPARE(std::max(bounds.width() / (pageSize.width() - 200), bounds.height() / (pageSize.height() - 200)),
                 1.0);
    } else {
        QCOMPARE(pictures.first()->sceneTransform().m11(), 1.0);
    }
    // Within the half pixel the item's bounding rectangle adds around the picture.
    const QPointF offCentre = bounds.center() - (fitted ? QPointF(0, 0) : dropPoint);
    QVERIFY2(offCentre.manhattanLength() <= 0.5, qPrintable(QStringLiteral("%1 %2").arg(offCentre.x()).arg(offCentre.y())));
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    QVERIFY(lastMessage() != QStringLiteral("Download finished"));
}

void tst_VqBoardDownloads::droppedPictureAsBackgroundIsOneUndoStep()
{
    using namespace tst_VqBoardDownloadsFiles;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = writeFile(folder, QStringLiteral("picture.png"), pngOf(QSize(300, 200)));
    VqGraphicsScene &page = *m_board->board().activeScene();
    const int stepsBefore = m_board->undoStack().count();

    m_board->board().downloadURL(QUrl::fromLocalFile(path), QString(), QPointF(50, 40), QSize(), true);

    QGraphicsItem *background = page.backgroundObject();
    QVERIFY(background);
    QCOMPARE(background->type(), VqItemType::Pixmap);
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Pen));
    QCOMPARE(m_board->undoStack().count(), stepsBefore + 1);
    m_board->undoStack().undo();
    QCOMPARE(page.backgroundObject(), nullptr);
    QVERIFY(itemsOfType(page, VqItemType::Pixmap).isEmpty());
}

void tst_VqBoardDownloads::toolUriPlacesItsTool_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<int>("itemType");
    QTest::newRow("ruler") << QUrl(QStringLiteral("Veltrotool://ruler")) << VqItemType::Ruler;
    QTest::newRow("compass") << QUrl(QStringLiteral("Veltrotool://compass")) << VqItemType::Compass;
    // What a QUrl makes of the mask's id.
    QTest::newRow("mask, lower-cased") << QUrl(QStringLiteral("veltrotool://veltro/mask")) << VqItemType::Curtain;
    QTest::newRow("unknown tool") << QUrl(QStringLiteral("Veltrotool://spanner")) << -1;
}

void tst_VqBoardDownloads::toolUriPlacesItsTool()
{
    using namespace tst_VqBoardDownloadsFiles;
    QFETCH(QUrl, url);
    QFETCH(int, itemType);
    VqGraphicsScene &page = *m_board->board().activeScene();
    const int pending = VqDownloadManager::instance()->pendingDownloads().size()
                        + VqDownloadManager::instance()->currentDownloads().size();

    m_board->board().downloadURL(url, QString(), QPointF(100, 50));

    QCOMPARE(VqDownloadManager::instance()->pendingDownloads().size()
                 + VqDownloadManager::instance()->currentDownloads().size(),
             pending);
    if (itemType < 0) {
        QCOMPARE(lastMessage(), QStringLiteral("Unknown tool type %1").arg(url.toString()));
        return;
    }
    const QList<QGraphicsItem *> tools = itemsOfType(page, itemType);
    QCOMPARE(tools.size(), 1);
    if (itemType != VqItemType::Curtain)
        QCOMPARE(tools.first()->sceneBoundingRect().center(), QPointF(100, 50));
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    QVERIFY(lastMessage() != QStringLiteral("Download finished"));
}

void tst_VqBoardDownloads::magnifierUriOpensItAtTheContainersCentre_data()
{
    QTest::addColumn<QString>("uri");
    QTest::newRow("as the tools name it") << QStringLiteral("Veltrotool://magnifier");
    QTest::newRow("scheme in capitals") << QStringLiteral("VELTROTOOL://magnifier");
}

void tst_VqBoardDownloads::magnifierUriOpensItAtTheContainersCentre()
{
    QFETCH(QString, uri);
    VqBoardController &board = m_board->board();
    const QWidget *container = board.controlContainer();
    QVERIFY(container);

    board.downloadURL(QUrl(uri), QString(), QPointF(100, 50));

    const VqMagnifier *magnifier = container->findChild<VqMagnifier *>();
    QVERIFY(magnifier);
    QCOMPARE(magnifier->zoom(), 2.0);
    QCOMPARE(magnifier->sizePercent(), 20.0);
    const QPoint centre = magnifier->mapTo(container, QPoint(magnifier->width() / 2, magnifier->height() / 2));
    QCOMPARE(centre, QPoint(container->width() / 2, container->height() / 2));
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    board.activeScene()->closeMagnifier();
}

void tst_VqBoardDownloads::pluginContentWithoutWrapperGivesNoItem()
{
    VqBoardController &board = m_board->board();
    QSignalSpy wrappers(&board, &VqBoardController::npapiWidgetCreated);
    const int items = board.activeScene()->items().size();

    QCOMPARE(board.downloadFinished(true, QUrl(QStringLiteral("https://example.org/movie.swf")), QUrl(),
                                    QStringLiteral("application/x-shockwave-flash"), QByteArray("FWS"), QPointF(),
                                    QSize()),
             nullptr);

    QCOMPARE(wrappers.size(), 1);
    QCOMPARE(wrappers.constFirst().constFirst().toString(), QString());
    QCOMPARE(board.activeScene()->items().size(), items);
}

enum class PictureArrival { Dropped, Pasted, Downloaded };
Q_DECLARE_METATYPE(PictureArrival)

void tst_VqBoardDownloads::unreadablePictureAddsNothingAndTellsTheUser_data()
{
    using namespace tst_VqBoardDownloadsFiles;
    QTest::addColumn<PictureArrival>("arrival");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray text("a text file, not a picture\n");
    const QByteArray truncated = pngOf(QSize(64, 64)).left(80);
    const QByteArray bomb = pngDeclaring(100000, 100000);
    const QByteArray brokenSvg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect");
    QTest::newRow("dropped text named .png") << PictureArrival::Dropped << "notes.png" << text;
    QTest::newRow("dropped empty file") << PictureArrival::Dropped << "empty.png" << QByteArray();
    QTest::newRow("dropped truncated PNG") << PictureArrival::Dropped << "cut.png" << truncated;
    QTest::newRow("dropped 100000 x 100000 PNG") << PictureArrival::Dropped << "bomb.png" << bomb;
    QTest::newRow("dropped SVG that does not parse") << PictureArrival::Dropped << "broken.svg" << brokenSvg;
    QTest::newRow("pasted truncated PNG") << PictureArrival::Pasted << "cut.png" << truncated;
    QTest::newRow("pasted SVG that does not parse") << PictureArrival::Pasted << "broken.svg" << brokenSvg;
    QTest::newRow("downloaded text named .png") << PictureArrival::Downloaded << "notes.png" << text;
    QTest::newRow("downloaded 100000 x 100000 PNG") << PictureArrival::Downloaded << "bomb.png" << bomb;
    QTest::newRow("downloaded SVG that does not parse") << PictureArrival::Downloaded << "broken.svg" << brokenSvg;
}

void tst_VqBoardDownloads::unreadablePictureAddsNothingAndTellsTheUser()
{
    using namespace tst_VqBoardDownloadsFiles;
    QFETCH(PictureArrival, arrival);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = writeFile(folder, fileName, bytes);
    QVERIFY(!path.isEmpty());
    const QString contentType = VqFileSystemUtils::mimeTypeFromFileName(fileName);
    VqBoardController &board = m_board->board();
    const QList<QGraphicsItem *> itemsBefore = board.activeScene()->items();

    switch (arrival) {
    case PictureArrival::Dropped:
        board.downloadURL(QUrl::fromLocalFile(path), QString(), QPointF(50, 40));
        break;
    case PictureArrival::Pasted: {
        QMimeData data;
        data.setData(contentType, bytes);
        // What the system clipboard answers for data in any picture format.
        data.setData(QStringLiteral("application/x-qt-image"), QByteArray());
        board.processMimeData(&data, QPointF(50, 40));
        break;
    }
    case PictureArrival::Downloaded:
        QCOMPARE(board.downloadFinished(true, QUrl(QStringLiteral("https://example.org/") + fileName), QUrl(),
                                        contentType, bytes, QPointF(50, 40), QSize()),
                 nullptr);
        break;
    }

    QCOMPARE(board.activeScene()->items(), itemsBefore);
    const QString documentFolder = m_board->document()->persistencePath();
    QCOMPARE(QDir(documentFolder + QStringLiteral("/images")).entryList(QDir::Files), QStringList());
    QCOMPARE(lastMessage(), QStringLiteral("Cannot add the picture: it is damaged, too large or not a picture"));
}

void tst_VqBoardDownloads::sixteenBitPictureWithTransparentColourShowsAsItsEightBitCopy_data()
{
    QTest::addColumn<PictureArrival>("arrival");
    QTest::addColumn<VqTestPng::Colour>("colour");
    QTest::newRow("dropped RGB") << PictureArrival::Dropped << VqTestPng::Colour::Rgb;
    QTest::newRow("dropped grey") << PictureArrival::Dropped << VqTestPng::Colour::Grey;
    QTest::newRow("pasted RGB") << PictureArrival::Pasted << VqTestPng::Colour::Rgb;
    QTest::newRow("pasted grey") << PictureArrival::Pasted << VqTestPng::Colour::Grey;
}

void tst_VqBoardDownloads::sixteenBitPictureWithTransparentColourShowsAsItsEightBitCopy()
{
    using namespace tst_VqBoardDownloadsFiles;
    QFETCH(PictureArrival, arrival);
    QFETCH(VqTestPng::Colour, colour);
    const QImage sample = VqTestPng::keyedSample();
    const QByteArray png = VqTestPng::keyedPng(sample, colour, 16);
    const QImage eightBitCopy = QImage::fromData(VqTestPng::keyedPng(sample, colour, 8));
    QVERIFY(!eightBitCopy.isNull());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    VqBoardController &board = m_board->board();
    m_board->growTo(2);

    if (arrival == PictureArrival::Dropped) {
        const QString path = writeFile(folder, QStringLiteral("drawing.png"), png);
        QVERIFY(!path.isEmpty());
        board.downloadURL(QUrl::fromLocalFile(path), QString(), QPointF(50, 40));
    } else {
        QMimeData data;
        data.setData(QStringLiteral("image/png"), png);
        data.setData(QStringLiteral("application/x-qt-image"), QByteArray());
        board.processMimeData(&data, QPointF(50, 40));
    }

    const QList<QGraphicsItem *> pictures = itemsOfType(*board.activeScene(), VqItemType::Pixmap);
    QCOMPARE(pictures.size(), 1);
    const QImage shown = static_cast<VqGraphicsPixmapItem *>(pictures.first())->pixmap().toImage();
    QCOMPARE(VqTestPng::pixelDifference(shown, eightBitCopy), QString());
    // The document keeps the file as it came, and shows it alike when the page is read back.
    const QString documentFolder = m_board->document()->persistencePath();
    const QDir images(documentFolder + QStringLiteral("/images"));
    const QStringList stored = images.entryList(QDir::Files);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(VqTestFiles::readFile(images.filePath(stored.first())), png);
    board.nextScene();
    QTRY_VERIFY(VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(documentFolder, 0)).contains("<image"));
    const std::shared_ptr<VqGraphicsScene> readBack = VqSvgSubsetAdaptor::loadScene(m_board->document(), 0);
    QVERIFY(readBack);
    const QList<QGraphicsItem *> readPictures = itemsOfType(*readBack, VqItemType::Pixmap);
    QCOMPARE(readPictures.size(), 1);
    const QImage reread = static_cast<VqGraphicsPixmapItem *>(readPictures.first())->pixmap().toImage();
    QCOMPARE(VqTestPng::pixelDifference(reread, eightBitCopy), QString());
}

void tst_VqBoardDownloads::contentTypeDecidesTheKind_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("message"); // empty: a picture arrives
    QTest::newRow("png with a parameter") << QStringLiteral("image/png;charset=x") << QStringLiteral("a.png")
                                          << QString();
    QTest::newRow("type in capitals") << QStringLiteral("image/PNG") << QStringLiteral("a.png")
                                      << QStringLiteral("Unknown content type image/PNG");
    QTest::newRow("OpenDocument text by its extension")
        << QString() << QStringLiteral("letter.odt")
        << QStringLiteral("Unknown content type application/vnd.oasis.opendocument.text");
}

void tst_VqBoardDownloads::contentTypeDecidesTheKind()
{
    using namespace tst_VqBoardDownloadsFiles;
    QFETCH(QString, contentType);
    QFETCH(QString, fileName);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = writeFile(folder, fileName, pngOf(QSize(30, 20)));
    if (!message.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ignoring mime type")));

    VqBoardController &board = m_board->board();
    if (contentType.isEmpty())
        board.downloadURL(QUrl::fromLocalFile(path));
    else
        board.downloadFinished(true, QUrl::fromLocalFile(path), QUrl(), contentType, pngOf(QSize(30, 20)),
                               QPointF(), QSize());

    const int pictures = itemsOfType(*board.activeScene(), VqItemType::Pixmap).size();
    QCOMPARE(pictures, message.isEmpty() ? 1 : 0);
    if (!message.isEmpty())
        QCOMPARE(lastMessage(), message);
}

void tst_VqBoardDownloads::droppedFilesFallOnADiagonal()
{
    using namespace tst_VqBoardDownloadsFiles;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QList<QUrl> urls;
    for (int i = 0; i < 5; ++i)
        urls.append(QUrl::fromLocalFile(writeFile(folder, QStringLiteral("p%1.png").arg(i), pngOf(QSize(40, 30)))));
    QMimeData data;
    data.setUrls(urls);

    m_board->board().processMimeData(&data, QPointF(10, 20));

    const QList<QGraphicsItem *> pictures = itemsOfType(*m_board->board().activeScene(), VqItemType::Pixmap);
    QCOMPARE(pictures.size(), 5);
    QList<QPointF> centres;
    for (const QGraphicsItem *picture : pictures)
        centres.append(picture->sceneBoundingRect().center());
    for (int i = 0; i < 5; ++i)
        QVERIFY2(centres.contains(QPointF(10 + 15 * i, 20 + 15 * i)), qPrintable(QString::number(i)));
}

void tst_VqBoardDownloads::dataAddressArrivesThroughTheDownloadManager()
{
    using namespace tst_VqBoardDownloadsFiles;
    VqDownloadManager *downloads = VqDownloadManager::instance();
    const QUrl address(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(pngOf(QSize(30, 20)).toBase64()));

    m_board->board().downloadURL(address, QString(), QPointF(5, 5));

    QVERIFY(!downloads->currentDownloads().isEmpty());
    const sDownloadFileDesc queued = downloads->currentDownloads().constLast();
    QCOMPARE(queued.name, QStringLiteral("Local data"));
    QCOMPARE(queued.sourceUrl, address.toString());
    QVERIFY(queued.modal);
    QVERIFY(itemsOfType(*m_board->board().activeScene(), VqItemType::Pixmap).isEmpty());

    QTRY_VERIFY(downloads->currentDownloads().isEmpty());

    const QList<QGraphicsItem *> pictures = itemsOfType(*m_board->board().activeScene(), VqItemType::Pixmap);
    QCOMPARE(pictures.size(), 1);
    const QString source = dynamic_cast<VqItem *>(pictures.first())->sourceUrl().toString();
    QVERIFY2(QRegularExpression(QStringLiteral("^md5:[A-Za-z0-9+/=]{24}$")).match(source).hasMatch(),
             qPrintable(source));
}

void tst_VqBoardDownloads::localAddressInDroppedHtmlIsRefused()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = tst_VqBoardDownloadsFiles::writeFile(folder, QStringLiteral("private.png"),
                                                             tst_VqBoardDownloadsFiles::pngOf(QSize(30, 20)));
    QMimeData data;
    data.setHtml(QStringLiteral("<img src=\"%1\"/>").arg(QUrl::fromLocalFile(path).toString()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refusing an address")));

    m_board->board().processMimeData(&data, QPointF());

    QVERIFY(tst_VqBoardDownloadsFiles::itemsOfType(*m_board->board().activeScene(), VqItemType::Pixmap).isEmpty());
}

void tst_VqBoardDownloads::loggedAddressesHideUserAndQuery()
{
    using namespace tst_VqBoardDownloadsFiles;
    QLoggingCategory::setFilterRules(QStringLiteral("vq.board.debug=true"));
    s_logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);

    m_board->board().downloadURL(QUrl(QStringLiteral("https://pupil:secret@example.org/p.png?token=abc")));

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const QString log = s_logged.join(QLatin1Char('\n'));
    QVERIFY2(log.contains(QStringLiteral("https://example.org/p.png")), qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("secret")));
    QVERIFY(!log.contains(QStringLiteral("pupil")));
    QVERIFY(!log.contains(QStringLiteral("token")));
}

void tst_VqBoardDownloads::downloadedPdfIsImportedFromTheTempFolder()
{
    QTemporaryDir workingFolder;
    QVERIFY(workingFolder.isValid());
    const QString pdfPath = workingFolder.filePath(QStringLiteral("source/two.pdf"));
    QVERIFY(QDir().mkpath(QFileInfo(pdfPath).path()));
    QVERIFY(VqTestPdf::writeTextPdf(pdfPath, 2));
    QFile pdf(pdfPath);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.errorString()));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(pdf.remove());
    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workingFolder.path()));
    const auto restoreFolder = qScopeGuard([&previousFolder] { QDir::setCurrent(previousFolder); });
    const int pagesBefore = m_board->document()->pageCount();

    m_board->board().downloadFinished(true, QUrl(QStringLiteral("https://example.org/two.pdf")), QUrl(),
                                      QStringLiteral("application/pdf"), bytes, QPointF(), QSize());

    QCOMPARE(m_board->document()->pageCount(), pagesBefore + 2);
    QVERIFY(QDir(workingFolder.path()).entryList(QDir::Files).isEmpty());
}

void tst_VqBoardDownloads::htmlOpensTheCaptureDialogWithItsTitleAndContents_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("contents");
    QTest::newRow("with a title") << QByteArray("<html><head><title>Planets</title></head></html>")
                                  << QStringLiteral("Planets") << 0;
    QTest::newRow("without a title") << QByteArray("<html><body>text</body></html>") << QStringLiteral("Untitled")
                                     << 0;
    QTest::newRow("with a video frame")
        << QByteArray("<html><head><title>Moons</title></head><body>"
                      "<iframe src=\"https://video.example.org/embed/7\" width=\"560\" height=\"315\"></iframe>"
                      "</body></html>")
        << QStringLiteral("Moons") << 1;
}

void tst_VqBoardDownloads::htmlOpensTheCaptureDialogWithItsTitleAndContents()
{
    QFETCH(QByteArray, html);
    QFETCH(QString, title);
    QFETCH(int, contents);
    const QUrl page(QStringLiteral("https://example.org/planets.html"));

    QCOMPARE(m_board->board().downloadFinished(true, page, QUrl(), QStringLiteral("text/html"), html, QPointF(),
                                               QSize()),
             nullptr);

    const VqEmbedController *dialog = m_board->board().embedController();
    QVERIFY(dialog);
    QCOMPARE(dialog->pageTitle(), title);
    QCOMPARE(dialog->pageUrl(), page);
    QVERIFY(dialog->isEmbedDialogShown());
    QTRY_VERIFY(!m_board->board().findChild<QObject *>(QStringLiteral("VqEmbedParser")));
    QCOMPARE(dialog->embeddedContents().size(), contents);
}

VQ_TEST_CLASS(tst_VqBoardDownloads)
#include "tst_VqBoardDownloads.moc"
