// Start-up scan of the document repository: 2,000 generated documents of 3
// pages each, scanned by the persistence manager (records, tree, progress
// dialog), against a bare parallel pass over the same folders that parses
// metadata.rdf with QXmlStreamReader and tests the page files. Prints the best
// of several runs of each and their ratio, which must stay under 2.
//
// Run it on demand: build/bench/bench_repository_scan [runs]
#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtConcurrentMap>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int documentCount = 2000;
constexpr int pagesPerDocument = 3;
constexpr int defaultRuns = 5;
constexpr double maximumRatio = 2.0;

/// Private HOME, XDG and machine-settings folders, so the repository is a fresh one.
void useFreshFolders(const QString &root)
{
    const QList<std::pair<const char *, const char *>> folders{
        {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"VELTRO_ETC_DIR", "etc"}};
    for (const auto &[variable, name] : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool generateRepository(const QString &repository)
{
    const QByteArray page = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    for (int number = 0; number < documentCount; ++number) {
        const QString folder = repository + QStringLiteral("/Veltro Document %1").arg(number, 4, 10, QLatin1Char('0'));
        auto document = std::make_shared<VqDocumentProxy>();
        document->setPersistencePath(folder);
        document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Document %1").arg(number));
        document->setMetaData(VqSettings::documentGroupNameKey, QStringLiteral("MyDocuments/Folder %1").arg(number % 20));
        if (!QDir().mkpath(folder) || !VqMetadataDcSubsetAdaptor::persist(document))
            return false;
        for (int index = 0; index < pagesPerDocument; ++index) {
            QFile file(VqSvgSubsetAdaptor::pageFilePath(folder, index));
            if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size())
                return false;
        }
    }
    return true;
}

struct BareRecord
{
    QString title;
    int pageCount = 0;
};

BareRecord readFolder(const QFileInfo &folder)
{
    BareRecord record;
    const QString path = folder.absoluteFilePath();
    QFile file(path + QStringLiteral("/metadata.rdf"));
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&file);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"title")
                record.title = xml.readElementText();
        }
    }
    while (QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(path, record.pageCount)))
        ++record.pageCount;
    return record;
}

/// Milliseconds of one bare pass; -1 when it missed documents.
qint64 bareScanMs(const QFileInfoList &folders)
{
    QElapsedTimer clock;
    clock.start();
    QFuture<BareRecord> records = QtConcurrent::mapped(folders, readFolder);
    records.waitForFinished();
    const qint64 elapsed = clock.elapsed();
    return records.results().size() == documentCount ? elapsed : -1;
}

int filedDocuments(const VqDocumentTreeModel *tree, const QModelIndex &parent)
{
    int count = 0;
    for (int row = 0; row < tree->rowCount(parent); ++row) {
        const QModelIndex child = tree->index(row, 0, parent);
        count += tree->isFolder(child) ? filedDocuments(tree, child) : 1;
    }
    return count;
}

/// Milliseconds of one start-up scan; -1 when it missed documents.
qint64 repositoryScanMs()
{
    QElapsedTimer clock;
    clock.start();
    const VqDocumentTreeModel *tree = VqPersistenceManager::instance()->documentTreeModel;
    const qint64 elapsed = clock.elapsed();
    const int filed = filedDocuments(tree, QModelIndex());
    VqPersistenceManager::destroy();
    return filed == documentCount ? elapsed : -1;
}

template<typename Measure>
qint64 bestOf(int runs, Measure measure)
{
    qint64 best = -1;
    for (int run = 0; run < runs; ++run) {
        const qint64 elapsed = measure();
        if (elapsed < 0)
            return -1;
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    useFreshFolders(root.path());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : defaultRuns;

    const QString repository = VqSettings::userDocumentDirectory();
    if (!generateRepository(repository)) {
        std::fprintf(stderr, "cannot generate the repository in %s\n", qPrintable(repository));
        return 1;
    }
    const QFileInfoList folders
        = QDir(repository).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    bareScanMs(folders); // warms the file system cache for both

    const qint64 bare = bestOf(runs, [&folders] { return bareScanMs(folders); });
    const qint64 scan = bestOf(runs, repositoryScanMs);
    if (bare < 0 || scan < 0) {
        std::printf("FAIL: a scan missed documents\n");
        return 1;
    }
    const double ratio = double(scan) / double(std::max<qint64>(bare, 1));
    std::printf("documents: %d of %d pages, best of %d runs\n", documentCount, pagesPerDocument, runs);
    std::printf("bare parallel pass:      %lld ms\n", static_cast<long long>(bare));
    std::printf("repository start-up scan: %lld ms\n", static_cast<long long>(scan));
    std::printf("ratio: %.2f (limit %.1f)\n", ratio, maximumRatio);
    const bool pass = ratio < maximumRatio;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
