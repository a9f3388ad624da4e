/*
 * Keeps a document's folder path, page count, resolution and metadata map in memory; nothing here
 * reads or writes a file. The default page size has no field of its own: it is read from the
 * metadata, with the application setting behind it.
 */
#include "document/VqDocumentProxy.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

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
    const QSize stored = m_metaDatas.value(VqSettings::documentSizeKey).toSize();
    if (stored.isValid())
        return stored;
    return VqSettings::instance()->boardDefaultPageSize->get().toSize();
}

void VqDocumentProxy::setDefaultDocumentSize(const QSize &size)
{
    // Compared with the size in effect, so a size equal to the application setting is not stored,
    // and the document then follows later changes of that setting.
    if (size != defaultDocumentSize())
        setMetaData(VqSettings::documentSizeKey, size);
}

void VqDocumentProxy::setMetaData(const QString &key, const QVariant &value)
{
    // A missing key reads as an invalid QVariant here, so storing an invalid value under a new key
    // adds no entry.
    if (m_metaDatas.value(key) != value)
        m_metaDatas.insert(key, value);
}

QVariant VqDocumentProxy::metaData(const QString &key) const
{
    const auto found = m_metaDatas.constFind(key);
    if (found != m_metaDatas.constEnd())
        return *found;
    qCDebug(lcDocument) << "Unknown metadata key" << key;
    return QString();
}

QHash<QString, QVariant> VqDocumentProxy::metaDatas() const
{
    return m_metaDatas;
}

int VqDocumentProxy::pageCount() const
{
    return m_pageCount;
}

void VqDocumentProxy::setPageCount(int count)
{
    m_pageCount = count;
}

int VqDocumentProxy::pageDpi() const
{
    return m_pageDpi;
}

void VqDocumentProxy::setPageDpi(int dpi)
{
    m_pageDpi = dpi;
}

QString stripNullCharacters(const QString &text)
{
    QString result = text;
    result.remove(QChar::Null);
    return result;
}
