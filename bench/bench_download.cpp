// Downloading a 50 MB body from a loopback HTTP server on the same thread:
// the download manager fetching it for the board, until its result signal
// delivers the whole body, against a bare QNetworkAccessManager GET of the same
// kind of URL read as it comes into a QByteArray of the announced length, until
// finished, in the same run. Each round runs both, in alternating order; every
// transfer has a path of its own, so none is answered from a cache. The
// program's manager has a disk cache in the user data folder, the bare one
// none; Qt's disk cache refuses a body that announces more than 3/4 of its
// maximum size (50 MiB by default), so this body is not written to disk: the
// cache folder's size after the runs is printed. So is the memory each
// transfer touches for the first time (page faults), which on a virtual
// machine costs far more than copying within memory already touched.
// The ratio of the medians of 5 runs must stay within 1.3.
// Run it on demand: build/bench/bench_download
#include "bench/VqBenchSupport.h"

#include "support/VqLoopbackHttpServer.h"

#include "foundation/VqSettings.h"
#include "web/VqDownloadManager.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
constexpr qint64 bodyBytes = 50 * 1000 * 1000;
constexpr int runs = 5;
constexpr double bound = 1.3;
constexpr int transferTimeoutMs = 60 * 1000;

/// What one transfer delivered, how long it took and the pages it touched for
/// the first time (the server's included).
struct Transfer
{
    bool success = false;
    qint64 bytes = 0;
    double ms = 0;
    long pageFaults = 0;
};

const long pageBytes = sysconf(_SC_PAGESIZE);

long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

/// Runs loop until it is quit or the time-out passes.
void waitFor(QEventLoop &loop)
{
    QTimer::singleShot(transferTimeoutMs, &loop, [&loop] { loop.exit(1); });
    loop.exec();
}

Transfer programDownload(const QUrl &url)
{
    Transfer result;
    QEventLoop loop;
    QElapsedTimer timer;
    long faultsBefore = 0;
    const QMetaObject::Connection delivered = QObject::connect(
        VqDownloadManager::instance(), &VqDownloadManager::addDownloadedFileToBoard, &loop,
        [&](bool success, const QUrl &, const QUrl &, const QString &, const QByteArray &data) {
            result.ms = timer.nsecsElapsed() / 1e6;
            result.pageFaults = pageFaults() - faultsBefore;
            result.success = success;
            result.bytes = data.size();
            loop.quit();
        });
    faultsBefore = pageFaults();
    timer.start();
    sDownloadFileDesc desc;
    desc.target = eTargetBoard;
    desc.modal = true;
    desc.sourceUrl = url.toString();
    VqDownloadManager::instance()->addFileToDownload(desc);
    waitFor(loop);
    QObject::disconnect(delivered);
    return result;
}

Transfer bareGet(QNetworkAccessManager &manager, const QUrl &url)
{
    Transfer result;
    QEventLoop loop;
    QElapsedTimer timer;
    const long faultsBefore = pageFaults();
    timer.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    // Into one buffer of the announced size, as the data comes.
    QByteArray data;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop,
                     [&] { data.reserve(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] { data += reply->readAll(); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
        data += reply->readAll();
        result.ms = timer.nsecsElapsed() / 1e6;
        result.pageFaults = pageFaults() - faultsBefore;
        result.success = reply->error() == QNetworkReply::NoError;
        result.bytes = data.size();
        loop.quit();
    });
    waitFor(loop);
    reply->deleteLater();
    return result;
}


qint64 folderBytes(const QString &path)
{
    qint64 bytes = 0;
    QDirIterator files(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += QFileInfo(files.next()).size();
    return bytes;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    VqBenchSupport::useFreshUserFolders(root); // the disk cache lives in the user data folder
    const auto app = VqBenchSupport::application(argc, argv);

    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "application/octet-stream"}};
    reply.body = QByteArray(bodyBytes, 'v');
    QNetworkAccessManager bare;

    struct Figures
    {
        std::vector<double> ms;
        std::vector<double> freshMb;
    };
    Figures program;
    Figures plain;
    bool delivered = true;
    const auto record = [&](const Transfer &transfer, Figures &figures, const char *what) {
        if (!transfer.success || transfer.bytes != bodyBytes) {
            std::printf("%s delivered %lld bytes (success %d)\n", what, qlonglong(transfer.bytes), transfer.success);
            delivered = false;
        }
        figures.ms.push_back(transfer.ms);
        figures.freshMb.push_back(double(transfer.pageFaults) * double(pageBytes) / 1e6);
    };
    for (int round = 0; round < runs; ++round) {
        const QString programPath = QStringLiteral("/program/%1").arg(round);
        const QString barePath = QStringLiteral("/bare/%1").arg(round);
        server.setReply(programPath, reply);
        server.setReply(barePath, reply);
        const auto runProgram = [&] { record(programDownload(server.url(programPath)), program, "download manager"); };
        const auto runBare = [&] { record(bareGet(bare, server.url(barePath)), plain, "bare GET"); };
        if (round % 2 == 0) {
            runProgram();
            runBare();
        } else {
            runBare();
            runProgram();
        }
    }

    const double programMs = VqBenchSupport::median(program.ms);
    const double bareMs = VqBenchSupport::median(plain.ms);
    const double ratio = programMs / bareMs;
    const QString cache = VqSettings::userDataDirectory() + QStringLiteral("/web-cache");
    std::printf("%.1f MB from a loopback server, median of %d runs:\n", double(bodyBytes) / 1e6, runs);
    std::printf("  download manager %.1f ms, bare QNetworkAccessManager GET %.1f ms, ratio %.2f (bound %.1f)\n",
                programMs, bareMs, ratio, bound);
    std::printf("  memory touched for the first time: download manager %.1f MB, bare GET %.1f MB\n",
                VqBenchSupport::median(program.freshMb), VqBenchSupport::median(plain.freshMb));
    std::printf("  the program's disk cache holds %.1f MB after the runs\n", double(folderBytes(cache)) / 1e6);
    const bool pass = delivered && ratio <= bound;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
