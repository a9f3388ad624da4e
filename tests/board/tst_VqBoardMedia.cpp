// Audio, video and widgets arriving on the board: files copied into the
// document under the item's uuid, or media played from where they are; a
// video played, then paused or ended, leaves the board at rest.
#include "board/VqRunningBoard.h"

#include "support/VqTestWebEngine.h"
#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqDrawingController.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"

#include "document/VqDocument.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include "formats/VqDocumentProxy.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"

#include "gui/VqActionPalette.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QImage>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace BoardMediaTest {
// Upper limit for each single wait on the player or on a repaint, not for a whole test. The waits
// end as soon as their condition holds, so a high value costs time only on failure.
constexpr int mediaTimeoutMs = 20000;
// Longer than any one repaint takes, even in the sanitized build.
constexpr int quietWindowMs = 500;

/// Counts the paint events a widget receives.
class PaintCounter final : public QObject
{
public:
    explicit PaintCounter(QWidget *widget)
    {
        // A filter sees the events before the widget does, so paints are counted without
        // subclassing the widget. Qt drops the filter by itself when the counter is destroyed.
        widget->installEventFilter(this);
    }
    int count() const
    {
        return m_count;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        m_count += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget. Returning true would stop the painting that is
        // being counted.
        return false;
    }

private:
    int m_count = 0;
};

// The picture of the page navigator's thumbnail of the page shown; null without one.
QImage liveThumbnail(const VqBoardController &board)
{
    // Goes from the selected document to its thumbnail scene and asks for the thumbnail at the
    // index shown. The result is an image of its own, so one taken earlier can be compared with a
    // later one.
    const VqThumbnail *thumbnail =
        VqDocument::getDocument(board.selectedDocument())->thumbnailScene()->madeThumbnail(board.activeSceneIndex());
    return thumbnail ? thumbnail->imageItem()->pixmap().toImage() : QImage();
}

// Whether a window of quietWindowMs passes without a repaint before the time-out.
bool comesToRest(const PaintCounter &paints)
{
    // The time is checked only between windows, so the function can run over by up to one window:
    // about 20.5 s at worst with 20000 and 500 ms.
    const QDeadlineTimer deadline(mediaTimeoutMs);
    while (!deadline.hasExpired()) {
        const int before = paints.count();
        // qWait keeps the event loop running, so pending repaints are delivered and counted. A
        // plain sleep would hold them back and make any board look at rest.
        QTest::qWait(quietWindowMs);
        // Comparing with the count from the start of this window, not with zero, lets earlier
        // repaints pass. Only a window with no paint at all counts as rest.
        if (paints.count() == before)
            return true;
    }
    return false;
}
} // namespace BoardMediaTest

using namespace BoardMediaTest;

class tst_VqBoardMedia final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void addMediaCopiesTheFileUnderTheItemsUuid_data();
    void addMediaCopiesTheFileUnderTheItemsUuid();
    void addMediaWithTheSourceCopiesNothing();
    void addMediaOfAMissingFileTellsTheUser();
    void addW3cWidgetCopiesThePackageUnderTheItemsUuid();
    void addW3cWidgetOfAMissingPackageAddsNothing();
    void duplicatedMediaArriveWithAFileOfTheirOwn();
    void addItemDialogOffersThePickedPicture_data();
    void addItemDialogOffersThePickedPicture();
    void videoPlayedWithThePageDockOpen_leavesTheBoardAtRest_data();
    void videoPlayedWithThePageDockOpen_leavesTheBoardAtRest();

private:
    std::unique_ptr<VqRunningBoard> m_board;
    // One folder for the whole test class, unlike the board, which is new for each run. What a
    // test writes here is still there for the next, so names that stand for missing files must not
    // be written by any test.
    QTemporaryDir m_sources;
};

void tst_VqBoardMedia::initTestCase()
{
    // Widget items run their pages in the web engine.
    VqTestWebEngine::start();
}

void tst_VqBoardMedia::init()
{
    // A video painted without a GPU says that it converts its frames on the processor.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOr(
        QStringLiteral("QRhi\\* initializeRHI\\(QRhi\\*\\) : No RHI backend\\. Using CPU conversion\\.")));
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    QVERIFY(m_sources.isValid());
    // Both files are written again before each run under the same names, so every test can rely on
    // them, whatever an earlier one did to them.
    QVERIFY(VqTestMedia::writeToneWav(m_sources.filePath(QStringLiteral("tone.wav"))));
    QVERIFY(VqTestMedia::writeY4mClip(m_sources.filePath(QStringLiteral("videos/clip.y4m"))));
}

