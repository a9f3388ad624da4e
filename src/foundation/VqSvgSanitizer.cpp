#include "foundation/VqSvgSanitizer.h"

#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QString>
#include <QXmlStreamAttribute>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace {
// A drawing's own text and attribute values take no more characters than it
// has bytes, and the entities Illustrator declares for its namespaces add a
// few hundred. Twice the size, with a floor for small drawings that name their
// styles by entities, leaves room for both; an entity referenced thousands of
// times passes it long before QtSvg would have built the text.
constexpr qint64 textFactor = 2;
constexpr qint64 textFloor = qint64(1) << 20; // characters
// No picture on a page holds more text: QtSvg's nodes of it would take
// gigabytes. It also bounds what a compressed SVG inflates to, in bytes.
constexpr qint64 textCap = qint64(64) << 20;

qint64 textBound(qint64 svgSize)
{
    return std::min(textCap, textFloor + textFactor * svgSize);
}

bool isCompressed(const QByteArray &svg)
{
    return svg.startsWith("\x1f\x8b");
}

// The SVG that gzip holds; nothing when it is damaged or inflates past textCap.
std::optional<QByteArray> inflated(const QByteArray &gzip)
{
    z_stream stream{};
    constexpr int gzipWindowBits = 15 + 16;
    if (inflateInit2(&stream, gzipWindowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(gzip.constData()));
    stream.avail_in = uInt(std::min<qsizetype>(gzip.size(), std::numeric_limits<uInt>::max()));
    QByteArray svg;
    constexpr qsizetype step = 64 * 1024;
    int result = Z_OK;
    while (result == Z_OK && svg.size() < textCap) {
        svg.resize(svg.size() + step);
        stream.next_out = reinterpret_cast<Bytef *>(svg.data() + svg.size() - step);
        stream.avail_out = uInt(step);
        result = inflate(&stream, Z_NO_FLUSH);
        svg.resize(svg.size() - qsizetype(stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? std::optional(svg) : std::nullopt;
}

bool isNameCharacter(QChar c)
{
    return c.unicode() >= 0x80 || c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_' || c == u':';
}

// The characters that the references in text to the entities of lengths add,
// counted until they pass limit. QXmlStreamReader delivers all the text that
// references expand to as one token, so it cannot be counted as it is read.
qint64 addedByReferences(QStringView text, const QHash<QString, qsizetype> &lengths, qint64 limit)
{
    qint64 added = 0;
    qsizetype end = 0;
    for (qsizetype ampersand = text.indexOf(u'&'); ampersand >= 0 && added <= limit;
         ampersand = text.indexOf(u'&', end)) {
        end = ampersand + 1;
        while (end < text.size() && isNameCharacter(text[end]))
            ++end;
        if (end < text.size() && text[end] == u';')
            added += lengths.value(text.sliced(ampersand + 1, end - ampersand - 1).toString());
    }
    return added;
}

QStringView localName(QStringView qualifiedName)
{
    return qualifiedName.sliced(qualifiedName.lastIndexOf(u':') + 1);
}

// Whether the start tag read last is an <image> that names its picture by
// anything but a data: URL. QtSvg reads only "xlink:href" today; any "href"
// counts, whatever its prefix.
bool namesFile(const QXmlStreamReader &xml)
{
    if (localName(xml.qualifiedName()) != u"image")
        return false;
    const QXmlStreamAttributes attributes = xml.attributes();
    return std::any_of(attributes.begin(), attributes.end(), [](const QXmlStreamAttribute &attribute) {
        return localName(attribute.qualifiedName()) == u"href"
            && !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
    });
}

// The characters of the token read last that count against the bound: text
// and attribute values, where entities expand.
qint64 countedCharacters(const QXmlStreamReader &xml)
{
    if (xml.tokenType() == QXmlStreamReader::Characters)
        return xml.text().size();
    if (xml.tokenType() != QXmlStreamReader::StartElement)
        return 0;
    qint64 count = 0;
    for (const QXmlStreamAttribute &attribute : xml.attributes())
        count += attribute.value().size();
    return count;
}

// Writes the token read last. The document type is left out: the reader has
// expanded its entities and added its default attributes already.
void copyToken(const QXmlStreamReader &xml, QXmlStreamWriter &writer)
{
    switch (xml.tokenType()) {
    case QXmlStreamReader::StartDocument:
        writer.writeStartDocument();
        break;
    case QXmlStreamReader::StartElement:
        writer.writeStartElement(xml.qualifiedName().toString());
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        break;
    case QXmlStreamReader::EndElement:
        writer.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        if (xml.isCDATA())
            writer.writeCDATA(xml.text().toString());
        else
            writer.writeCharacters(xml.text().toString());
        break;
    case QXmlStreamReader::Comment:
        writer.writeComment(xml.text().toString());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        writer.writeProcessingInstruction(xml.processingInstructionTarget().toString(),
                                          xml.processingInstructionData().toString());
        break;
    case QXmlStreamReader::EntityReference:
        writer.writeEntityReference(xml.name().toString());
        break;
    default:
        break;
    }
}

struct Reading
{
    bool withinBound = false;
    bool wellFormed = false; // to the root's end
    bool namesFiles = false;
};

// Reads svg to its root's end as QtSvg does, counting its expanded text
// against limit; writes it to writer, when given, without the <image>
// elements that name files.
Reading readThrough(const QByteArray &svg, qint64 limit, QXmlStreamWriter *writer)
{
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    Reading reading;
    qint64 count = 0;
    int depth = 0;
    int leftOutDepth = 0; // depth of the <image> being left out, 0 outside one
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        count += countedCharacters(xml);
        if (count > limit)
            return reading;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (leftOutDepth == 0 && namesFile(xml)) {
                reading.namesFiles = true;
                leftOutDepth = depth;
            }
        }
        if (writer && leftOutDepth == 0)
            copyToken(xml, *writer);
        if (token == QXmlStreamReader::EndElement) {
            if (depth == leftOutDepth)
                leftOutDepth = 0;
            if (--depth == 0)
                break;
        }
    }
    if (writer)
        writer->writeEndDocument();
    reading.withinBound = true;
    reading.wellFormed = !xml.hasError() && depth == 0;
    return reading;
}

bool isSvgFormat(const QByteArray &format)
{
    return format == "svg" || format == "svgz";
}
} // namespace

std::optional<QByteArray> VqSvgSanitizer::sanitized(const QByteArray &svg)
{
    const std::optional<QByteArray> plain = isCompressed(svg) ? inflated(svg) : std::optional(svg);
    if (!plain)
        return std::nullopt;
    const qint64 limit = textBound(plain->size());
    using Subset = VqXmlDocumentTypeGuard::Subset;
    VqXmlDocumentTypeGuard guard(Subset::Declarations);
    if (!guard.check(*plain))
        return std::nullopt;
    const QHash<QString, qsizetype> &entityLengths = guard.prolog().entityLengths();
    if (!entityLengths.isEmpty()) {
        const std::optional<QString> text = VqXmlDocumentTypeGuard::text(*plain, Subset::Declarations);
        if (!text || addedByReferences(*text, entityLengths, limit) > limit)
            return std::nullopt;
    }
    const Reading reading = readThrough(*plain, limit, nullptr);
    // QtSvg opens the files its <image> elements name as it meets them, before
    // it meets an error further on: a malformed drawing would have it open
    // them all.
    if (!reading.withinBound || !reading.wellFormed)
        return std::nullopt;
    if (!reading.namesFiles)
        return plain;
    QByteArray written;
    QXmlStreamWriter writer(&written);
    readThrough(*plain, limit, &writer);
    return written;
}

QByteArray VqSvgSanitizer::pictureBytes(const QByteArray &picture, const QByteArray &formatHint)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    // A reader told to try SVG reads as SVG whatever the bytes hold; one told
    // to try another format falls back on what the bytes look like.
    if (!isSvgFormat(formatHint.toLower()) && !isSvgFormat(QImageReader(&buffer).format()))
        return picture;
    return sanitized(picture).value_or(QByteArray());
}
