// The encoder the podcast controller drives, through the files it writes:
// video with the microphone's sound, video only, chapters, pauses, the level
// meter's value and failures that leave the microphone closed.
#include "support/VqMediaProbe.h"
#include "support/VqTestAudioSource.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "platform/VqWaveRecorder.h"
#include "podcast/VqWindowsMediaVideoEncoder.h"

#include <QAudioDevice>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace tst_VqWindowsMediaVideoEncoderHelpers {
// Tests expect zero here once a recording has ended or failed to start, which shows the encoder
// gave its source up. Atomic, so the count holds whichever thread makes or deletes a source.
std::atomic<int> liveSources{0};

// Test sources of the given peak, counted while they live; they make sound in
// real time, or as soundMadeMs says.
void useTestSource(qint16 peak, const VqTestAudioSource::SoundClock &soundMadeMs = {})
{
    // The factory keeps its own copies of the peak and the clock, because it is called after this
    // function has returned. Whatever the clock itself refers to must outlive the sources made
    // from it.
    VqWaveRecorder::setSourceFactory([peak, soundMadeMs] {
        auto *source = new VqTestAudioSource(peak, soundMadeMs);
        ++liveSources;
        // Hooked to destroyed, so a deletion is counted no matter which object does it.
        QObject::connect(source, &QObject::destroyed, [] { --liveSources; });
        return source;
    });
}

// The hue moves 12 degrees per index, so the frames 0 to 19 used here run from hue 0 to 228 and
// all differ. Index 30 would look like index 0 again.
QImage testFrame(int index)
{
    QImage image(QSize(320, 240), QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 12) % 360, 200, 200));
    return image;
}

// At 10 frames a second one frame lasts 100 ms, which is the step between the timestamps the tests
// pass to newPixmap(). Changing the rate here means changing those steps and the expected
// durations.
void prepare(VqWindowsMediaVideoEncoder &encoder, const QString &path, bool recordAudio = true)
{
    encoder.setRecordAudio(recordAudio);
    encoder.setAudioRecordingDevice(QString());
    encoder.setFramesPerSecond(10);
    encoder.setVideoSize(QSize(320, 240));
    encoder.setVideoBitsPerSecond(1700000);
    encoder.setVideoFileName(path);
}
} // namespace tst_VqWindowsMediaVideoEncoderHelpers
using namespace tst_VqWindowsMediaVideoEncoderHelpers;

class tst_VqWindowsMediaVideoEncoder final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt forgets this setting after a test function, so it is made again for each run. A test that
    // provokes a warning has to announce it with ignoreMessage() before the call that logs it.
    void init() { QTest::failOnWarning(VqTestWarnings::anyButThePlatforms()); }
    // Runs after failed tests and after each data row too, so a factory does not reach the next
    // one. The "no input device" row depends on that, as it installs none.
    void cleanup() { VqWaveRecorder::setSourceFactory({}); }

    void writesVideoAndTheMicrophonesSound();
    void meterShowsTheLoudestSample_data();
    void meterShowsTheLoudestSample();
    void writesVideoOnlyWithoutSound_data();
    void writesVideoOnlyWithoutSound();
    void keepsChaptersAlsoWhilePausedAndDropsPausedFrames();
    void soundStaysAsLongAsVideoAcrossAPause();
    void fileThatCannotBeOpenedFailsAndClosesTheMicrophone();
};

void tst_VqWindowsMediaVideoEncoder::writesVideoAndTheMicrophonesSound()
{
    useTestSource(8000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaVideoEncoder encoder;
    QCOMPARE(encoder.videoFileExtension(), QStringLiteral("wmv"));
    prepare(encoder, path);
    // Connected before start(), so that no end signal can be missed.
    QSignalSpy finished(&encoder, &VqAbstractVideoEncoder::encodingFinished);
    QVERIFY(encoder.start());
    for (int i = 0; i < 10; ++i)
        encoder.newPixmap(testFrame(i), i * 100);
    // The ten frames are handed over in a burst, while this source makes sound in real time, so
    // without the wait there would be little or nothing to encode as audio.
    QTest::qWait(300); // some sound
    QVERIFY(encoder.stop());
    // No event loop runs between stop() and this check, so the signal has to be emitted before
    // stop() returns, and just once.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(liveSources.load(), 0);

    const QJsonObject probe = VqMediaProbe::probe(path);
    QCOMPARE(probe.value("format").toObject().value("format_name").toString(), QStringLiteral("asf"));
    const QJsonObject video = VqMediaProbe::stream(probe, QStringLiteral("wmv2"));
    QCOMPARE(video.value("width").toInt(), 320);
    QCOMPARE(video.value("height").toInt(), 240);
    // The probe gives the rate as a fraction in text, so 10 frames a second reads "10/1".
    QCOMPARE(video.value("r_frame_rate").toString(), QStringLiteral("10/1"));
    const QJsonObject audio = VqMediaProbe::stream(probe, QStringLiteral("wmav2"));
    QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("44100"));
    QCOMPARE(audio.value("channels").toInt(), 2);
}

