#include "VqPageFileSettings.h"

#include "VqDocumentProxy.h"

VqPageFileSettings VqPageFileSettings::forDocument(VqDocumentProxy &document)
{
    Q_UNUSED(document)
    // to be implemented
    return {};
}

double VqPageFileSettings::controlScreenDpi()
{
    // to be implemented
    return 96;
}
