// What a board recording is made of: frames painted from the page scene,
// laid into the frame as the view shows the page, and "Part" chapter marks
// where the page changes.
#include "podcast/VqPodcastFixture.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "podcast/VqPodcastController.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include "scene/VqGraphicsScene.h"

#include <QAction>
#include <QColor>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>

using State = VqPodcastController::RecordingState;

// Records board pages through a fixture whose test encoder keeps the frames and chapters it is
// given, and compares them with what the page shows. The fixture is new for each test, so nothing
// recorded carries over. Time moves by advanceClock(), which is why timestamps can be compared
// exactly. The pixel checks map a scene point through the control view, into the frame or the
// window, and search the area around it for a dark pixel.
class tst_VqPodcastFrameCapture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pageChangesMarkChapters();
    void strokeWhileRecordingGivesAFrame();
    void strokeWhileRecordingShowsOnTheBoard();
    void everyRecordingLaysTheViewIntoItsOwnFrameSize();

private:
    VqPodcastController &controller() { return m_fixture->controller(); }
    VqTestVideoEncoder::Record &record() { return m_fixture->record(); }
    /// Whether frame shows a dark pixel near where the control view's
    /// scenePoint lands in a frame of the frame's size.
    bool showsDarkNear(const QImage &frame, const QPointF &scenePoint);
    /// Whether the window as last put on the screen shows the scene point dark.
    bool screenShowsDarkNear(const QPointF &scenePoint);

    // Null outside a test: controller() and record() dereference it unchecked, so they may be used
    // only between init() and cleanup().
    std::unique_ptr<VqPodcastFixture> m_fixture;
};

