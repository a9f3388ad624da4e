// Times loading a page file and dropping the page (destroying its scene) at
// 25,000, 50,000 and 100,000 items of three shapes: strokes of 20 pressure
// polygons each, one stroke written as a single polyline, and strokes groups
// named by a groups section that nests as deep as there are groups (all but
// the first levels are skipped). Linear work grows 4x from the smallest page
// to the largest; prints each shape's ratios and PASS when load and drop stay
// within 4.5x, FAIL (exit 1) otherwise; beside the drop's wall time, the
// processor time and page faults of the thread that drops the page, which a
// busy machine does not inflate, and the drop of a page loaded again once
// the processor caches hold none of it, as when the program drops a page long
// after reading it (shown, not bounded). ONLY=<shape name prefix> and
// COUNT=<item count> narrow a run down, for profiling.
#include "formats/VqPageFileSettings.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentProxy.h"

#include "app/VqLogHandler.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QLineF>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr std::array<int, 3> itemCounts = {25000, 50000, 100000};
constexpr int piecesPerStroke = 20;
constexpr int pointsPerPiece = 12;
constexpr int runs = 3;
constexpr double ratioBound = 4.5;
// Larger than the processor's caches: writing it evicts every page from them.
constexpr std::size_t cacheEvictionBytes = std::size_t(256) << 20;

using PageFactory = std::function<QByteArray(const std::shared_ptr<VqDocumentProxy> &, int)>;

struct Timing
{
    double loadMs;
    double dropMs;
    double dropCpuMs;    // the thread's processor time: what a busy machine leaves out of dropMs
    long dropPageFaults; // minor and major
    double coldDropMs;   // the drop with none of the page in the processor caches
};

// This thread's processor time in milliseconds and its page faults so far.
struct ThreadUsage
{
    double cpuMs;
    long pageFaults;
};

ThreadUsage threadUsage()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval &time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt + usage.ru_majflt};
}

QPolygonF pieceOutline(int stroke, int piece)
{
    const QPointF start(-600 + (stroke % 40) * 30.37 + piece * 1.113, -450 + (stroke / 40 % 30) * 30.91);
    QPolygonF outline;
    outline.reserve(pointsPerPiece);
    for (int i = 0; i < pointsPerPiece; ++i) {
        const double angle = 2 * M_PI * i / pointsPerPiece;
        outline.append(start + QPointF(4.2 * std::cos(angle), 3.1 * std::sin(angle)));
    }
    return outline;
}

void colour(VqGraphicsPolygonItem *polygon, const QColor &color)
{
    polygon->setColor(color);
    polygon->setColorOnLightBackground(color);
    polygon->setColorOnDarkBackground(color.lighter());
    polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
}

// Finished ink as the page holds it: the polygons in one stroke and one
// strokes group, which the page shows.
VqGraphicsStrokesGroup *addStroke(VqGraphicsScene &page, const std::vector<VqGraphicsPolygonItem *> &pieces)
{
    auto *stroke = new VqGraphicsStroke(nullptr); // owned by its pieces
    auto *group = new VqGraphicsStrokesGroup;
    for (VqGraphicsPolygonItem *piece : pieces) {
        piece->setStroke(stroke);
        piece->setStrokesGroup(group);
        group->addToGroup(piece);
    }
    page.addItem(group);
    return group;
}

std::shared_ptr<VqGraphicsScene> emptyPage(const std::shared_ptr<VqDocumentProxy> &document)
{
    std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(document, false);
    page->setNominalSize(QSize(1280, 960));
    return page;
}

QByteArray written(const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &page)
{
    QString error;
    if (!VqSvgSubsetAdaptor::persistScene(document, page, 0, VqPageFileSettings{50, 96}, &error))
        qFatal("page not written: %s", qPrintable(error));
    QFile file(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 0));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Strokes of pressure polygons, one "g" of "polygon" elements each; the
// strokes groups' uuids go to groupUuids when asked.
std::shared_ptr<VqGraphicsScene> pageOfStrokes(const std::shared_ptr<VqDocumentProxy> &document, int strokes,
                                               int pieces, QList<QUuid> *groupUuids = nullptr)
{
    std::shared_ptr<VqGraphicsScene> page = emptyPage(document);
    for (int s = 0; s < strokes; ++s) {
        const QColor color = QColor::fromHsv(s * 7 % 360, 200, 180);
        std::vector<VqGraphicsPolygonItem *> stroke;
        for (int p = 0; p < pieces; ++p) {
            stroke.push_back(new VqGraphicsPolygonItem(pieceOutline(s, p)));
            colour(stroke.back(), color);
        }
        const VqGraphicsStrokesGroup *group = addStroke(*page, stroke);
        if (groupUuids)
            groupUuids->append(group->uuid());
    }
    return page;
}

QByteArray polygonsFile(const std::shared_ptr<VqDocumentProxy> &document, int polygons)
{
    return written(document, pageOfStrokes(document, polygons / piecesPerStroke, piecesPerStroke));
}

// One stroke of equal-width line pieces, which the page writer writes as one "polyline".
QByteArray polylineFile(const std::shared_ptr<VqDocumentProxy> &document, int pieces)
{
    std::shared_ptr<VqGraphicsScene> page = emptyPage(document);
    std::vector<VqGraphicsPolygonItem *> lines;
    QPointF from(-500, 0);
    for (int i = 0; i < pieces; ++i) {
        const QPointF to(-500 + (i + 1) * 1000.0 / pieces, 200 * std::sin(i * 0.01));
        lines.push_back(new VqGraphicsPolygonItem(QLineF(from, to), 2.0));
        colour(lines.back(), Qt::darkBlue);
        from = to;
    }
    addStroke(*page, lines);
    return written(document, page);
}

