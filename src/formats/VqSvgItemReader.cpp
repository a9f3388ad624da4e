#include "VqSvgItemReader.h"

#include "VqSvgAttributeSource.h"

#include "VqGraphicsPDFItem.h"
#include "VqGraphicsPixmapItem.h"
#include "VqGraphicsSvgItem.h"

VqSvgItemReader::VqSvgItemReader(const VqSvgAttributeSource &attributes, const QString &documentFolder)
    : m_attributes(attributes)
    , m_documentFolder(documentFolder)
{
}

void VqSvgItemReader::applyItemAttributes(QGraphicsItem *item) const
{
    Q_UNUSED(item)
    // to be implemented
}

std::optional<qreal> VqSvgItemReader::readItemZValue() const
{
    // to be implemented
    return std::nullopt;
}

std::unique_ptr<VqGraphicsPixmapItem> VqSvgItemReader::readImageElement() const
{
    // to be implemented
    return nullptr;
}

std::unique_ptr<VqGraphicsSvgItem> VqSvgItemReader::readSvgImageElement() const
{
    // to be implemented
    return nullptr;
}

std::unique_ptr<VqGraphicsPDFItem> VqSvgItemReader::readPdfElement() const
{
    // to be implemented
    return nullptr;
}
