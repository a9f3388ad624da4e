/*
 * Keeps the tree of folders and document records and holds the records' metadata in step with it.
 * Each index carries its node as internal pointer, and an invalid index stands for the hidden
 * root. After construction new nodes enter through addNode(), which finds the row by the order
 * sortsBefore() defines. Renames and moves rewrite the name or the group path in the records
 * concerned and pass them to the persistence manager. A drag within the tree arrives in
 * dropMimeData() and is carried out as a copy by copySubtree().
 */
#include "documents/VqDocumentTreeModel.h"

#include "documents/VqDocumentTreeMimeData.h"
#include "documents/VqDocumentTreeNode.h"

#include "library/VqFeaturesController.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqMimeData.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "app/VqApplication.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QHash>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QVersionNumber>

#include <algorithm>
#include <functional>
#include <vector>

using NodeType = VqDocumentTreeNode::NodeType;

// The node name, used in group paths and in comparisons; what the user reads is the translated
// display name set in the constructor.
const QString VqDocumentTreeModel::myDocumentsFolderName = QStringLiteral("MyDocuments");
const QString VqDocumentTreeModel::modelsFolderName = QStringLiteral("Models");
// Joins the parts of the paths renameIndex() passes down to children. Its presence in a text is
// also how that method tells a path from a plain new name.
const QString VqDocumentTreeModel::renameMarker = QStringLiteral("+!##s");

namespace {
const QString folderNamePrefix = QStringLiteral("folder - ");

QString nowUtcIso()
{
    return VqTextUtils::utcIsoDateTime(QDateTime::currentDateTimeUtc());
}

void persistLater(const std::shared_ptr<VqDocumentProxy> &document)
{
    VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
}

std::unique_ptr<VqDocumentTreeNode> newFolder(const QString &name, const QString &displayName = QString())
{
    return std::make_unique<VqDocumentTreeNode>(NodeType::Folder, name, displayName);
}

bool isTopFolderName(const QString &name)
{
    return name == VqDocumentTreeModel::myDocumentsFolderName || name == VqSettings::trashedDocumentGroupNamePrefix
        || name == VqDocumentTreeModel::modelsFolderName;
}

// Where a node stands among its siblings: folders first, by name in UTF-16
// code units, then documents newest first. A document without a date counts
// as made now, one "now" for a whole search so that such documents tie.
struct Placement
{
    bool isFolder = false;
    QString name;
    QDateTime created;
};

// Only the fields sortsBefore() reads for the kind are filled: a folder has no date here, a
// document no name.
Placement placementOf(const VqDocumentTreeNode *node, const QDateTime &now)
{
    if (node->nodeType() == NodeType::Folder)
        return {true, node->nodeName(), QDateTime()};
    return {false, QString(), node->creationDate().value_or(now)};
}

// A strict order: equal names or equal dates sort neither way, which std::stable_sort requires.
// Folder "B" comes before folder "a", as code unit 66 is less than 97; a document made in March
// comes before one made in January.
bool sortsBefore(const Placement &a, const Placement &b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    return a.isFolder ? a.name < b.name : a.created > b.created;
}

// A document node for the record; null without a record or without a name.
std::unique_ptr<VqDocumentTreeNode> documentNode(const std::shared_ptr<VqDocumentProxy> &document)
{
    const QString name = document ? document->allMetaData().value(VqSettings::documentNameKey).toString() : QString();
    if (name.isEmpty())
        return nullptr;
    return std::make_unique<VqDocumentTreeNode>(NodeType::Document, name, QString(), document);
}

// The first child row for which holds() is true, the child count when none.
// bisect may be asked only when holds() is false up to some row and true from there on.
template<typename Predicate>
int firstChildWhere(const VqDocumentTreeNode *folder, bool bisect, Predicate holds)
{
    int low = 0;
    int high = folder->childCount();
    if (!bisect) {
        while (low < high && !holds(folder->child(low)))
            ++low;
        return low;
    }
    // Keeps holds() false for the rows below low and true from high on. With 5 children and
    // holds() true from row 3: middle 2 is false, so low is 3; middle 4 is true, so high is 4;
    // middle 3 is true, so high is 3, and 3 is returned.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (holds(folder->child(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}
} // namespace

VqDocumentTreeModel::VqDocumentTreeModel(QObject *parent)
    : VqDocumentFolderTree(parent)
    , m_root(newFolder(QStringLiteral("root")))
{
    // Registers the pointer type under its name, which queued connections and lookups by name
    // need.
    qRegisterMetaType<VqDocumentTreeNode *>("VqDocumentTreeNode*");
    // The order of these two calls gives the folders rows 0 and 1, from which the indexes below
    // are taken. No rows are announced, since no view can be attached to a model still being
    // constructed.
    m_root->addChild(newFolder(myDocumentsFolderName, tr("My documents")));
    m_root->addChild(newFolder(VqSettings::trashedDocumentGroupNamePrefix, tr("Trash")));
    m_myDocumentsIndex = index(0, 0);
    m_trashIndex = index(1, 0);
}

VqDocumentTreeModel::~VqDocumentTreeModel() = default;

// Null when the persistence manager's model is of another class or there is none.
VqDocumentTreeModel *VqDocumentTreeModel::repositoryTree()
{
    return qobject_cast<VqDocumentTreeModel *>(VqPersistenceManager::instance()->documentTreeModel());
}

QPersistentModelIndex VqDocumentTreeModel::myDocumentsIndex() const
{
    return m_myDocumentsIndex;
}

QPersistentModelIndex VqDocumentTreeModel::trashIndex() const
{
    return m_trashIndex;
}

// An invalid index gives the root, so callers treat the top level like any folder. Indexes of
// another model, such as a sort proxy, must be mapped to this one first: their internal pointer is
// not a node.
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

bool VqDocumentTreeModel::isDocument(const QModelIndex &index) const
{
    return nodeFromIndex(index)->nodeType() == NodeType::Document;
}

QString VqDocumentTreeModel::nodeName(const QModelIndex &index) const
{
    return nodeFromIndex(index)->nodeName();
}

std::shared_ptr<VqDocumentProxy> VqDocumentTreeModel::proxyForIndex(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    return nodeFromIndex(index)->proxyData();
}

// The root itself is not found by the search and comes back as an invalid index, which is the
// index that stands for it everywhere in this model.
QModelIndex VqDocumentTreeModel::indexForNode(const VqDocumentTreeNode *node) const
{
    if (!node)
        return QModelIndex();
    return findIndexOfNode(QModelIndex(), node);
}

// Walks depth first and compares pointers, testing a child before the nodes below it. The cost
// grows with the size of the tree, so it is better not called per row.
QModelIndex VqDocumentTreeModel::findIndexOfNode(const QModelIndex &parent, const VqDocumentTreeNode *node) const
{
    for (int row = 0; row < rowCount(parent); ++row) {
        const QModelIndex child = index(row, 0, parent);
        if (nodeFromIndex(child) == node)
            return child;
        const QModelIndex below = findIndexOfNode(child, node);
        if (below.isValid())
            return below;
    }
    return QModelIndex();
}

QModelIndex VqDocumentTreeModel::indexForProxy(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return indexForNode(findNodeByProxy(m_root.get(), document));
}

// Compares with isSameDocument() rather than by pointer, so a record need not be the very object
// the node holds. The first match in depth-first order wins.
VqDocumentTreeNode *VqDocumentTreeModel::findNodeByProxy(const VqDocumentTreeNode *folder,
                                                         const std::shared_ptr<VqDocumentProxy> &document) const
{
    if (!document)
        return nullptr;
    const QList<VqDocumentTreeNode *> children = folder->children();
    for (VqDocumentTreeNode *child : children) {
        const std::shared_ptr<VqDocumentProxy> record = child->proxyData();
        if (record && record->isSameDocument(document))
            return child;
        if (VqDocumentTreeNode *below = findNodeByProxy(child, document))
            return below;
    }
    return nullptr;
}

// A null document or one that is not in the tree leaves the current node unchanged. The node is
// held as a bare pointer, which removeRows() must clear before the node goes.
void VqDocumentTreeModel::setCurrentDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (VqDocumentTreeNode *node = findNodeByProxy(m_root.get(), document))
        m_currentNode = node;
}

