#pragma once
#include "adaptors/VqImportAdaptor.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>

class VqGraphicsItem;
class VqGraphicsScene;

/// An importer that makes one item per new page from a file.
class VqPageBasedImportAdaptor : public VqImportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPageBasedImportAdaptor)
public:
    ~VqPageBasedImportAdaptor() override;

    /// The items made from the file at path, one per future page; the caller
    /// owns them. uuid names the copy in assetFolder(), when there is one.
    virtual QList<VqGraphicsItem *> importItems(const QUuid &uuid, const QString &path) = 0;
    /// Puts item, one of importItems(), on page and sizes the page; takes item.
    virtual void placeImportedItem(const std::shared_ptr<VqGraphicsScene> &page, VqGraphicsItem *item) = 0;
    /// The document sub-folder the file is copied into, as "{uuid}.<suffix>",
    /// before importItems(); empty: no copy.
    virtual const QString &assetFolder() = 0;
    /// Why the last importItems() gave no item, in words for the user.
    QString failureReason() const;

protected:
    explicit VqPageBasedImportAdaptor(QObject *parent);
    void setFailureReason(const QString &reason);

private:
    QString m_failureReason;
};
