// Times the IWB export and import of a 100-page document (20 pen strokes of 10
// polygons, a picture and a text on every page) against bare passes in the same run:
// (1) the export against reading the same page files with QXmlStreamReader,
// writing one content.xml with QXmlStreamWriter and zipping it with QuaZip;
// (2) importing the package until every page file and thumbnail is on disk
// against unzipping it with QuaZip, reading content.xml with QXmlStreamReader
// and drawing each page's polygons with QPainter into a thumbnail-sized image
// saved as JPEG. Bound 3x each; prints both ratios and the GUI thread's longest
// stall during an import and the turns of the event loop that end it (a 5 ms
// timer; goal 100 ms);
// (3) what a page costs beside what is in scope of it: importing a bare
// content.xml of 2,000 one-shape pages under a document type of 1 MB, and under
// 10,000 namespace declarations, against the same pages with neither. Bound
// 1.5x each;
// (4) importing a bare content.xml of one page whose textarea holds a word of
// 200,000 characters, and reading that page back, against the same characters
// as ordinary words. Bound 3x each. Exits 1 past a bound.
// "bench_iwb scope" runs (3) alone; "bench_iwb scope plain|doctype|namespaces"
// imports that one content and prints its time, to be watched from outside.
// "bench_iwb word" runs (4) alone.
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "formats/VqSamplePage.h"
#include "support/VqSceneTestEnvironment.h"

#include "adaptors/VqDocumentManager.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "interchange/VqCFFAdaptor.h"
#include "interchange/VqIwbNamespaces.h"

#include "scene/VqGraphicsScene.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {
constexpr int pageCount = 100;
constexpr int polygonsPerPage = 200;
constexpr int polygonsPerStroke = 10;
constexpr int runs = 3;
constexpr double bound = 3.0;
constexpr double stallGoalMs = 100;
constexpr int thumbnailHeight = 300;
constexpr int scopedPageCount = 2000;
constexpr qsizetype documentTypeBytes = 1024 * 1024;
constexpr int namespaceDeclarationCount = 10000;
constexpr double scopeBound = 1.5;
constexpr int wordCharacters = 200000;
constexpr double wordBound = 3.0;
constexpr qint64 probeTickMs = 5;
constexpr qint64 settleMs = 4 * probeTickMs; // after an import, quiet for a few of the stall probe's ticks
int polygonsDrawn = 0; // by the last bare import

bool writeDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int page = 0; page < pageCount; ++page) {
        const std::shared_ptr<VqGraphicsScene> scene = VqGraphicsScene::create(document, false);
        for (int i = 0; i < polygonsPerPage / polygonsPerStroke; ++i) {
            // Widths rise along a stroke, as under a pen's pressure, so the page stores polygons.
            VqSamplePage::addPressureStroke(*scene, polygonsPerStroke, Qt::black,
                                            QPointF(-300 + i * 30, -200 + (i * 70 + page) % 400));
        }
        picture.fill(QColor::fromHsv(page * 3, 200, 200));
        if (!scene->addPixmap(QPixmap::fromImage(picture), nullptr, QPointF(100, 100)))
            return false;
        if (!scene->addTextWithFont(QStringLiteral("Page %1 of the lesson").arg(page + 1), QPointF(-300, 200), 16,
                                    QStringLiteral("Arial"), false, false))
            return false;
        if (!VqSvgSubsetAdaptor::persistScene(document, scene, page))
            return false;
    }
    document->setPageCount(pageCount);
    return VqMetadataDcSubsetAdaptor::persist(document);
}

bool zipFiles(const QString &archivePath, const QList<QPair<QString, QString>> &entries)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &[name, path] : entries) {
        QFile in(path);
        QuaZipFile out(&zip);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly, QuaZipNewInfo(name, path)))
            return false;
        const QByteArray bytes = in.readAll();
        if (out.write(bytes) != bytes.size())
            return false;
        out.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

