/*
 * Two maps of the widget item lie behind this storage. The declared preferences decide which names
 * exist, in what order and how many; the set values only override what getItem() returns.
 */
#include "widgets/VqW3CWidgetPreferenceAPI.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QMap>

VqW3CWidgetPreferenceAPI::VqW3CWidgetPreferenceAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent)
    : VqW3CWebStorage(parent)
    , m_widget(widget)
{
}

VqW3CWidgetPreferenceAPI::~VqW3CWidgetPreferenceAPI() = default;

int VqW3CWidgetPreferenceAPI::length() const
{
    return m_widget ? int(m_widget->declaredPreferences().size()) : 0;
}

QString VqW3CWidgetPreferenceAPI::key(int index) const
{
    if (!m_widget)
        return QString();
    // QMap keeps its keys sorted, and QList::value() returns an empty string for an index below 0
    // or past the end, so no range check is needed.
    return m_widget->declaredPreferences().keys().value(index);
}

QString VqW3CWidgetPreferenceAPI::getItem(const QString &key) const
{
    if (!m_widget)
        return QString();
    const QMap<QString, QString> values = m_widget->preferences();
    // A preference set to "" must stay "", so presence is tested rather than an empty result.
    if (values.contains(key))
        return values.value(key);
    return m_widget->declaredPreferences().value(key).value;
}

void VqW3CWidgetPreferenceAPI::setItem(const QString &key, const QString &value)
{
    if (!m_widget)
        return;
    const QMap<QString, VqGraphicsW3CWidgetItem::PreferenceValue> declared = m_widget->declaredPreferences();
    const auto declaration = declared.constFind(key);
    // The refusal is silent: the page gets no error.
    if (declaration == declared.cend() || declaration->readonly)
        return;
    changeCounted([&] { m_widget->setPreference(key, value); });
}

void VqW3CWidgetPreferenceAPI::removeItem(const QString &key)
{
    if (m_widget)
        changeCounted([&] { m_widget->removePreference(key); });
}

void VqW3CWidgetPreferenceAPI::clear()
{
    if (m_widget)
        changeCounted([&] { m_widget->removeAllPreferences(); });
}
