#include "documents/VqValidator.h"

#include <QChar>
#include <QObject>
#include <QString>

namespace {
// The tree model joins folder names with this marker while it renames a
// folder's subtree; a name holding it would corrupt the documents' paths.
const QString renameMarker = QStringLiteral("+!##s");
} // namespace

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
    if (input.contains(renameMarker))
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
