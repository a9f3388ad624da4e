// The podcast file as a player reads it back: ASF with WMV2 video, WMAv2
// sound and titled chapters; failures name their reason and leave no file.
#include "support/VqFileSizeLimit.h"
#include "support/VqMediaProbe.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "foundation/VqFileSystemUtils.h"
#include "platform/VqWaveRecorder.h"
#include "platform/VqWindowsMediaFile.h"

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace tst_VqWindowsMediaFileHelpers {
// Fills in the placeholders of the built-in profile. Only the size varies, and the tests pass the
// same 320 and 240 to the file's init().
QString profile(int width, int height)
{
    return VqFileSystemUtils::readTextFile(QStringLiteral(":/podcast/Veltro.prx"))
        .replace(QLatin1String("{in.videoWidth}"), QString::number(width))
        .replace(QLatin1String("{in.videoHeight}"), QString::number(height))
        .replace(QLatin1String("{in.bitsPerSecond}"), QStringLiteral("1700000"))
        .replace(QLatin1String("{in.nanoSecondsPerFrame}"), QStringLiteral("1000000"));
}

// The hue moves on by 12 degrees a frame, so neighbouring frames differ. It repeats after 360 / 12
// = 30 frames: frame 30 has the colour of frame 0.
QImage frame(int index, const QSize &size = QSize(320, 240))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((index * 12) % 360, 200, 200));
    return image;
}

// 100 ms of a 441 Hz square wave.
QByteArray sound()
{
    QByteArray bytes(VqWaveRecorder::BufferBytes, '\0');
    auto *samples = reinterpret_cast<qint16 *>(bytes.data());
    // The sign changes every 100 samples, so a period takes 200. Two interleaved channels make
    // that 100 sample frames, and 44100 / 100 = 441 Hz.
    for (int i = 0; i < bytes.size() / 2; ++i)
        samples[i] = (i / 100) % 2 ? -8000 : 8000;
    return bytes;
}

// Three seconds: frames and sound every 100 ms.
void writeThreeSeconds(VqWindowsMediaFile &file)
{
    const QByteArray pcm = sound();
    // Built from pcm's raw pointer, so pcm is kept alive for the whole loop.
    const VqWaveRecorder::Buffer buffer{pcm.constData(), pcm.size()};
    for (int i = 0; i < 30; ++i) {
        // On a failure this leaves only the helper: the failure is recorded, but the calling test
        // goes on with its next line.
        QVERIFY2(file.appendVideoFrame(frame(i), i * 100), qPrintable(file.lastErrorMessage()));
        file.appendAudioBuffer(&buffer, i * 100);
    }
}
} // namespace tst_VqWindowsMediaFileHelpers
using namespace tst_VqWindowsMediaFileHelpers;

// Writes short files into a temporary folder and probes them once they are closed. The order of
// calls is setAudioStreamEnabled() where sound is not wanted, init(), the append calls, then
// close(). The failure tests look at the return value, the logged warning and lastErrorMessage(),
// which have to agree.
class tst_VqWindowsMediaFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Tests that provoke a failure must therefore name its warning with ignoreMessage() before the
    // call that logs it.
    void init() { QTest::failOnWarning(VqTestWarnings::anyButThePlatforms()); }

    void writesWmv2VideoAndWmav2SoundInAsf();
    void writesVideoOnlyWithoutSoundStream();
    void storesChaptersWithTitlesAtTheirTimes();
    void refusesUnusableProfiles_data();
    void refusesUnusableProfiles();
    void fileThatCannotBeCreatedFailsWithReason();
    void fileSizeLimitFailsWithReasonAndLeavesNoFile();
};

