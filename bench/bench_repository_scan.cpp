// Start-up scan of the document repository.
//
// 1. 2,000 generated documents of 3 pages each, scanned by the persistence
//    manager (records, tree, progress dialog), against a bare parallel pass
//    over the same folders that parses metadata.rdf with QXmlStreamReader and
//    tests the page files. The ratio of the medians must stay under 2.
// 2. Filing those 2,000 records into a fresh folder tree, alone.
// 3. Filing n and 2n documents into one folder: the time per document must
//    not grow with n.
// 4. Starting with a folders.xml that the program wrote for a chain of
//    nested folders (as written, and without its indentation), and for one
//    folder with many sub-folders: the time per megabyte of the file, per
//    level, resp. per folder, must not grow with its size.
//
// Each figure is the minimum and the median of several runs. A case name
// (nested, siblings, filing, scan) runs that case alone, for a profiler.
// Run it on demand: build/bench/bench_repository_scan [runs [case]]
#include "bench/VqBenchRepositoryContext.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtConcurrentMap>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int documentCount = 2000;
constexpr int pagesPerDocument = 3;
constexpr int defaultRuns = 5;
constexpr double maximumRatio = 2.0;
// Growth by a factor of 2 that may cost at most this much more per unit.
constexpr double maximumGrowth = 1.5;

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
double bareScanMs(const QFileInfoList &folders)
{
    QElapsedTimer clock;
    clock.start();
    QFuture<BareRecord> records = QtConcurrent::mapped(folders, readFolder);
    records.waitForFinished();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return records.results().size() == documentCount ? elapsed : -1;
}

int countNodes(const VqDocumentTreeModel *tree, const QModelIndex &parent, bool folders)
{
    int count = 0;
    for (int row = 0; row < tree->rowCount(parent); ++row) {
        const QModelIndex child = tree->index(row, 0, parent);
        if (tree->isFolder(child))
            count += countNodes(tree, child, folders) + (folders ? 1 : 0);
        else if (!folders)
            ++count;
    }
    return count;
}

// The depth of the deepest folder below parent; a walk, not a recursion, for chains thousands deep.
int deepestFolder(const VqDocumentTreeModel *tree, QModelIndex parent)
{
    int depth = 0;
    while (tree->rowCount(parent) > 0) {
        parent = tree->index(0, 0, parent);
        ++depth;
    }
    return depth;
}

/// Milliseconds of one start-up of the persistence manager; -1 when check()
/// finds the tree wrong.
double startUpMs(const std::function<bool(const VqDocumentTreeModel *)> &check)
{
    QElapsedTimer clock;
    clock.start();
    const VqDocumentTreeModel *tree = VqDocumentTreeModel::repositoryTree();
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    const bool right = check(tree);
    VqPersistenceManager::destroy();
    return right ? elapsed : -1;
}

/// Files records into a fresh tree as the start-up scan does, as one batch.
/// Milliseconds, -1 when some are missing.
double filingMs(const QList<std::shared_ptr<VqDocumentProxy>> &records)
{
    VqDocumentTreeModel tree;
    QElapsedTimer clock;
    clock.start();
    tree.addDocuments(records);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    return countNodes(&tree, QModelIndex(), false) == records.size() ? elapsed : -1;
}

/// count records of one folder, made a minute apart, in a scrambled order.
QList<std::shared_ptr<VqDocumentProxy>> recordsOfOneFolder(int count)
{
    const QDateTime first(QDate(2000, 1, 1), QTime(9, 0), Qt::UTC);
    QList<std::shared_ptr<VqDocumentProxy>> records;
    records.reserve(count);
    for (int number = 0; number < count; ++number) {
        auto record = std::make_shared<VqDocumentProxy>();
        record->setPersistencePath(QStringLiteral("/nowhere/%1").arg(number));
        record->setMetaData(VqSettings::documentNameKey, QStringLiteral("Document %1").arg(number));
        record->setMetaData(VqSettings::documentGroupNameKey, QStringLiteral("MyDocuments/Wide"));
        const qint64 minute = (qint64(number) * 7919) % count; // 7919 is prime: every minute once
        record->setMetaData(VqSettings::documentDateKey, VqTextUtils::utcIsoDateTime(first.addSecs(minute * 60)));
        records.append(record);
    }
    return records;
}

struct Figure
{
    double minimum = -1;
    double median = -1;
};

