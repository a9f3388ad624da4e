// Times the PDF library laying a 100-page QPdfWriter overlay over a 100-page
// QPdfWriter text PDF, both A4 (595 x 842 pt), (parse both, merge every page,
// write, read the result back) against `qpdf --overlay` of the same files,
// both run here (bound 2x). Prints the medians of several runs after one
// warm-up of each. Then times the parse of files whose cross-reference table
// declares 2147483647 entries on one line of 40,000 to 640,000 bytes, which
// must grow with the line, not its square (bound: 16x the line, 32x the time).
// Exits 1 when a bound is exceeded.
#include "pdf-merger/Document.h"
#include "pdf-merger/MergePageDescription.h"
#include "pdf-merger/Merger.h"
#include "pdf-merger/Parser.h"

#include "support/VqTestPdf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPen>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <vector>

namespace {
constexpr int pageCount = 100;
constexpr int runs = 5;
constexpr double bound = 2.0;
const QSizeF a4Pt(595, 842);

void drawAnnotationPage(QPainter &painter, int pageIndex)
{
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawEllipse(QRectF(100 + pageIndex, 200, 150, 80));
    painter.fillRect(QRectF(300, 500, 60, 60), Qt::red);
    painter.drawText(QPointF(100, 700), QStringLiteral("Note %1").arg(pageIndex + 1));
}

void mergeWithLibrary(const QString &base, const QString &overlay, const QString &output)
{
    const std::string baseName = QFile::encodeName(base).toStdString();
    merge_lib::Merger merger;
    merger.loadBaseFile(baseName);
    merger.loadOverlayFile(QFile::encodeName(overlay).toStdString());
    std::vector<merge_lib::MergePageDescription> descriptions;
    for (int page = 1; page <= pageCount; ++page) {
        descriptions.emplace_back(a4Pt.width(), a4Pt.height(), page, baseName, merge_lib::TransformationDescription(),
                                  page, merge_lib::TransformationDescription(), false, false);
    }
    merger.mergeAllPages(QFile::encodeName(overlay).toStdString(), descriptions);
    merger.writeMergedFile(QFile::encodeName(output).toStdString());
}

bool mergeWithQpdf(const QString &base, const QString &overlay, const QString &output)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--overlay"), overlay, QStringLiteral("--"), base, output});
    return qpdf.waitForFinished(-1) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// An empty document whose cross-reference table declares 2147483647 entries
// on one line of about lineBytes bytes.
QByteArray longTablePdf(int lineBytes)
{
    QByteArray pdf = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                     "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 2147483647\n" + QByteArray("0000000000 65535 f ").repeated(lineBytes / 19)
           + "\ntrailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The median processor time of parsing the file, which the parser refuses:
// on a shared machine the wall clock of a few milliseconds is mostly noise.
double longTableParseMs(const QString &path)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const std::clock_t start = std::clock();
        try {
            merge_lib::Parser parser;
            delete parser.parse(QFile::encodeName(path).toStdString());
        } catch (const std::exception &) {
        }
        times.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
    }
    return medianMs(times);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.pdf"));
    const QString overlay = dir.filePath(QStringLiteral("overlay.pdf"));
    const QString ours = dir.filePath(QStringLiteral("merged.pdf"));
    const QString theirs = dir.filePath(QStringLiteral("qpdf.pdf"));
    if (!dir.isValid() || !VqTestPdf::writeTextPdf(base, pageCount)
        || !VqTestPdf::writePdf(overlay, pageCount, drawAnnotationPage)) {
        std::fprintf(stderr, "cannot write the input PDFs\n");
        return 2;
    }
    mergeWithLibrary(base, overlay, ours);
    QProcess check;
    check.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), ours});
    if (!check.waitForFinished(-1) || check.exitCode() != 0) {
        std::fprintf(stderr, "the merged file does not pass qpdf --check\n");
        return 2;
    }
    if (!mergeWithQpdf(base, overlay, theirs)) {
        std::fprintf(stderr, "qpdf --overlay failed\n");
        return 2;
    }
    std::vector<double> libraryTimes;
    std::vector<double> qpdfTimes;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        mergeWithLibrary(base, overlay, ours);
        libraryTimes.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        mergeWithQpdf(base, overlay, theirs);
        qpdfTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double library = medianMs(libraryTimes);
    const double qpdf = medianMs(qpdfTimes);
    std::printf("inputs: base %lld bytes, overlay %lld bytes, %d pages\n", QFile(base).size(), QFile(overlay).size(),
                pageCount);
    std::printf("merge_lib parse+merge+write: %.1f ms (output %lld bytes)\n", library, QFile(ours).size());
    std::printf("qpdf --overlay:              %.1f ms (output %lld bytes)\n", qpdf, QFile(theirs).size());
    std::printf("ratio: %.2fx (bound %.1fx)\n", library / qpdf, bound);

    const QString table = dir.filePath(QStringLiteral("table.pdf"));
    double first = 0;
    double last = 0;
    for (int lineBytes = 40000; lineBytes <= 640000; lineBytes *= 4) {
        QFile file(table);
        if (!file.open(QIODevice::WriteOnly) || file.write(longTablePdf(lineBytes)) < 0 || !file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(table));
            return 2;
        }
        file.close();
        last = longTableParseMs(table);
        if (lineBytes == 40000)
            first = last;
        std::printf("cross-reference line of %d bytes: parse %.2f ms processor time\n", lineBytes, last);
    }
    const bool linear = last <= 32 * std::max(first, 0.05);
    std::printf("parse time from 40,000 to 640,000 bytes: %.1fx (bound 32x)\n", last / std::max(first, 0.05));
    return library / qpdf <= bound && linear ? 0 : 1;
}
