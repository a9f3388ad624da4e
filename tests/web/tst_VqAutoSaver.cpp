// Bursts of changes end in few saves: after 3 s of quiet, or at the first
// change more than 15 s after the first unsaved one. The clock and the timer
// are driven by the test; nothing waits.
#include "support/VqTestRunner.h"
#include "support/VqTestTimers.h"
#include "support/VqTestWarnings.h"

#include "web/VqAutoSaver.h"

#include <QAbstractEventDispatcher>
#include <QList>
#include <QObject>
#include <QTest>

#include <limits>
#include <optional>

/// An owner that records when its changes were saved.
class VqSavingOwner final : public QObject
{
    Q_OBJECT
public:
    VqSavingOwner()
        : saver(new VqAutoSaver(this))
    {
        saver->setClock([this] { return nowMs; });
    }

    Q_INVOKABLE void save() { savedAtMs.append(nowMs); }

    /// Changes at the given times, each in order, with the quiet timer firing
    /// in between when it is due; then the quiet after the last one.
    void changeAt(const QList<qint64> &timesMs)
    {
        for (const qint64 timeMs : timesMs) {
            fireTimerDueBefore(timeMs);
            nowMs = timeMs;
            saver->changeOccurred();
            const QList<QAbstractEventDispatcher::TimerInfo> timers = VqTestTimers::running(saver);
            m_due.reset();
            if (!timers.isEmpty())
                m_due = Due{nowMs + timers.first().interval, timers.first().timerId};
        }
        fireTimerDueBefore(std::numeric_limits<qint64>::max());
    }

    VqAutoSaver *saver;
    qint64 nowMs = 0;
    QList<qint64> savedAtMs;

private:
    struct Due
    {
        qint64 atMs;
        int timerId;
    };

    void fireTimerDueBefore(qint64 timeMs)
    {
        if (!m_due || m_due->atMs >= timeMs)
            return;
        nowMs = m_due->atMs;
        VqTestTimers::fire(saver, m_due->timerId);
        m_due.reset();
        QVERIFY(VqTestTimers::running(saver).isEmpty());
    }

    std::optional<Due> m_due;
};

class tst_VqAutoSaver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void changesSaveAt_data();
    void changesSaveAt();
    void saveIfPendingSavesOnlyAnUnsavedChange();
    void destroyedWhilePendingWarnsAndDoesNotSave();
    void ownerWithoutSaveSlotIsWarnedOf();
};

void tst_VqAutoSaver::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqAutoSaver::changesSaveAt_data()
{
    QTest::addColumn<QList<qint64>>("changesMs");
    QTest::addColumn<QList<qint64>>("savesMs");

    QList<qint64> everySecond;
    for (qint64 t = 0; t <= 20000; t += 1000)
        everySecond.append(t);

    QTest::newRow("one change, then quiet") << QList<qint64>{0} << QList<qint64>{3000};
    QTest::newRow("two bursts with quiet between")
        << QList<qint64>{0, 1000, 5000, 7900} << QList<qint64>{4000, 10900};
    // The change at 16 s saves; the one at 17 s starts the next period.
    QTest::newRow("every second for 20 s") << everySecond << QList<qint64>{16000, 23000};
    QTest::newRow("exactly 15 s after the first still waits")
        << QList<qint64>{0, 2500, 5000, 7500, 10000, 12500, 15000} << QList<qint64>{18000};
    QTest::newRow("just over 15 s after the first saves at once")
        << QList<qint64>{0, 2500, 5000, 7500, 10000, 12500, 15001} << QList<qint64>{15001};
}

void tst_VqAutoSaver::changesSaveAt()
{
    QFETCH(QList<qint64>, changesMs);
    QFETCH(QList<qint64>, savesMs);
    VqSavingOwner owner;

    owner.changeAt(changesMs);

    QCOMPARE(owner.savedAtMs, savesMs);
}

void tst_VqAutoSaver::saveIfPendingSavesOnlyAnUnsavedChange()
{
    VqSavingOwner owner;
    owner.saver->saveIfPending();
    QVERIFY(owner.savedAtMs.isEmpty());

    owner.nowMs = 1000;
    owner.saver->changeOccurred();
    owner.nowMs = 1500;
    owner.saver->saveIfPending();
    owner.saver->saveIfPending();

    QCOMPARE(owner.savedAtMs, QList<qint64>{1500});
    QVERIFY(VqTestTimers::running(owner.saver).isEmpty());
}

void tst_VqAutoSaver::destroyedWhilePendingWarnsAndDoesNotSave()
{
    VqSavingOwner owner;
    owner.saver->changeOccurred();

    QTest::ignoreMessage(QtWarningMsg, "AutoSaver: still active when destroyed, changes not saved.");
    delete owner.saver;

    QVERIFY(owner.savedAtMs.isEmpty());
}

void tst_VqAutoSaver::ownerWithoutSaveSlotIsWarnedOf()
{
    QObject owner;
    auto *saver = new VqAutoSaver(&owner);
    saver->changeOccurred();

    QTest::ignoreMessage(QtWarningMsg, "QMetaObject::invokeMethod: No such method QObject::save()");
    QTest::ignoreMessage(QtWarningMsg, "AutoSaver: error invoking slot save() on parent");
    saver->saveIfPending();

    QVERIFY(VqTestTimers::running(saver).isEmpty());
}

VQ_TEST_CLASS(tst_VqAutoSaver)
#include "tst_VqAutoSaver.moc"
