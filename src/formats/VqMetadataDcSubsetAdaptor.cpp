/*
 * Translates between a document record and its metadata file. persist() builds the XML in memory
 * and passes it to the file writer in one piece. load() streams the file into a
 * MetadataFileContent, which records what was found, and then fills the gaps with fallbacks. The
 * two are not mirror images: the version and update time written are the current ones, not those
 * of the record.
 */
#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "foundation/VqDocumentFileWriter.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "foundation/VqXmlGuardDevice.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

const QString VqMetadataDcSubsetAdaptor::metadataFileName = QStringLiteral("metadata.rdf");
const QString VqMetadataDcSubsetAdaptor::dcElementsNamespaceUri = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString VqMetadataDcSubsetAdaptor::rdfSyntaxNamespaceUri =
    QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");

namespace {
// Stands for the version of a file that has elements but no version among them.
const QString versionWithoutElement = QStringLiteral("4.1");
// Files of older versions stored this size where they meant "the default page size".
const QSize legacyDefaultSize(1024, 768);

QString metadataPath(const QString &documentFolder)
{
    return documentFolder + QLatin1Char('/') + VqMetadataDcSubsetAdaptor::metadataFileName;
}

QSize defaultPageSize()
{
    return VqSettings::instance()->boardDefaultPageSize->get().toSize();
}

QString sizeText(const QSize &size)
{
    // Gives "1280x960" for 1280 by 960, the form parseSize() reads back.
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The record is left as it was: the new version and update time go into the bytes alone. A key the
// record lacks gives an empty element.
QByteArray metadataXml(const VqDocumentProxy &document)
{
    const QString identifier = document.metaData(VqSettings::documentIdentifierKey).toString();
    const QString &dc = VqMetadataDcSubsetAdaptor::dcElementsNamespaceUri;
    const QString &vq = VqSettings::documentNamespaceUri;

    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    // Declared before the first start element, the three namespaces land on the root, and the
    // elements inside use their prefixes without declaring them again.
    xml.writeDefaultNamespace(VqMetadataDcSubsetAdaptor::rdfSyntaxNamespaceUri);
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeNamespace(vq, QStringLiteral("vq"));
    xml.writeStartElement(VqMetadataDcSubsetAdaptor::rdfSyntaxNamespaceUri, QStringLiteral("RDF"));
    xml.writeStartElement(VqMetadataDcSubsetAdaptor::rdfSyntaxNamespaceUri, QStringLiteral("Description"));
    xml.writeAttribute(QStringLiteral("about"), identifier);
    xml.writeTextElement(dc, QStringLiteral("title"), document.metaData(VqSettings::documentNameKey).toString());
    xml.writeTextElement(dc, QStringLiteral("type"), document.metaData(VqSettings::documentGroupNameKey).toString());
    xml.writeTextElement(dc, QStringLiteral("date"), document.metaData(VqSettings::documentDateKey).toString());
    xml.writeTextElement(dc, QStringLiteral("format"), QStringLiteral("image/svg+xml"));
    xml.writeTextElement(dc, QStringLiteral("identifier"), identifier);
    xml.writeTextElement(vq, QStringLiteral("version"), VqSettings::currentFileVersion);
    // The size in effect is written even when the record stores none, so the setting's value of
    // this moment becomes the document's own size in the file.
    xml.writeTextElement(vq, QStringLiteral("size"), sizeText(document.defaultDocumentSize()));
    xml.writeTextElement(vq, QStringLiteral("updated-at"),
                         VqTextUtils::utcIsoDateTime(QDateTime::currentDateTimeUtc()));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Two positive whole numbers around the first "x"; anything else is ignored
// (a zero dimension would give pages and thumbnails no area).
std::optional<QSize> parseSize(const QString &text)
{
    // Pieces after the second are ignored: "1280x960x2" gives 1280 x 960. "800" has one piece and
    // is refused, as is "0x600" further down.
    const QStringList pieces = text.split(QLatin1Char('x'));
    if (pieces.size() < 2)
        return std::nullopt;
    bool widthOk = false;
    bool heightOk = false;
    const QSize size(pieces.at(0).toInt(&widthOk), pieces.at(1).toInt(&heightOk));
    if (!widthOk || !heightOk || size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    // A size of 1024x768 chosen on purpose cannot be told from the old default and is replaced as
    // well.
    return size == legacyDefaultSize ? defaultPageSize() : size;
}

// What one pass over the file found; the map takes it afterwards.
struct MetadataFileContent
{
    QHash<QString, QVariant> values; // "Lesson", "Subject", "ID", "Size", "UpdatedAt" as found
    // Kept out of the map because load() uses it twice, as the date and as the fallback for the
    // update time.
    QString date;
    // Unset when the element is missing, which differs from an element with an empty text.
    std::optional<QString> version;
    // Stays false for a missing file or one without elements; no version is reported then.
    bool hasStartTag = false;
    bool hasSize = false;
};

// Title, type, identifier and date are matched by local name in whatever namespace, the other
// three in the document namespace alone. readElementText() reads up to the element's end tag, so
// the caller's loop goes on behind it; a child element inside is an XML error. When an element is
// repeated, the last one wins, except that an unreadable size leaves an earlier good one in place.
void readStartElement(QXmlStreamReader &xml, MetadataFileContent &content)
{
    content.hasStartTag = true;
    const QStringView name = xml.name();
    const bool inDocumentNamespace = xml.namespaceUri() == VqSettings::documentNamespaceUri;
    if (name == u"title") {
        content.values.insert(VqSettings::documentNameKey, xml.readElementText());
    } else if (name == u"type") {
        content.values.insert(VqSettings::documentGroupNameKey, xml.readElementText());
    } else if (name == u"identifier") {
        content.values.insert(VqSettings::documentIdentifierKey, xml.readElementText());
    } else if (name == u"date") {
        content.date = xml.readElementText();
    } else if (inDocumentNamespace && name == u"version") {
        content.version = xml.readElementText();
    } else if (inDocumentNamespace && name == u"size") {
        // Set before the text is parsed, so load() adds no fallback for an unreadable size. The
        // record then has no size of its own and VqDocumentProxy::defaultDocumentSize() follows
        // the setting.
        content.hasSize = true;
        const QString text = xml.readElementText();
        if (const std::optional<QSize> size = parseSize(text))
            content.values.insert(VqSettings::documentSizeKey, *size);
        else
            qCWarning(lcFormats).noquote() << QStringLiteral("Invalid document size: ") + text;
    } else if (inDocumentNamespace && name == u"updated-at") {
        content.values.insert(VqSettings::documentUpdatedAtKey, xml.readElementText());
    }
}

MetadataFileContent readMetadataFile(QFile &file)
{
    MetadataFileContent content;
    VqXmlGuardDevice checked(&file);
    QXmlStreamReader xml(&checked);
    // atEnd() also turns true after an error, so malformed XML ends the loop.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            readStartElement(xml, content);
    }
    // Turns the guard's refusal into the reader's error, so that the warning below carries the
    // guard's text.
    if (checked.isRefused())
        xml.raiseError(checked.errorString());
    if (xml.hasError())
        qCWarning(lcFormats).noquote() << QStringLiteral("error parsing metadata.rdf file ") + xml.errorString();
    return content;
}
} // namespace

bool VqMetadataDcSubsetAdaptor::persist(const std::shared_ptr<VqDocumentProxy> &document, QString *errorMessage)
{
    const QString folder = document->persistencePath();
    // A record without a folder has an empty path and stops here too.
    if (!QFileInfo(folder).isDir()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("%1: no such folder").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString path = metadataPath(folder);
    qCInfo(lcFormats).noquote() << "Persisting document metadata; path is" << path;
    // A local text, so that the log has the reason even when the caller passes no errorMessage.
    QString error;
    if (!VqDocumentFileWriter::write(path, metadataXml(*document), &error)) {
        qCCritical(lcFormats).noquote() << QStringLiteral("cannot open ") + path + QStringLiteral(" for writing ...");
        qCCritical(lcFormats).noquote() << QStringLiteral("error : ") + error;
        if (errorMessage)
            *errorMessage = error;
        return false;
    }
    return true;
}

QHash<QString, QVariant> VqMetadataDcSubsetAdaptor::load(const QString &documentFolder)
{
    const QString path = metadataPath(documentFolder);
    MetadataFileContent content;
    if (QFile::exists(path)) {
        QFile file;
        QString error;
        if (!VqFileSystemUtils::openBoundedFile(file, path, maximumFileBytes, QIODevice::ReadOnly, &error)) {
            qCWarning(lcFormats).noquote() << QStringLiteral("Cannot open file ") + path
                    + QStringLiteral(" for reading: ") + error;
            // Skips the fallbacks below, unlike a missing file: the record gets no date either,
            // and VqDocumentProxy::documentDate() then gives the current time.
            return {};
        }
        content = readMetadataFile(file);
    }

    QHash<QString, QVariant> metadata = content.values;
    // A file with a title but no version reads as "4.1", and an empty version element stays empty.
    // With no start tag the key is left out, which VqDocumentProxy::fileVersion() reports as the
    // null version.
    if (content.hasStartTag)
        metadata.insert(VqSettings::documentVersionKey, content.version.value_or(versionWithoutElement));
    if (!content.hasSize) {
        const QSize size = defaultPageSize();
        qCWarning(lcFormats).noquote() << QStringLiteral("Document size not found, using default view size ")
                + sizeText(size);
        metadata.insert(VqSettings::documentSizeKey, size);
    }
    // Inserted even when empty, so the key is present in each map returned from here.
    metadata.insert(VqSettings::documentDateKey, content.date);
    // Files without the element keep their creation date as the last update.
    if (!metadata.contains(VqSettings::documentUpdatedAtKey))
        metadata.insert(VqSettings::documentUpdatedAtKey, content.date);
    return metadata;
}
