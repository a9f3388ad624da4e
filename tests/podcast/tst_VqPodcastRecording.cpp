// Board recordings made with the program's own encoder, from the record
// button to the file ffprobe reads: its streams and lengths, its name, the
// recording without sound, and the failures that leave no file behind.
#include "podcast/VqPodcastFixture.h"

#include "support/VqFileSizeLimit.h"
#include "support/VqMediaProbe.h"
#include "support/VqTestAudioSource.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "podcast/VqPodcastController.h"

#include "platform/VqWaveRecorder.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"

#include "scene/VqGraphicsScene.h"

#include "app/VqMainWindow.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <memory>

namespace tst_VqPodcastRecordingHelpers {
std::atomic<int> openMicrophones{0};

// Test sources of peak 8000, counted while they live.
void installTestMicrophone()
{
    VqWaveRecorder::setSourceFactory([] {
        auto *source = new VqTestAudioSource(8000);
        ++openMicrophones;
        QObject::connect(source, &QObject::destroyed, [] { --openMicrophones; });
        return source;
    });
}

// Warnings are kept here instead of being logged while a failure is
// provoked: how many frames and sound buffers fail depends on timing.
QMutex capturedWarningsMutex;
QStringList capturedWarnings;
QtMessageHandler previousMessageHandler = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg) {
        QMutexLocker locker(&capturedWarningsMutex);
        capturedWarnings.append(message);
        return;
    }
    previousMessageHandler(type, context, message);
}
} // namespace tst_VqPodcastRecordingHelpers
using namespace tst_VqPodcastRecordingHelpers;

using State = VqPodcastController::RecordingState;

class tst_VqPodcastRecording final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void boardRecordingWritesVideoAndSoundOfItsLength();
    void recordingWithoutSoundHoldsVideoOnly_data();
    void recordingWithoutSoundHoldsVideoOnly();
    void failedRecordingShowsWhyAndLeavesNoFile_data();
    void failedRecordingShowsWhyAndLeavesNoFile();

private:
    QString lastMessage() { return m_fixture->board().applicationController().lastMessage(); }
    static QString podcastFile(const QString &name) { return VqPodcastFixture::podcastFolder() + '/' + name; }
    /// Records for durationMs of real time, a stroke added every 100 ms;
    /// the message shown once the recording started.
    QString recordStrokes(int durationMs);

    std::unique_ptr<VqPodcastFixture> m_fixture;
};

void tst_VqPodcastRecording::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqPodcastFixture>(VqPodcastFixture::Encoder::Program);
    QVERIFY(m_fixture->isReady());
    QVERIFY(m_fixture->resizeControlView(QSize(1600, 900)));
}

void tst_VqPodcastRecording::cleanup()
{
    m_fixture.reset();
    VqWaveRecorder::setSourceFactory({});
}

QString tst_VqPodcastRecording::recordStrokes(int durationMs)
{
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    const auto page = m_fixture->board().board().activeScene();
    // From the press, as the user times it: starting takes time too.
    QElapsedTimer clock;
    clock.start();
    m_fixture->pressRecord();
    const QString startMessage = lastMessage();
    const auto waitUntil = [&clock](qint64 ms) {
        while (clock.elapsed() < ms)
            QTest::qWait(int(ms - clock.elapsed()));
    };
    for (int i = 0; i * 100 < durationMs; ++i) {
        waitUntil(i * 100);
        // Each stroke elsewhere, so that every frame differs from the last.
        const QPointF offset(-600 + (i % 30) * 40, -300 + (i % 7) * 80);
        page->inputDevicePress(offset);
        page->inputDeviceMove(offset + QPointF(100, 50));
        page->inputDeviceMove(offset + QPointF(200, 0));
        page->inputDeviceRelease();
    }
    waitUntil(durationMs);
    m_fixture->pressRecord();
    return startMessage;
}

