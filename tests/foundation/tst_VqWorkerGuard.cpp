// Work on a worker thread that throws ends in the worker's own failure report
// and a warning, never in an abort of the program.
#include "support/VqTestRunner.h"

#include "foundation/VqWorkerGuard.h"

#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QThread>

#include <memory>
#include <new>
#include <stdexcept>

namespace {
enum class Fault { None, Allocation, Standard, Other };

// Returns 7 for Fault::None alone; the other cases leave by throwing, so none falls through into
// the next.
int work(Fault fault)
{
    switch (fault) {
    case Fault::Allocation:
        throw std::bad_alloc();
    case Fault::Standard:
        throw std::runtime_error("the disk is gone");
    case Fault::Other:
        // An int has no what() and does not derive from std::exception, so only a catch-all
        // handler can stop it.
        throw 42;
    case Fault::None:
        break;
    }
    return 7;
}
} // namespace

class tst_VqWorkerGuard final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void throwingWork_endsInTheWorkersFailureReport_data();
    void throwingWork_endsInTheWorkersFailureReport();
};

void tst_VqWorkerGuard::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqWorkerGuard::throwingWork_endsInTheWorkersFailureReport_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("why"); // null: the work's own result
    QTest::newRow("no fault") << int(Fault::None) << QString();
    // std::bad_alloc is a standard exception too, yet a text of its own is expected here instead
    // of its what().
    QTest::newRow("allocation failure") << int(Fault::Allocation) << "not enough memory";
    QTest::newRow("standard exception") << int(Fault::Standard) << "the disk is gone";
    QTest::newRow("anything else thrown") << int(Fault::Other) << "unknown error";
}

void tst_VqWorkerGuard::throwingWork_endsInTheWorkersFailureReport()
{
    QFETCH(int, fault);
    QFETCH(QString, why);
    // The warning is made of the name given to run() and the same reason the failure handler
    // receives.
    if (!why.isNull())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("page reader failed: ") + why));
    // Neither 7 nor -1, so work that never ran cannot pass for a result.
    int result = 0;
    QString reported;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        // run() returns either the work's value or what the failure handler returns, here -1.
        result = VqWorkerGuard::run(
            "page reader", [fault] { return work(Fault(fault)); },
            [&reported](const QString &text) {
                reported = text;
                return -1;
            });
    }));

    thread->start();

    // The worker writes to result and reported by reference, so they may be read only after the
    // thread has ended. The time limit turns a hang into a failed test.
    QVERIFY(thread->wait(20000));
    QCOMPARE(result, why.isNull() ? 7 : -1);
    QCOMPARE(reported, why);
}

VQ_TEST_CLASS(tst_VqWorkerGuard)
#include "tst_VqWorkerGuard.moc"
