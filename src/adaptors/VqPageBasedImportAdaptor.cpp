/*
 * Stores the text a subclass sets when its import fails; a later success leaves it, so read it
 * only after importItems() returns nothing.
 */
#include "adaptors/VqPageBasedImportAdaptor.h"

VqPageBasedImportAdaptor::VqPageBasedImportAdaptor(QObject *parent)
    : VqImportAdaptor(false, parent)
{
}

VqPageBasedImportAdaptor::~VqPageBasedImportAdaptor() = default;

QString VqPageBasedImportAdaptor::failureReason() const
{
    return m_failureReason;
}

void VqPageBasedImportAdaptor::setFailureReason(const QString &reason)
{
    m_failureReason = reason;
}
