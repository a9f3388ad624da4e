#include "foundation/VqSetting.h"

#include "foundation/VqSettings.h"

#include <QMetaType>
#include <QStringList>

namespace {

// An INI file gives a string list back as an invalid value when it has no
// entry, as a plain string when it has one, and as a list only from two on.
bool mayBeStringList(const QVariant &value)
{
    const int type = value.typeId();
    return !value.isValid() || type == QMetaType::QString || type == QMetaType::QStringList;
}

bool isSameValue(const QVariant &value, const QVariant &stored)
{
    const bool eitherIsList = value.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QStringList;
    if (eitherIsList && mayBeStringList(value) && mayBeStringList(stored))
        return value.toStringList() == stored.toStringList();
    return value == stored;
}

} // namespace

VqSetting::VqSetting(VqSettings *owner, const QString &domain, const QString &key, const QVariant &defaultValue)
    : QObject(owner)
    , m_owner(owner)
    , m_domain(domain)
    , m_key(key)
    , m_path(domain + QLatin1Char('/') + key)
    , m_defaultValue(defaultValue)
{
    get(); // caches the value and seeds the machine file with the default
}

VqSetting::VqSetting(QObject *parent)
    : QObject(parent)
{ }

VqSetting::~VqSetting() = default;

void VqSetting::set(const QVariant &value)
{
    if (!m_owner || isSameValue(value, get()))
        return;
    m_owner->setValue(m_path, value);
    Q_EMIT changed(value);
}

QVariant VqSetting::get()
{
    return m_owner ? m_owner->value(m_path, m_defaultValue) : m_defaultValue;
}

QVariant VqSetting::reset()
{
    set(m_defaultValue);
    return m_defaultValue;
}

QString VqSetting::domain() const
{
    return m_domain;
}

QString VqSetting::key() const
{
    return m_key;
}

QString VqSetting::path() const
{
    return m_path;
}

QVariant VqSetting::defaultValue() const
{
    return m_defaultValue;
}

void VqSetting::setBool(bool pValue)
{
    set(QVariant(pValue));
}

void VqSetting::setString(const QString &pValue)
{
    set(QVariant(pValue));
}

void VqSetting::setInt(int pValue)
{
    set(QVariant(pValue));
}

VqSettings *VqSetting::owner() const
{
    return m_owner;
}
