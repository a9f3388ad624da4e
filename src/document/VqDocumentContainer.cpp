#include "document/VqDocumentContainer.h"

VqDocumentContainer::VqDocumentContainer(QObject *parent)
    : QObject(parent)
{
}

VqDocumentContainer::~VqDocumentContainer() = default;

std::shared_ptr<VqDocumentProxy> VqDocumentContainer::selectedDocument() const
{
    return m_selectedDocument;
}

void VqDocumentContainer::setSelectedDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    m_selectedDocument = document;
}