void tst_VqWindowsMediaFile::writesWmv2VideoAndWmav2SoundInAsf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    {
        // The block ends the writer's life before the file is probed.
        VqWindowsMediaFile file;
        QVERIFY(file.init(path, profile(320, 240), 10, 320, 240, 32));
        writeThreeSeconds(file);
        // A frame at a size of its own is scaled to the profile's.
        QVERIFY(file.appendVideoFrame(frame(30, QSize(640, 360)), 3000));
        QVERIFY2(file.close(), qPrintable(file.lastErrorMessage()));
    }
    const QJsonObject probe = VqMediaProbe::probe(path);
    QCOMPARE(probe.value("format").toObject().value("format_name").toString(), QStringLiteral("asf"));
    const QJsonObject video = VqMediaProbe::stream(probe, QStringLiteral("wmv2"));
    QCOMPARE(video.value("width").toInt(), 320);
    QCOMPARE(video.value("height").toInt(), 240);
    QCOMPARE(video.value("r_frame_rate").toString(), QStringLiteral("10/1"));
    // The 30 frames of writeThreeSeconds() and the larger one after them.
    QCOMPARE(VqMediaProbe::packetCount(probe, QStringLiteral("wmv2")), 31);
    const QJsonObject audio = VqMediaProbe::stream(probe, QStringLiteral("wmav2"));
    QCOMPARE(audio.value("sample_rate").toString(), QStringLiteral("44100"));
    QCOMPARE(audio.value("channels").toInt(), 2);
    // The muxer moves both streams by the sound encoder's delay (46 ms).
    const double videoEnd = VqMediaProbe::streamEndSeconds(probe, QStringLiteral("wmv2"));
    // The last frame begins at 3.0 s and lasts 0.1 s. With the delay of 0.046 s the end is near
    // 3.146.
    QVERIFY2(videoEnd >= 3.1 && videoEnd < 3.2, qPrintable(QString::number(videoEnd)));
    // The last sound buffer ends at 2900 + 100 = 3000 ms, one frame period before the video, so a
    // difference of about 0.1 s is expected.
    QVERIFY(qAbs(VqMediaProbe::streamEndSeconds(probe, QStringLiteral("wmav2")) - videoEnd) < 0.15);
}

void tst_VqWindowsMediaFile::writesVideoOnlyWithoutSoundStream()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaFile file;
    // Set before init() opens the file. The sound that writeThreeSeconds() still hands over then
    // has no stream to go to and must leave no trace in the file.
    file.setAudioStreamEnabled(false);
    QVERIFY(file.init(path, profile(320, 240), 10, 320, 240, 32));
    writeThreeSeconds(file);
    QVERIFY(file.close());
    const QJsonObject probe = VqMediaProbe::probe(path);
    const QJsonArray streams = probe.value("streams").toArray();
    QCOMPARE(streams.size(), 1);
    QCOMPARE(streams.at(0).toObject().value("codec_name").toString(), QStringLiteral("wmv2"));
}

void tst_VqWindowsMediaFile::storesChaptersWithTitlesAtTheirTimes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaFile file;
    QVERIFY(file.init(path, profile(320, 240), 10, 320, 240, 32));
    file.appendChapter(QStringLiteral("Part 1"), 0);
    writeThreeSeconds(file);
    // Added after all the frames but with a time in their middle: the time given decides where the
    // chapter starts, not the moment of the call.
    file.appendChapter(QStringLiteral("Part 2"), 1500);
    QVERIFY(file.close());

    const QJsonObject probe = VqMediaProbe::probe(path);
    const QJsonArray chapters = probe.value("chapters").toArray();
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters.at(0)["tags"]["title"].toString(), QStringLiteral("Part 1"));
    QCOMPARE(chapters.at(1)["tags"]["title"].toString(), QStringLiteral("Part 2"));
    QCOMPARE(chapters.at(0)["start_time"].toString().toDouble(), 0.0);
    // ffprobe gives the start as text in seconds, so 1500 ms reads as 1.5.
    QCOMPARE(chapters.at(1)["start_time"].toString().toDouble(), 1.5);
    // The header that grew by the chapters still leads to every frame.
    QCOMPARE(VqMediaProbe::packetCount(probe, QStringLiteral("wmv2")), 30);
}