/// The minimum and median of runs measurements; -1 for both when one failed.
Figure measure(int runs, const std::function<double()> &once)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        const double elapsed = once();
        if (elapsed < 0)
            return {};
        times.append(elapsed);
    }
    std::sort(times.begin(), times.end());
    const qsizetype middle = times.size() / 2;
    const double median = times.size() % 2 ? times.at(middle) : (times.at(middle - 1) + times.at(middle)) / 2;
    return {times.first(), median};
}

bool valid(const Figure &figure)
{
    return figure.minimum >= 0;
}

void printFigure(const char *what, const Figure &figure, const char *unit = "ms")
{
    std::printf("  %-44s min %9.2f %s, median %9.2f %s\n", what, figure.minimum, unit, figure.median, unit);
}

Figure scaled(const Figure &figure, double factor)
{
    return {figure.minimum * factor, figure.median * factor};
}

/// Prints how the cost per unit changed from the smaller to the larger case; whether it stayed within bound.
bool reportGrowth(const Figure &smaller, const Figure &larger)
{
    const double growth = larger.median / std::max(smaller.median, 1e-9);
    std::printf("  growth of the median per unit: %.2f (limit %.1f)\n", growth, maximumGrowth);
    return growth < maximumGrowth;
}

// folders.xml as the program writes it for a tree that make() builds.
bool writeFolderTree(const std::function<bool(VqDocumentTreeModel *)> &make, double *megabytes)
{
    const QString path = VqSettings::userDocumentDirectory() + QStringLiteral("/folders.xml");
    QFile::remove(path);
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    const bool made = make(VqDocumentTreeModel::repositoryTree());
    manager->saveFolderTree();
    VqPersistenceManager::destroy();
    *megabytes = double(QFileInfo(path).size()) / 1e6;
    return made && *megabytes > 0;
}

Figure nestedStartUp(int runs, int depth)
{
    return measure(runs, [depth] {
        return startUpMs([depth](const VqDocumentTreeModel *tree) {
            return deepestFolder(tree, tree->myDocumentsIndex()) == depth;
        });
    });
}

// The writer indents each level by four more blanks, so its file grows with
// the square of the depth; the same tree without indentation grows with the
// depth alone. Both must cost time in proportion to their size.
bool nestedFoldersCase(int runs, int depth, Figure *perMegabyte, Figure *perLevelUnindented)
{
    double megabytes = 0;
    const bool written = writeFolderTree([depth](VqDocumentTreeModel *tree) {
        QStringList chain;
        for (int level = 0; level < depth; ++level)
            chain.append(QStringLiteral("Level %1").arg(level));
        return tree->findOrCreateFolder(chain.join(QLatin1Char('/'))).isValid();
    }, &megabytes);
    const Figure indented = written ? nestedStartUp(runs, depth) : Figure();
    if (!valid(indented))
        return false;
    std::printf("folders.xml of %d nested folders (%.1f MB):\n", depth, megabytes);
    printFigure("start-up", indented);
    *perMegabyte = scaled(indented, 1 / megabytes);
    printFigure("per megabyte of folders.xml", *perMegabyte);

    const QString path = VqSettings::userDocumentDirectory() + QStringLiteral("/folders.xml");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray unindented = QString::fromUtf8(file.readAll())
                                      .replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"))
                                      .toUtf8();
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(unindented) != unindented.size())
        return false;
    file.close();
    const Figure compact = nestedStartUp(runs, depth);
    if (!valid(compact))
        return false;
    std::printf("the same without indentation (%.2f MB):\n", double(unindented.size()) / 1e6);
    printFigure("start-up", compact);
    *perLevelUnindented = scaled(compact, 1000.0 / depth);
    printFigure("per level", *perLevelUnindented, "us");
    return true;
}

bool siblingFoldersCase(int runs, int width, Figure *perFolder)
{
    double megabytes = 0;
    const bool written = writeFolderTree([width](VqDocumentTreeModel *tree) {
        const QModelIndex parent = tree->findOrCreateFolder(QStringLiteral("Wide"));
        for (int number = 0; number < width; ++number) {
            if (!tree->addFolder(QStringLiteral("Folder %1").arg(number), parent).isValid())
                return false;
        }
        return true;
    }, &megabytes);
    const Figure startUp = written ? measure(runs, [width] {
        return startUpMs([width](const VqDocumentTreeModel *tree) {
            return tree->rowCount(tree->index(0, 0, tree->myDocumentsIndex())) == width; // "Wide"'s
        });
    }) : Figure();
    if (!valid(startUp))
        return false;
    std::printf("folders.xml of %d sibling folders (%.1f MB):\n", width, megabytes);
    printFigure("start-up", startUp);
    *perFolder = scaled(startUp, 1000.0 / width);
    printFigure("per folder", *perFolder, "us");
    return true;
}