// Copies every element of every page file, attributes and text, into one content.xml, and zips it.
bool bareExport(const QString &documentFolder, const QString &scratch)
{
    const QString contentPath = scratch + QStringLiteral("/content.xml");
    QFile content(contentPath);
    if (!content.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&content);
    writer.writeStartDocument();
    writer.writeDefaultNamespace(VqIwbNamespaces::iwb);
    writer.writeNamespace(VqIwbNamespaces::svg, QStringLiteral("svg"));
    writer.writeStartElement(VqIwbNamespaces::iwb, QStringLiteral("iwb"));
    writer.writeStartElement(VqIwbNamespaces::svg, QStringLiteral("svg"));
    for (int page = 0; page < pageCount; ++page) {
        QFile file(VqSvgSubsetAdaptor::pageFilePath(documentFolder, page));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QXmlStreamReader reader(&file);
        writer.writeStartElement(VqIwbNamespaces::svg, QStringLiteral("page"));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement()) {
                writer.writeStartElement(VqIwbNamespaces::svg, reader.name().toString());
                for (const QXmlStreamAttribute &attribute : reader.attributes())
                    writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            } else if (reader.isEndElement()) {
                writer.writeEndElement();
            } else if (reader.isCharacters() && !reader.isWhitespace()) {
                writer.writeCharacters(reader.text().toString());
            }
        }
        if (reader.hasError())
            return false;
        writer.writeEndElement();
    }
    writer.writeEndDocument();
    content.close();
    return zipFiles(scratch + QStringLiteral("/bare.iwb"), {{QStringLiteral("content.xml"), contentPath}});
}

// Draws every page's polygons of the package's content.xml into a thumbnail saved as JPEG.
bool bareImport(const QString &package, const QString &scratch)
{
    QuaZip zip(package);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QString contentPath = scratch + QStringLiteral("/content.xml");
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        QuaZipFile in(&zip);
        const QString path = scratch + QStringLiteral("/unpacked/") + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0)
            return false;
        if (name == QLatin1String("content.xml"))
            QFile::copy(path, contentPath);
    }
    zip.close();
    QFile content(contentPath);
    if (!content.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&content);
    // The view box maps IWB units onto the thumbnail.
    QRectF box(0, 0, 1000, 1000);
    std::unique_ptr<QImage> thumbnail;
    std::unique_ptr<QPainter> painter;
    int pagesDrawn = 0;
    polygonsDrawn = 0;
    auto endPage = [&]() {
        if (!painter)
            return true;
        painter.reset();
        return thumbnail->save(scratch + QStringLiteral("/page%1.jpg").arg(pagesDrawn++), "JPG");
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringView name = reader.name();
        if (name == QLatin1String("svg")) {
            const QStringList parts = reader.attributes().value(QStringLiteral("viewbox")).toString().split(' ');
            if (parts.size() == 4)
                box = QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
        } else if (name == QLatin1String("page")) {
            if (!endPage())
                return false;
            const int width = qRound(thumbnailHeight * box.width() / box.height());
            thumbnail = std::make_unique<QImage>(width, thumbnailHeight, QImage::Format_RGB32);
            thumbnail->fill(Qt::white);
            painter = std::make_unique<QPainter>(thumbnail.get());
            painter->setRenderHint(QPainter::Antialiasing);
            painter->scale(thumbnailHeight / box.height(), thumbnailHeight / box.height());
            painter->translate(-box.topLeft());
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::black);
        } else if (name == QLatin1String("polygon") && painter) {
            QPolygonF polygon;
            const QStringList points = reader.attributes().value(QStringLiteral("points")).toString().split(' ');
            for (const QString &point : points) {
                const int comma = point.indexOf(',');
                if (comma > 0)
                    polygon.append(QPointF(point.left(comma).toDouble(), point.mid(comma + 1).toDouble()));
            }
            painter->drawPolygon(polygon);
            ++polygonsDrawn;
        }
    }
    return endPage() && !reader.hasError() && pagesDrawn == pageCount;
}

// A bare content.xml of scopedPageCount pages of one shape each, the root in
// scope of what the case names: "doctype", "namespaces", or nothing more ("plain").
QByteArray scopedContent(const QString &scope)
{
    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // A document type whose size lies in its system identifier, as no entity may be declared.
    if (scope == QLatin1String("doctype"))
        content += "<!DOCTYPE iwb SYSTEM \"" + QByteArray(documentTypeBytes, 'a') + "\">\n";
    content += "<iwb xmlns=\"" + VqIwbNamespaces::iwb.toUtf8() + "\" xmlns:svg=\"" + VqIwbNamespaces::svg.toUtf8()
        + "\"";
    if (scope == QLatin1String("namespaces")) {
        for (int i = 0; i < namespaceDeclarationCount; ++i)
            content += " xmlns:n" + QByteArray::number(i) + "=\"urn:n" + QByteArray::number(i) + "\"";
    }
    content += ">\n<svg:svg viewbox=\"0 0 800 600\"><svg:pageset>\n";
    for (int page = 0; page < scopedPageCount; ++page)
        content += "<svg:page><svg:rect x=\"10\" y=\"10\" width=\"200\" height=\"100\" fill=\"red\"/></svg:page>\n";
    return content + "</svg:pageset></svg:svg>\n</iwb>\n";
}

