// Importing a PDF whose pages poppler does not finish (each a picture of a
// million rows of a million pixels drawn from a few bytes) into a new
// document, as the program imports a file, until every page file and
// thumbnail is on disk; then the document is deleted and its renderers go.
// Every second, and at those two points, it prints the threads of this
// process, its resident memory, and the render processes it started with
// their resident memory. At the end: the peak resident memory of this
// process and of the largest render process, and what is left running.
// Prints PASS when the import ends within two minutes, this process and
// every render process stay under 1.5 GB, and no thread or process the import
// started outlives the renderers; FAIL (exit 1) otherwise, and at once when
// this process passes 3 GB, to spare the machine.
//
//   bench_pdf_endless_pages [pages]    pages of such content (default 500)
//   bench_pdf_endless_pages bomb       two pages, the first of such content
//   bench_pdf_endless_pages file.pdf   any PDF
//
// Run it with /usr/bin/time -v for the peak of the whole run.
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "adaptors/VqDocumentManager.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "pdf/PDFRenderer.h"

#include "support/VqChildProcesses.h"
#include "support/VqTestPdf.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
constexpr qint64 importBoundMs = 120000;
constexpr double memoryBoundMb = 1536;
constexpr double spareMachineMb = 3072;

// A number of kB from a /proc status file's line, in MB; 0 when missing.
double statusMb(const QString &statusPath, const QByteArray &field)
{
    QFile status(statusPath);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

struct Watch
{
    double peakChildMb = 0;
    bool overBound = false;

    // Prints what runs now; false when this process passed what spares the machine.
    bool sample(const char *when, qint64 ms)
    {
        const QList<qint64> children = VqChildProcesses::running();
        double childrenMb = 0;
        for (const qint64 child : children) {
            const double mb = statusMb(QStringLiteral("/proc/%1/status").arg(child), "VmRSS");
            childrenMb += mb;
            peakChildMb = std::max(peakChildMb, statusMb(QStringLiteral("/proc/%1/status").arg(child), "VmHWM"));
        }
        const double ownMb = statusMb(QStringLiteral("/proc/self/status"), "VmRSS");
        std::printf("%-22s %6.1f s: %3d threads, %7.0f MB resident (address space %7.0f MB); %2d render processes, "
                    "%6.0f MB resident\n",
                    when, ms / 1000.0, threadCount(), ownMb, statusMb(QStringLiteral("/proc/self/status"), "VmSize"),
                    int(children.size()), childrenMb);
        std::fflush(stdout);
        overBound = overBound || ownMb > memoryBoundMb || peakChildMb > memoryBoundMb;
        return ownMb < spareMachineMb;
    }
};

bool allPagesOnDisk(const QString &folder, int pageCount)
{
    for (int index = 0; index < pageCount; ++index) {
        if (!QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, index))
            || !QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(folder, index)))
            return false;
    }
    return true;
}

QString writtenPdf(const QString &argument, const QTemporaryDir &home)
{
    if (QFileInfo(argument).isFile())
        return argument;
    bool isCount = false;
    const int pages = argument.toInt(&isCount);
    const QByteArray pdf = argument == QLatin1String("bomb") ? VqTestPdf::unfinishedFirstPagePdf()
                         : isCount && pages > 0         ? VqTestPdf::unfinishedPagesPdf(pages)
                                                         : QByteArray();
    const QString path = home.filePath(QStringLiteral("endless.pdf"));
    QFile file(path);
    if (pdf.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return QString();
    return path;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("no temporary folder");
    // The repository lives in the user data folder: a throw-away one.
    VqBenchSupport::useFreshUserFolders(home);
    const auto application = VqBenchSupport::application(argc, argv);
    const VqBenchRepositoryContext repositoryContext;

    const QString path = writtenPdf(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("500"), home);
    if (path.isEmpty())
        qFatal("no PDF: give a page count, bomb or a PDF file");
    // The threads an import of an ordinary PDF starts and keeps are counted before.
    const QString ordinary = home.filePath(QStringLiteral("ordinary.pdf"));
    if (!VqTestPdf::writeTextPdf(ordinary, 2))
        qFatal("no PDF written");
    VqPersistenceManager::instance()->deleteDocument(
        VqDocumentManager::instance()->importFile(QFile(ordinary), QString()));
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const int threadsBefore = threadCount();
    std::printf("%s, %.0f KB\n", qPrintable(QFileInfo(path).fileName()), QFileInfo(path).size() / 1024.0);
    Watch watch;
    QElapsedTimer clock;
    clock.start();
    watch.sample("before", 0);
    // The import turns the event loop while it works.
    QTimer sampling;
    QObject::connect(&sampling, &QTimer::timeout, [&] {
        if (!watch.sample("importing", clock.elapsed())) {
            std::printf("over %.0f MB: stopped\nFAIL\n", spareMachineMb);
            std::fflush(stdout);
            _exit(1);
        }
    });
    sampling.start(1000);

    std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(path), QString());
    if (!document)
        qFatal("the import failed");
    const QString folder = document->persistencePath();
    const int pageCount = document->pageCount();
    while (!allPagesOnDisk(folder, pageCount) && clock.elapsed() < importBoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    sampling.stop();
    const qint64 importMs = clock.elapsed();
    const bool imported = allPagesOnDisk(folder, pageCount);
    watch.sample(imported ? "imported" : "import not done", importMs);

    // Deleted: its pages go, and the PDF's renderers with them.
    QList<QPointer<PDFRenderer>> renderers = PDFRenderer::registry().values();
    VqPersistenceManager::instance()->deleteDocument(document);
    document.reset();
    while (std::any_of(renderers.cbegin(), renderers.cend(), [](const QPointer<PDFRenderer> &r) { return r; })
           && clock.elapsed() < importMs + 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    watch.sample("renderers gone", clock.elapsed());
    const qint64 goneAt = clock.elapsed();
    while (clock.elapsed() < goneAt + 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    watch.sample("2 s later", clock.elapsed());
    const int threadsLeft = threadCount() - threadsBefore;
    const int processesLeft = int(VqChildProcesses::running().size());

    const double peakMb = statusMb(QStringLiteral("/proc/self/status"), "VmHWM");
    std::printf("%d pages: import %s in %.1f s; peak resident %.0f MB, largest render process %.0f MB; "
                "left running after the renderers went: %d threads, %d processes\n",
                pageCount, imported ? "done" : "NOT done", importMs / 1000.0, peakMb, watch.peakChildMb,
                std::max(0, threadsLeft), processesLeft);
    const bool pass = imported && !watch.overBound && peakMb <= memoryBoundMb && threadsLeft <= 0 && processesLeft == 0;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    std::fflush(stdout);
    VqPersistenceManager::destroy();
    // Renderings poppler never finishes may still run in this process: no teardown waits for them.
    _exit(pass ? 0 : 1);
}
