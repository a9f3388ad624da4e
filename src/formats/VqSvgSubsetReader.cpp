#include "VqSvgSubsetReader.h"

#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStroke.h"
#include "VqGraphicsStrokesGroup.h"

#include "VqDocumentProxy.h"

namespace {
QString folderOf(const std::shared_ptr<VqDocumentProxy> &document)
{
    return document ? document->persistencePath() : QString();
}
} // namespace

VqSvgSubsetReader::VqSvgSubsetReader(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes)
    : m_xml(pageBytes)
    , m_document(std::move(document))
    , m_documentFolder(folderOf(m_document))
    , m_attributes(m_xml)
    , m_itemReader(m_attributes, m_documentFolder)
    , m_strokeReader(m_attributes, m_itemReader)
{
}

VqSvgSubsetReader::~VqSvgSubsetReader()
{
    // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetReader::loadScene()
{
    // to be implemented
    return {};
}

void VqSvgSubsetReader::beginReading()
{
    // to be implemented
}

bool VqSvgSubsetReader::isFinished() const
{
    return m_xml.atEnd();
}

void VqSvgSubsetReader::processNextToken()
{
    // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetReader::finishScene()
{
    // to be implemented
    return {};
}

void VqSvgSubsetReader::readRoot()
{
    // to be implemented
}

void VqSvgSubsetReader::readStrokesGroup()
{
    // to be implemented
}

void VqSvgSubsetReader::endStrokesGroup()
{
    // to be implemented
}

void VqSvgSubsetReader::readStrokePolygon(bool isLine)
{
    Q_UNUSED(isLine)
    // to be implemented
}

void VqSvgSubsetReader::readStrokePolyline()
{
    // to be implemented
}

void VqSvgSubsetReader::readImage()
{
    // to be implemented
}

void VqSvgSubsetReader::readForeignObject()
{
    // to be implemented
}

void VqSvgSubsetReader::skipUnsupportedElement()
{
    // to be implemented
}

void VqSvgSubsetReader::assemble(std::unique_ptr<VqGraphicsPolygonItem> polygon, const QString &key)
{
    Q_UNUSED(polygon)
    Q_UNUSED(key)
    // to be implemented
}

QString VqSvgSubsetReader::strokeParentKey() const
{
    // to be implemented
    return {};
}

VqSvgStrokeReader::Defaults VqSvgSubsetReader::strokeDefaults() const
{
    // to be implemented
    return {};
}

void VqSvgSubsetReader::placeItem(QGraphicsItem *item, bool asBackground)
{
    Q_UNUSED(item)
    Q_UNUSED(asBackground)
    // to be implemented
}
