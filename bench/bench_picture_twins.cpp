// Storing many distinct pictures of one byte size: an IWB package of 2,000
// distinct small PNGs (100 pages of 20) imported, all of one byte size
// against all of different sizes, each import in a process of its own with
// its own peak resident memory (VmHWM). Before a picture is stored, its twin
// is looked for among the pictures stored already; pictures of one size must
// not make that search grow with their number. Bound: the same-size import
// within 1.5x of the other. Exits 1 past it.
//
// bench_picture_twins [--import same|distinct]: both cases, or one in this process.
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "support/VqResidentMemory.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "document/VqPersistenceManager.h"

#include "formats/VqDocumentProxy.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRandomGenerator>
#include <QRgb>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int pages = 100;
constexpr int picturesPerPage = 20;
constexpr int pictureSide = 96;
constexpr double bound = 1.5;
constexpr int phaseLimitMs = 600000;

// Noise, stored uncompressed, so that its byte size depends on its side and
// its text alone; the text is as long as index for distinct sizes.
QByteArray encodedPicture(int index, bool sameSize)
{
    QImage picture(pictureSide, pictureSide, QImage::Format_RGB32);
    QRandomGenerator noise(index);
    for (int y = 0; y < pictureSide; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < pictureSide; ++x)
            row[x] = noise.generate() | 0xff000000;
    }
    constexpr int count = pages * picturesPerPage;
    picture.setText(QStringLiteral("n"), QString(sameSize ? count : index, QLatin1Char('n')));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png", 100);
    return buffer.data();
}

QByteArray contentXml()
{
    return VqBenchSupport::iwbPicturesContent(pages, picturesPerPage, [](int page, int use) {
        return QStringLiteral("images/p%1.png").arg(page * picturesPerPage + use);
    });
}

// Imports the package into the repository of the user folders set; prints "import MS MB".
int runImport(bool sameSize)
{
    const VqBenchRepositoryContext repositoryContext;
    const VqSceneTestEnvironment environment;
    QTemporaryDir scratch;
    const QString package = scratch.filePath(QStringLiteral("lesson.iwb"));
    QList<VqTestZip::Entry> entries{{QStringLiteral("content.xml"), contentXml()}};
    for (int picture = 0; picture < pages * picturesPerPage; ++picture)
        entries.append({QStringLiteral("images/p%1.png").arg(picture), encodedPicture(picture, sameSize)});
    if (!scratch.isValid() || !VqTestZip::writeZip(package, entries)) {
        std::fprintf(stderr, "cannot write the package\n");
        return 2;
    }
    VqResidentMemory::restartPeak();
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());
    const double importMs = clock.elapsed();
    if (!document || document->pageCount() != pages) {
        std::fprintf(stderr, "the import failed\n");
        return 2;
    }
    std::printf("import %.0f %.0f\n", importMs, VqResidentMemory::peakMb());
    VqPersistenceManager::destroy();
    return 0;
}

// The import's time in a process of its own, printed as a row; negative when it failed.
double importInChild(const char *mode)
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import"), QLatin1String(mode)});
    double ms = -1;
    double mb = 0;
    if (!child.waitForFinished(phaseLimitMs) || child.exitCode() != 0
        || std::sscanf(child.readAllStandardOutput().constData(), "import %lf %lf", &ms, &mb) != 2) {
        child.kill();
        child.waitForFinished();
        std::printf("%-9s failed\n", mode);
        return -1;
    }
    std::printf("%-9s %7.0f ms %6.0f MB\n", mode, ms, mb);
    std::fflush(stdout);
    return ms;
}
} // namespace

int main(int argc, char *argv[])
{
    const auto app = VqBenchSupport::application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments.first() == QLatin1String("--import"))
        return runImport(arguments.at(1) == QLatin1String("same"));
    std::printf("%d distinct %dx%d PNGs imported, same byte size or not\n", pages * picturesPerPage, pictureSide,
                pictureSide);
    const double same = importInChild("same");
    const double distinct = importInChild("distinct");
    const bool sound = same > 0 && distinct > 0 && same < bound * distinct;
    std::printf("same/distinct %.2fx (bound %.1fx): %s\n", distinct > 0 ? same / distinct : 0, bound,
                sound ? "PASS" : "FAIL");
    return sound ? 0 : 1;
}
