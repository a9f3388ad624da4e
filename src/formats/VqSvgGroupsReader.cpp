#include "VqSvgGroupsReader.h"

#include "VqSvgAttributeSource.h"

#include "VqGraphicsGroupContainerItem.h"
#include "VqGraphicsScene.h"
#include "VqGraphicsStrokesGroup.h"

#include <QXmlStreamReader>

VqSvgGroupsReader::VqSvgGroupsReader(QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                                     VqGraphicsScene &scene,
                                     const QHash<QString, VqGraphicsStrokesGroup *> &strokesGroups)
    : m_xml(xml)
    , m_attributes(attributes)
    , m_scene(scene)
    , m_strokesGroups(strokesGroups)
{
}

void VqSvgGroupsReader::readGroupsElement()
{
    // to be implemented
}

std::unique_ptr<VqGraphicsGroupContainerItem> VqSvgGroupsReader::readGroupElement(int depth)
{
    Q_UNUSED(depth)
    // to be implemented
    return nullptr;
}

QGraphicsItem *VqSvgGroupsReader::readGroupMember()
{
    // to be implemented
    return nullptr;
}
