#pragma once
#include "widgets/VqW3CWebStorage.h"

#include <QPointer>
#include <QString>

class VqGraphicsW3CWidgetItem;

/// A W3C widget's free key-value data as web storage ("pellam.datastore.document"):
/// the item's data store, saved with its page. A child of the widget item.
class VqDocumentDatastoreAPI final : public VqW3CWebStorage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentDatastoreAPI)
public:
    explicit VqDocumentDatastoreAPI(VqGraphicsW3CWidgetItem *widget);
    ~VqDocumentDatastoreAPI() override;

    int length() const override;
    // Not slots again: the web channel would see each name twice. The base's slots call these.
    QString key(int index) const override;
    QString getItem(const QString &key) const override;
    /// An empty key or an unchanged value is ignored; otherwise the page is marked modified.
    void setItem(const QString &key, const QString &value) override;
    /// Removing does not mark the page modified.
    void removeItem(const QString &key) override;
    void clear() override;

private:
    QPointer<VqGraphicsW3CWidgetItem> m_widget;
};