bool filingOneFolderCase(int runs, int count, Figure *perDocument)
{
    const QList<std::shared_ptr<VqDocumentProxy>> records = recordsOfOneFolder(count);
    const Figure filing = measure(runs, [&records] { return filingMs(records); });
    if (!valid(filing))
        return false;
    std::printf("filing %d documents into one folder:\n", count);
    printFigure("filing", filing);
    *perDocument = scaled(filing, 1000.0 / count);
    printFigure("per document", *perDocument, "us");
    return true;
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
    const VqBenchRepositoryContext repositoryContext;
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : defaultRuns;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto runsCase = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    const QString repository = VqSettings::userDocumentDirectory();
    QDir().mkpath(repository);
    bool pass = true;

    // Folder trees first, while the repository holds no document.
    Figure smaller, larger;
    if (runsCase("nested")) {
        Figure smallerUnindented, largerUnindented;
        if (!nestedFoldersCase(runs, 2000, &smaller, &smallerUnindented)
            || !nestedFoldersCase(runs, 4000, &larger, &largerUnindented)) {
            std::printf("FAIL: a nested folder tree came back wrong\n");
            return 1;
        }
        std::printf("nested folders, as written:\n");
        pass = reportGrowth(smaller, larger) && pass;
        std::printf("nested folders, without indentation:\n");
        pass = reportGrowth(smallerUnindented, largerUnindented) && pass;
    }
    if (runsCase("siblings")) {
        if (!siblingFoldersCase(runs, 20000, &smaller) || !siblingFoldersCase(runs, 40000, &larger)) {
            std::printf("FAIL: a wide folder tree came back wrong\n");
            return 1;
        }
        pass = reportGrowth(smaller, larger) && pass;
    }
    QFile::remove(repository + QStringLiteral("/folders.xml"));

    if (runsCase("filing")) {
        if (!filingOneFolderCase(runs, 10000, &smaller) || !filingOneFolderCase(runs, 20000, &larger)) {
            std::printf("FAIL: filing missed documents\n");
            return 1;
        }
        pass = reportGrowth(smaller, larger) && pass;
    }
    if (!runsCase("scan")) {
        std::printf("%s (%d runs)\n", pass ? "PASS" : "FAIL", runs);
        return pass ? 0 : 1;
    }

    if (!generateRepository(repository)) {
        std::fprintf(stderr, "cannot generate the repository in %s\n", qPrintable(repository));
        return 1;
    }
    const QFileInfoList folders
        = QDir(repository).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed);
    bareScanMs(folders); // warms the file system cache for both
    const Figure bare = measure(runs, [&folders] { return bareScanMs(folders); });
    const Figure scan = measure(runs, [] {
        return startUpMs([](const VqDocumentTreeModel *tree) {
            return countNodes(tree, QModelIndex(), false) == documentCount;
        });
    });
    QList<std::shared_ptr<VqDocumentProxy>> records;
    QStringList warnings;
    for (const QFileInfo &folder : folders)
        records.append(VqPersistenceManager::instance()->createDocumentProxyForFolder(folder, &warnings));
    VqPersistenceManager::destroy();
    const Figure filing = measure(runs, [&records] { return filingMs(records); });
    if (!valid(bare) || !valid(scan) || !valid(filing)) {
        std::printf("FAIL: a scan missed documents\n");
        return 1;
    }
    std::printf("%d documents of %d pages:\n", documentCount, pagesPerDocument);
    printFigure("bare parallel pass", bare);
    printFigure("repository start-up scan", scan);
    printFigure("filing the records into the folder tree", filing);
    const double ratio = scan.median / std::max(bare.median, 1e-9);
    std::printf("  ratio of the medians: %.2f, of the minimums: %.2f (limit %.1f)\n", ratio,
                scan.minimum / std::max(bare.minimum, 1e-9), maximumRatio);
    pass = ratio < maximumRatio && pass;
    std::printf("%s (%d runs)\n", pass ? "PASS" : "FAIL", runs);
    return pass ? 0 : 1;
}