void VqDocumentTreeModel::setHighlightedIndex(const QModelIndex &index)
{
    m_highlightedIndex = index;
}

// An index is not its own descendant, and an invalid ancestor gives false although it stands for
// the root. parent() yields indexes of column 0, so ancestor must be one of column 0 to be
// recognised.
bool VqDocumentTreeModel::isDescendantOf(const QModelIndex &index, const QModelIndex &ancestor) const
{
    if (!index.isValid())
        return false;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent()) {
        if (above == ancestor)
            return true;
    }
    return false;
}

bool VqDocumentTreeModel::isInTrash(const QModelIndex &index) const
{
    return isDescendantOf(index, m_trashIndex);
}

bool VqDocumentTreeModel::isInMyDocuments(const QModelIndex &index) const
{
    return isDescendantOf(index, m_myDocumentsIndex);
}

// The trash folder itself is neither in the trash nor outside it: both questions answer false for
// it.
bool VqDocumentTreeModel::isOutsideTrash(const QModelIndex &index) const
{
    return index.isValid() && index != m_trashIndex && !isInTrash(index);
}

// The root and the top folders. flags() gives them neither dragging nor editing, and data() draws
// the top folders apart from the rest.
bool VqDocumentTreeModel::isConstant(const QModelIndex &index) const
{
    return !index.isValid() || isTopLevelIndex(index);
}

bool VqDocumentTreeModel::isTopLevelIndex(const QModelIndex &index) const
{
    return index.isValid() && nodeFromIndex(index)->isTopLevel();
}

// Looks through all levels, so a folder that holds nothing but empty folders gives false.
bool VqDocumentTreeModel::containsDocuments(const QModelIndex &folder) const
{
    for (int row = 0; row < rowCount(folder); ++row) {
        const QModelIndex child = index(row, 0, folder);
        if (isDocument(child) || containsDocuments(child))
            return true;
    }
    return false;
}

QList<VqDocumentTreeNode *> VqDocumentTreeModel::childNodes(const QModelIndex &index) const
{
    return nodeFromIndex(index)->children();
}

// Lists node names, not display names, in row order. With prefixFolders a folder "Maths" appears
// as "folder - Maths" and so stays distinct from a document "Maths".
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
    return firstFreeName(base, childNames(parent, false));
}

