/*
 * Pairs a document record with a page index; each copy shares ownership of the record, so it stays
 * alive as long as a copy holds it.
 */
#include "document/VqMimeDataItem.h"

#include <utility>

VqMimeDataItem::VqMimeDataItem(std::shared_ptr<VqDocumentProxy> document, int sceneIndex)
    : m_document(std::move(document))
    , m_sceneIndex(sceneIndex)
{
}

VqMimeDataItem::VqMimeDataItem(const VqMimeDataItem &other) = default;

VqMimeDataItem &VqMimeDataItem::operator=(const VqMimeDataItem &other) = default;

VqMimeDataItem::~VqMimeDataItem() = default;

std::shared_ptr<VqDocumentProxy> VqMimeDataItem::document() const
{
    return m_document;
}

int VqMimeDataItem::sceneIndex() const
{
    return m_sceneIndex;
}
