/*
 * Writes a widget as a foreignObject, first copying a package that is still a local file into the
 * document's widgets folder. The URL that results from this step feeds both the element's "src"
 * and the iframe, so it has to be settled before anything is written. Attributes then precede the
 * iframe and the entries, because QXmlStreamWriter takes them only before the first child. The
 * Apple and W3C methods give the same element.
 */
#include "formats/VqSvgWidgetElementWriter.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgItemWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqAbstractWidgetItem.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamWriter>

namespace {
const QString widgetsFolder = QStringLiteral("widgets");

// Turns "my%20page.html" into "my page.html".
QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toUtf8());
}
} // namespace

VqSvgWidgetElementWriter::VqSvgWidgetElementWriter(QXmlStreamWriter &xml, VqSvgItemWriter &itemWriter,
                                                   const QString &documentFolder)
    : m_xml(xml)
    , m_itemWriter(itemWriter)
    , m_documentFolder(documentFolder)
{
}

void VqSvgWidgetElementWriter::writeWidgetElement(VqAbstractWidgetItem *widget)
{
    QUrl url = widget->widgetUrl();
    if (url.toString().startsWith(QLatin1String("file://")))
        url = packageInDocument(widget, url);
    const QString &vq = VqSettings::documentNamespaceUri;
    m_xml.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("foreignObject"));
    m_xml.writeAttribute(vq, QStringLiteral("src"), widgetsFolder + QLatin1Char('/') + url.fileName(QUrl::FullyDecoded));
    m_itemWriter.writeItemAttributes(widget);
    // Written only when true, since VqSvgWidgetElementReader takes a missing attribute as not
    // frozen.
    if (widget->isFrozen())
        m_xml.writeAttribute(vq, QStringLiteral("frozen"), VqPageFileNumbers::truthText(true));
    writeIframe(widget, url);
    writeEntries(QStringLiteral("preference"), widget->preferences());
    writeEntries(QStringLiteral("datastoreEntry"), widget->datastoreEntries());
    m_xml.writeEndElement();
}

void VqSvgWidgetElementWriter::writeAppleWidgetElement(VqAbstractWidgetItem *widget)
{
    writeWidgetElement(widget);
}

void VqSvgWidgetElementWriter::writeW3CWidgetElement(VqAbstractWidgetItem *widget)
{
    writeWidgetElement(widget);
}

QUrl VqSvgWidgetElementWriter::packageInDocument(VqAbstractWidgetItem *widget, const QUrl &url) const
{
    const QString localPath = url.toLocalFile();
    const QFileInfo package(localPath);
    // QUuid::toString() keeps the braces, and suffix() is the part after the last dot, so
    // "clock.v2.wgt" becomes "widgets/{uuid}.wgt". The name depends on the widget's UUID, so
    // writing the same widget again finds the earlier copy.
    const QString relativeName = widgetsFolder + QLatin1Char('/') + widget->uuid().toString() + QLatin1Char('.')
                                 + package.suffix();
    const QString fullPath = m_documentFolder + QLatin1Char('/') + relativeName;
    const QFileInfo copy(fullPath);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to keep the
    // copy from being written through it.
    if (!copy.exists() && !copy.isSymLink()) {
        // A linked or missing package is not copied: the copy would take in
        // whatever the link leads to, or be an empty package.
        const bool copied = package.isDir() && !package.isSymLink() && QDir().mkpath(fullPath)
                            && VqFileSystemUtils::copyDir(localPath, fullPath, false);
        if (!copied) {
            // A partial copy left behind would pass the exists() test at the next write and be
            // taken for the whole package.
            QDir(fullPath).removeRecursively();
            qCWarning(lcFormats).noquote() << QStringLiteral("cannot copy the widget package ") + localPath
                                                  + QStringLiteral(" to ") + fullPath;
            return url;
        }
    }
    // Reached for a new copy and for one already there, so the snapshot is saved at each such
    // write.
    widget->saveSnapshot();
    return QUrl(relativeName);
}

void VqSvgWidgetElementWriter::writeIframe(const VqAbstractWidgetItem *widget, const QUrl &url)
{
    // Takes half a unit off each edge, so a bounding rectangle of 101 by 51 gives a frame of 100
    // by 50.
    const QRectF frame = widget->boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
    const QString start = widget->startFileName();
    // For a package in the document the URL is relative: "widgets/{uuid}.wgt" and "index.html"
    // give "widgets/{uuid}.wgt/index.html".
    const QString source = start.startsWith(QLatin1String("http://"))
                               ? start
                               : url.toString() + QLatin1Char('/') + start;
    m_xml.writeStartElement(VqSvgSubsetAdaptor::xhtmlNamespaceUri, QStringLiteral("iframe"));
    m_xml.writeAttribute(QStringLiteral("style"), QStringLiteral("border: none"));
    m_xml.writeAttribute(QStringLiteral("width"), VqPageFileNumbers::shortForm(frame.width()));
    m_xml.writeAttribute(QStringLiteral("height"), VqPageFileNumbers::shortForm(frame.height()));
    m_xml.writeAttribute(QStringLiteral("src"), decoded(source));
    m_xml.writeEndElement();
}

// QMap iterates in key order, so equal entries come out in the same order at each write; an empty
// map writes nothing.
void VqSvgWidgetElementWriter::writeEntries(const QString &elementName, const QMap<QString, QString> &entries)
{
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        m_xml.writeStartElement(VqSettings::documentNamespaceUri, elementName);
        m_xml.writeAttribute(QStringLiteral("key"), entry.key());
        m_xml.writeAttribute(QStringLiteral("value"), entry.value());
        m_xml.writeEndElement();
    }
}