// With "Notes" and "Notes 1" taken, base "Notes" gives "Notes 2"; a free base comes back
// unchanged. The comparison is case-sensitive, so "notes" does not block "Notes".
QString VqDocumentTreeModel::firstFreeName(const QString &base, const QStringList &names)
{
    QString candidate = base;
    for (int number = 1; names.contains(candidate); ++number)
        candidate = base + QLatin1Char(' ') + QString::number(number);
    return candidate;
}

// The search starts at the "MyDocuments" folder, so a document in the trash is not found.
std::shared_ptr<VqDocumentProxy> VqDocumentTreeModel::findDocumentByFolderName(const QString &folderName) const
{
    return findDocumentByFolderName(nodeFromIndex(m_myDocumentsIndex), folderName);
}

std::shared_ptr<VqDocumentProxy> VqDocumentTreeModel::findDocumentByFolderName(VqDocumentTreeNode *folder,
                                                                               const QString &folderName) const
{
    for (int row = 0; row < folder->childCount(); ++row) {
        VqDocumentTreeNode *child = folder->child(row);
        // Holds the child's own record first. If that is not the one wanted, the result of the
        // search below replaces it, so a record that does not match is never returned.
        std::shared_ptr<VqDocumentProxy> found = child->proxyData();
        if (!found || found->documentFolderName() != folderName)
            found = findDocumentByFolderName(child, folderName);
        if (found)
            return found;
    }
    return nullptr;
}

// For a document in folder "Maths" of "MyDocuments" this is "MyDocuments/Maths". A top folder has
// no valid parent and gives an empty path.
QString VqDocumentTreeModel::parentPathForIndex(const QModelIndex &index) const
{
    QStringList names;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        names.prepend(nodeFromIndex(above)->nodeName());
    return names.join(QLatin1Char('/'));
}

// A top folder's path starts with a slash, as in "/MyDocuments", because its parent path is empty.
// findOrCreateFolder() skips empty parts and so reads it back as the same folder.
QString VqDocumentTreeModel::pathForIndex(const QModelIndex &index) const
{
    return parentPathForIndex(index) + QLatin1Char('/') + nodeFromIndex(index)->nodeName();
}

// "Maths/Algebra" leads to "MyDocuments/Maths/Algebra", while a path that already starts with a
// top folder's name is followed as it stands. An empty path means "MyDocuments" itself.
QModelIndex VqDocumentTreeModel::findOrCreateFolder(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return m_myDocumentsIndex;
    if (!isTopFolderName(parts.first()))
        parts.prepend(myDocumentsFolderName);
    return findOrCreateFolders(parts, QModelIndex());
}

// Unlike findOrCreateFolder(), takes the path relative to folder and treats top folder names like
// any others. An empty path gives folder itself.
QModelIndex VqDocumentTreeModel::findOrCreateSubfolder(const QString &path, const QModelIndex &folder)
{
    if (!folder.isValid() || !isFolder(folder))
        return QModelIndex();
    return findOrCreateFolders(path.split(QLatin1Char('/'), Qt::SkipEmptyParts), folder);
}

// Goes down one name at a time, creating what is missing. Directly under the root addNode()
// accepts only "Models"; the other two top folders are there from construction.
QModelIndex VqDocumentTreeModel::findOrCreateFolders(const QStringList &names, QModelIndex folder)
{
    for (const QString &name : names) {
        const QModelIndex existing = childFolder(folder, name);
        folder = existing.isValid() ? existing : addNode(newFolder(name), folder, true);
        // Going on with an invalid index would look for the next name under the root, so a refused
        // folder ends the walk.
        if (!folder.isValid())
            return folder;
    }
    return folder;
}

// A valid parent takes precedence over the record's own group name, and the record's metadata is
// not adapted to it. Without a parent the folders of the group path are created as needed.
void VqDocumentTreeModel::addDocument(const std::shared_ptr<VqDocumentProxy> &document, const QModelIndex &parent)
{
    std::unique_ptr<VqDocumentTreeNode> node = documentNode(document);
    if (!node)
        return;
    const QModelIndex folder = parent.isValid() ? parent : findOrCreateFolder(document->groupName());
    if (folder.isValid())
        addNode(std::move(node), folder, true);
}

