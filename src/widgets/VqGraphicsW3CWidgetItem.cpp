#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QFile>
#include <QXmlStreamReader>

VqGraphicsW3CWidgetItem::VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent)
    : VqGraphicsWidgetItem(widgetUrl, parent)
{
    readConfiguration();
}

VqGraphicsW3CWidgetItem::~VqGraphicsW3CWidgetItem() = default;

VqGraphicsW3CWidgetItem::Metadata VqGraphicsW3CWidgetItem::metadata() const
{
    return m_metadata;
}

VqGraphicsWidgetItem *VqGraphicsW3CWidgetItem::createCopy() const
{
    return new VqGraphicsW3CWidgetItem(widgetUrl());
}

void VqGraphicsW3CWidgetItem::readConfiguration()
{
    QFile config(widgetUrl().toLocalFile() + QStringLiteral("/config.xml"));
    if (!config.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&config);
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("widget"))
            continue;
        if (xml.name() == QLatin1String("name")) {
            m_metadata.name = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else {
            if (xml.name() == QLatin1String("content")) {
                const QString start = xml.attributes().value(QLatin1String("src")).toString();
                if (!start.isEmpty())
                    setMainHtmlFileName(start);
            }
            xml.skipCurrentElement();
        }
    }
}

QString VqGraphicsW3CWidgetItem::createNPAPIWrapper(const QString &url, const QString &contentType, const QSize &size,
                                                    const QString &name)
{
    Q_UNUSED(url)
    Q_UNUSED(contentType)
    Q_UNUSED(size)
    Q_UNUSED(name)
    return QString();
}
