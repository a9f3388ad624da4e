#include "VqSvgSubsetWriter.h"

#include "VqSvgItemWriter.h"
#include "VqSvgStrokeWriter.h"

#include "VqGraphicsPolygonItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStroke.h"

#include "VqDocumentProxy.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace {
QString folderOf(const std::shared_ptr<VqDocumentProxy> &document)
{
    return document ? document->persistencePath() : QString();
}
} // namespace

VqSvgSubsetWriter::VqSvgSubsetWriter(std::shared_ptr<VqDocumentProxy> document,
                                     std::shared_ptr<VqGraphicsScene> scene, int pageIndex,
                                     const VqPageFileSettings &settings)
    : m_document(std::move(document))
    , m_scene(std::move(scene))
    , m_pageIndex(pageIndex)
    , m_settings(settings)
    , m_documentFolder(folderOf(m_document))
{
}

VqSvgSubsetWriter::~VqSvgSubsetWriter() = default;

std::optional<QByteArray> VqSvgSubsetWriter::pageSvg(QString *errorMessage)
{
    Q_UNUSED(errorMessage)
    // to be implemented
    return std::nullopt;
}

bool VqSvgSubsetWriter::persistScene(QString *errorMessage)
{
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

bool VqSvgSubsetWriter::storedZValueLessThan(const QGraphicsItem *first, const QGraphicsItem *second)
{
    Q_UNUSED(first)
    Q_UNUSED(second)
    // to be implemented
    return false;
}

void VqSvgSubsetWriter::writeSvgElement()
{
    // to be implemented
}

bool VqSvgSubsetWriter::writeItems(QDomDocument &groups, QString *errorMessage)
{
    Q_UNUSED(groups)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

void VqSvgSubsetWriter::writeStrokePolygon(VqGraphicsPolygonItem *polygon, QList<QGraphicsItem *> &remaining)
{
    Q_UNUSED(polygon)
    Q_UNUSED(remaining)
    // to be implemented
}

void VqSvgSubsetWriter::closeStrokeGroup()
{
    // to be implemented
}

void VqSvgSubsetWriter::appendGroupEntry(const QGraphicsItem *group, QDomNode &parent, QDomDocument &document)
{
    Q_UNUSED(group)
    Q_UNUSED(parent)
    Q_UNUSED(document)
    // to be implemented
}

void VqSvgSubsetWriter::writeGroupsSection(const QDomDocument &groups)
{
    Q_UNUSED(groups)
    // to be implemented
}
