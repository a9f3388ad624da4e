// Times writing and reading back a page of 10,000 stroke polygons of about 20
// points each (pressure strokes, so one "polygon" element per piece) against
// plain Qt doing the same work: the page write against QXmlStreamWriter
// writing the same tokens through a QSaveFile (bound 4x), the page load
// against a QXmlStreamReader pass that makes the same QGraphicsPolygonItems in
// a QGraphicsScene (bound 3x). Prints medians of several runs and the ratios;
// exits 1 when a bound is exceeded.
#include "bench/VqBenchSupport.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"

#include "formats/VqDocumentProxy.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
constexpr int strokeCount = 500;
constexpr int piecesPerStroke = 20;
constexpr int pointsPerPiece = 20;
constexpr int runs = 5;
constexpr double writeBound = 4.0;
constexpr double readBound = 3.0;

// A closed outline of pointsPerPiece points around a short segment of a wavy
// stroke, with the fractional coordinates real pen input has.
QPolygonF pieceOutline(int stroke, int piece)
{
    const QPointF start(-600 + (stroke % 25) * 48.37 + piece * 2.113, -450 + (stroke / 25) * 44.91);
    QPolygonF outline;
    outline.reserve(pointsPerPiece);
    for (int i = 0; i < pointsPerPiece; ++i) {
        const double angle = 2 * M_PI * i / pointsPerPiece;
        const double radius = 3.1 + 0.7 * std::sin(stroke * 0.37 + piece * 0.91 + i);
        outline.append(start + QPointF(4.2 * std::cos(angle) * radius, std::sin(angle) * radius));
    }
    return outline;
}

// Drawn as the pen leaves it: each piece on the page first, then the stroke's
// pieces moved into a new strokes group.
std::shared_ptr<VqGraphicsScene> pageOfStrokes(const std::shared_ptr<VqDocumentProxy> &document)
{
    std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(document, false);
    page->setNominalSize(QSize(1280, 960));
    for (int s = 0; s < strokeCount; ++s) {
        const QColor color = QColor::fromHsv(s * 7 % 360, 200, 180);
        auto *stroke = new VqGraphicsStroke(nullptr); // owned by its pieces
        auto *group = new VqGraphicsStrokesGroup;
        for (int p = 0; p < piecesPerStroke; ++p) {
            auto *polygon = new VqGraphicsPolygonItem(pieceOutline(s, p));
            polygon->setColor(color);
            polygon->setColorOnLightBackground(color);
            polygon->setColorOnDarkBackground(color.lighter());
            polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
            page->addItem(polygon);
            page->removeItem(polygon);
            page->removeFromOwnedItems(polygon);
            polygon->setStroke(stroke);
            polygon->setStrokesGroup(group);
            group->addToGroup(polygon);
        }
        page->addItem(group);
    }
    return page;
}

struct Attribute
{
    QString namespaceUri;
    QString name;
    QString value;
};

struct Token
{
    QXmlStreamReader::TokenType type;
    QString namespaceUri;
    QString name;
    QXmlStreamNamespaceDeclarations namespaces;
    std::vector<Attribute> attributes;
};

// The elements of an XML file with their namespace declarations and attributes.
std::vector<Token> elementTokens(const QByteArray &xml)
{
    std::vector<Token> tokens;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType type = reader.readNext();
        if (type == QXmlStreamReader::EndElement) {
            tokens.push_back({type, {}, {}, {}, {}});
        } else if (type == QXmlStreamReader::StartElement) {
            Token token{type, reader.namespaceUri().toString(), reader.name().toString(),
                        reader.namespaceDeclarations(), {}};
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                token.attributes.push_back(
                    {attribute.namespaceUri().toString(), attribute.name().toString(), attribute.value().toString()});
            tokens.push_back(std::move(token));
        }
    }
    return tokens;
}

bool writeTokens(const std::vector<Token> &tokens, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    for (const Token &token : tokens) {
        if (token.type == QXmlStreamReader::EndElement) {
            writer.writeEndElement();
            continue;
        }
        for (const QXmlStreamNamespaceDeclaration &declaration : token.namespaces) {
            if (declaration.prefix().isEmpty())
                writer.writeDefaultNamespace(declaration.namespaceUri().toString());
            else
                writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
        }
        writer.writeStartElement(token.namespaceUri, token.name);
        for (const Attribute &attribute : token.attributes) {
            if (attribute.namespaceUri.isEmpty())
                writer.writeAttribute(attribute.name, attribute.value);
            else
                writer.writeAttribute(attribute.namespaceUri, attribute.name, attribute.value);
        }
    }
    writer.writeEndDocument();
    return !writer.hasError() && file.commit();
}

QPolygonF pointsOf(QStringView text)
{
    QPolygonF points;
    for (QStringView pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const QList<QStringView> xy = pair.split(u',');
        if (xy.size() == 2)
            points.append(QPointF(xy.at(0).toFloat(), xy.at(1).toFloat()));
    }
    return points;
}

// What plain Qt makes of a "polygon" element.
QGraphicsItem *plainPolygon(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    auto *item = new QGraphicsPolygonItem(pointsOf(attributes.value(QLatin1String("points"))));
    item->setBrush(QColor::fromString(attributes.value(QLatin1String("fill"))));
    return item;
}
} // namespace

using VqBenchSupport::medianMs;
using VqBenchSupport::report;

int main(int argc, char *argv[])
{
    const std::unique_ptr<QApplication> application = VqBenchSupport::application(argc, argv);
    const VqBenchSupport::PageDocument files;
    const std::shared_ptr<VqDocumentProxy> &document = files.document;
    const QString &pagePath = files.pagePath;
    const QString plainPath = files.folder.filePath(QStringLiteral("plain.svg"));

    const double pageWriteMs = VqBenchSupport::pageWriteMs(runs, document, pageOfStrokes(document), files.settings);
    const QByteArray pageBytes = VqBenchSupport::readFile(pagePath);
    const std::vector<Token> tokens = elementTokens(pageBytes);
    const double plainWriteMs = medianMs(runs, [&] {
        if (!writeTokens(tokens, plainPath))
            qFatal("plain file not written");
    });

    qsizetype loadedItems = 0;
    const double pageReadMs = VqBenchSupport::pageReadMs(runs, document, &loadedItems);
    qsizetype plainItems = 0;
    const double plainReadMs =
        VqBenchSupport::plainReadMs(runs, pagePath, QStringLiteral("polygon"), plainPolygon, &plainItems);

    std::printf("%d strokes x %d polygons of %d points; page file %lld bytes, %lld items read (plain Qt %lld)\n",
                strokeCount, piecesPerStroke, pointsPerPiece, static_cast<long long>(pageBytes.size()),
                static_cast<long long>(loadedItems), static_cast<long long>(plainItems));
    const bool writeWithin = report("write", pageWriteMs, plainWriteMs, writeBound);
    const bool readWithin = report("read", pageReadMs, plainReadMs, readBound);
    return writeWithin && readWithin ? 0 : 1;
}
