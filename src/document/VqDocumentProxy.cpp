#include "VqDocumentProxy.h"

#include "VqSetting.h"
#include "VqSettings.h"

namespace {
const QString sizeKey = QStringLiteral("Size");
}

VqDocumentProxy::VqDocumentProxy(const QString &persistencePath, QObject *parent)
    : QObject(parent)
    , m_persistencePath(persistencePath)
{
}

VqDocumentProxy::~VqDocumentProxy() = default;

QString VqDocumentProxy::persistencePath() const
{
    return m_persistencePath;
}

void VqDocumentProxy::setPersistencePath(const QString &path)
{
    m_persistencePath = path;
}

QSize VqDocumentProxy::defaultDocumentSize() const
{
    const QSize stored = metaData(sizeKey).toSize();
    if (stored.isValid())
        return stored;
    return VqSettings::instance()->boardDefaultPageSize->get().toSize();
}

void VqDocumentProxy::setDefaultDocumentSize(const QSize &size)
{
    if (size != defaultDocumentSize())
        setMetaData(sizeKey, size);
}

void VqDocumentProxy::setMetaData(const QString &key, const QVariant &value)
{
    if (m_metaDatas.value(key) != value)
        m_metaDatas.insert(key, value);
}

QVariant VqDocumentProxy::metaData(const QString &key) const
{
    return m_metaDatas.value(key);
}

QHash<QString, QVariant> VqDocumentProxy::metaDatas() const
{
    return m_metaDatas;
}

int VqDocumentProxy::pageCount() const
{
    // to be implemented
    return 0;
}

void VqDocumentProxy::setPageCount(int count)
{
    Q_UNUSED(count)
    // to be implemented
}

int VqDocumentProxy::pageDpi() const
{
    // to be implemented
    return 0;
}

void VqDocumentProxy::setPageDpi(int dpi)
{
    Q_UNUSED(dpi)
    // to be implemented
}

QString stripNullCharacters(const QString &text)
{
    Q_UNUSED(text)
    // to be implemented
    return {};
}
