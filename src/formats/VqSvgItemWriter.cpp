#include "formats/VqSvgItemWriter.h"

#include "foundation/VqDocumentFileWriter.h"
#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QAbstractGraphicsShapeItem>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QMutex>
#include <QMutexLocker>
#include <QPen>
#include <QPixmap>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QTransform>
#include <QXmlStreamWriter>

const QString VqSvgItemWriter::pdfRequiredExtensionsUri = QStringLiteral("http://www.adobe.com/pdf/1.3/");

namespace {
// The size a page file keeps for item, as reading gives it back. Reading
// resizes a resizable item, so it keeps its own size (an audio or video item's
// rectangle holds no pen). A picture keeps its picture's size: Qt adds half a
// unit of selection margin all round a selectable one. Any other shape's
// bounding rectangle holds its visible pen, which is not part of its size.
QSizeF writtenSize(const QGraphicsItem *item)
{
    if (const auto *resizable = dynamic_cast<const VqResizableGraphicsItem *>(item))
        return resizable->size();
    if (const auto *picture = dynamic_cast<const QGraphicsPixmapItem *>(item))
        return picture->pixmap().deviceIndependentSize();
    QRectF rect = item->boundingRect();
    const auto *shape = dynamic_cast<const QAbstractGraphicsShapeItem *>(item);
    if (shape && shape->pen().style() != Qt::NoPen) {
        const qreal halfPen = shape->pen().widthF() / 2;
        rect.adjust(halfPen, halfPen, -halfPen, -halfPen);
    }
    return rect.size();
}

// The placement a page file keeps for item: its scene transform. A PDF page's
// scale property only fits it to the screen's resolution and reading sets it
// afresh, so it is left out, or every save and read would apply it once more.
// Qt applies the scale first (about the transform origin, which stays (0, 0)),
// then the item's transform, position and parents: undoing it first leaves
// exactly the rest.
QTransform placementTransform(const QGraphicsItem *item)
{
    if (item->type() != VqItemType::PDF)
        return item->sceneTransform();
    const qreal unscale = 1 / item->scale();
    return QTransform::fromScale(unscale, unscale) * item->sceneTransform();
}
// Hands message to *failureReport the first time failureKey fails in this
// run. The GUI thread and the repository's writer thread both save pages.
void reportOnce(const QString &failureKey, const QString &message, QString *failureReport)
{
    static QMutex mutex;
    static QSet<QString> reportedKeys;
    const QMutexLocker locker(&mutex);
    if (!failureReport || reportedKeys.contains(failureKey))
        return;
    reportedKeys.insert(failureKey);
    *failureReport = message;
}
} // namespace

VqSvgItemWriter::VqSvgItemWriter(QXmlStreamWriter &xml, const VqGraphicsScene &page, const QString &documentFolder)
    : m_xml(xml)
    , m_page(page)
    , m_documentFolder(documentFolder)
{
}

qreal VqSvgItemWriter::storedZValue(const QGraphicsItem *item)
{
    const QVariant stored = VqGraphicsItem::itemData(item, VqItemDataKey::StoredZValue);
    return stored.isValid() ? stored.toReal() : item->zValue();
}