// Inserting the documents of a folder in their sorted order puts each after
// the ones before it, where addDocument() one after another would have put
// it too, without moving them: the batch costs a sort, not a move of every
// later sibling for each document.
QList<std::shared_ptr<VqDocumentProxy>>
VqDocumentTreeModel::addDocuments(const QList<std::shared_ptr<VqDocumentProxy>> &documents)
{
    struct Filing
    {
        VqDocumentTreeNode *folder;
        Placement placement;
        std::unique_ptr<VqDocumentTreeNode> node;
    };
    // One moment for the whole batch, so that undated documents tie and keep the order they came
    // in.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QHash<QString, VqDocumentTreeNode *> folderOfSubject; // null: no folder; nodes stay put while filing
    QList<std::shared_ptr<VqDocumentProxy>> homeless;
    std::vector<Filing> filings;
    filings.reserve(size_t(documents.size()));
    for (const std::shared_ptr<VqDocumentProxy> &document : documents) {
        if (!document)
            continue;
        // Documents of one subject share a single folder lookup. All folders are created in this
        // first pass, before any document is inserted.
        const QString subject = document->groupName();
        auto known = folderOfSubject.constFind(subject);
        if (known == folderOfSubject.cend()) {
            const QModelIndex folder = findOrCreateFolder(subject);
            known = folderOfSubject.insert(subject, folder.isValid() ? nodeFromIndex(folder) : nullptr);
        }
        // Only documents without a folder are returned to the caller. A null entry or a document
        // without a name is left out of both the tree and the returned list.
        if (!*known) {
            homeless.append(document);
        } else if (std::unique_ptr<VqDocumentTreeNode> node = documentNode(document)) {
            const Placement placement = placementOf(node.get(), now);
            filings.push_back({*known, placement, std::move(node)});
        }
    }
    // Brings the documents of each folder together, in sibling order. std::less orders pointers to
    // unrelated objects, which the plain operator does not promise; which folder comes first does
    // not matter.
    std::stable_sort(filings.begin(), filings.end(), [](const Filing &a, const Filing &b) {
        return a.folder != b.folder ? std::less<>()(a.folder, b.folder) : sortsBefore(a.placement, b.placement);
    });
    QModelIndex folder;
    for (Filing &filing : filings) {
        // The index starts out invalid and so stands for the root, which is no filing's folder:
        // the first filing always builds a new one. It stays good while documents go into the same
        // folder, since they do not change that folder's own row. Building it from the node avoids
        // the tree walk of indexForNode().
        if (nodeFromIndex(folder) != filing.folder)
            folder = createIndex(filing.folder->row(), 0, filing.folder);
        addNode(std::move(filing.node), folder, true);
    }
    return homeless;
}

// Does not look for a folder of the same name; uniqueChildName() supplies a free one beforehand.
// An invalid parent is refused, so this method adds nothing at the top level.
QModelIndex VqDocumentTreeModel::addFolder(const QString &name, const QModelIndex &parent)
{
    if (name.isEmpty() || !parent.isValid())
        return QModelIndex();
    return addNode(newFolder(name), parent, true);
}

// A plain text renames the node itself. A text holding the marker is a path handed down by a
// renamed folder: the nodes below keep their names, and only the documents among them get a new
// group path. With | for the marker, renaming "Maths" in "MyDocuments" to "Physics" hands
// "MyDocuments|Physics|Waves" to its document "Waves", whose group becomes "MyDocuments/Physics".
void VqDocumentTreeModel::renameIndex(const QModelIndex &index, const QString &text)
{
    if (!index.isValid())
        return;
    VqDocumentTreeNode *node = nodeFromIndex(index);
    const bool isPath = text.contains(renameMarker);
    if (node->nodeType() == NodeType::Folder) {
        QString path = text;
        if (!isPath) {
            node->setName(text);
            const QString parentPath = parentPathForIndex(index);
            path = parentPath.isEmpty() ? text : parentPath + renameMarker + text;
        }
        // Reaches every document below, since each one stores its full group path. The child's
        // name ends the path only to be cut off again, or to become a folder part for the next
        // level.
        for (int row = 0; row < rowCount(index); ++row) {
            const QModelIndex child = this->index(row, 0, index);
            renameIndex(child, path + renameMarker + nodeFromIndex(child)->displayName());
        }
        return;
    }
    const std::shared_ptr<VqDocumentProxy> document = node->proxyData();
    if (!isPath) {
        node->setName(text);
        document->setMetaData(VqSettings::documentNameKey, text);
        document->setMetaData(VqSettings::documentUpdatedAtKey, nowUtcIso());
    } else {
        // Everything before the last marker is the folder's path. The update date is not touched
        // here: renaming a folder does not make its documents count as changed.
        const QString folderPath = text.left(text.lastIndexOf(renameMarker));
        document->setMetaData(VqSettings::documentGroupNameKey, QString(folderPath).replace(renameMarker, QStringLiteral("/")));
    }
    keepFavorite(document);
    persistLater(document);
}

// Removes the favourite and adds it again, so that the entry takes the document's present name.
// Callers must have written the new name to the record first.
void VqDocumentTreeModel::keepFavorite(const std::shared_ptr<VqDocumentProxy> &document) const
{
    if (!m_featuresController)
        return;
    const QString folderName = document->documentFolderName();
    // Both states are read before the entry is removed, because the new entry has to be of the
    // same kind as the old one.
    const bool persistent = m_featuresController->isDocumentInFavorites(folderName);
    const bool sessionOnly = m_featuresController->isDocumentInSessionFavorites(folderName);
    if (!persistent && !sessionOnly)
        return;
    const QUrl url = QUrl::fromLocalFile(document->persistencePath() + QStringLiteral("/metadata.rdf"));
    m_featuresController->removeFromFavorite(url, true);
    m_featuresController->addToFavorite(url, document->name(), sessionOnly);
}

void VqDocumentTreeModel::moveIndex(const QModelIndex &index, const QModelIndex &destination)
{
    moveIndexes({index}, destination);
}

