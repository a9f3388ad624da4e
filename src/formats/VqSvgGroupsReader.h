#pragma once
#include <QHash>
#include <QString>
#include <QUuid>

#include <memory>

class QGraphicsItem;
class QXmlStreamReader;
class VqGraphicsGroupContainerItem;
class VqGraphicsScene;
class VqGraphicsStrokesGroup;
class VqSvgAttributeSource;

/// Reads the "groups" section at the end of a page file and rebuilds the
/// user groups (group containers) from the items already read. Moves the
/// stream: it reads the whole section in one call.
///
/// Members are found by uuid: among the page's top-level items (the one
/// VqGraphicsScene::itemForUuid would give) and among the strokes groups read so far,
/// which reach the page only when reading ends. Anything that does not resolve
/// is left out without a message. Nesting is bounded (maxGroupDepth), so a
/// crafted file cannot exhaust the stack.
class VqSvgGroupsReader final
{
public:
    static constexpr int maxGroupDepth = 32;

    /// All not owned, outliving this. strokesGroups: the page reader's table,
    /// keyed by uuid text without braces.
    VqSvgGroupsReader(QXmlStreamReader &xml, const VqSvgAttributeSource &attributes, VqGraphicsScene &scene,
                      const QHash<QString, VqGraphicsStrokesGroup *> &strokesGroups);

    /// The stream stands on the "groups" start tag; returns past its end tag
    /// (or at the stream's end). Every "group" child becomes a group container
    /// put on the page with VqGraphicsScene::addGroup; other children are
    /// skipped whole.
    void readGroupsElement();

private:
    /// One "group" from its start tag to past its end tag: a new container
    /// (with a new uuid) holding the members its "element"s name and its nested
    /// "group"s. A group of exactly one member makes no container: the member
    /// stays where it is and the result is null. A group deeper than
    /// maxGroupDepth is skipped whole with a warning.
    std::unique_ptr<VqGraphicsGroupContainerItem> readGroupElement(int depth);
    /// Resolves one "element" and moves past its end tag; null when nothing matches.
    QGraphicsItem *readGroupMember();
    /// The page's top-level items by uuid, looked up once per section rather
    /// than once per member, so a long section stays linear.
    void indexPageItems();

    QXmlStreamReader &m_xml;
    const VqSvgAttributeSource &m_attributes;
    VqGraphicsScene &m_scene;
    const QHash<QString, VqGraphicsStrokesGroup *> &m_strokesGroups;
    QHash<QUuid, QGraphicsItem *> m_pageItems;
};
