// Loading the browsing history: a history file of 20,000 visits read by the
// history manager (records, order check, expiry check, models made) against
// a bare QDataStream read of the same records into a list, in the same run.
// The ratio of the medians of 5 runs must stay under 2.
// Run it on demand: build/bench/bench_history_load
#include "bench/VqBenchSupport.h"

#include "web/WBHistoryItem.h"
#include "web/WBHistoryManager.h"

#include "foundation/VqSettings.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {
constexpr int visitCount = 20000;
constexpr int runs = 5;
constexpr double bound = 2.0;

/// Writes visitCount visits of the last 20 days through the program's own
/// writer; false when the file does not hold them all.
bool writeHistory()
{
    QList<WBHistoryItem> visits;
    const QDateTime now = QDateTime::currentDateTime();
    for (int n = 0; n < visitCount; ++n)
        visits << WBHistoryItem(QStringLiteral("https://www.example.test/section/%1/page.html").arg(n),
                                now.addSecs(-qint64(n) * 80), QStringLiteral("Page number %1 of the example site").arg(n));
    WBHistoryManager history;
    history.replaceEntries(visits, false);
    history.save();
    return WBHistoryManager().entries().size() == visitCount;
}

QList<WBHistoryItem> bareRead(const QString &path)
{
    QList<WBHistoryItem> items;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return items;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    while (!in.atEnd()) {
        QByteArray body;
        in >> body;
        QDataStream record(body);
        record.setVersion(QDataStream::Qt_6_4);
        quint32 version = 0;
        WBHistoryItem item;
        record >> version >> item.url >> item.visitedAt >> item.title;
        items.append(item);
    }
    return items;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    if (!writeHistory()) {
        std::printf("FAIL: the history file does not hold %d visits\n", visitCount);
        return 1;
    }
    const QString path = VqSettings::userDataDirectory() + QStringLiteral("/history");

    qsizetype loaded = 0;
    std::unique_ptr<WBHistoryManager> history;
    const double managerMs = VqBenchSupport::medianMs(runs, [&] { history = std::make_unique<WBHistoryManager>(); },
                                                      [&] {
                                                          loaded = history->entries().size();
                                                          history.reset();
                                                      });
    qsizetype bareLoaded = 0;
    const double bareMs = VqBenchSupport::medianMs(runs, [&] { bareLoaded = bareRead(path).size(); });

    const double ratio = managerMs / bareMs;
    std::printf("history file of %d visits (%.1f MB), median of %d runs:\n", visitCount,
                double(QFile(path).size()) / 1e6, runs);
    std::printf("  history manager %.1f ms, bare QDataStream read %.1f ms, ratio %.2f (bound %.1f)\n", managerMs,
                bareMs, ratio, bound);
    const bool pass = loaded == visitCount && bareLoaded == visitCount && ratio <= bound;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