// Moves each node into the destination folder at its sorted place; a destination that is a
// document means the folder it lies in. Nodes that cannot be moved are passed over and the others
// still move.
void VqDocumentTreeModel::moveIndexes(const QModelIndexList &indexes, const QModelIndex &destination)
{
    QPersistentModelIndex target = destination;
    while (target.isValid() && !isFolder(target))
        target = target.parent();
    // Each move shifts rows, so the indexes are held as persistent ones.
    const QList<QPersistentModelIndex> moving(indexes.cbegin(), indexes.cend());
    for (const QPersistentModelIndex &index : moving) {
        if (!index.isValid())
            continue;
        VqDocumentTreeNode *node = nodeFromIndex(index);
        VqDocumentTreeNode *targetNode = nodeFromIndex(target);
        // Nothing to do for a node already in the folder. A folder can go neither into itself nor
        // into its own subtree, as that would cut the subtree off from the root.
        if (node->parentNode() == targetNode || node->isAncestorOf(targetNode) || node == targetNode)
            continue;
        const int sourceRow = index.row();
        // Source and target parents differ here, so taking the node out does not shift this row.
        // It has to be known before beginMoveRows(), which announces it before the nodes change.
        const int targetRow = sortedInsertPosition(node, targetNode);
        if (!beginMoveRows(index.parent(), sourceRow, sourceRow, target, targetRow))
            continue;
        // The node still hangs under its old parent and is not counted among the target's names.
        // Moving "Notes" to a folder that already has a "Notes" makes it "Notes 1".
        node->setName(uniqueChildName(node->nodeName(), target));
        node->parentNode()->moveChild(node, targetRow, targetNode);
        // Must follow moveChild(), because the new group path is read from the node's new parents.
        updateMovedMetadata(node);
        endMoveRows();
    }
}

// Goes down to every document below a moved folder. In contrast to the rename of a folder, a move
// also sets the update date of each of them.
void VqDocumentTreeModel::updateMovedMetadata(VqDocumentTreeNode *node)
{
    if (node->nodeType() == NodeType::Folder) {
        const QList<VqDocumentTreeNode *> children = node->children();
        for (VqDocumentTreeNode *child : children)
            updateMovedMetadata(child);
        return;
    }
    const std::shared_ptr<VqDocumentProxy> document = node->proxyData();
    if (!document)
        return;
    // The group path is that of the containing folder and leaves out the document's own name,
    // which is stored under a separate key.
    document->setMetaData(VqSettings::documentGroupNameKey, pathForIndex(indexForNode(node->parentNode())));
    document->setMetaData(VqSettings::documentNameKey, node->nodeName());
    document->setMetaData(VqSettings::documentUpdatedAtKey, nowUtcIso());
    persistLater(document);
}

// Copies a node with everything below it and returns the index of the copy, invalid when none was
// made. The source stays where it is in both modes. DuplicateDocuments has the persistence manager
// make a new document for each record, while the other mode files a clone of the node.
QPersistentModelIndex VqDocumentTreeModel::copySubtree(const QModelIndex &source, const QModelIndex &destination,
                                                       CopyMode mode)
{
    // A copy into its own subtree would copy itself without end.
    if (!source.isValid() || source == destination || isDescendantOf(destination, source))
        return QPersistentModelIndex();
    const VqDocumentTreeNode *sourceNode = nodeFromIndex(source);
    std::unique_ptr<VqDocumentTreeNode> copy = sourceNode->clone();
    const std::shared_ptr<VqDocumentProxy> record = sourceNode->proxyData();
    if (mode == CopyMode::DuplicateDocuments) {
        std::shared_ptr<VqDocumentProxy> duplicate;
        if (record) {
            duplicate = VqPersistenceManager::instance()->duplicateDocument(record);
            // A document node always holds a record: no copy without its folder.
            if (!duplicate)
                return QPersistentModelIndex();
            // The duplicate gets its update date and is written out before it has a node. Its
            // group and name follow further down, once the free name is known.
            duplicate->setMetaData(VqSettings::documentUpdatedAtKey, nowUtcIso());
            VqMetadataDcSubsetAdaptor::persist(duplicate);
        }
        copy = std::make_unique<VqDocumentTreeNode>(sourceNode->nodeType(), sourceNode->nodeName(),
                                                    sourceNode->displayName(), duplicate);
    }
    // A clone filed in the folder of its source keeps the name instead of turning into "Notes 1".
    // A duplicate always needs a free one, since its source remains beside it.
    if (source.parent() != destination || mode == CopyMode::DuplicateDocuments)
        copy->setName(uniqueChildName(copy->nodeName(), destination));
    if (const std::shared_ptr<VqDocumentProxy> copied = copy->proxyData()) {
        copied->setMetaData(VqSettings::documentGroupNameKey, pathForIndex(destination));
        copied->setMetaData(VqSettings::documentNameKey, copy->nodeName());
        persistLater(copied);
    }
    // The copy goes in before its children, which need a valid parent index. A destination that is
    // not a folder is refused by addNode(), and then nothing below is copied.
    const QPersistentModelIndex copyIndex = addNode(std::move(copy), destination, true);
    if (!copyIndex.isValid())
        return copyIndex;
    // Rows are read through a persistent source: the copy may land among its own siblings.
    const QPersistentModelIndex from = source;
    // The result for a child is not looked at: a document that cannot be duplicated is missing
    // from the copy, and its siblings are still copied.
    for (int row = 0; row < rowCount(from); ++row)
        copySubtree(index(row, 0, from), copyIndex, mode);
    return copyIndex;
}

