/*
 * Only passes the parent on to QObject; subclasses supply the storage.
 */
#include "widgets/VqW3CWebStorage.h"

VqW3CWebStorage::VqW3CWebStorage(QObject *parent)
    : QObject(parent)
{
}

VqW3CWebStorage::~VqW3CWebStorage() = default;
