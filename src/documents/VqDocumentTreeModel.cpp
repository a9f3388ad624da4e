#include "documents/VqDocumentTreeModel.h"

#include "documents/VqDocumentTreeNode.h"

#include "document/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

using NodeType = VqDocumentTreeNode::NodeType;

const QString VqDocumentTreeModel::myDocumentsFolderName = QStringLiteral("MyDocuments");
const QString VqDocumentTreeModel::modelsFolderName = QStringLiteral("Models");

namespace {
const QString folderNamePrefix = QStringLiteral("folder - ");

std::unique_ptr<VqDocumentTreeNode> newFolder(const QString &name, const QString &displayName = QString())
{
    return std::make_unique<VqDocumentTreeNode>(NodeType::Folder, name, displayName);
}

bool isTopFolderName(const QString &name)
{
    return name == VqDocumentTreeModel::myDocumentsFolderName || name == VqSettings::trashedDocumentGroupNamePrefix
        || name == VqDocumentTreeModel::modelsFolderName;
}
} // namespace

VqDocumentTreeModel::VqDocumentTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(newFolder(QStringLiteral("root")))
{
    m_myDocumentsIndex = addNode(newFolder(myDocumentsFolderName, tr("My documents")), QModelIndex());
    m_trashIndex = addNode(newFolder(VqSettings::trashedDocumentGroupNamePrefix, tr("Trash")), QModelIndex());
}

VqDocumentTreeModel::~VqDocumentTreeModel() = default;

QPersistentModelIndex VqDocumentTreeModel::myDocumentsIndex() const
{
    return m_myDocumentsIndex;
}

QPersistentModelIndex VqDocumentTreeModel::trashIndex() const
{
    return m_trashIndex;
}

VqDocumentTreeNode *VqDocumentTreeModel::nodeFromIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return m_root.get();
    return static_cast<VqDocumentTreeNode *>(index.internalPointer());
}

bool VqDocumentTreeModel::isFolder(const QModelIndex &index) const
{
    return nodeFromIndex(index)->nodeType() == NodeType::Folder;
}

std::shared_ptr<VqDocumentProxy> VqDocumentTreeModel::proxyForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    return nodeFromIndex(index)->proxyData();
}

QStringList VqDocumentTreeModel::childNames(const QModelIndex &parent, bool prefixFolders) const
{
    const VqDocumentTreeNode *folder = nodeFromIndex(parent);
    QStringList names;
    for (int row = 0; row < folder->childCount(); ++row) {
        const VqDocumentTreeNode *child = folder->child(row);
        const bool prefixed = prefixFolders && child->nodeType() == NodeType::Folder;
        names.append(prefixed ? folderNamePrefix + child->nodeName() : child->nodeName());
    }
    return names;
}

QString VqDocumentTreeModel::uniqueChildName(const QString &base, const QModelIndex &parent) const
{
    const QStringList names = childNames(parent, false);
    QString candidate = base;
    for (int number = 1; names.contains(candidate); ++number)
        candidate = base + QLatin1Char(' ') + QString::number(number);
    return candidate;
}

std::shared_ptr<VqDocumentProxy> VqDocumentTreeModel::findDocumentByFolderName(const QString &folderName) const
{
    return findDocumentByFolderName(nodeFromIndex(m_myDocumentsIndex), folderName);
}

std::shared_ptr<VqDocumentProxy> VqDocumentTreeModel::findDocumentByFolderName(VqDocumentTreeNode *folder,
                                                                               const QString &folderName) const
{
    for (int row = 0; row < folder->childCount(); ++row) {
        VqDocumentTreeNode *child = folder->child(row);
        std::shared_ptr<VqDocumentProxy> found = child->proxyData();
        if (!found || found->documentFolderName() != folderName)
            found = findDocumentByFolderName(child, folderName);
        if (found)
            return found;
    }
    return nullptr;
}

QModelIndex VqDocumentTreeModel::findOrCreateFolder(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return m_myDocumentsIndex;
    if (!isTopFolderName(parts.first()))
        parts.prepend(myDocumentsFolderName);

    QModelIndex current;
    for (const QString &part : std::as_const(parts)) {
        const QModelIndex existing = childFolder(current, part);
        current = existing.isValid() ? existing : addNode(newFolder(part), current);
        if (!current.isValid())
            return current;
    }
    return current;
}

void VqDocumentTreeModel::addDocument(const std::shared_ptr<VqDocumentProxy> &document, const QModelIndex &parent)
{
    if (!document)
        return;
    const QString name = document->allMetaData().value(VqSettings::documentNameKey).toString();
    if (name.isEmpty())
        return;
    const QModelIndex folder = parent.isValid() ? parent : findOrCreateFolder(document->groupName());
    if (folder.isValid())
        addNode(std::make_unique<VqDocumentTreeNode>(NodeType::Document, name, QString(), document), folder);
}

QModelIndex VqDocumentTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || (parent.isValid() && parent.column() > 0))
        return QModelIndex();
    VqDocumentTreeNode *child = nodeFromIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex VqDocumentTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOfNode(nodeFromIndex(child)->parentNode());
}

int VqDocumentTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return nodeFromIndex(parent)->childCount();
}

int VqDocumentTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant VqDocumentTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || role != Qt::DisplayRole)
        return QVariant();
    return nodeFromIndex(index)->displayName();
}

bool VqDocumentTreeModel::removeRows(int row, int count, const QModelIndex &parent)
{
    VqDocumentTreeNode *folder = nodeFromIndex(parent);
    if (row < 0 || count < 1 || row + count > folder->childCount())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    for (int removed = 0; removed < count; ++removed)
        folder->removeChild(row);
    endRemoveRows();
    return true;
}

QModelIndex VqDocumentTreeModel::addNode(std::unique_ptr<VqDocumentTreeNode> node, const QModelIndex &parent)
{
    if (!isFolder(parent))
        return QModelIndex();
    VqDocumentTreeNode *folder = nodeFromIndex(parent);
    const int row = folder->childCount();
    beginInsertRows(parent, row, row);
    folder->insertChild(row, std::move(node));
    endInsertRows();
    return index(row, 0, parent);
}

QModelIndex VqDocumentTreeModel::childFolder(const QModelIndex &parent, const QString &name) const
{
    const VqDocumentTreeNode *folder = nodeFromIndex(parent);
    for (int row = 0; row < folder->childCount(); ++row) {
        const VqDocumentTreeNode *child = folder->child(row);
        if (child->nodeType() == NodeType::Folder && child->nodeName() == name)
            return index(row, 0, parent);
    }
    return QModelIndex();
}

QModelIndex VqDocumentTreeModel::indexOfNode(VqDocumentTreeNode *node) const
{
    if (!node || node == m_root.get())
        return QModelIndex();
    return createIndex(node->row(), 0, node);
}
