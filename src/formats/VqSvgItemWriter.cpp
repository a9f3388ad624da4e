#include "VqSvgItemWriter.h"

#include "VqGraphicsPDFItem.h"
#include "VqGraphicsPixmapItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsSvgItem.h"

#include <QXmlStreamWriter>

const QString VqSvgItemWriter::pdfRequiredExtensionsUri = QStringLiteral("http://www.adobe.com/pdf/1.3/");

VqSvgItemWriter::VqSvgItemWriter(QXmlStreamWriter &xml, const VqGraphicsScene &page, const QString &documentFolder)
    : m_xml(xml)
    , m_page(page)
    , m_documentFolder(documentFolder)
{
}

qreal VqSvgItemWriter::storedZValue(const QGraphicsItem *item)
{
    Q_UNUSED(item)
    // to be implemented
    return 0;
}

void VqSvgItemWriter::writeItemAttributes(const QGraphicsItem *item)
{
    Q_UNUSED(item)
    // to be implemented
}

void VqSvgItemWriter::writeImageElement(const VqGraphicsPixmapItem *item)
{
    Q_UNUSED(item)
    // to be implemented
}

void VqSvgItemWriter::writeSvgImageElement(const VqGraphicsSvgItem *item)
{
    Q_UNUSED(item)
    // to be implemented
}

bool VqSvgItemWriter::writePdfElement(const VqGraphicsPDFItem *item, QString *errorMessage)
{
    Q_UNUSED(item)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}