void tst_VqBoardMedia::cleanup()
{
    m_board.reset();
}

void tst_VqBoardMedia::addMediaCopiesTheFileUnderTheItemsUuid_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<QString>("file");
    // The folder inside the document. In the audio row it differs from the source's place:
    // tone.wav lies at the top of the source folder but is expected in "audios", so the folder has
    // to come from the kind of media.
    QTest::addColumn<QString>("subFolder");
    QTest::newRow("video") << true << QStringLiteral("videos/clip.y4m") << QStringLiteral("videos");
    QTest::newRow("audio") << false << QStringLiteral("tone.wav") << QStringLiteral("audios");
}

void tst_VqBoardMedia::addMediaCopiesTheFileUnderTheItemsUuid()
{
    QFETCH(bool, video);
    QFETCH(QString, file);
    QFETCH(QString, subFolder);
    const QUrl source = QUrl::fromLocalFile(m_sources.filePath(file));
    VqBoardController &board = m_board->board();

    VqGraphicsMediaItem *item = video ? board.addVideo(source, false, QPointF(10, 10))
                                      : board.addAudio(source, false, QPointF(10, 10));

    QVERIFY(item);
    // The item keeps two addresses: where the media came from, checked here, and the file it
    // plays, checked at the end against the copy.
    QCOMPARE(item->sourceUrl(), source);
    // Gives, for the video row, the document's folder, then videos/{uuid}.y4m. The braces are part
    // of the file name, and the suffix is taken over from the source file.
    const QString copied = QStringLiteral("%1/%2/%3.%4")
                               .arg(m_board->document()->persistencePath(), subFolder,
                                    item->uuid().toString(QUuid::WithBraces), QFileInfo(file).suffix());
    QVERIFY2(QFileInfo::exists(copied), qPrintable(copied));
    QCOMPARE(item->mediaFileUrl(), QUrl::fromLocalFile(copied));
}

void tst_VqBoardMedia::addMediaWithTheSourceCopiesNothing()
{
    const QUrl source = QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("videos/clip.y4m")));

    // The fourth argument, left out in the other tests, makes the item play the source where it
    // lies. That is why mediaFileUrl() is compared with the source here and with the copy above.
    VqGraphicsMediaItem *item = m_board->board().addVideo(source, false, QPointF(), true);

    QVERIFY(item);
    QCOMPARE(item->mediaFileUrl(), source);
    // Either no folder or one without files is accepted, so the test does not depend on whether
    // the folder was made ahead of need.
    QVERIFY(!QDir(m_board->document()->persistencePath() + QStringLiteral("/videos")).exists()
            || QDir(m_board->document()->persistencePath() + QStringLiteral("/videos"))
                   .isEmpty(QDir::Files | QDir::NoDotAndDotDot));
}

void tst_VqBoardMedia::addMediaOfAMissingFileTellsTheUser()
{
    // init() writes only videos/clip.y4m and tone.wav, so this path does not exist and copying it
    // has to fail.
    const QUrl missing = QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("gone.y4m")));

    QCOMPARE(m_board->board().addVideo(missing, false, QPointF()), nullptr);

    // The null result alone would not tell the user anything; the failure also has to arrive as
    // the application's last message.
    QCOMPARE(m_board->applicationController().lastMessage(),
             QStringLiteral("Add file operation failed: file copying error"));
}