void tst_VqWindowsMediaVideoEncoder::meterShowsTheLoudestSample_data()
{
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("level");
    // The expected level is the peak divided by 128 in whole numbers: 12800 / 128 = 100, 127 / 128
    // = 0 and 32767 / 128 = 255, the largest value a uchar holds.
    QTest::newRow("12800") << 12800 << 100;
    QTest::newRow("127, below one step") << 127 << 0;
    QTest::newRow("full scale") << 32767 << 255;
}

void tst_VqWindowsMediaVideoEncoder::meterShowsTheLoudestSample()
{
    QFETCH(int, peak);
    QFETCH(int, level);
    useTestSource(qint16(peak));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VqWindowsMediaVideoEncoder encoder;
    prepare(encoder, dir.filePath(QStringLiteral("cast.wmv")));
    // Queued to this thread, as the recording palette gets it.
    QList<int> levels;
    // Declared after the list, so it is destroyed first and its connection ends before the list
    // goes. As the slot runs in this thread, the list needs no lock.
    QObject receiver;
    connect(&encoder, &VqAbstractVideoEncoder::audioLevelChanged, &receiver,
            [&levels](uchar value) { levels.append(value); });
    QVERIFY(encoder.start());
    encoder.newPixmap(testFrame(0), 0);
    // Runs the event loop, which lets buffers arrive and queued levels be delivered while
    // recording.
    QTest::qWait(350);
    QVERIFY(encoder.stop());
    // The closing zero may still be queued when stop() returns, so the event loop has to run until
    // it arrives.
    QTRY_VERIFY(!levels.isEmpty() && levels.last() == 0);
    // A level is reported once however many buffers carry it.
    const QList<int> expected = level ? QList<int>{level, 0} : QList<int>{0};
    QCOMPARE(levels, expected);
}

void tst_VqWindowsMediaVideoEncoder::writesVideoOnlyWithoutSound_data()
{
    QTest::addColumn<bool>("recordAudio");
    QTest::addColumn<bool>("hasInput");
    // The two ways to end up without sound: a source is on offer but recording is off, or
    // recording is on and nothing can be opened.
    QTest::newRow("No Audio Recording") << false << true;
    QTest::newRow("no input device") << true << false;
}

void tst_VqWindowsMediaVideoEncoder::writesVideoOnlyWithoutSound()
{
    QFETCH(bool, recordAudio);
    QFETCH(bool, hasInput);
    if (hasInput) {
        useTestSource(8000);
    } else if (!QMediaDevices::audioInputs().isEmpty()) {
        // Without a test source the recorder falls back on the machine's own devices, so this row
        // means something only where there are none.
        QSKIP("This machine has an audio input");
    } else {
        // The text must match exactly, trailing space included. The test also fails if the warning
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, "Cannot open wave in device ");
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaVideoEncoder encoder;
    prepare(encoder, path, recordAudio);
    QVERIFY(encoder.start());
    // Checked while recording, since after stop() a source that had been opened by mistake could
    // already be gone.
    QCOMPARE(liveSources.load(), 0);
    for (int i = 0; i < 10; ++i)
        encoder.newPixmap(testFrame(i), i * 100);
    QVERIFY(encoder.stop());
    const QJsonArray streams = VqMediaProbe::probe(path).value("streams").toArray();
    // One stream in all: the file must not carry an empty sound stream either.
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams.at(0).toObject().value("codec_name").toString(), QStringLiteral("wmv2"));
}

void tst_VqWindowsMediaVideoEncoder::keepsChaptersAlsoWhilePausedAndDropsPausedFrames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaVideoEncoder encoder;
    prepare(encoder, path, false);
    QVERIFY(encoder.start());
    encoder.newChapter(QStringLiteral("Part 1"), 0);
    for (int i = 0; i < 10; ++i)
        encoder.newPixmap(testFrame(i), i * 100);
    encoder.newChapter(QStringLiteral("Part 2"), 700);
    QVERIFY(encoder.pause());
    // A repeated pause() must succeed and change nothing, and so must the repeated unpause()
    // below.
    QVERIFY(encoder.pause());
    // Given while paused, so it must be dropped. The loop after unpause() sends the same picture
    // at the same 1000 ms, and only that one may reach the file.
    encoder.newPixmap(testFrame(10), 1000);
    // Unlike a picture, a chapter given during the pause is kept.
    encoder.newChapter(QStringLiteral("Part 3"), 1000);
    QVERIFY(encoder.unpause());
    QVERIFY(encoder.unpause());
    for (int i = 10; i < 20; ++i)
        encoder.newPixmap(testFrame(i), i * 100);
    QVERIFY(encoder.stop());

    const QJsonObject probe = VqMediaProbe::probe(path);
    // 21 pictures go in, 10 before the pause, 1 during it and 10 after. A count of 21 would mean
    // the paused one was written.
    QCOMPARE(VqMediaProbe::packetCount(probe, QStringLiteral("wmv2")), 20);
    const QJsonArray chapters = probe.value("chapters").toArray();
    QCOMPARE(chapters.size(), 3);
    // Below any real start time, so a first chapter at 0 passes the strict comparison.
    double previous = -1;
    for (int i = 0; i < chapters.size(); ++i) {
        QCOMPARE(chapters.at(i)["tags"]["title"].toString(), QStringLiteral("Part %1").arg(i + 1));
        const double start = chapters.at(i)["start_time"].toString().toDouble();
        QVERIFY(start > previous);
        previous = start;
    }
}