void VqSvgItemWriter::writeItemAttributes(const QGraphicsItem *item)
{
    const QString &vq = VqSettings::documentNamespaceUri;
    const QSizeF size = writtenSize(item);
    m_xml.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
    m_xml.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
    m_xml.writeAttribute(QStringLiteral("width"), VqPageFileNumbers::shortForm(size.width()));
    m_xml.writeAttribute(QStringLiteral("height"), VqPageFileNumbers::shortForm(size.height()));
    m_xml.writeAttribute(QStringLiteral("transform"),
                         VqSvgSubsetAdaptor::transformToMatrixText(placementTransform(item)));
    m_xml.writeAttribute(vq, QStringLiteral("z-value"), VqPageFileNumbers::sixDecimals(storedZValue(item)));
    m_xml.writeAttribute(vq, QStringLiteral("background"),
                         VqPageFileNumbers::truthText(m_page.isBackgroundObject(item)));
    if (const auto *vqItem = dynamic_cast<const VqItem *>(item)) {
        m_xml.writeAttribute(vq, QStringLiteral("uuid"), VqTextUtils::uuidWithoutBraces(vqItem->uuid()));
        if (!vqItem->sourceUrl().isEmpty())
            m_xml.writeAttribute(vq, QStringLiteral("source"), vqItem->sourceUrl().path(QUrl::FullyDecoded));
    }
    m_xml.writeAttribute(vq, QStringLiteral("layer"), QString::number(VqGraphicsItem::layerKind(item)));
    if (VqGraphicsItem::isLocked(item))
        m_xml.writeAttribute(vq, QStringLiteral("locked"), VqPageFileNumbers::truthText(true));
    m_xml.writeAttribute(vq, QStringLiteral("hidden-on-display"),
                         VqPageFileNumbers::truthText(VqGraphicsItem::isHiddenOnDisplay(item)));
    const QVariant editable = VqGraphicsItem::itemData(item, VqItemDataKey::Editable);
    if (editable.isValid())
        m_xml.writeAttribute(vq, QStringLiteral("editable"), VqPageFileNumbers::truthText(editable.toBool()));
}

void VqSvgItemWriter::writeImageElement(const VqGraphicsPixmapItem *item)
{
    // QDir's default listing: entries of every kind, by name regardless of case.
    const QStringList files =
        QDir(m_documentFolder + QStringLiteral("/images"), item->uuid().toString() + QStringLiteral(".*")).entryList();
    if (files.isEmpty())
        return;
    writeReferringElement(QStringLiteral("image"), QStringLiteral("images/") + files.last(), item);
}

void VqSvgItemWriter::writeSvgImageElement(const VqGraphicsSvgItem *item)
{
    writeReferringElement(QStringLiteral("image"),
                          QStringLiteral("images/") + item->uuid().toString() + QStringLiteral(".svg"), item);
}

void VqSvgItemWriter::writePdfElement(const VqGraphicsPDFItem *item, QString *failureReport)
{
    const QUuid fileUuid = item->fileUuid();
    if (fileUuid.isNull()) {
        reportOnce(m_documentFolder + u'/' + item->uuid().toString(),
                   VqSvgSubsetAdaptor::tr("The PDF page item has no PDF file"), failureReport);
        return;
    }
    const QString relativePath = QStringLiteral("objects/") + fileUuid.toString() + QStringLiteral(".pdf");
    const QString path = m_documentFolder + u'/' + relativePath;
    // One file serves every page of the PDF and is never written again.
    if (!QFileInfo::exists(path)) {
        QDir(m_documentFolder).mkdir(QStringLiteral("objects"));
        QString writeError;
        if (!VqDocumentFileWriter::write(path, item->fileData(), &writeError)) {
            qCWarning(lcFormats).noquote()
                << QStringLiteral("cannot open file for writing embeded pdf content ") + path;
            reportOnce(path, VqSvgSubsetAdaptor::tr("The page was saved without its PDF page: %1").arg(writeError),
                       failureReport);
            return;
        }
    }
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("foreignObject"));
    m_xml.writeAttribute(QStringLiteral("requiredExtensions"), pdfRequiredExtensionsUri);
    m_xml.writeAttribute(VqSvgSubsetAdaptor::xlinkNamespaceUri, QStringLiteral("href"),
                         relativePath + QStringLiteral("#page=") + QString::number(item->pageNumber()));
    writeItemAttributes(item);
    m_xml.writeEndElement();
}

void VqSvgItemWriter::writeReferringElement(const QString &name, const QString &href, const QGraphicsItem *item)
{
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, name);
    m_xml.writeAttribute(VqSvgSubsetAdaptor::xlinkNamespaceUri, QStringLiteral("href"), href);
    writeItemAttributes(item);
    m_xml.writeEndElement();
}
