/*
 * Hands out one document store, made together with the holder and never exchanged.
 */
#include "widgets/VqDatastoreAPI.h"

#include "widgets/VqDocumentDatastoreAPI.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

VqDatastoreAPI::VqDatastoreAPI(VqGraphicsW3CWidgetItem *widget)
    : QObject(widget)
    , m_document(new VqDocumentDatastoreAPI(widget))
{
    // Without a widget to own the store, the holder becomes its parent.
    if (!widget)
        m_document->setParent(this);
}

VqDatastoreAPI::~VqDatastoreAPI() = default;

QObject *VqDatastoreAPI::document() const
{
    return m_document;
}
