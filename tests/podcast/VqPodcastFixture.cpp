/*
 * Sets up a podcast controller beside a running board and lets a test drive it through the
 * window's own actions. Settings and the recording folder are cleared before the controller is
 * built, so it starts from known values. With test encoders, the factory and the clock both reach
 * back into this object: encoders write to the record, and time moves when a test advances it.
 */
#include "podcast/VqPodcastFixture.h"

#include "podcast/VqPodcastController.h"

#include "board/VqBoardController.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqMainWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGraphicsView>
#include <QList>
#include <QTest>

VqPodcastFixture::VqPodcastFixture(Encoder encoder)
{
    VqSettings *settings = VqSettings::instance();
    settings->podcastVideoSize->reset();
    settings->podcastAudioRecordingDevice->reset();
    settings->podcastWindowsMediaBitsPerSecond->reset();
    settings->intranetPodcastPublishToIntranet->reset();
    QDir folder(podcastFolder());
    for (const QString &file : folder.entryList(QDir::Files))
        folder.remove(file);

    m_controller = std::make_unique<VqPodcastController>();
    if (encoder == Encoder::Test) {
        m_controller->setEncoderFactory(
            [this](QObject *parent) { return new VqTestVideoEncoder(&m_record, parent); });
        m_controller->setClock([this] { return m_nowMs; });
    }
    m_controller->toggleRecordingPalette(true);
}

VqPodcastFixture::~VqPodcastFixture()
{
    // Members die in reverse order of declaration, so m_record would go before m_controller.
    // Resetting here ends the controller while the record its encoders write to still exists.
    m_controller.reset();
}

bool VqPodcastFixture::isReady() const
{
    return m_board.isReady();
}

VqRunningBoard &VqPodcastFixture::board()
{
    return m_board;
}

VqPodcastController &VqPodcastFixture::controller()
{
    return *m_controller;
}

VqTestVideoEncoder::Record &VqPodcastFixture::record()
{
    return m_record;
}

void VqPodcastFixture::advanceClock(qint64 ms)
{
    m_nowMs += ms;
}

bool VqPodcastFixture::resizeControlView(const QSize &size)
{
    QGraphicsView *view = m_board.board().controlView();
    // Grows the window by what the view lacks: a 1500x800 view wanted at 1600x900 adds 100x100.
    // The layout may pass on only part of that, hence up to three rounds.
    for (int attempt = 0; attempt < 3 && view->size() != size; ++attempt) {
        m_board.window().resize(m_board.window().size() + size - view->size());
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
    return view->size() == size;
}

QAction *VqPodcastFixture::menuAction(const QString &text)
{
    const QList<QAction *> actions = m_controller->audioRecordingActions() + m_controller->videoSizeActions()
                                     + m_controller->podcastPublicationActions();
    // The text must match exactly; the first match wins, and nullptr means there is none.
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void VqPodcastFixture::pressRecord()
{
    m_board.window().actionPodcastRecord->trigger();
}

void VqPodcastFixture::pressPause()
{
    m_board.window().actionPodcastPause->trigger();
}

QString VqPodcastFixture::podcastFolder()
{
    return VqSettings::podcastRecordingDirectory();
}
