#include "documents/VqValidator.h"

#include "documents/VqDocumentTreeModel.h"

#include <QChar>
#include <QObject>
#include <QString>

VqValidator::VqValidator(const QList<VqDocumentTreeNode *> &siblings, VqDocumentTreeNode::NodeType nodeType,
                         QObject *parent)
    : QValidator(parent)
    , m_siblings(siblings)
    , m_nodeType(nodeType)
{
}

VqValidator::~VqValidator() = default;

QValidator::State VqValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    // A name holding the tree model's rename marker would corrupt the documents' paths.
    if (input.contains(VqDocumentTreeModel::renameMarker))
        return Intermediate;
    QString name = input;
    // The tree model stores a folder's "/" as "-": compare the name it will keep.
    if (m_nodeType == VqDocumentTreeNode::NodeType::Folder)
        name.replace(QLatin1Char('/'), QLatin1Char('-'));
    for (const VqDocumentTreeNode *sibling : m_siblings) {
        if (sibling->nodeType() == m_nodeType && sibling->nodeName() == name)
            return Intermediate;
    }
    return Acceptable;
}