void tst_VqPodcastFrameCapture::init()
{
    // Set before the fixture is built, so that a warning during its setup fails the test too.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqPodcastFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqPodcastFrameCapture::cleanup()
{
    m_fixture.reset();
}

// Expects the view to be scaled evenly by the smaller ratio and centred in the frame. For a view
// of 800 x 600 and a frame of 1024 x 576 the scale is min(1.28, 0.96) = 0.96, the picture 768 x
// 576 and the offset (128, 0).
bool tst_VqPodcastFrameCapture::showsDarkNear(const QImage &frame, const QPointF &scenePoint)
{
    QGraphicsView *view = m_fixture->board().board().controlView();
    // The casts keep the division from being an integer one, which would give 0 for a frame
    // smaller than the view.
    const qreal scale = std::min(qreal(frame.width()) / view->width(), qreal(frame.height()) / view->height());
    const QPointF offset((frame.width() - view->width() * scale) / 2, (frame.height() - view->height() * scale) / 2);
    const QPoint centre = (QPointF(view->mapFromScene(scenePoint)) * scale + offset).toPoint();
    // A square of 9 x 9 pixels takes up the rounding to whole pixels and the blur of scaling.
    for (int y = centre.y() - 4; y <= centre.y() + 4; ++y) {
        for (int x = centre.x() - 4; x <= centre.x() + 4; ++x) {
            // Points outside the frame are skipped, as pixel() needs valid coordinates.
            if (frame.valid(x, y) && qGray(frame.pixel(x, y)) < 100)
                return true;
        }
    }
    return false;
}

void tst_VqPodcastFrameCapture::pageChangesMarkChapters()
{
    VqBoardController &board = m_fixture->board().board();
    m_fixture->board().growTo(4);
    m_fixture->pressRecord();
    // Starting to record marks nothing: the first mark comes with the first change of page.
    QVERIFY(record().chapters.isEmpty());

    m_fixture->advanceClock(1000);
    board.setActiveDocumentScene(1);
    m_fixture->advanceClock(1000);
    board.setActiveDocumentScene(2);
    QStringList labels;
    for (const auto &chapter : std::as_const(record().chapters))
        labels << chapter.label;
    QCOMPARE(labels, (QStringList{QStringLiteral("Part 1"), QStringLiteral("Part 2")}));
    QCOMPARE(record().chapters.at(0).timestampMs, 1000L);
    QCOMPARE(record().chapters.at(1).timestampMs, 2000L);

    // Paused, no frame follows the first mark, so the second page adds none.
    m_fixture->advanceClock(500);
    m_fixture->pressPause();
    QCOMPARE(controller().recordingState(), State::Paused);
    m_fixture->advanceClock(1000);
    board.setActiveDocumentScene(3);
    board.setActiveDocumentScene(0);
    QCOMPARE(record().chapters.size(), 3);
    QCOMPARE(record().chapters.at(2).label, QStringLiteral("Part 3"));
    // The pause began at 1000 + 1000 + 500 = 2500 ms. The 1000 ms that pass while paused do not
    // count, or the mark would be at 3500.
    QCOMPARE(record().chapters.at(2).timestampMs, 2500L);
}

void tst_VqPodcastFrameCapture::strokeWhileRecordingGivesAFrame()
{
    m_fixture->pressRecord();
    QCOMPARE(record().frames.size(), 1);
    // The start gives a frame by itself, and it has to be light here, or the dark pixel found
    // later would prove nothing.
    QVERIFY(!showsDarkNear(record().frames.first().image, QPointF(0, 0)));

    m_fixture->advanceClock(300);
    m_fixture->board().drawStroke();
    // The frame arrives from the event loop after the stroke, so it is waited for. The wait does
    // not move the test clock, and the frame is still stamped 300.
    QTRY_COMPARE(record().frames.size(), 2);
    QCOMPARE(record().frames.last().timestampMs, 300L);
    QVERIFY(showsDarkNear(record().frames.last().image, QPointF(0, 0)));
}

// Grabs the window from the screen instead of rendering the view, since a rendering would show the
// stroke even if the view had never repainted.
bool tst_VqPodcastFrameCapture::screenShowsDarkNear(const QPointF &scenePoint)
{
    QGraphicsView *view = m_fixture->board().board().controlView();
    QWidget *window = view->window();
    const QImage shown = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    // The grab covers the whole window, so the viewport position is turned into a window position
    // before it is used as a pixel.
    const QPoint centre = view->viewport()->mapTo(window, view->mapFromScene(scenePoint));
    for (int y = centre.y() - 4; y <= centre.y() + 4; ++y) {
        for (int x = centre.x() - 4; x <= centre.x() + 4; ++x) {
            if (shown.valid(x, y) && qGray(shown.pixel(x, y)) < 100)
                return true;
        }
    }
    return false;
}

// The recording reads what the view repaints and leaves the view's own
// updates as they are.
void tst_VqPodcastFrameCapture::strokeWhileRecordingShowsOnTheBoard()
{
    m_fixture->pressRecord();
    QVERIFY(!screenShowsDarkNear(QPointF(300, 200)));

    m_fixture->board().drawStroke();

    // Painting happens in later passes of the event loop: each try grabs the screen again until
    // the stroke shows or the time is up.
    QTRY_VERIFY(screenShowsDarkNear(QPointF(300, 200)));
}

void tst_VqPodcastFrameCapture::everyRecordingLaysTheViewIntoItsOwnFrameSize()
{
    // Level, so that a frame laid out for another size shows it elsewhere.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    const auto page = m_fixture->board().board().activeScene();
    page->inputDevicePress(QPointF(-600, 0));
    page->inputDeviceMove(QPointF(0, 0));
    page->inputDeviceMove(QPointF(600, 0));
    page->inputDeviceRelease();
    const QList<QString> sizes{QStringLiteral("Medium"), QStringLiteral("Small")};
    for (const QString &size : sizes) {
        m_fixture->menuAction(size)->trigger();
        // Without this, first() could give the frame of the size before.
        record().frames.clear();
        m_fixture->pressRecord();
        QCOMPARE(record().frames.size(), 1);
        const QImage frame = record().frames.first().image;
        QCOMPARE(frame.size(), controller().videoSize());
        QVERIFY2(showsDarkNear(frame, QPointF(0, 0)), qPrintable(size));
        // An all-dark frame would pass the check above, so a point 100 units below the line must
        // stay light.
        QVERIFY2(!showsDarkNear(frame, QPointF(0, 100)), qPrintable(size));
        // The record action toggles: this second press stops the recording, so that the next size
        // starts a new one.
        m_fixture->pressRecord();
        QCOMPARE(controller().recordingState(), State::Stopped);
    }
}

VQ_TEST_CLASS(tst_VqPodcastFrameCapture)
#include "tst_VqPodcastFrameCapture.moc"
