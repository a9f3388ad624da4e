#include "library/VqFeaturesModel.h"

#include "library/VqFeaturesMimeData.h"

VqFeaturesModel::VqFeaturesModel(QList<VqFeature> *elements, QObject *parent)
    : QAbstractListModel(parent)
    , m_elements(elements)
{
}

VqFeaturesModel::~VqFeaturesModel() = default;

int VqFeaturesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_elements ? 0 : int(m_elements->size());
}

QVariant VqFeaturesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const VqFeature &element = m_elements->at(index.row());
    if (role == Qt::DisplayRole)
        return element.displayName();
    if (role == Qt::UserRole)
        return element.virtualDirectory();
    if (role == Qt::UserRole + 1)
        return QVariant::fromValue(element);
    return QVariant();
}

Qt::ItemFlags VqFeaturesModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index);
}

QStringList VqFeaturesModel::mimeTypes() const
{
    return {};
}

QMimeData *VqFeaturesModel::mimeData(const QModelIndexList &indexes) const
{
    Q_UNUSED(indexes)
    return new VqFeaturesMimeData;
}

bool VqFeaturesModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                   const QModelIndex &parent)
{
    Q_UNUSED(data) Q_UNUSED(action) Q_UNUSED(row) Q_UNUSED(column) Q_UNUSED(parent)
    return false;
}

bool VqFeaturesModel::removeRows(int row, int count, const QModelIndex &parent)
{
    Q_UNUSED(row) Q_UNUSED(count) Q_UNUSED(parent)
    return false;
}

Qt::DropActions VqFeaturesModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions VqFeaturesModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

void VqFeaturesModel::moveFeature(const VqFeature &source, const VqFeature &destination, Qt::DropAction action,
                                  bool removeSource)
{
    Q_UNUSED(source) Q_UNUSED(destination) Q_UNUSED(action) Q_UNUSED(removeSource)
}

void VqFeaturesModel::removeFeature(const VqFeature &element)
{
    Q_UNUSED(element)
}

void VqFeaturesModel::removeFavoriteEntry(const QString &urlText)
{
    Q_UNUSED(urlText)
}

bool VqFeaturesModel::removeElementAt(int row, const QModelIndex &parent)
{
    Q_UNUSED(row) Q_UNUSED(parent)
    return false;
}

void VqFeaturesModel::addItem(const VqFeature &element)
{
    const int row = int(m_elements->size());
    beginInsertRows(QModelIndex(), row, row);
    m_elements->append(element);
    endInsertRows();
}
