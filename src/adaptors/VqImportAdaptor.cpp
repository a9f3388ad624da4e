/*
 * Keeps the document-based flag that a derived importer passes at construction and reports it
 * unchanged.
 */
#include "adaptors/VqImportAdaptor.h"

VqImportAdaptor::VqImportAdaptor(bool documentBased, QObject *parent)
    : QObject(parent)
    , m_documentBased(documentBased)
{
}

VqImportAdaptor::~VqImportAdaptor() = default;

bool VqImportAdaptor::isDocumentBased() const
{
    return m_documentBased;
}