// Keys other than these two give a null date.
QDateTime VqDocumentTreeModel::dateOfNode(const VqDocumentTreeNode *node, const QString &metadataKey) const
{
    if (metadataKey == VqSettings::documentDateKey)
        return creationDateOfNode(node);
    if (metadataKey == VqSettings::documentUpdatedAtKey)
        return lastUpdateOfNode(node);
    return QDateTime();
}

QDateTime VqDocumentTreeModel::creationDateOfNode(const VqDocumentTreeNode *node) const
{
    return aggregatedDate(node, &VqDocumentProxy::documentDate);
}

// For a folder this is the oldest of the update dates below it, not the latest.
QDateTime VqDocumentTreeModel::lastUpdateOfNode(const VqDocumentTreeNode *node) const
{
    return aggregatedDate(node, &VqDocumentProxy::lastUpdate);
}

// A node with a record answers for itself; a folder takes the oldest date found below. The date is
// passed as a pointer to member, so both kinds share one walk. Children dated 5 March, undated and
// 2 March give 2 March; an empty folder gives a null date.
QDateTime VqDocumentTreeModel::aggregatedDate(const VqDocumentTreeNode *node,
                                              QDateTime (VqDocumentProxy::*date)() const) const
{
    if (const std::shared_ptr<VqDocumentProxy> record = node->proxyData())
        return ((*record).*date)();
    const QList<VqDocumentTreeNode *> children = node->children();
    QDateTime oldest;
    for (int i = 0; i < children.size(); ++i) {
        const QDateTime value = aggregatedDate(children.at(i), date);
        // An empty folder below has no date and does not make its parent's undated.
        if (i == 0 || (value.isValid() && (!oldest.isValid() || value < oldest)))
            oldest = value;
    }
    return oldest;
}

void VqDocumentTreeModel::setFeaturesController(VqFeaturesController *controller)
{
    m_featuresController = controller;
}

// Only column 0 has children, as is usual for Qt trees. A row without a child gives an invalid
// index, so callers may ask for one past the end.
QModelIndex VqDocumentTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount(parent) || (parent.isValid() && parent.column() > 0))
        return QModelIndex();
    VqDocumentTreeNode *child = nodeFromIndex(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

// Nodes directly under the root answer with an invalid index, since the root has no index of its
// own. The parent is given in column 0 whatever column the child is in, which isDescendantOf()
// relies on.
QModelIndex VqDocumentTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return QModelIndex();
    const VqDocumentTreeNode *above = nodeFromIndex(child)->parentNode();
    if (!above || above->isRoot())
        return QModelIndex();
    return createIndex(above->row(), 0, const_cast<VqDocumentTreeNode *>(above));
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
    return 3;
}

QVariant VqDocumentTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const VqDocumentTreeNode *node = nodeFromIndex(index);
    const std::shared_ptr<VqDocumentProxy> &record = node->proxyData();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return node->displayName();
        // Date cells of folders stay empty as text, although the two date roles below still give a
        // folder the date gathered from its documents.
        if (!record)
            return QVariant();
        return index.column() == CreationDateColumn ? record->documentDateText() : record->lastUpdateText();
    case CreationDateRole:
        return creationDateOfNode(node);
    case UpdateDateRole:
        return lastUpdateOfNode(node);
    case Qt::BackgroundRole:
        // Tested first, so a top folder keeps its colour even while it is highlighted.
        if (isConstant(index))
            return QBrush(QColor(0xD9, 0xDF, 0xEB));
        if (m_highlightedIndex.isValid() && m_highlightedIndex == index)
            return QBrush(QColor(0x66, 0x82, 0xB5));
        return QVariant();
    case NodeRole:
        // The receiver gets the model's own node and must not keep it beyond the node's removal.
        return QVariant::fromValue(const_cast<VqDocumentTreeNode *>(node));
    default:
        break;
    }
    // From here on only the name column has anything to offer.
    if (index.column() != NameColumn)
        return QVariant();
    if (role == Qt::DecorationRole)
        return decoration(node);
    if (role == Qt::FontRole && isConstant(index)) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::ForegroundRole && isConstant(index))
        return QColor(Qt::darkGray);
    return QVariant();
}

namespace {
// The tree asks every row's icon when it lays out; each picture is read once.
QIcon sharedIcon(const QString &path)
{
    // Lives until the program ends and is not locked, so only the GUI thread may ask for icons.
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(path);
    if (found == icons.constEnd())
        found = icons.insert(path, QIcon(path));
    return *found;
}
} // namespace

// The first case that holds decides, so the order matters: a broken record shows the warning even
// when it is the current document, and the current document shows its mark even when it is a
// favourite. A record with a file version newer than the program's gets the warning too.
QVariant VqDocumentTreeModel::decoration(const VqDocumentTreeNode *node) const
{
    static const QVersionNumber currentVersion = QVersionNumber::fromString(VqSettings::currentFileVersion);
    const std::shared_ptr<VqDocumentProxy> &record = node->proxyData();
    QString icon;
    if (record && record->isBroken())
        icon = QStringLiteral(":images/toolbar/warning.png");
    else if (node == m_currentNode)
        icon = QStringLiteral(":images/currentDocument.png");
    else if (node == nodeFromIndex(m_trashIndex))
        icon = QStringLiteral(":images/trash.png");
    else if (node->isTopLevel())
        icon = QStringLiteral(":images/libpalette/ApplicationsCategory.svg");
    else if (node->nodeType() == NodeType::Folder)
        icon = QStringLiteral(":images/folder.png");
    else if (record && record->isInFavoriteList())
        icon = QStringLiteral(":images/libpalette/miniFavorite.png");
    else if (!record || record->fileVersion() <= currentVersion)
        icon = QStringLiteral(":images/toolbar/board.png");
    else
        icon = QStringLiteral(":images/toolbar/warning.png");
    return sharedIcon(icon);
}