// Milliseconds to import the content of scope from a bare file in folder; -1 when the import fails.
double scopedImportMs(const QString &folder, const QString &scope)
{
    const QString path = folder + QStringLiteral("/%1.iwb").arg(scope);
    QFile file(path);
    const QByteArray content = scopedContent(scope);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return -1;
    file.close();
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<VqDocumentProxy> imported = VqDocumentManager::instance()->importFile(file, QString());
    const double ms = double(timer.elapsed());
    return imported && imported->pageCount() == scopedPageCount ? ms : -1;
}

// Part (3), or the import of one case alone when only names it; whether all stayed within their bounds.
bool scopeCostWithinBounds(const QString &folder, const QString &only)
{
    if (!only.isEmpty()) {
        const double ms = scopedImportMs(folder, only);
        std::printf("%s: %d pages imported in %.0f ms\n", qPrintable(only), scopedPageCount, ms);
        return ms >= 0;
    }
    const double plainMs = scopedImportMs(folder, QStringLiteral("plain"));
    bool within = plainMs >= 0;
    for (const char *scope : {"doctype", "namespaces"}) {
        const double ms = scopedImportMs(folder, QLatin1String(scope));
        std::printf("%d pages under %s: %.0f ms, with nothing more in scope %.0f ms, ratio %.2f (bound %.1f)\n",
                    scopedPageCount,
                    qstrcmp(scope, "doctype") == 0 ? "a document type of 1 MB" : "10,000 namespace declarations",
                    ms, plainMs, ms / plainMs, scopeBound);
        within = ms >= 0 && ms <= scopeBound * plainMs && within;
    }
    return within;
}

