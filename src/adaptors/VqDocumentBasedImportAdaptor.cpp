/*
 * Hands true to the base importer; the importing itself is left to subclasses.
 */
#include "adaptors/VqDocumentBasedImportAdaptor.h"

VqDocumentBasedImportAdaptor::VqDocumentBasedImportAdaptor(QObject *parent)
    : VqImportAdaptor(true, parent)
{
}

VqDocumentBasedImportAdaptor::~VqDocumentBasedImportAdaptor() = default;