void tst_VqBoardMedia::addW3cWidgetCopiesThePackageUnderTheItemsUuid()
{
    const QString package = m_sources.filePath(QStringLiteral("clock.wgt"));
    // This widget package is a folder, not a single file, so it is made as one and its config.xml
    // is put inside.
    QVERIFY(QDir().mkpath(package));
    QFile config(package + QStringLiteral("/config.xml"));
    QVERIFY2(config.open(QIODevice::WriteOnly), qPrintable(config.errorString()));
    config.write("<widget><name>Clock</name></widget>");
    // Closing writes out what is still buffered. The package is copied from disk right after this,
    // and an open file could be copied empty.
    config.close();

    VqGraphicsWidgetItem *widget = m_board->board().addW3cWidget(QUrl::fromLocalFile(package), QPointF());

    QVERIFY(widget);
    const QString widgets = m_board->document()->persistencePath() + QStringLiteral("/widgets/");
    // The copied package keeps the braces around the uuid, while the snapshot checked below is
    // named after the same uuid without them. Code that looks for either has to use the matching
    // form.
    const QString copied = widgets + widget->uuid().toString(QUuid::WithBraces) + QStringLiteral(".wgt");
    QVERIFY2(QFileInfo::exists(copied + QStringLiteral("/config.xml")), qPrintable(copied));
    QCOMPARE(widget->sourceUrl(), QUrl::fromLocalFile(package));
    QCOMPARE(widget->snapshotUrl(),
             QUrl::fromLocalFile(widgets + widget->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png")));
}

void tst_VqBoardMedia::addW3cWidgetOfAMissingPackageAddsNothing()
{
    // Kept for a comparison at the end: a missing widget package leaves the last message as it
    // was, whereas a missing media file sets one.
    const QString before = m_board->applicationController().lastMessage();

    QCOMPARE(m_board->board().addW3cWidget(QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("gone.wgt"))),
                                           QPointF()),
             nullptr);

    QCOMPARE(m_board->applicationController().lastMessage(), before);
}

void tst_VqBoardMedia::duplicatedMediaArriveWithAFileOfTheirOwn()
{
    VqBoardController &board = m_board->board();
    VqGraphicsMediaItem *source =
        board.addAudio(QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("tone.wav"))), false, QPointF(10, 10));
    QVERIFY(source);

    // The copy comes as a download does, later than the call.
    QCOMPARE(board.duplicateItem(source), nullptr);

    // duplicateItem() returned null, so the copy can be found only on the page itself, by
    // collecting the media items other than the source.
    QList<VqGraphicsMediaItem *> copies;
    const QList<QGraphicsItem *> items = board.activeScene()->items();
    for (QGraphicsItem *item : items) {
        auto *media = dynamic_cast<VqGraphicsMediaItem *>(item);
        if (media && media != source)
            copies.append(media);
    }
    QCOMPARE(copies.size(), 1);
    VqGraphicsMediaItem *copy = copies.constFirst();
    QVERIFY(copy->uuid() != source->uuid());
    // The copy needs both a uuid and a file of its own. The check after this makes sure that the
    // new address also leads to a file that exists.
    QVERIFY(copy->mediaFileUrl() != source->mediaFileUrl());
    QVERIFY2(QFileInfo::exists(copy->mediaFileUrl().toLocalFile()), qPrintable(copy->mediaFileUrl().toString()));
}

void tst_VqBoardMedia::addItemDialogOffersThePickedPicture_data()
{
    QTest::addColumn<bool>("picked");
    QTest::newRow("a picture picked") << true;
    QTest::newRow("cancelled") << false;
}

