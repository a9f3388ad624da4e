/*
 * Holds the tree's structure: each node owns its children through unique_ptr and keeps a plain
 * back pointer to its parent, which insertChild() sets. Adding and moving both end in
 * insertChild(), so the back pointer and the order flag are updated in one place. The flag is only
 * a cache: inserting a child or renaming a child folder clears it, and setChildrenInOrder() sets
 * it again once the caller has the order established.
 */
#include "documents/VqDocumentTreeNode.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <algorithm>

namespace {
std::optional<QDateTime> creationDateOf(const std::shared_ptr<VqDocumentProxy> &record)
{
    // Checked before reading the date, so that a record without the key yields no date instead of
    // whatever documentDate() returns for it.
    if (!record || !record->allMetaData().contains(VqSettings::documentDateKey))
        return std::nullopt;
    return record->documentDate().toUTC();
}
} // namespace

VqDocumentTreeNode::VqDocumentTreeNode(NodeType type, const QString &name, const QString &displayName,
                                       const std::shared_ptr<VqDocumentProxy> &record)
    : m_type(type)
    , m_name(name)
    , m_displayName(displayName.isEmpty() ? name : displayName)
    , m_record(record)
    , m_creationDate(creationDateOf(record))
{
}

VqDocumentTreeNode::~VqDocumentTreeNode() = default;

VqDocumentTreeNode::NodeType VqDocumentTreeNode::nodeType() const
{
    return m_type;
}

QString VqDocumentTreeNode::nodeName() const
{
    return m_name;
}

QString VqDocumentTreeNode::displayName() const
{
    return m_displayName;
}

const std::shared_ptr<VqDocumentProxy> &VqDocumentTreeNode::proxyData() const
{
    return m_record;
}

std::optional<QDateTime> VqDocumentTreeNode::creationDate() const
{
    return m_creationDate;
}

void VqDocumentTreeNode::setName(const QString &name)
{
    m_name = name;
    // A display name that differed from the name is lost here.
    m_displayName = name;
    // A folder's name places it among its siblings; a document's date does.
    if (m_parent && m_type == NodeType::Folder)
        m_parent->m_childrenInOrder = false;
}

VqDocumentTreeNode *VqDocumentTreeNode::parentNode() const
{
    return m_parent;
}

bool VqDocumentTreeNode::isRoot() const
{
    return !m_parent;
}

bool VqDocumentTreeNode::isTopLevel() const
{
    return m_parent && m_parent->isRoot();
}

bool VqDocumentTreeNode::isAncestorOf(const VqDocumentTreeNode *node) const
{
    // Starting at the parent keeps the test strict; a null node gives false.
    for (const VqDocumentTreeNode *above = node ? node->m_parent : nullptr; above; above = above->m_parent) {
        if (above == this)
            return true;
    }
    return false;
}

QList<VqDocumentTreeNode *> VqDocumentTreeNode::children() const
{
    QList<VqDocumentTreeNode *> list;
    list.reserve(childCount());
    for (const auto &child : m_children)
        list.append(child.get());
    return list;
}

int VqDocumentTreeNode::childCount() const
{
    return int(m_children.size());
}

VqDocumentTreeNode *VqDocumentTreeNode::child(int row) const
{
    if (row < 0 || row >= childCount())
        return nullptr;
    return m_children[size_t(row)].get();
}

int VqDocumentTreeNode::row() const
{
    if (!m_parent)
        return -1;
    const auto &siblings = m_parent->m_children;
    const auto found = std::find_if(siblings.cbegin(), siblings.cend(),
                                    [this](const std::unique_ptr<VqDocumentTreeNode> &node) { return node.get() == this; });
    // A linear search, so its cost grows with the number of siblings.
    return int(found - siblings.cbegin());
}

void VqDocumentTreeNode::insertChild(int position, std::unique_ptr<VqDocumentTreeNode> child)
{
    child->m_parent = this;
    m_childrenInOrder = false;
    // Clamping turns an out-of-range position into the nearest end: with three children, 9 appends
    // and -1 prepends.
    m_children.insert(m_children.begin() + std::clamp(position, 0, childCount()), std::move(child));
}

void VqDocumentTreeNode::addChild(std::unique_ptr<VqDocumentTreeNode> child)
{
    insertChild(childCount(), std::move(child));
}

void VqDocumentTreeNode::moveChild(VqDocumentTreeNode *child, int position, VqDocumentTreeNode *newParent)
{
    const int from = child->row();
    if (child->m_parent != this || from < 0 || from >= childCount())
        return;
    // Taken out before the erase, which would otherwise delete the node with its subtree.
    std::unique_ptr<VqDocumentTreeNode> taken = std::move(m_children[size_t(from)]);
    m_children.erase(m_children.begin() + from);
    // Within one folder the position was counted with the child still in place.
    if (newParent == this && position > from)
        --position;
    // Moving A in A B C D to position 3 leaves B C D, lowers the position to 2 and gives B C A D.
    // newParent must not be child or lie below it, or the subtree would own itself.
    newParent->insertChild(position, std::move(taken));
}

std::unique_ptr<VqDocumentTreeNode> VqDocumentTreeNode::clone() const
{
    // The record is shared, not copied, and the constructor reads its date afresh.
    return std::make_unique<VqDocumentTreeNode>(m_type, m_name, m_displayName, m_record);
}

void VqDocumentTreeNode::removeChild(int position)
{
    // Removal keeps the remaining children's relative order, so the order flag stays as it is.
    if (position >= 0 && position < childCount())
        m_children.erase(m_children.begin() + position);
}

bool VqDocumentTreeNode::childrenInOrder() const
{
    return m_childrenInOrder;
}

void VqDocumentTreeNode::setChildrenInOrder(bool inOrder)
{
    m_childrenInOrder = inOrder;
}
