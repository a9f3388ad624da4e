/*
 * Passes web storage calls on to the widget item, which holds the entries; nothing is cached here.
 * Once the item is gone, the guarded pointer is null: reads give 0 or an empty string and changes
 * do nothing.
 */
#include "widgets/VqDocumentDatastoreAPI.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QMap>

VqDocumentDatastoreAPI::VqDocumentDatastoreAPI(VqGraphicsW3CWidgetItem *widget)
    : VqW3CWebStorage(widget)
    , m_widget(widget)
{
}

VqDocumentDatastoreAPI::~VqDocumentDatastoreAPI() = default;

int VqDocumentDatastoreAPI::length() const
{
    return m_widget ? int(m_widget->datastoreEntries().size()) : 0;
}

QString VqDocumentDatastoreAPI::key(int index) const
{
    if (!m_widget)
        return QString();
    // An index out of range, such as -1 or 2 with two entries, gives an empty string.
    return m_widget->datastoreEntries().keys().value(index);
}

QString VqDocumentDatastoreAPI::getItem(const QString &key) const
{
    return m_widget ? m_widget->datastoreEntries().value(key) : QString();
}

void VqDocumentDatastoreAPI::setItem(const QString &key, const QString &value)
{
    if (m_widget)
        changeCounted([&] { m_widget->setDatastoreEntry(key, value); });
}

void VqDocumentDatastoreAPI::removeItem(const QString &key)
{
    if (m_widget)
        changeCounted([&] { m_widget->removeDatastoreEntry(key); });
}

void VqDocumentDatastoreAPI::clear()
{
    if (m_widget)
        changeCounted([&] { m_widget->removeAllDatastoreEntries(); });
}
