#include "adaptors/VqPageBasedImportAdaptor.h"

VqPageBasedImportAdaptor::VqPageBasedImportAdaptor(QObject *parent)
    : VqImportAdaptor(false, parent)
{
}

VqPageBasedImportAdaptor::~VqPageBasedImportAdaptor() = default;