// Nodes in the trash can be dragged out but not renamed, while the top folders accept drops and
// allow neither. The column plays no part here: it is the delegate that offers no editor for the
// date columns. The root has no flags, so nothing can be dropped on the empty area.
Qt::ItemFlags VqDocumentTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!isConstant(index)) {
        result |= Qt::ItemIsDragEnabled;
        if (!isInTrash(index))
            result |= Qt::ItemIsEditable;
    }
    if (isFolder(index))
        result |= Qt::ItemIsDropEnabled;
    return result;
}

bool VqDocumentTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return QAbstractItemModel::setData(index, value, role);
    QString text = value.toString();
    if (!index.isValid() || text.isEmpty())
        return false;
    // A slash in a folder's name would later be read as two folders: "A/B" becomes "A-B". Document
    // names are not part of a group path and keep theirs.
    if (isFolder(index))
        text.replace(QLatin1Char('/'), QLatin1Char('-'));
    renameIndex(index, text);
    // The name and, for a document, its update date have changed.
    emit dataChanged(index.siblingAtColumn(NameColumn), index.siblingAtColumn(UpdateDateColumn));
    return true;
}

// Takes the nodes out of the tree only; the records' metadata is neither changed nor persisted
// here. A range reaching beyond the children is refused as a whole.
bool VqDocumentTreeModel::removeRows(int row, int count, const QModelIndex &parent)
{
    VqDocumentTreeNode *folder = nodeFromIndex(parent);
    if (row < 0 || count < 1 || row + count > folder->childCount())
        return false;
    // The subtrees go first, each child announced on its own: Qt allows no
    // change to be announced while another is in flight.
    for (int position = row; position < row + count; ++position) {
        const QModelIndex node = index(position, 0, parent);
        // Takes the first child until none is left. Each call empties that child's own subtree in
        // the same way, so the deepest nodes go first.
        while (rowCount(node) > 0)
            removeRows(0, 1, node);
    }
    beginRemoveRows(parent, row, row + count - 1);
    for (int removed = 0; removed < count; ++removed) {
        // Subtrees are emptied through this same method, so the pointer is cleared at whatever
        // depth the current node lies.
        if (folder->child(row) == m_currentNode)
            m_currentNode = nullptr;
        // Later siblings move up after each removal, so the same row is taken every time: row 2
        // with count 3 removes row 2 three times.
        folder->removeChild(row);
    }
    endRemoveRows();
    return true;
}

Qt::DropActions VqDocumentTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList VqDocumentTreeModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("image/png"), QStringLiteral("image/tiff"),
            QStringLiteral("image/gif"), QStringLiteral("image/jpeg")};
}

// The caller owns the returned object, as Qt requires. Indexes of all columns are kept here;
// dropMimeData() picks out the name column.
QMimeData *VqDocumentTreeModel::mimeData(const QModelIndexList &indexes) const
{
    auto *data = new VqDocumentTreeMimeData;
    QList<QModelIndex> valid;
    QList<QUrl> urls;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        valid.append(index);
        // One URL per index, though empty, gives the data the text/uri-list format that
        // mimeTypes() names, which Qt's default drop check looks for.
        urls.append(QUrl());
    }
    data->setUrls(urls);
    data->setIndexes(valid);
    return data;
}

// Takes two kinds of data: pages, which are appended to a document, and nodes of this tree, which
// are copied below parent. For nodes the row of the drop has no effect, as the sort order decides
// their place.
bool VqDocumentTreeModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                       const QModelIndex &parent)
{
    if (action == Qt::IgnoreAction)
        return false;
    if (data->hasFormat(VqApplication::mimeTypePage)) {
        // A drop between rows goes to the document above the line.
        const std::shared_ptr<VqDocumentProxy> target = proxyForIndex(index(row - 1, column, parent));
        const auto *pages = qobject_cast<const VqMimeData *>(data);
        const QList<VqMimeDataItem> items = pages ? pages->items() : QList<VqMimeDataItem>();
        if (!target || items.isEmpty()) {
            qCDebug(lcDocument).noquote() << QStringLiteral("an error ocured while parsing ")
                                                 + VqApplication::mimeTypePage;
            return false;
        }
        // Override cursors are stacked, so this one needs its restore below: a return in between
        // would leave the wait cursor on.
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        const int pagesBefore = target->pageCount();
        for (const VqMimeDataItem &item : items) {
            // The target's page count is asked anew for each page, so the pages land at the end in
            // the order they were dragged. A source document that cannot be had is passed over.
            if (const std::shared_ptr<VqDocument> source = VqDocument::getDocument(item.document()))
                source->copyPage(item.sceneIndex(), target, target->pageCount());
        }
        QGuiApplication::restoreOverrideCursor();
        // Pages that could not be copied are not counted.
        const int copied = target->pageCount() - pagesBefore;
        VqApplication::showMessage(tr("%1 pages copied", nullptr, copied).arg(copied), false);
        return true;
    }
    const auto *treeData = qobject_cast<const VqDocumentTreeMimeData *>(data);
    if (!treeData) {
        qCDebug(lcDocument) << "Incorrect mimeData, only internal one supported";
        return false;
    }
    // The root would be the folder here, and nodes are not dropped at the top level.
    if (!parent.isValid())
        return false;
    if (!nodeFromIndex(parent)) {
        qCDebug(lcDocument) << "incorrect incoming parent node;";
        return false;
    }
    // A move files clones and leaves the sources in place: in Qt, removing the moved rows is up to
    // the side that began the drag. Any other action makes new documents.
    const CopyMode mode = action == Qt::MoveAction ? CopyMode::ShareRecords : CopyMode::DuplicateDocuments;
    // Each copy inserts rows, so the dragged indexes are held as persistent ones.
    const QList<QModelIndex> indexes = treeData->indexes();
    const QList<QPersistentModelIndex> sources(indexes.cbegin(), indexes.cend());
    for (const QPersistentModelIndex &source : sources) {
        // A selected row may carry an index for each of its columns; without this test its node
        // would be copied once per column.
        if (source.column() != NameColumn)
            continue;
        const bool isCurrent = nodeFromIndex(source) == m_currentNode;
        const QPersistentModelIndex copy = copySubtree(source, parent, mode);
        // Tells receivers where the current document now lies while the old index is still valid.
        // The copy index is invalid when copySubtree() made none.
        if (isCurrent && action == Qt::MoveAction)
            emit currentIndexMoved(copy, source);
    }
    return true;
}