// One-polygon strokes, and a groups section whose group at each depth holds
// the next strokes group and the next deeper group.
QByteArray nestedGroupsFile(const std::shared_ptr<VqDocumentProxy> &document, int groups)
{
    QList<QUuid> members;
    QByteArray file = written(document, pageOfStrokes(document, groups, 1, &members));
    QByteArray section("<groups>");
    for (const QUuid &member : std::as_const(members)) {
        section += "<group id=\"" + QUuid::createUuid().toByteArray() + "\"><element id=\""
                   + member.toByteArray() + "\"/>";
    }
    for (qsizetype depth = 0; depth < members.size(); ++depth)
        section += "</group>";
    section += "</groups>\n";
    file.insert(file.lastIndexOf("</svg>"), section);
    return file;
}

std::shared_ptr<VqGraphicsScene> load(const std::shared_ptr<VqDocumentProxy> &document)
{
    std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    if (!page)
        qFatal("page not loaded");
    return page;
}

// Leaves nothing of the pages in the processor caches: a page dropped right
// after its load is still there when it is small, and no longer when it is large.
void evictCaches()
{
    static std::vector<char> buffer(cacheEvictionBytes);
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        ++buffer[i];
}

Timing timeLoadAndDrop(const std::shared_ptr<VqDocumentProxy> &document, const QByteArray &file)
{
    QSaveFile page(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 0));
    if (!page.open(QIODevice::WriteOnly) || page.write(file) != file.size() || !page.commit())
        qFatal("page file not written: %s", qPrintable(page.errorString()));
    std::vector<double> loadMs;
    std::vector<Timing> drops;
    std::vector<double> coldDropMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        std::shared_ptr<VqGraphicsScene> loaded = load(document);
        loadMs.push_back(timer.nsecsElapsed() / 1e6);
        const ThreadUsage before = threadUsage();
        timer.restart();
        loaded.reset();
        const double ms = timer.nsecsElapsed() / 1e6;
        const ThreadUsage after = threadUsage();
        drops.push_back({0, ms, after.cpuMs - before.cpuMs, after.pageFaults - before.pageFaults, 0});

        loaded = load(document);
        evictCaches();
        timer.restart();
        loaded.reset();
        coldDropMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(loadMs.begin(), loadMs.end());
    std::sort(drops.begin(), drops.end(), [](const Timing &a, const Timing &b) { return a.dropMs < b.dropMs; });
    std::sort(coldDropMs.begin(), coldDropMs.end());
    Timing median = drops.at(runs / 2);
    median.loadMs = loadMs.at(runs / 2);
    median.coldDropMs = coldDropMs.at(runs / 2);
    return median;
}

bool within(const char *what, double smallMs, double largeMs)
{
    const double ratio = largeMs / smallMs;
    std::printf("  %s ratio %d/%d: %.2fx (bound %.1fx) %s\n", what, itemCounts.back(), itemCounts.front(), ratio,
                ratioBound, ratio <= ratioBound ? "PASS" : "FAIL");
    return ratio <= ratioBound;
}

bool measure(const char *shape, const PageFactory &makeFile, const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!qEnvironmentVariableIsEmpty("ONLY") && !QByteArray(shape).startsWith(qgetenv("ONLY")))
        return true;
    std::printf("%s\n", shape);
    std::vector<Timing> timings;
    for (int count : itemCounts) {
        if (!qEnvironmentVariableIsEmpty("COUNT") && qEnvironmentVariableIntValue("COUNT") != count)
            continue;
        const QByteArray file = makeFile(document, count);
        timings.push_back(timeLoadAndDrop(document, file));
        const Timing &timing = timings.back();
        std::printf("  %6d: load %8.1f ms, drop %8.1f ms (processor %.1f ms, %ld page faults; caches cold %.1f ms; "
                    "file %lld bytes)\n",
                    count, timing.loadMs, timing.dropMs, timing.dropCpuMs, timing.dropPageFaults, timing.coldDropMs,
                    static_cast<long long>(file.size()));
        std::fflush(stdout);
    }
    const bool loadWithin = within("load", timings.front().loadMs, timings.back().loadMs);
    const bool dropWithin = within("drop", timings.front().dropMs, timings.back().dropMs);
    std::printf("  drop processor time ratio: %.2fx\n", timings.back().dropCpuMs / timings.front().dropCpuMs);
    std::printf("  drop ratio with the caches cold: %.2fx\n", timings.back().coldDropMs / timings.front().coldDropMs);
    return loadWithin && dropWithin;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    VqLogHandler::install(); // as the program: debug messages are not shown
    QLoggingCategory::setFilterRules(QStringLiteral("vq.formats.info=false")); // one line per page read
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veltro"));
    QApplication::setApplicationName(QStringLiteral("Veltro"));

    QTemporaryDir folder;
    const auto document = std::make_shared<VqDocumentProxy>(folder.path());
    document->setPageCount(1);
    document->setPageDpi(96);

    bool pass = measure("polygons (strokes of 20)", polygonsFile, document);
    pass = measure("one polyline (pieces)", polylineFile, document) && pass;
    pass = measure("nested groups (strokes groups)", nestedGroupsFile, document) && pass;
    std::printf("%s\n", pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
