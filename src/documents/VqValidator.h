#pragma once
#include "documents/VqDocumentTreeNode.h"

#include <QList>
#include <QValidator>

class QObject;
class QString;

/// Checks a new name for a tree node against its siblings: Intermediate when
/// a sibling of the same type already bears it, Acceptable otherwise.
class VqValidator final : public QValidator
{
    Q_DISABLE_COPY_MOVE(VqValidator)
public:
    /// siblings: the edited node's siblings without the node itself, not owned;
    /// they must outlive the validator.
    VqValidator(const QList<VqDocumentTreeNode *> &siblings, VqDocumentTreeNode::NodeType nodeType,
                QObject *parent = nullptr);
    ~VqValidator() override;

    /// The empty text is Acceptable; the tree model refuses it.
    State validate(QString &input, int &pos) const override;

private:
    QList<VqDocumentTreeNode *> m_siblings; // not owned
    VqDocumentTreeNode::NodeType m_nodeType;
};