// Takes ownership of the node, which is destroyed when the place is refused. Under the root the
// node goes to the end, whatever sorted says. The returned index is a plain one, good until rows
// change again.
QModelIndex VqDocumentTreeModel::addNode(std::unique_ptr<VqDocumentTreeNode> node, const QModelIndex &parent,
                                         bool sorted)
{
    // Nothing but the fixed folders and "Models" lives at the top.
    const bool allowed = parent.isValid() ? isFolder(parent) : node->nodeName() == modelsFolderName;
    if (!allowed)
        return QModelIndex();
    VqDocumentTreeNode *folder = nodeFromIndex(parent);
    const bool inSortedPlace = sorted && parent.isValid();
    // Has to be asked before the insertion. A node appended without sorting, or one put among
    // unordered siblings, leaves the flag cleared, so the next search checks the order again.
    const bool inOrder = inSortedPlace && childrenInOrder(folder);
    const int row = inSortedPlace ? sortedInsertPosition(node.get(), folder) : folder->childCount();
    // Qt requires the announcement before the nodes change, so the row must be settled by now.
    beginInsertRows(parent, row, row);
    folder->insertChild(row, std::move(node));
    // A node put in its sorted place leaves the order as it was.
    folder->setChildrenInOrder(inOrder);
    endInsertRows();
    return index(row, 0, parent);
}

// The first child that node sorts before, so that it goes after those it ties with.
int VqDocumentTreeModel::sortedInsertPosition(const VqDocumentTreeNode *node, VqDocumentTreeNode *parent) const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Placement placement = placementOf(node, now);
    // In ordered children, once the node sorts before one child it sorts before all later ones,
    // which is what bisecting needs. A new folder "B" among folders "A" and "C" passes "A", stops
    // at "C" and gets row 1.
    return firstChildWhere(parent, childrenInOrder(parent), [&placement, &now](const VqDocumentTreeNode *child) {
        return sortsBefore(placement, placementOf(child, now));
    });
}

// Sorted insertions keep the children in order, which lets searches bisect
// them; after a rename or a move the order is checked again.
bool VqDocumentTreeModel::childrenInOrder(VqDocumentTreeNode *folder) const
{
    if (folder->childrenInOrder())
        return true;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Comparing neighbours is enough, and ties count as ordered; a folder with fewer than two
    // children passes at once. A negative answer is not remembered, so unordered children are
    // walked through on every search.
    for (int row = 1; row < folder->childCount(); ++row) {
        if (sortsBefore(placementOf(folder->child(row), now), placementOf(folder->child(row - 1), now)))
            return false;
    }
    folder->setChildrenInOrder(true);
    return true;
}

// The first folder of that name in row order. Children in order hold their
// folders first, by name: the first one not before name is the only candidate.
QModelIndex VqDocumentTreeModel::childFolder(const QModelIndex &parent, const QString &name) const
{
    VqDocumentTreeNode *folder = nodeFromIndex(parent);
    const bool inOrder = childrenInOrder(folder);
    // With ordered folders "A", "C" and "E", both "B" and "C" stop at row 1, so the name has to be
    // compared afterwards. Without order the predicate itself looks for the exact match, row by
    // row.
    const int row = firstChildWhere(folder, inOrder, [inOrder, &name](const VqDocumentTreeNode *child) {
        const bool isFolder = child->nodeType() == NodeType::Folder;
        return inOrder ? !isFolder || !(child->nodeName() < name) : isFolder && child->nodeName() == name;
    });
    // The row equals the child count when nothing was found; there is no child then, hence the
    // null test.
    const VqDocumentTreeNode *found = folder->child(row);
    const bool matches = found && found->nodeType() == NodeType::Folder && found->nodeName() == name;
    return matches ? index(row, 0, parent) : QModelIndex();
}
