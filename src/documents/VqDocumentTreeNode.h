#pragma once
#include <QString>

#include <memory>
#include <vector>

class VqDocumentProxy;

/// One folder or document of the documents tree. Each node owns its children;
/// a document node holds its record and has no children.
class VqDocumentTreeNode final
{
public:
    enum class NodeType { Folder, Document };

    /// displayName empty: the name is shown.
    VqDocumentTreeNode(NodeType type, const QString &name, const QString &displayName = QString(),
                       const std::shared_ptr<VqDocumentProxy> &record = nullptr);
    ~VqDocumentTreeNode();
    Q_DISABLE_COPY_MOVE(VqDocumentTreeNode)

    NodeType nodeType() const;
    /// The stable name of folder paths, "folders.xml" and name clashes.
    QString nodeName() const;
    QString displayName() const;
    /// Empty for folders.
    std::shared_ptr<VqDocumentProxy> proxyData() const;

    /// Null for the root.
    VqDocumentTreeNode *parentNode() const;
    int childCount() const;
    /// Null when row is out of range.
    VqDocumentTreeNode *child(int row) const;
    /// The node's position in its parent's children; -1 for the root.
    int row() const;
    /// Takes ownership of child and inserts it at position.
    void insertChild(int position, std::unique_ptr<VqDocumentTreeNode> child);
    /// Deletes the child at position with its subtree; out of range does nothing.
    void removeChild(int position);

private:
    NodeType m_type;
    QString m_name;
    QString m_displayName;
    std::shared_ptr<VqDocumentProxy> m_record;
    VqDocumentTreeNode *m_parent = nullptr; // not owned
    std::vector<std::unique_ptr<VqDocumentTreeNode>> m_children;
};
