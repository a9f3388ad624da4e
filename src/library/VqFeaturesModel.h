#pragma once
#include "library/VqFeature.h"

#include <QAbstractListModel>
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

class QMimeData;

/// The library's one flat list of elements as a one-column list model: row i
/// is element i of the controller's list. Role 256 gives the virtual
/// directory, role 257 the whole element. Its parent is the library
/// controller, which drops into the library call. GUI thread.
class VqFeaturesModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesModel)
public:
    /// elements is the controller's list (not owned), shared with it.
    VqFeaturesModel(QList<VqFeature> *elements, QObject *parent);
    ~VqFeaturesModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    /// A VqFeaturesMimeData; the caller owns it.
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    /// Copies or moves source's file or folder into the folder element
    /// destination and updates the list. A move deletes the source only once
    /// its copy is in place; a name already taken there refuses the move,
    /// except in the trash, which takes it under a free name. False when
    /// nothing was stored.
    bool moveFeature(const VqFeature &source, const VqFeature &destination, Qt::DropAction action,
                     bool removeSource);
    /// Removes the row of the first element equal to element.
    void removeFeature(const VqFeature &element);
    /// Removes the first Favorites row whose URL text is urlText (case-insensitive).
    void removeFavoriteEntry(const QString &urlText);
    /// Removes the first row, wherever it lies, whose URL text is urlText (case-insensitive).
    void removeByUrl(const QString &urlText);
    /// False for a row outside the list.
    bool removeElementAt(int row, const QModelIndex &parent);

public Q_SLOTS:
    /// Appends element as the last row.
    void addItem(const VqFeature &element);

Q_SIGNALS:
    void dataRestructured();

private:
    void removeFirstWithUrl(const QString &urlText, bool inFavoritesOnly);

    QList<VqFeature> *m_elements; // the controller's
};