void tst_VqWindowsMediaVideoEncoder::soundStaysAsLongAsVideoAcrossAPause()
{
    // The microphone hears as much as the test makes, whatever the time that takes.
    std::atomic<qint64> soundMadeMs{0};
    // The clock refers to the local counter, which is declared before the encoder and therefore
    // outlives it and its recorder.
    useTestSource(8000, [&soundMadeMs] { return soundMadeMs.load(); });
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaVideoEncoder encoder;
    prepare(encoder, path);
    QVERIFY(encoder.start());
    // The sound the recorder hands on: where it placed the first of it (by
    // when the device began to deliver, which depends on the machine's
    // speed) and how much there is.
    const auto *recorder = encoder.findChild<VqWaveRecorder *>();
    QVERIFY(recorder);
    std::atomic<long> soundStartMs{-1};
    std::atomic<qint64> soundBytes{0};
    // A direct connection runs the slot in the emitting thread, while the buffer is still being
    // handed over. That thread may not be this one, hence the atomics.
    connect(recorder, &VqWaveRecorder::newWaveBuffer, this,
            [&](const VqWaveRecorder::Buffer *buffer, long timestampMs) {
                long unplaced = -1;
                // Succeeds only while the value is still -1, so the first buffer sets the start
                // and later ones leave it alone. A failed exchange overwrites unplaced, which is
                // why it is fresh on each call.
                soundStartMs.compare_exchange_strong(unplaced, timestampMs);
                soundBytes += buffer->bytesRecorded;
            },
            Qt::DirectConnection);
    // Pictures at recording times, pauses excluded, as the controller gives
    // them, and the sound heard meanwhile.
    const auto record = [&](int fromMs, int toMs) {
        for (int ms = fromMs; ms < toMs; ms += 100)
            encoder.newPixmap(testFrame(ms / 100), ms);
        soundMadeMs += toMs - fromMs;
    };
    record(0, 600);
    QVERIFY(encoder.pause());
    soundMadeMs += 1000; // heard during the pause
    QVERIFY(encoder.unpause());
    // Continues at 600, not 1600, because recording time stands still during the pause.
    record(600, 1200);
    QVERIFY(encoder.stop());

    // 1.2 s of sound, 4 bytes a sample frame: none of the pause's, none lost to it.
    QCOMPARE(soundBytes.load(), qint64(44100 * 12 / 10 * 4));
    const QJsonObject probe = VqMediaProbe::probe(path);
    const double videoSeconds = VqMediaProbe::streamEndSeconds(probe, QStringLiteral("wmv2"))
                                - VqMediaProbe::streamStartSeconds(probe, QStringLiteral("wmv2"));
    // Twelve pictures of 100 ms each make 1.2 s, and the millisecond of tolerance covers rounding
    // in the file's timestamps.
    QVERIFY2(qAbs(videoSeconds - 1.2) < 0.001, qPrintable(QString::number(videoSeconds)));
    // The sound stream runs from the file's start, silent up to where the
    // sound was placed, and then as long as the video, up to the end of the
    // sound encoder's last 2048 samples.
    const double soundSeconds
        = VqMediaProbe::streamEndSeconds(probe, QStringLiteral("wmav2")) - soundStartMs.load() / 1000.0;
    // 2048 samples at 44100 Hz last about 46 ms, so the accepted range is 1.199 s to about 1.247
    // s.
    QVERIFY2(soundSeconds > 1.2 - 0.001 && soundSeconds < 1.2 + 2048.0 / 44100 + 0.001,
             qPrintable(QStringLiteral("%1 from %2 ms").arg(soundSeconds).arg(soundStartMs.load())));
}

void tst_VqWindowsMediaVideoEncoder::fileThatCannotBeOpenedFailsAndClosesTheMicrophone()
{
    useTestSource(8000);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VqWindowsMediaVideoEncoder encoder;
    // The folder does not exist in the fresh temporary directory, so opening the file must fail.
    prepare(encoder, dir.filePath(QStringLiteral("missing folder/cast.wmv")));
    const QString message = QStringLiteral("Unable to set the output filename (No such file or directory)");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
    QVERIFY(!encoder.start());
    QCOMPARE(encoder.lastErrorMessage(), message);
    // A failed start() must leave no source open, without stop() being called.
    QCOMPARE(liveSources.load(), 0);
}

VQ_TEST_CLASS(tst_VqWindowsMediaVideoEncoder)
#include "tst_VqWindowsMediaVideoEncoder.moc"
