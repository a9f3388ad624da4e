#include "support/VqTestPdf.h"

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>

namespace VqTestPdf {
namespace {
constexpr int pointsPerInch = 72;
constexpr int linesPerPage = 40;
} // namespace

bool writePdf(const QString &path, int pageCount, const PageDrawer &drawPage, const QString &title)
{
    return writePdf(path, pageCount, QPageSize(QPageSize::A4), drawPage, title);
}

bool writePdf(const QString &path, int pageCount, const QPageSize &pageSize, const PageDrawer &drawPage,
              const QString &title)
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setResolution(pointsPerInch);
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0 && !writer.newPage())
            return false;
        drawPage(painter, page);
    }
    return painter.end();
}

void drawRunningText(QPainter &painter, int pageIndex, int lineCount, qreal lineSpacing)
{
    painter.drawText(QPointF(pointsPerInch, pointsPerInch), QStringLiteral("Page %1").arg(pageIndex + 1));
    for (int line = 1; line < lineCount; ++line)
        painter.drawText(QPointF(pointsPerInch, pointsPerInch + line * lineSpacing),
                         QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog, "
                                        "then counts %2 pebbles by the river.")
                             .arg(line)
                             .arg(pageIndex * lineCount + line));
}

bool writeTextPdf(const QString &path, int pageCount, const QString &title)
{
    return writePdf(
        path, pageCount,
        [](QPainter &painter, int pageIndex) { drawRunningText(painter, pageIndex, linesPerPage, 17); }, title);
}

QByteArray pdfWithoutPages()
{
    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (const char *object : {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + object + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray withFirstPageTurned(const QByteArray &pdf)
{
    const QByteArray upright("/MediaBox [0 0 595.000000 842.000000]");
    const QByteArray turned = QByteArray("/MediaBox [0 0 595 842]/Rotate 90").leftJustified(upright.size(), ' ');
    const qsizetype at = pdf.indexOf(upright);
    if (at < 0)
        return QByteArray();
    return QByteArray(pdf).replace(at, upright.size(), turned);
}
} // namespace VqTestPdf