void tst_VqPodcastRecording::boardRecordingWritesVideoAndSoundOfItsLength()
{
    installTestMicrophone();
    recordStrokes(3000);
    QCOMPARE(m_fixture->controller().recordingState(), State::Stopped);
    QCOMPARE(openMicrophones.load(), 0);

    const QJsonObject probe = VqMediaProbe::probe(podcastFile(QStringLiteral("Veltro Cast.wmv")));
    QCOMPARE(probe.value("format").toObject().value("format_name").toString(), QStringLiteral("asf"));
    const QJsonObject video = VqMediaProbe::stream(probe, QStringLiteral("wmv2"));
    QCOMPARE(video.value("width").toInt(), 1024);
    QCOMPARE(video.value("height").toInt(), 576);
    // Frames come when the page changes: ffprobe guesses its frame rate from
    // the first ones, so 10 fps shows as every frame on the 100 ms grid.
    const int videoIndex = video.value("index").toInt();
    double previousPts = -1;
    for (const QJsonValue packet : probe.value("packets").toArray()) {
        if (packet["stream_index"].toInt() != videoIndex)
            continue;
        const double pts = packet["pts_time"].toString().toDouble();
        if (previousPts >= 0) {
            const double periods = (pts - previousPts) / 0.1;
            QVERIFY2(periods > 0.99 && qAbs(periods - qRound(periods)) < 0.01, qPrintable(QString::number(pts)));
        }
        previousPts = pts;
    }
    const QJsonObject audio = VqMediaProbe::stream(probe, QStringLiteral("wmav2"));
    QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("44100"));
    QCOMPARE(audio.value("channels").toInt(), 2);
    const double videoEnd = VqMediaProbe::streamEndSeconds(probe, QStringLiteral("wmv2"));
    const double audioEnd = VqMediaProbe::streamEndSeconds(probe, QStringLiteral("wmav2"));
    // The last frame lasts a frame period, and the sound encoder's delay
    // (46 ms) moves both streams.
    QVERIFY2(qAbs(videoEnd - 3) < 0.2, qPrintable(QString::number(videoEnd)));
    QVERIFY2(qAbs(audioEnd - 3) < 0.2, qPrintable(QString::number(audioEnd)));

    m_fixture->pressRecord();
    QTest::qWait(200);
    m_fixture->pressRecord();
    QVERIFY(QFileInfo::exists(podcastFile(QStringLiteral("Veltro Cast 1.wmv"))));
}

void tst_VqPodcastRecording::recordingWithoutSoundHoldsVideoOnly_data()
{
    QTest::addColumn<bool>("hasInput");
    QTest::newRow("No Audio Recording") << true;
    QTest::newRow("no input device") << false;
}

void tst_VqPodcastRecording::recordingWithoutSoundHoldsVideoOnly()
{
    QFETCH(bool, hasInput);
    if (hasInput) {
        installTestMicrophone();
        m_fixture->menuAction(QStringLiteral("No Audio Recording"))->trigger();
    } else if (!QMediaDevices::audioInputs().isEmpty()) {
        QSKIP("This machine has an audio input");
    } else {
        QTest::ignoreMessage(QtWarningMsg, "Cannot open wave in device ");
    }
    const QString startMessage = recordStrokes(500);
    // Only sound the user asked for and does not get is worth a word.
    QCOMPARE(startMessage == QLatin1String("No microphone available: recording video only"), !hasInput);
    QCOMPARE(openMicrophones.load(), 0);
    const QJsonArray streams = VqMediaProbe::probe(podcastFile(QStringLiteral("Veltro Cast.wmv")))
                                   .value("streams")
                                   .toArray();
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams.at(0).toObject().value("codec_name").toString(), QStringLiteral("wmv2"));
}

void tst_VqPodcastRecording::failedRecordingShowsWhyAndLeavesNoFile_data()
{
    QTest::addColumn<bool>("fileSizeLimited");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reason");
    // As root a read-only folder is written all the same; a link into a
    // missing folder, where the recording would go, cannot be opened.
    QTest::newRow("file cannot be opened")
        << false << QStringLiteral("Failed to start encoder ...") << QStringLiteral("(No such file or directory)");
    QTest::newRow("disk full") << true << QStringLiteral("Podcast recording error (") << QStringLiteral("(File too large)");
}

void tst_VqPodcastRecording::failedRecordingShowsWhyAndLeavesNoFile()
{
    QFETCH(bool, fileSizeLimited);
    QFETCH(QString, message);
    QFETCH(QString, reason);
    installTestMicrophone();
    const QString fileName = podcastFile(QStringLiteral("Veltro Cast.wmv"));
    if (!fileSizeLimited)
        QVERIFY(QFile::link(QStringLiteral("missing folder/cast.wmv"), fileName));

    capturedWarnings.clear();
    previousMessageHandler = qInstallMessageHandler(captureWarnings);
    {
        std::unique_ptr<VqFileSizeLimit> limit;
        if (fileSizeLimited) {
            limit = std::make_unique<VqFileSizeLimit>(16 * 1024);
            recordStrokes(1000);
        } else {
            m_fixture->pressRecord();
        }
    }
    qInstallMessageHandler(previousMessageHandler);
    if (!fileSizeLimited)
        QFile::remove(fileName);

    QVERIFY2(lastMessage().startsWith(message), qPrintable(lastMessage()));
    if (fileSizeLimited)
        QVERIFY2(lastMessage().endsWith(reason + ')'), qPrintable(lastMessage()));
    QVERIFY2(!capturedWarnings.isEmpty() && capturedWarnings.first().endsWith(reason),
             qPrintable(capturedWarnings.join('\n')));
    QCOMPARE(m_fixture->controller().recordingState(), State::Stopped);
    QVERIFY(!m_fixture->board().window().actionPodcastRecord->isChecked());
    QTRY_COMPARE(openMicrophones.load(), 0);
    QCOMPARE(QDir(VqPodcastFixture::podcastFolder()).entryList(QDir::Files), QStringList());
}

VQ_TEST_CLASS(tst_VqPodcastRecording)
#include "tst_VqPodcastRecording.moc"
