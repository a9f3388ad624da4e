#pragma once
#include <QObject>

class VqDocumentDatastoreAPI;
class VqGraphicsW3CWidgetItem;

/// What "pellam" shows as datastore: a holder whose document is the widget's
/// data store. A child of the widget item.
class VqDatastoreAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDatastoreAPI)
    Q_PROPERTY(QObject *document READ document CONSTANT)
public:
    explicit VqDatastoreAPI(VqGraphicsW3CWidgetItem *widget);
    ~VqDatastoreAPI() override;

    QObject *document() const;

private:
    VqDocumentDatastoreAPI *m_document; // a child of the widget item as well
};
