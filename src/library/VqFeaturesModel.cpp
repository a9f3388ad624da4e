/*
 * Presents the element list it shares with the controller as rows, and turns drops on them into
 * file operations. mimeData() packs dragged elements, and dropMimeData() sends such elements to
 * moveFeature() but hands other URLs and pictures to the controller. moveFeature() works on the
 * disk first and touches the list only after that succeeded. Rows are added and removed between
 * the begin and end calls of the base class, through which views and proxies keep in step. The
 * model's parent must be the controller, or drops and moves are refused.
 */
#include "library/VqFeaturesModel.h"

#include "library/VqFeaturesController.h"
#include "library/VqFeaturesMimeData.h"

#include "foundation/VqLog.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

VqFeaturesModel::VqFeaturesModel(QList<VqFeature> *elements, QObject *parent)
    : QAbstractListModel(parent)
    , m_elements(elements)
{
}

VqFeaturesModel::~VqFeaturesModel() = default;

int VqFeaturesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of this flat list have no children.
    return parent.isValid() || !m_elements ? 0 : int(m_elements->size());
}

QVariant VqFeaturesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_elements || index.row() >= m_elements->size())
        return QVariant();
    const VqFeature &element = m_elements->at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return element.displayName();
    case Qt::DecorationRole:
        // Built anew for each request; QPixmap ties this to the GUI thread.
        return QIcon(QPixmap::fromImage(element.thumbnail()));
    case Qt::UserRole:
        return element.virtualDirectory();
    // Carries a copy of the whole element: mimeData(), dropMimeData() and the list view get
    // elements back from an index this way.
    case Qt::UserRole + 1:
        return QVariant::fromValue(element);
    default:
        return QVariant();
    }
}

// Adds dragging and dropping to the base flags by element type. Tools can be dragged, although
// moveFeature() refuses to move them.
Qt::ItemFlags VqFeaturesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(index);
    if (!index.isValid())
        return result;
    const VqFeature &element = m_elements->at(index.row());
    if (element.isStoredFile() || element.type() == VqFeatureType::Tool || element.type() == VqFeatureType::Document)
        result |= Qt::ItemIsDragEnabled;
    if (element.isFolder() && !element.virtualDirectory().isNull())
        result |= Qt::ItemIsDropEnabled;
    return result;
}

QStringList VqFeaturesModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), QStringLiteral("image/png"), QStringLiteral("image/tiff"),
            QStringLiteral("image/gif"), QStringLiteral("image/jpeg")};
}

QMimeData *VqFeaturesModel::mimeData(const QModelIndexList &indexes) const
{
    auto *mimeData = new VqFeaturesMimeData;
    QList<QUrl> urls;
    QList<VqFeature> elements;
    QByteArray types;
    for (const QModelIndex &index : indexes) {
        if (!index.isValid())
            continue;
        const VqFeature element = index.data(Qt::UserRole + 1).value<VqFeature>();
        urls << element.fullPath();
        elements << element;
        // The array is null until the first number is appended, so the colon falls only between
        // numbers: types 8 and 2 give "8", then "8:2".
        if (!types.isNull())
            types.append(':');
        types.append(QByteArray::number(int(element.type())));
    }
    mimeData->setUrls(urls);
    mimeData->setFeatures(elements);
    mimeData->setData(QStringLiteral("Pellam/featureTypes"), types);
    return mimeData;
}

bool VqFeaturesModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                   const QModelIndex &parent)
{
    Q_UNUSED(row)
    if (!data || (!data->hasUrls() && !data->hasImage()))
        return false;
    if (action == Qt::IgnoreAction)
        return true;
    // A drop on no item arrives with column -1 and passes.
    if (column > 0)
        return false;
    // The qualified call is needed because the parameter parent, the index dropped on, hides the
    // model's own parent().
    auto *controller = qobject_cast<VqFeaturesController *>(QObject::parent());
    if (!controller)
        return false;
    // A drop beside the items goes to the folder being shown.
    const VqFeature target =
        parent.isValid() ? parent.data(Qt::UserRole + 1).value<VqFeature>() : controller->currentElement();

    // Must be tested before hasUrls(): library data carries URLs too, and would be imported as
    // copies instead of moved.
    if (const auto *libraryData = qobject_cast<const VqFeaturesMimeData *>(data)) {
        const QList<VqFeature> elements = libraryData->features();
        // Works on a copied list, so the rows that moveFeature() adds and removes do not disturb
        // the loop. An element it refuses stays where it is, and the next ones are still tried.
        for (const VqFeature &element : elements)
            moveFeature(element, target, Qt::MoveAction, true);
    } else if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls) {
            qCDebug(lcLibrary) << "URl catched is " << url.toLocalFile();
            controller->importFile(url, target);
        }
    } else {
        // The first "image/" format is stored byte for byte, so a dropped JPEG is not encoded
        // again. Image data set within Qt has the format "application/x-qt-image", which does not
        // match, and is saved as PNG.
        QString imageFormat;
        const QStringList formats = data->formats();
        for (const QString &format : formats) {
            if (format.startsWith(QStringLiteral("image/"))) {
                imageFormat = format;
                break;
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!imageFormat.isEmpty())
            buffer.write(data->data(imageFormat));
        else
            qvariant_cast<QImage>(data->imageData()).save(&buffer, "png");
        // A null image saves no bytes, and then nothing is imported.
        if (!bytes.isEmpty())
            controller->importImage(bytes, target, QString());
    }
    return true;
}

bool VqFeaturesModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (row < 0 || count < 1 || row + count > m_elements->size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_elements->remove(row, count);
    endRemoveRows();
    return true;
}