void tst_VqWindowsMediaFile::refusesUnusableProfiles_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "Unable to load WMProfileManager custom profile";
    QString soundOnly = profile(320, 240);
    // Replacing the first group of the stream type id turns the video configuration into a second
    // sound one. The profile stays well formed and merely lacks video.
    soundOnly.replace(QLatin1String("{73646976-"), QLatin1String("{73647561-"));
    QTest::newRow("sound only") << soundOnly << "Profile does not accept video input";
    QString videoOnly = profile(320, 240);
    videoOnly.replace(QLatin1String("{73647561-"), QLatin1String("{73646976-"));
    // Both stream configurations now read as video; the last one gives the settings.
    QTest::newRow("video only") << videoOnly << "Profile does not accept audio input";
}

void tst_VqWindowsMediaFile::refusesUnusableProfiles()
{
    // This local variable hides the helper function profile() for the rest of the test.
    QFETCH(QString, profile);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    VqWindowsMediaFile file;
    // The same text is expected twice: as the logged warning and, below, as the last error.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
    QVERIFY(!file.init(path, profile, 10, 320, 240, 32));
    QCOMPARE(file.lastErrorMessage(), message);
    // A refused profile must not leave even an empty file behind.
    QVERIFY(!QFile::exists(path));
}

void tst_VqWindowsMediaFile::fileThatCannotBeCreatedFailsWithReason()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder is never created, so opening the file fails, and the system's reason is expected
    // in brackets after the message.
    const QString path = dir.filePath(QStringLiteral("missing folder/cast.wmv"));
    VqWindowsMediaFile file;
    const QString message = QStringLiteral("Unable to set the output filename (No such file or directory)");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
    QVERIFY(!file.init(path, profile(320, 240), 10, 320, 240, 32));
    QCOMPARE(file.lastErrorMessage(), message);
}

void tst_VqWindowsMediaFile::fileSizeLimitFailsWithReasonAndLeavesNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cast.wmv"));
    QTest::ignoreMessage(QtWarningMsg, "Unable to write video frame (File too large)");
    // A second warning comes from close(), which cannot finish the file once a write has failed.
    QTest::ignoreMessage(QtWarningMsg, "Unable to end writing the file (File too large)");
    // Noise does not compress: a few frames pass the limit.
    QImage noise(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate());
    VqWindowsMediaFile file;
    // Without a sound stream to wait for, each frame goes to the file at once.
    file.setAudioStreamEnabled(false);
    // Both flags start at the value that fails the checks below, so a step that did not run cannot
    // pass for the expected outcome.
    bool opened = false;
    bool closed = true;
    {
        // The limit of 65536 bytes holds within this block only. close() is called inside it, so
        // that ending the file runs into the limit too. One frame of noise is 320 * 240 * 4 =
        // 307200 bytes before compression.
        VqFileSizeLimit limit(64 * 1024);
        opened = file.init(path, profile(320, 240), 10, 320, 240, 32);
        // Up to the first failure: the file is then broken for good.
        for (int i = 0; opened && i < 40; ++i) {
            // Mirroring every other frame makes each one differ from the last, so none can be
            // stored as a small difference.
            if (!file.appendVideoFrame(noise.mirrored(i % 2, false), i * 100))
                break;
        }
        closed = file.close();
    }
    QVERIFY(opened);
    QVERIFY(!closed);
    // Only the end is compared, because the last error may be that of the frame or that of
    // closing, and both give the same reason.
    QVERIFY2(file.lastErrorMessage().endsWith(QLatin1String("(File too large)")), qPrintable(file.lastErrorMessage()));
    // Frames may already have been written by then, but no partial recording may remain.
    QVERIFY(!QFile::exists(path));
}

VQ_TEST_CLASS(tst_VqWindowsMediaFile)
#include "tst_VqWindowsMediaFile.moc"
