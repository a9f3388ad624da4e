// Audio and video elements of page files: the paused position, the media
// folders an href may name, and what reading and deleting leave alone.
#include "formats/VqTestPageFiles.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestFiles.h"
#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace MediaElementsTest {
constexpr int playerTimeoutMs = 20000;
const QString mediaUuid = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");

bool waitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, playerTimeoutMs);
}

bool isLoaded(const VqGraphicsMediaItem *item)
{
    const QMediaPlayer::MediaStatus status = item->player()->mediaStatus();
    return (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
           && item->mediaDuration() > 0;
}

VqGraphicsMediaItem *onlyMediaItem(const VqGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (auto *media = dynamic_cast<VqGraphicsMediaItem *>(item))
            return media;
    }
    return nullptr;
}
} // namespace MediaElementsTest

using namespace MediaElementsTest;

class tst_VqMediaElements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pausedClip_keepsItsPositionAsInitialPosition();
    void href_namesAMediaFolderOfTheDocument_data();
    void href_namesAMediaFolderOfTheDocument();
    void deleteSourceFile_onlyInsideTheDocument_data();
    void deleteSourceFile_onlyInsideTheDocument();
    void audio_readsBackPaused();
    void withoutBoardController_readsTheSame();

private:
    std::shared_ptr<VqGraphicsScene> read(const QString &body) const;

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
};

void tst_VqMediaElements::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
    QVERIFY(VqTestMedia::writeDocumentMedia(m_document->path()));
}

void tst_VqMediaElements::cleanup()
{
    m_document.reset();
    m_env.reset();
}

std::shared_ptr<VqGraphicsScene> tst_VqMediaElements::read(const QString &body) const
{
    return VqSvgSubsetAdaptor::loadSceneFromData(m_document->proxy(), VqTestPageFiles::pageText(body));
}

void tst_VqMediaElements::pausedClip_keepsItsPositionAsInitialPosition()
{
    const std::shared_ptr<VqGraphicsScene> page = m_document->newPage();
    VqGraphicsMediaItem *clip =
        page->addMedia(QUrl::fromLocalFile(m_document->filePath(QStringLiteral("videos/clip.y4m"))), false, {});
    QVERIFY(waitUntil([clip] { return isLoaded(clip); }));
    clip->play();
    clip->pause();
    QVERIFY(waitUntil([clip] { return clip->isPaused(); }));
    clip->setMediaPos(500);
    QVERIFY(waitUntil([clip] { return clip->mediaPosition() == 500; }));

    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0));
    const QByteArray file = VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(m_document->path(), 0));
    QVERIFY2(file.contains("vq:position=\"500\" xlink:href=\"videos/clip.y4m\""), file.constData());

    const std::shared_ptr<VqGraphicsScene> reread = VqSvgSubsetAdaptor::loadScene(m_document->proxy(), 0);
    VqGraphicsMediaItem *readClip = onlyMediaItem(*reread);
    QVERIFY(readClip);
    QCOMPARE(readClip->type(), VqItemType::Video);
    QCOMPARE(readClip->initialPosition(), qint64(500));
    QCOMPARE(readClip->mediaPosition(), qint64(0));
    clip->stop();
}

void tst_VqMediaElements::href_namesAMediaFolderOfTheDocument_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("type"); // 0: no item
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("warning");
    QTest::newRow("audio") << "audio" << "audios/tone.wav" << VqItemType::Audio << "audios/tone.wav" << "";
    QTest::newRow("the kind follows the folder") << "audio" << "videos/x" << VqItemType::Video << "videos/x" << "";
    QTest::newRow("old backslashes") << "video" << "videos\\clip.y4m" << VqItemType::Video << "videos/clip.y4m"
                                     << "";
    QTest::newRow("old drive-letter path: by its last segment")
        << "video" << "C:\\Users\\x\\doc\\videos\\clip.y4m" << VqItemType::Video << "videos/clip.y4m" << "";
    QTest::newRow("old absolute path: by its last segment")
        << "audio" << "/home/x/other/audios/tone.wav" << VqItemType::Audio << "audios/tone.wav" << "";
    QTest::newRow("out of the folder: refused") << "audio" << "audios/../../x" << 0 << ""
                                                << "refused file reference outside the document folder: "
                                                   "audios/../../x";
    QTest::newRow("no media folder: nothing") << "audio" << "x.wav" << 0 << "" << "";
    QTest::newRow("no href") << "video" << "" << 0 << "" << "cannot make sens of video href value";
}

void tst_VqMediaElements::href_namesAMediaFolderOfTheDocument()
{
    QFETCH(QString, element);
    QFETCH(QString, href);
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    const std::shared_ptr<VqGraphicsScene> page = read(
        QStringLiteral("<%1 vq:uuid=\"%2\" xlink:href=\"%3\"/>").arg(element, mediaUuid, href.toHtmlEscaped()));

    QVERIFY(page);
    VqGraphicsMediaItem *item = onlyMediaItem(*page);
    QCOMPARE(item ? item->type() : 0, type);
    if (item)
        QCOMPARE(item->mediaFileUrl(), QUrl::fromLocalFile(m_document->filePath(file)));
}

void tst_VqMediaElements::deleteSourceFile_onlyInsideTheDocument_data()
{
    QTest::addColumn<bool>("inside");
    QTest::newRow("the document's own clip goes") << true;
    QTest::newRow("a file of another folder stays") << false;
}

void tst_VqMediaElements::deleteSourceFile_onlyInsideTheDocument()
{
    QFETCH(bool, inside);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("audios/tone.wav"));
    QVERIFY(VqTestFiles::writeFile(outside));
    const QString path = inside ? m_document->filePath(QStringLiteral("audios/tone.wav")) : outside;
    std::unique_ptr<VqGraphicsMediaItem> item(VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(path), nullptr));
    if (!inside) {
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("refused to delete a file outside the document: ") + path));
    }

    item->deleteSourceFile(m_document->path());

    QCOMPARE(QFileInfo::exists(path), !inside);
    QVERIFY(QFileInfo::exists(outside));
}

void tst_VqMediaElements::audio_readsBackPaused()
{
    const std::shared_ptr<VqGraphicsScene> page =
        read(QStringLiteral("<audio vq:uuid=\"%1\" vq:position=\"250\" xlink:href=\"audios/tone.wav\"/>").arg(mediaUuid));

    VqGraphicsMediaItem *audio = onlyMediaItem(*page);
    QVERIFY(audio);
    QVERIFY(waitUntil([audio] { return isLoaded(audio); }));
    QVERIFY(waitUntil([audio] { return audio->isPaused(); }));
    QCOMPARE(audio->mediaPosition(), qint64(0));
    QCOMPARE(audio->initialPosition(), qint64(250));
    QVERIFY(audio->flags().testFlag(QGraphicsItem::ItemIsMovable));
    QVERIFY(audio->flags().testFlag(QGraphicsItem::ItemIsSelectable));
}

void tst_VqMediaElements::withoutBoardController_readsTheSame()
{
    m_env.reset();

    const std::shared_ptr<VqGraphicsScene> page = read(
        QStringLiteral("<audio xlink:href=\"audios/tone.wav\"/><video xlink:href=\"videos/clip.y4m\"/>"));

    QVERIFY(page);
    const QList<QGraphicsItem *> items = page->items();
    const auto isMedia = [](const QGraphicsItem *item) { return dynamic_cast<const VqGraphicsMediaItem *>(item); };
    QCOMPARE(std::count_if(items.cbegin(), items.cend(), isMedia), 2);
}

VQ_TEST_CLASS(tst_VqMediaElements)
#include "tst_VqMediaElements.moc"
