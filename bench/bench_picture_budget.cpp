// Pictures used many times: IWB packages of 5,000 x 5,000 pictures that
// compress small (one colour each) imported, then every imported page read
// again from its file. Cases: one PNG used 20 and 100 times on a page; one PNG
// once on each of 60 pages; 30 distinct PNGs on one page; 20 distinct JPEGs on
// one page. The import and the reading of each case run in processes of their
// own, so that each has its own peak resident memory (VmHWM) and the reading
// finds no picture decoded, as after a restart. Goal: every import and every
// reading under 10 s and 1 GB resident. Exits 1 past a goal.
//
// bench_picture_budget [CASE...]: the cases named, or all of them.
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "support/VqResidentMemory.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "document/VqPersistenceManager.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QGraphicsPixmapItem>
#include <QList>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRgb>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int pictureSide = 5000;
constexpr int jpegNoiseSide = 200;
constexpr double goalMs = 10000;
constexpr double goalMb = 1024;
constexpr int phaseLimitMs = 300000;

struct Case
{
    const char *name;
    int pages;
    int usesPerPage;
    int distinctPictures; // used in turn by the page's uses, or one a page
    const char *format;
};

const Case cases[] = {
    {"png-20-uses", 1, 20, 1, "png"},
    {"png-100-uses", 1, 100, 1, "png"},
    {"png-on-60-pages", 60, 1, 1, "png"},
    {"png-30-distinct", 1, 30, 30, "png"},
    {"jpeg-20-distinct", 1, 20, 20, "jpg"},
};

// One colour each. A JPEG of one colour compresses so well in a package that
// the unpacking refuses it: it gets a patch of noise.
QByteArray encodedPicture(int index, const char *format)
{
    const int noiseSide = qstrcmp(format, "png") == 0 ? 0 : jpegNoiseSide;
    QImage picture(pictureSide, pictureSide, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(index * 11 % 360, 160 + index % 5 * 20, 220));
    QRandomGenerator noise(index);
    for (int y = 0; y < noiseSide; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < noiseSide; ++x)
            row[x] = noise.generate() | 0xff000000;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return buffer.data();
}

QString pictureName(int index, const char *format)
{
    return QStringLiteral("images/picture%1.%2").arg(index).arg(QLatin1String(format));
}

QByteArray contentXml(const Case &benchCase)
{
    return VqBenchSupport::iwbPicturesContent(benchCase.pages, benchCase.usesPerPage, [&benchCase](int, int use) {
        return pictureName(benchCase.distinctPictures == 1 ? 0 : use % benchCase.distinctPictures, benchCase.format);
    });
}

bool writePackage(const Case &benchCase, const QString &path)
{
    QList<VqTestZip::Entry> entries{{QStringLiteral("content.xml"), contentXml(benchCase)}};
    for (int picture = 0; picture < benchCase.distinctPictures; ++picture)
        entries.append({pictureName(picture, benchCase.format), encodedPicture(picture, benchCase.format)});
    return VqTestZip::writeZip(path, entries);
}

// Imports the package of benchCase into the repository of the user folders
// set; prints "import MS MB", then "document PATH".
int runImport(const Case &benchCase)
{
    const VqBenchRepositoryContext repositoryContext;
    const VqSceneTestEnvironment environment;
    QTemporaryDir scratch;
    const QString package = scratch.filePath(QStringLiteral("lesson.iwb"));
    if (!scratch.isValid() || !writePackage(benchCase, package)) {
        std::fprintf(stderr, "cannot write the package\n");
        return 2;
    }
    std::fprintf(stderr, "%s: package of %lld bytes\n", benchCase.name, QFile(package).size());
    if (!VqResidentMemory::restartPeak())
        std::fprintf(stderr, "cannot reset the peak resident memory\n");
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());
    const double importMs = clock.elapsed();
    const double importMb = VqResidentMemory::peakMb();
    if (!document || document->pageCount() != benchCase.pages) {
        std::fprintf(stderr, "the import failed\n");
        return 2;
    }
    std::printf("import %.0f %.0f\ndocument %s\n", importMs, importMb, qPrintable(document->persistencePath()));
    VqPersistenceManager::destroy();
    return 0;
}

