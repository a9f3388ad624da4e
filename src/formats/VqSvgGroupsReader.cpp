#include "formats/VqSvgGroupsReader.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgAttributeSource.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqLog.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <QXmlStreamReader>

#include <optional>

namespace {
using Space = VqSvgAttributeSource::Space;

constexpr int bracedUuidLength = 38;

// What a "group" start tag says of the group itself; read before its children move the stream.
struct GroupFlags
{
    std::optional<bool> locked;
    std::optional<bool> hiddenOnDisplay;
    std::optional<int> layer;
    std::optional<qreal> z;
};

std::optional<bool> containsTrue(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.contains(QLatin1String("true"));
}

QStringView withoutFirstAndLast(QStringView text)
{
    return text.size() < 2 ? QStringView() : text.mid(1, text.size() - 2);
}
} // namespace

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
    indexPageItems();
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (m_xml.name() != QLatin1String("group")) {
            m_xml.skipCurrentElement();
            continue;
        }
        if (std::unique_ptr<VqGraphicsGroupContainerItem> group = readGroupElement(1))
            m_scene.addGroup(group.release());
    }
}

std::unique_ptr<VqGraphicsGroupContainerItem> VqSvgGroupsReader::readGroupElement(int depth)
{
    if (depth > maxGroupDepth) {
        qCWarning(lcFormats).noquote() << QStringLiteral("group nesting too deep, skipped");
        m_xml.skipCurrentElement();
        return nullptr;
    }

    GroupFlags flags;
    flags.locked = containsTrue(m_attributes.value(Space::Own, QLatin1String("locked")));
    flags.hiddenOnDisplay = containsTrue(m_attributes.value(Space::Own, QLatin1String("hidden-on-display")));
    bool isNumber = false;
    const int layer = VqPageFileNumbers::toInt(m_attributes.value(Space::Own, QLatin1String("layer")), &isNumber);
    if (isNumber)
        flags.layer = layer;
    const qreal z = VqPageFileNumbers::toReal(m_attributes.value(Space::Own, QLatin1String("z-value")), &isNumber);
    if (isNumber)
        flags.z = z;
    // An entry that names a strokes group is that group's own, not a user group of items.
    const bool ignoreElements = m_strokesGroups.contains(
        withoutFirstAndLast(m_attributes.value(Space::None, QLatin1String("id"))).toString());

    QList<QGraphicsItem *> members;
    QSet<QGraphicsItem *> listed;
    auto addMember = [&members, &listed](QGraphicsItem *member) {
        if (member && !listed.contains(member)) {
            listed.insert(member);
            members.append(member);
        }
    };
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (m_xml.name() == QLatin1String("group"))
            addMember(readGroupElement(depth + 1).release());
        else if (m_xml.name() == QLatin1String("element") && !ignoreElements)
            addMember(readGroupMember());
        else
            m_xml.skipCurrentElement();
    }

    // One member makes no group: it stays where it is (a nested group goes onto the page).
    if (members.size() == 1) {
        if (members.first()->type() == VqItemType::GroupContainer)
            m_scene.addGroup(static_cast<VqGraphicsGroupContainerItem *>(members.first()));
        return nullptr;
    }
    auto group = std::make_unique<VqGraphicsGroupContainerItem>();
    if (flags.locked)
        group->setData(VqItemDataKey::Locked, *flags.locked);
    if (flags.hiddenOnDisplay)
        group->setData(VqItemDataKey::HiddenOnDisplay, *flags.hiddenOnDisplay);
    if (flags.layer)
        group->setData(VqItemDataKey::LayerKind, *flags.layer);
    if (flags.z)
        VqGraphicsItem::assignZValue(group.get(), *flags.z);
    for (QGraphicsItem *member : std::as_const(members)) {
        // The group owns its members from now on, also when it is nested in
        // another one (adding a group to the page releases only its direct children).
        m_scene.removeFromOwnedItems(member);
        group->addToGroup(member);
    }
    return group;
}

QGraphicsItem *VqSvgGroupsReader::readGroupMember()
{
    const QString id = m_attributes.value(Space::None, QLatin1String("id")).toString();
    m_xml.skipCurrentElement();
    if (id.count(QLatin1Char('{')) > 1)
        return nullptr;

    QGraphicsItem *member = m_pageItems.value(QUuid::fromString(id.right(bracedUuidLength)));
    if (!member) {
        QString key = id;
        key.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        member = m_strokesGroups.value(key);
    }
    // Only what stands alone can join: never a polygon inside a strokes group,
    // nor a member of a group read before.
    return member && !member->parentItem() ? member : nullptr;
}

void VqSvgGroupsReader::indexPageItems()
{
    m_pageItems.clear();
    const QList<QGraphicsItem *> items = m_scene.items();
    for (QGraphicsItem *item : items) {
        const QUuid uuid = VqGraphicsItem::uuidFromData(item);
        // The last one found is the lowest in stacking order, as itemForUuid() has it.
        if (!item->parentItem() && !uuid.isNull())
            m_pageItems.insert(uuid, item);
    }
}
