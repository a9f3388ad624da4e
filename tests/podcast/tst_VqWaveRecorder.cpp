// The microphone recorder with a test source: 100 ms buffers at running
// times, on across pauses, and no sound at all without an input.
#include "support/VqTestAudioSource.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "platform/VqWaveRecorder.h"

#include <QAudioDevice>
#include <QList>
#include <QMediaDevices>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QTest>
#include <QThread>

namespace tst_VqWaveRecorderHelpers {
// What the recorder handed on: (time in ms, bytes), gathered on its thread.
class Received final
{
public:
    // The direct connection runs the lambda on the thread that emits the signal, which is what
    // allOnOtherThread() reports on. The buffer is read during the signal and only its time and
    // size are kept. The lambda captures this, so the object must stay in place while the recorder
    // runs.
    explicit Received(VqWaveRecorder &recorder)
    {
        QObject::connect(&recorder, &VqWaveRecorder::newWaveBuffer, &recorder,
                         [this](const VqWaveRecorder::Buffer *buffer, long timestampMs) {
                             QMutexLocker locker(&m_mutex);
                             m_buffers.append({timestampMs, buffer->bytesRecorded});
                             m_onOtherThread = m_onOtherThread && QThread::currentThread() != m_testThread;
                         },
                         Qt::DirectConnection);
    }
    // Returns a copy made under the lock, so a test can walk the list while the recorder's thread
    // goes on appending.
    QList<QPair<long, qint64>> buffers() const
    {
        QMutexLocker locker(&m_mutex);
        return m_buffers;
    }
    int count() const { return buffers().size(); }
    bool allOnOtherThread() const
    {
        QMutexLocker locker(&m_mutex);
        return m_onOtherThread;
    }

private:
    // Guards both the list and the flag, which are written on the recorder's thread and read on
    // the test's.
    mutable QMutex m_mutex;
    QList<QPair<long, qint64>> m_buffers;
    // Taken at construction, so a Received has to be created on the test's thread.
    QThread *m_testThread = QThread::currentThread();
    // Starts true and is only ever cleared, so it says something only once a buffer has arrived.
    bool m_onOtherThread = true;
};
} // namespace tst_VqWaveRecorderHelpers
using namespace tst_VqWaveRecorderHelpers;

// A source factory takes the place of the microphone, so recording needs no sound hardware. The
// recording tests call init() and start(), wait for buffers, close the recorder and only then
// judge what Received gathered.
class tst_VqWaveRecorder final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
        VqWaveRecorder::setSourceFactory([] { return new VqTestAudioSource(12800); });
    }
    // The factory belongs to the class and not to one recorder, so it would outlive the test if it
    // were not emptied.
    void cleanup() { VqWaveRecorder::setSourceFactory({}); }

    void handsOnFullBuffersAtRunningTimesOnItsThread();
    void soundTimesGoOnAcrossPauses();
    void soundOfALateDeviceIsPlacedAtItsTime();
    void withoutInputInitFailsWithWarning();
};

void tst_VqWaveRecorder::handsOnFullBuffersAtRunningTimesOnItsThread()
{
    VqWaveRecorder recorder;
    Received received(recorder);
    QVERIFY(recorder.init(QStringLiteral("no such microphone")));
    QVERIFY(recorder.start());
    QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 3, 5000);
    QVERIFY(recorder.stop());
    QVERIFY(recorder.close());
    const auto buffers = received.buffers();
    // The first buffer begins when the device began to deliver, at once here.
    const long first = buffers.first().first;
    QVERIFY2(first >= 0 && first < 100, qPrintable(QString::number(first)));
    for (int i = 0; i < 3; ++i) {
        // Only the start may vary: if the first buffer is at 7 ms, the next must be at exactly 107
        // and 207.
        QCOMPARE(buffers.at(i).first, first + long(i * 100));
        // 100 ms of 16-bit stereo: 4410 sample frames of 4 bytes.
        QCOMPARE(buffers.at(i).second, qint64(17640));
    }
    QVERIFY(received.allOnOtherThread());
}

void tst_VqWaveRecorder::soundTimesGoOnAcrossPauses()
{
    VqWaveRecorder recorder;
    Received received(recorder);
    QVERIFY(recorder.init(QString()));
    // More pauses than buffers: none is lost to a pause.
    for (int pause = 0; pause < 8; ++pause) {
        // Counted before start(), so that the wait below is for a buffer of this round.
        const int before = received.count();
        QVERIFY(recorder.start());
        QTRY_VERIFY_WITH_TIMEOUT(received.count() > before, 5000);
        QVERIFY(recorder.stop());
    }
    QVERIFY(recorder.close());
    // Each buffer begins where the one before ended: no restart at 0, no gap.
    const auto buffers = received.buffers();
    long end = buffers.first().first;
    for (const auto &buffer : buffers) {
        QVERIFY2(qAbs(buffer.first - end) <= 1, qPrintable(QStringLiteral("%1 after %2").arg(buffer.first).arg(end)));
        // 17640 bytes / 4 = 4410 sample frames, times 1000 / 44100 = 100 ms. Other sizes are cut
        // to whole milliseconds, hence the tolerance of 1. Going on from the buffer's own time
        // keeps these errors from adding up.
        end = buffer.first + long(buffer.second / 4 * 1000 / 44100);
    }
}

// A source that takes 400 ms to come must not have its first buffer stamped near 0, or the sound
// would run ahead of the picture.
void tst_VqWaveRecorder::soundOfALateDeviceIsPlacedAtItsTime()
{
    VqWaveRecorder::setSourceFactory([] {
        QThread::msleep(400);
        return new VqTestAudioSource(12800);
    });
    VqWaveRecorder recorder;
    Received received(recorder);
    QVERIFY(recorder.init(QString()));
    QVERIFY(recorder.start());
    QTRY_VERIFY_WITH_TIMEOUT(received.count() >= 1, 5000);
    QVERIFY(recorder.close());
    QVERIFY2(received.buffers().first().first >= 400, qPrintable(QString::number(received.buffers().first().first)));
}

void tst_VqWaveRecorder::withoutInputInitFailsWithWarning()
{
    VqWaveRecorder::setSourceFactory({});
    if (!QMediaDevices::audioInputs().isEmpty())
        QSKIP("This machine has an audio input");
    VqWaveRecorder recorder;
    // Announced beforehand, since init() makes an unexpected warning fail the test. A warning that
    // never comes fails it too.
    QTest::ignoreMessage(QtWarningMsg, "Cannot open wave in device ");
    QVERIFY(!recorder.init(QString()));
    QCOMPARE(recorder.lastErrorMessage(), QStringLiteral("Cannot open wave in device "));
    // Closing succeeds even after a failed init().
    QVERIFY(recorder.close());
}

VQ_TEST_CLASS(tst_VqWaveRecorder)
#include "tst_VqWaveRecorder.moc"
