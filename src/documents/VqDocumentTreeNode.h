#pragma once
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class VqDocumentProxy;

/// One folder or document of the documents tree. Each node owns its children;
/// a document node holds its record and has no children.
class VqDocumentTreeNode final
{
public:
    enum class NodeType : qint32 { Folder = 0, Document = 1 };

    /// displayName empty: the name is shown.
    VqDocumentTreeNode(NodeType type, const QString &name, const QString &displayName = QString(),
                       const std::shared_ptr<VqDocumentProxy> &record = nullptr);
    ~VqDocumentTreeNode();
    Q_DISABLE_COPY_MOVE(VqDocumentTreeNode)

    NodeType nodeType() const;
    /// The stable name of folder paths, "folders.xml" and name clashes.
    QString nodeName() const;
    QString displayName() const;
    /// Sets the name and the display name together.
    void setName(const QString &name);
    /// Empty for folders.
    const std::shared_ptr<VqDocumentProxy> &proxyData() const;
    /// The record's "date" as read when the node was made (records are dated
    /// before they are filed), for the tree's order; none for a folder or a
    /// record without a date.
    std::optional<QDateTime> creationDate() const;

    /// Null for the root.
    VqDocumentTreeNode *parentNode() const;
    bool isRoot() const;
    /// Whether the parent is the root.
    bool isTopLevel() const;
    /// Strict: a node is not its own ancestor.
    bool isAncestorOf(const VqDocumentTreeNode *node) const;
    int childCount() const;
    /// The children in row order; not owned by the caller.
    QList<VqDocumentTreeNode *> children() const;
    /// Null when row is out of range.
    VqDocumentTreeNode *child(int row) const;
    /// The node's position in its parent's children; -1 for the root.
    int row() const;
    /// Takes ownership of child and inserts it at position.
    void insertChild(int position, std::unique_ptr<VqDocumentTreeNode> child);
    void addChild(std::unique_ptr<VqDocumentTreeNode> child);
    /// Moves child, one of this node's children, to position among
    /// newParent's children; position counts before child leaves this node.
    void moveChild(VqDocumentTreeNode *child, int position, VqDocumentTreeNode *newParent);
    /// A node of the same type, names and record, without children.
    std::unique_ptr<VqDocumentTreeNode> clone() const;
    /// Deletes the child at position with its subtree; out of range does nothing.
    void removeChild(int position);
    /// Whether the children are known to stand in the tree's sort order, which
    /// the model vouches for (setChildrenInOrder()); an insertion or a child
    /// folder's rename withdraws it.
    bool childrenInOrder() const;
    void setChildrenInOrder(bool inOrder);

private:
    NodeType m_type;
    QString m_name;
    QString m_displayName;
    std::shared_ptr<VqDocumentProxy> m_record;
    std::optional<QDateTime> m_creationDate; // in UTC, so that comparing needs no time zone
    VqDocumentTreeNode *m_parent = nullptr; // not owned
    std::vector<std::unique_ptr<VqDocumentTreeNode>> m_children;
    bool m_childrenInOrder = true;
};

Q_DECLARE_METATYPE(VqDocumentTreeNode *)