// A bare content.xml of one page whose textarea holds wordCharacters
// characters: one unbroken word, or words of nine letters.
QByteArray textareaContent(bool unbroken)
{
    QByteArray text(wordCharacters, 'w');
    if (!unbroken) {
        for (int i = 9; i < wordCharacters; i += 10)
            text[i] = ' ';
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<iwb xmlns=\"" + VqIwbNamespaces::iwb.toUtf8()
        + "\" xmlns:svg=\"" + VqIwbNamespaces::svg.toUtf8()
        + "\">\n<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page>"
          "<svg:textarea x=\"10\" y=\"10\" width=\"300\" height=\"100\">"
        + text + "</svg:textarea></svg:page></svg:pageset></svg:svg>\n</iwb>\n";
}

struct TextareaTimes
{
    double importMs = -1;
    double pageReadMs = -1;
};

// The import of the textarea content from a bare file in folder, and a read
// of the page it made; -1 for what failed.
TextareaTimes textareaTimes(const QString &folder, bool unbroken)
{
    TextareaTimes times;
    const QString path = folder + (unbroken ? QStringLiteral("/word.iwb") : QStringLiteral("/words.iwb"));
    QFile file(path);
    const QByteArray content = textareaContent(unbroken);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return times;
    file.close();
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<VqDocumentProxy> imported = VqDocumentManager::instance()->importFile(file, QString());
    if (!imported || imported->pageCount() != 1)
        return times;
    times.importMs = double(timer.elapsed());
    timer.restart();
    if (VqSvgSubsetAdaptor::loadScene(imported, 0))
        times.pageReadMs = double(timer.elapsed());
    return times;
}

// Part (4); whether both stayed within their bounds.
bool wordCostWithinBounds(const QString &folder)
{
    const TextareaTimes word = textareaTimes(folder, true);
    const TextareaTimes words = textareaTimes(folder, false);
    std::printf("a textarea of one %d-character word: import %.0f ms, page read %.0f ms; the same characters as "
                "ordinary words: import %.0f ms, page read %.0f ms; ratios %.2f and %.2f (bound %.1f)\n",
                wordCharacters, word.importMs, word.pageReadMs, words.importMs, words.pageReadMs,
                word.importMs / words.importMs, word.pageReadMs / words.pageReadMs, wordBound);
    return word.importMs >= 0 && word.pageReadMs >= 0 && words.importMs > 0 && words.pageReadMs > 0
        && word.importMs <= wordBound * words.importMs && word.pageReadMs <= wordBound * words.pageReadMs;
}

bool allPagesOnDisk(const QString &folder)
{
    for (int page = 0; page < pageCount; ++page) {
        if (!QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, page))
            || !QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(folder, page)))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    const VqBenchRepositoryContext repositoryContext;
    bool sound = root.isValid();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("scope") || arguments.value(1) == QLatin1String("word")) {
        const VqSceneTestEnvironment environment;
        sound = sound
            && (arguments.value(1) == QLatin1String("scope") ? scopeCostWithinBounds(root.path(), arguments.value(2))
                                                              : wordCostWithinBounds(root.path()));
        std::printf("%s\n", sound ? "PASS" : "FAIL");
        VqPersistenceManager::destroy();
        return sound ? 0 : 1;
    }
    {
        const VqSceneTestEnvironment environment;
        const QString documentFolder = root.filePath(QStringLiteral("doc"));
        const auto document = VqSceneTestEnvironment::makeDocument(documentFolder);
        if (!sound || !QDir().mkpath(documentFolder) || !writeDocument(document)) {
            std::fprintf(stderr, "cannot write the document\n");
            return 2;
        }
        const QString package = root.filePath(QStringLiteral("lesson.iwb"));
        const double exportMs = VqBenchSupport::medianMs(runs, [&] {
            VqCFFAdaptor adaptor;
            sound = adaptor.convertVQZToIWB(documentFolder, package) && sound;
        });
        int bareRun = 0;
        const double bareExportMs = VqBenchSupport::medianMs(runs, [&] {
            const QString scratch = root.filePath(QStringLiteral("bare-export-%1").arg(bareRun++));
            sound = QDir().mkpath(scratch) && bareExport(documentFolder, scratch) && sound;
        });

        int pagesImported = 0;
        double importStallMs = 0;
        std::optional<VqBenchSupport::StallProbe> probe;
        const auto importing = [&] {
            probe.emplace();
            const std::shared_ptr<VqDocumentProxy> imported
                = VqDocumentManager::instance()->importFile(QFile(package), QString());
            sound = imported && allPagesOnDisk(imported->persistencePath()) && sound;
            pagesImported = imported ? imported->pageCount() : 0;
        };
        // The import's last stretch, and what it left queued (the heap's trim),
        // end at the event loop's next turns: they count as the import's own stalls.
        const auto settling = [&] {
            QElapsedTimer quiet;
            quiet.start();
            while (quiet.elapsed() < settleMs) {
                QElapsedTimer pass;
                pass.start();
                QCoreApplication::processEvents();
                // A long turn is measured by the probe's next tick.
                if (pass.elapsed() > probeTickMs)
                    quiet.restart();
            }
            importStallMs = std::max(importStallMs, probe->longestStallMs());
            probe.reset();
        };
        const double importMs = VqBenchSupport::medianMs(runs, importing, settling);
        const double bareImportMs = VqBenchSupport::medianMs(runs, [&] {
            const QString scratch = root.filePath(QStringLiteral("bare-import-%1").arg(bareRun++));
            sound = QDir().mkpath(scratch) && bareImport(package, scratch) && sound;
        });
        if (!sound || pagesImported != pageCount) {
            std::fprintf(stderr, "an export or import failed (%d pages imported)\n", pagesImported);
            return 2;
        }
        std::printf("page 1 file holds %lld polygon elements\n",
                    qlonglong(VqBenchSupport::readFile(VqSvgSubsetAdaptor::pageFilePath(documentFolder, 0))
                                  .count("<polygon")));
        std::printf("%d pages of %d stroke polygons, a picture and a text; package %lld bytes holding %d polygons\n",
                    pageCount, polygonsPerPage, QFileInfo(package).size(), polygonsDrawn);
        const double exportRatio = exportMs / bareExportMs;
        const double importRatio = importMs / bareImportMs;
        std::printf("export: %.0f ms, bare QXmlStreamReader + QXmlStreamWriter + QuaZip %.0f ms, ratio %.2f "
                    "(bound %.1f)\n",
                    exportMs, bareExportMs, exportRatio, bound);
        std::printf("import until pages and thumbnails are on disk: %.0f ms, bare QuaZip + QXmlStreamReader + "
                    "QPainter JPEG %.0f ms, ratio %.2f (bound %.1f)\n",
                    importMs, bareImportMs, importRatio, bound);
        std::printf("longest GUI-thread stall during an import: %.0f ms (worst run; goal %.0f ms)\n", importStallMs,
                    stallGoalMs);
        sound = exportRatio <= bound && importRatio <= bound && importStallMs <= stallGoalMs;
        sound = scopeCostWithinBounds(root.path(), QString()) && sound;
        sound = wordCostWithinBounds(root.path()) && sound;
        std::printf("%s\n", sound ? "PASS" : "FAIL");
    }
    VqPersistenceManager::destroy();
    return sound ? 0 : 1;
}