// Library elements are moved whichever of the two actions a drop brings, since dropMimeData()
// passes Qt::MoveAction on.
Qt::DropActions VqFeaturesModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions VqFeaturesModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Works out the target path, transfers the file or folder, then brings the list in line: rows
// below a folder first, then a new row for the element, last the old row's removal. Each refusal
// returns before the list is changed, also when the element already lies in the destination.
bool VqFeaturesModel::moveFeature(const VqFeature &source, const VqFeature &destination, Qt::DropAction action,
                                  bool removeSource)
{
    auto *controller = qobject_cast<VqFeaturesController *>(parent());
    if (!controller)
        return false;
    const QString sourcePath = source.fullPath().toLocalFile();
    const QString sourceDir = source.virtualDirectory();
    const VqFeatureType sourceType = source.type();
    if (sourceType == VqFeatureType::Tool) {
        qCWarning(lcLibrary) << "Built-in tools cannot be moved";
        return false;
    }
    // The root holds no files: what is dropped there, as the way out of the
    // trash, goes back to the category of its own kind.
    const bool ontoRoot = destination.type() == VqFeatureType::Category && destination.name() == QStringLiteral("root");
    const VqFeature dest = ontoRoot ? controller->categoryOfKind(source) : destination;

    const QString destVirtualPath = dest.fullVirtualPath();
    // What is deleted always lands in the trash, even beside an element of the same name.
    const QString newPath = VqFeaturesController::isTrash(dest.fullPath())
        ? controller->freePathInFolder(sourcePath, dest)
        : VqFeaturesController::pathInFolder(sourcePath, dest.fullPath().toLocalFile());
    // Disk paths compare with their case: /x/a/P.png and /x/A/P.png are two files.
    if (newPath.isNull() || sourcePath == newPath
        || !VqFeaturesController::transferOnDisk(sourcePath, newPath, action))
        return false;
    // Taken from newPath and not from the source, because a name already used in the trash is
    // replaced by a numbered one.
    const QString fileName = QFileInfo(newPath).fileName();

    if (sourceType == VqFeatureType::Folder) {
        // Only the moved folder itself and what lies below it: "/a/foo" never touches "/a/foobar".
        const QString sourcePrefix = sourcePath + QLatin1Char('/');
        // The row count is taken once, so copies that addItem() appends during the loop are not
        // visited.
        for (qsizetype i = 0, n = m_elements->size(); i < n; ++i) {
            VqFeature element = m_elements->at(i);
            const QString path = element.fullPath().toLocalFile();
            if (!path.startsWith(sourcePrefix))
                continue;
            // Swaps the front of the path and keeps the rest: with /x/a moved to /y/a,
            // /x/a/b/P.png keeps "/b/P.png" and becomes /y/a/b/P.png.
            element.setFullPath(QUrl::fromLocalFile(newPath + path.mid(sourcePath.size())));
            const QString directory = element.virtualDirectory();
            // The same swap for the virtual side: from "/root/pictures" to "/root/audios",
            // "/root/pictures/a/b" becomes "/root/audios/a/b".
            if (directory.startsWith(sourceDir, Qt::CaseInsensitive))
                element.setVirtualDirectory(destVirtualPath + directory.mid(sourceDir.size()));
            if (action == Qt::CopyAction)
                addItem(element);
            else
                (*m_elements)[i] = element;
        }
    }
    // The thumbnail is taken over from the source, so no picture has to be read again.
    addItem(VqFeature(destVirtualPath + QLatin1Char('/') + fileName, source.thumbnail(), fileName,
                      QUrl::fromLocalFile(newPath), sourceType));
    // Concerns the element's own row; rows below a moved folder were rewritten in place above.
    if (removeSource)
        removeFeature(source);
    return true;
}

void VqFeaturesModel::removeFeature(const VqFeature &element)
{
    const qsizetype row = m_elements->indexOf(element);
    if (row < 0) {
        qCDebug(lcLibrary) << "no matches in deleting item from VqFEaturesModel";
        return;
    }
    removeElementAt(int(row), QModelIndex());
}

// Leaves alone a row that shows the same URL outside the favourites.
void VqFeaturesModel::removeFavoriteEntry(const QString &urlText)
{
    removeFirstWithUrl(urlText, true);
}

// Takes the first row with this URL, wherever it is shown, a favourites entry included.
void VqFeaturesModel::removeByUrl(const QString &urlText)
{
    removeFirstWithUrl(urlText, false);
}

void VqFeaturesModel::removeFirstWithUrl(const QString &urlText, bool inFavoritesOnly)
{
    for (qsizetype row = 0; row < m_elements->size(); ++row) {
        const VqFeature &element = m_elements->at(row);
        if (element.fullPath().toString().compare(urlText, Qt::CaseInsensitive) == 0
            && (!inFavoritesOnly
                || element.virtualDirectory().compare(QStringLiteral("/root/favorites"), Qt::CaseInsensitive) == 0)) {
            // Has to leave the loop right after the removal: element refers into the list, and the
            // rows behind it have moved up.
            removeElementAt(int(row), QModelIndex());
            return;
        }
    }
}

bool VqFeaturesModel::removeElementAt(int row, const QModelIndex &parent)
{
    if (row < 0 || row >= m_elements->size())
        return false;
    beginRemoveRows(parent, row, row);
    m_elements->removeAt(row);
    endRemoveRows();
    return true;
}

void VqFeaturesModel::addItem(const VqFeature &element)
{
    // The new row's number is the size before appending, and beginInsertRows() must announce it
    // before the list grows.
    const int row = int(m_elements->size());
    beginInsertRows(QModelIndex(), row, row);
    m_elements->append(element);
    endInsertRows();
}