void tst_VqBoardMedia::addItemDialogOffersThePickedPicture()
{
    QFETCH(bool, picked);
    const QString picture = m_sources.filePath(QStringLiteral("pictures/sun.png"));
    QVERIFY(QDir().mkpath(QFileInfo(picture).path()));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(picture));
    VqSetting *lastFolder = VqSettings::instance()->libraryLastImportToLibraryPath;
    const QString folderBefore = lastFolder->get().toString();
    VqAnswerProvider answers;
    // The answer has to be queued before addItem() opens its dialog. A path stands for a picked
    // file, and false for a cancelled dialog.
    answers.queueAnswers({picked ? QVariant(picture) : QVariant(false)});

    m_board->board().addItem();

    QCOMPARE(answers.askedBoxes().size(), 1);
    const VqAnswerProvider::AskedBox dialog = answers.askedBoxes().constFirst();
    QCOMPARE(dialog.kind, VqAnswerProvider::BoxKind::OpenFileDialog);
    QCOMPARE(dialog.title, QStringLiteral("Add Item"));
    QCOMPARE(dialog.text, QStringLiteral("All Supported ( *.jpg *.jpeg *.png *.tiff *.tif *.bmp *.gif *.svg *.svgz)"));
    // Cancelling must not change the remembered folder. The rest of the test is about the picked
    // picture, so this row ends here.
    if (!picked) {
        QCOMPARE(lastFolder->get().toString(), folderBefore);
        return;
    }
    QCOMPARE(lastFolder->get().toString(), QFileInfo(picture).absolutePath());
    // The palette manager offers the file; the user takes it into the library.
    const QList<VqActionPalette *> palettes = m_board->board().controlContainer()->findChildren<VqActionPalette *>();
    // Looked up by the action it carries, since several palettes share the same class and the
    // first one found could be another.
    const auto offer = std::find_if(palettes.cbegin(), palettes.cend(), [this](const VqActionPalette *palette) {
        return palette->actions().contains(m_board->window().actionAddItemToLibrary);
    });
    QVERIFY(offer != palettes.cend());
    QVERIFY((*offer)->isVisible());
    m_board->window().actionAddItemToLibrary->trigger();
    const QDir library(VqSettings::userImageDirectory());
    const QStringList stored = library.entryList(QDir::Files);
    // Holds only if the user's image folder was empty before. The stored picture is then
    // recognised by its size of 30 by 20, not by its name.
    QCOMPARE(stored.size(), 1);
    QCOMPARE(QImage(library.filePath(stored.constFirst())).size(), image.size());
}

void tst_VqBoardMedia::videoPlayedWithThePageDockOpen_leavesTheBoardAtRest_data()
{
    QTest::addColumn<bool>("played");
    QTest::addColumn<bool>("paused"); // else played to its end
    // The first row plays nothing and shows that an untouched board comes to rest. In that row the
    // second column has no effect, because it is read only after playing.
    QTest::newRow("nothing played") << false << false;
    QTest::newRow("paused") << true << true;
    QTest::newRow("ended") << true << false;
}

void tst_VqBoardMedia::videoPlayedWithThePageDockOpen_leavesTheBoardAtRest()
{
    QFETCH(bool, played);
    QFETCH(bool, paused);
    VqBoardController &board = m_board->board();
    // Opened as a drag on its tab strip opens it: the dock starts collapsed to width 0.
    QWidget *dock = board.paletteManager()->leftPalette();
    // With the dock open, the thumbnail of the page shown is on screen too, so the video's frames
    // concern the navigator as well as the board.
    dock->resize(300, dock->height());
    // The tool that presses a video's play button.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Play));
    VqGraphicsMediaItem *video =
        board.addVideo(QUrl::fromLocalFile(m_sources.filePath(QStringLiteral("videos/clip.y4m"))), false, QPointF());
    QVERIFY(video);
    // Stays true once the end was seen, even if the player's status moves on afterwards. It is
    // connected before play(), so the end of a short clip cannot be missed.
    bool ended = false;
    connect(video->player(), &QMediaPlayer::mediaStatusChanged, this,
            [&ended](QMediaPlayer::MediaStatus status) { ended = ended || status == QMediaPlayer::EndOfMedia; });
    // Counted on the viewport, because a graphics view paints there and not on the view widget
    // itself.
    const PaintCounter paints(board.controlView()->viewport());

    if (played) {
        video->play();
        // The second condition covers a clip that ends between two looks at the position, when the
        // position may no longer be above 0.
        QTRY_VERIFY_WITH_TIMEOUT(video->mediaPosition() > 0 || ended, mediaTimeoutMs);
        if (paused) {
            video->pause();
            // The player may change its state some time after the call, so the state is waited for
            // and not just read.
            QTRY_COMPARE_WITH_TIMEOUT(video->playbackState(), QMediaPlayer::PausedState, mediaTimeoutMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(ended, mediaTimeoutMs);
        }
    }

    QVERIFY2(comesToRest(paints), "the board kept repainting an unchanged page");
    // What changes on the page still reaches the navigator.
    const QImage before = liveThumbnail(board);
    QVERIFY(!before.isNull());
    m_board->drawStroke();
    // The thumbnail follows the page with a delay, so it is fetched anew and compared until it
    // differs or the time runs out.
    QTRY_VERIFY_WITH_TIMEOUT(liveThumbnail(board) != before, mediaTimeoutMs);
}

VQ_TEST_CLASS(tst_VqBoardMedia)
#include "tst_VqBoardMedia.moc"