// Reads every page of benchCase's document in folder; prints "reading MS MB".
int runReading(const Case &benchCase, const QString &folder)
{
    const VqBenchRepositoryContext repositoryContext;
    const VqSceneTestEnvironment environment;
    const std::shared_ptr<VqDocumentProxy> document = VqSceneTestEnvironment::makeDocument(folder);
    if (!VqResidentMemory::restartPeak())
        std::fprintf(stderr, "cannot reset the peak resident memory\n");
    QElapsedTimer clock;
    clock.start();
    qsizetype picturesShown = 0;
    for (int page = 0; page < benchCase.pages; ++page) {
        const std::shared_ptr<VqGraphicsScene> scene = VqSvgSubsetAdaptor::loadScene(document, page);
        const QList<QGraphicsItem *> items = scene ? scene->items() : QList<QGraphicsItem *>();
        picturesShown += std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
            const auto *picture = dynamic_cast<const QGraphicsPixmapItem *>(item);
            return picture && !picture->pixmap().isNull();
        });
    }
    const double readingMs = clock.elapsed();
    const double readingMb = VqResidentMemory::peakMb();
    if (picturesShown != qsizetype(benchCase.pages) * benchCase.usesPerPage) {
        std::fprintf(stderr, "the pages read back show %lld pictures\n", qlonglong(picturesShown));
        return 2;
    }
    std::printf("reading %.0f %.0f\n", readingMs, readingMb);
    return 0;
}

// The output of this program run with arguments; empty when it failed or passed the time limit.
QByteArray phaseOutput(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(phaseLimitMs)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "%s: over the time limit\n", qPrintable(arguments.join(' ')));
        return {};
    }
    return child.exitCode() == 0 ? child.readAllStandardOutput() : QByteArray();
}

// A phase's measures ("import" or "reading") in output, within the goals or not.
QString phaseOf(const QByteArray &output, const char *phase, bool *sound)
{
    double ms = 0;
    double mb = 0;
    const qsizetype at = output.indexOf(phase);
    if (at < 0 || std::sscanf(output.constData() + at + qstrlen(phase), " %lf %lf", &ms, &mb) != 2) {
        *sound = false;
        return QStringLiteral("%1 %2").arg(QLatin1String(phase), -8).arg(QStringLiteral("failed"), 17);
    }
    *sound = *sound && ms < goalMs && mb < goalMb;
    return QStringLiteral("%1 %2 ms %3 MB").arg(QLatin1String(phase), -8).arg(ms, 6, 'f', 0).arg(mb, 5, 'f', 0);
}

// One row of the table: the case imported into a repository of its own, then read.
bool runCaseProcesses(const Case &benchCase)
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const QByteArray imported = phaseOutput({QStringLiteral("--import"), QLatin1String(benchCase.name)});
    const qsizetype documentAt = imported.indexOf("document ");
    const QString folder = documentAt < 0 ? QString()
                                          : QString::fromLocal8Bit(imported.mid(documentAt + 9).trimmed());
    const QByteArray read = folder.isEmpty() ? QByteArray()
                                             : phaseOutput({QStringLiteral("--read"), QLatin1String(benchCase.name),
                                                            folder});
    bool sound = root.isValid();
    const QString import = phaseOf(imported, "import", &sound);
    const QString reading = phaseOf(read, "reading", &sound);
    std::printf("%-18s %s   %s%s\n", benchCase.name, qPrintable(import), qPrintable(reading), sound ? "" : "  OVER");
    return sound;
}

const Case *caseNamed(const QString &name)
{
    for (const Case &benchCase : cases) {
        if (name == QLatin1String(benchCase.name))
            return &benchCase;
    }
    std::fprintf(stderr, "no case %s\n", qPrintable(name));
    return nullptr;
}
} // namespace

int main(int argc, char *argv[])
{
    const auto app = VqBenchSupport::application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--import")) {
        const Case *benchCase = caseNamed(arguments.at(1));
        return benchCase ? runImport(*benchCase) : 2;
    }
    if (arguments.size() == 3 && arguments.first() == QLatin1String("--read")) {
        const Case *benchCase = caseNamed(arguments.at(1));
        return benchCase ? runReading(*benchCase, arguments.at(2)) : 2;
    }
    std::printf("5,000 x 5,000 pictures; goal: under %.0f ms and %.0f MB resident each\n", goalMs, goalMb);
    std::fflush(stdout);
    bool sound = true;
    for (const Case &benchCase : cases) {
        if (!arguments.isEmpty() && !arguments.contains(QLatin1String(benchCase.name)))
            continue;
        sound = runCaseProcesses(benchCase) && sound;
        std::fflush(stdout);
    }
    std::printf("%s\n", sound ? "PASS" : "FAIL");
    return sound ? 0 : 1;
}
