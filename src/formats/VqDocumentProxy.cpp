/*
 * Keeps a document's metadata in one map and works out names, dates, size, id and version from it
 * when asked, with page counts and flags held beside it. The typed setters go through
 * setMetaData(), which skips equal values and drops the cached update text on a change. A record
 * made from a folder fills the map straight from the metadata file, while a new one goes through
 * init().
 */
#include "formats/VqDocumentProxy.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QHash>
#include <QLocale>

#include <utility>

namespace {
// Shared by uuid() and setUuid(), so that what one adds the other takes off again.
QString documentIdPrefix()
{
    return VqSettings::documentNamespaceUri + QLatin1Char('/');
}
} // namespace

VqDocumentProxy::VqDocumentProxy()
{
    init();
}

VqDocumentProxy::VqDocumentProxy(const QString &persistencePath)
    : m_persistencePath(persistencePath)
{
    // No fresh metadata first: the file's replace them all, and the start-up
    // scan makes thousands of these records.
    const QHash<QString, QVariant> stored = VqMetadataDcSubsetAdaptor::load(persistencePath);
    // Going round setMetaData() is fine here because no text has been cached yet.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        m_metaDatas.insert(it.key(), it.value());
}

VqDocumentProxy::~VqDocumentProxy() = default;

void VqDocumentProxy::init()
{
    setMetaData(VqSettings::documentGroupNameKey, QString());
    setMetaData(VqSettings::documentNameKey,
                QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    setUuid(QUuid::createUuid());
    // Stores nothing: without a stored size defaultDocumentSize() already gives this same setting.
    // A new record therefore follows later changes of the setting until another size is set.
    setDefaultDocumentSize(VqSettings::instance()->boardDefaultPageSize->get().toSize());
}

std::shared_ptr<VqDocumentProxy> VqDocumentProxy::deepCopy() const
{
    // The default constructor fills in fresh metadata, with a new id; assigning the whole map
    // below replaces them, so the copy keeps this record's id. The map's data stay shared until
    // one side writes.
    auto copy = std::make_shared<VqDocumentProxy>();
    copy->m_persistencePath = m_persistencePath;
    copy->m_metaDatas = m_metaDatas;
    copy->m_pageCount = m_pageCount;
    copy->m_lastVisitedSceneIndex = m_lastVisitedSceneIndex;
    copy->m_isInFavoriteList = m_isInFavoriteList;
    return copy;
}

bool VqDocumentProxy::isSameDocument(const std::shared_ptr<VqDocumentProxy> &other) const
{
    // The paths are compared as text, so two records without a folder count as the same document.
    return other && other->m_persistencePath == m_persistencePath;
}

QString VqDocumentProxy::persistencePath() const
{
    return m_persistencePath;
}

void VqDocumentProxy::setPersistencePath(const QString &path)
{
    m_persistencePath = path;
}

QString VqDocumentProxy::documentFolderName() const
{
    return m_persistencePath.section(QLatin1Char('/'), -1);
}

void VqDocumentProxy::setMetaData(const QString &key, const QVariant &value)
{
    const auto found = m_metaDatas.constFind(key);
    // An equal value leaves the cached update text in place.
    if (found != m_metaDatas.constEnd() && *found == value)
        return;
    m_metaDatas.insert(key, value);
    if (key == VqSettings::documentUpdatedAtKey)
        m_lastUpdateText.clear();
}

QVariant VqDocumentProxy::metaData(const QString &key) const
{
    const auto found = m_metaDatas.constFind(key);
    if (found != m_metaDatas.constEnd())
        return *found;
    qCDebug(lcDocument) << "Unknown metadata key" << key;
    // The result holds an empty string rather than an invalid QVariant, so isValid() cannot tell a
    // missing key from a stored one.
    return QString();
}

QMap<QString, QVariant> VqDocumentProxy::allMetaData() const
{
    return m_metaDatas;
}

QString VqDocumentProxy::name() const
{
    return metaData(VqSettings::documentNameKey).toString();
}

QString VqDocumentProxy::groupName() const
{
    return metaData(VqSettings::documentGroupNameKey).toString();
}

QDateTime VqDocumentProxy::documentDate() const
{
    // Asks the map directly, as metaData() would log the missing key. A key that is present with
    // an empty text goes to the parser and is not replaced by the current time.
    if (!m_metaDatas.contains(VqSettings::documentDateKey))
        return QDateTime::currentDateTime();
    return VqTextUtils::parseUtcIsoDateTime(m_metaDatas.value(VqSettings::documentDateKey).toString());
}

QDateTime VqDocumentProxy::lastUpdate() const
{
    if (!m_metaDatas.contains(VqSettings::documentUpdatedAtKey))
        return QDateTime::currentDateTime();
    return VqTextUtils::parseUtcIsoDateTime(m_metaDatas.value(VqSettings::documentUpdatedAtKey).toString());
}

QString VqDocumentProxy::documentDateText() const
{
    // Empty means not formatted yet. Without a stored date, the text keeps the time of the first
    // call.
    if (m_documentDateText.isEmpty())
        m_documentDateText = VqTextUtils::shortUtcDateTime(documentDate());
    return m_documentDateText;
}

QString VqDocumentProxy::lastUpdateText() const
{
    if (m_lastUpdateText.isEmpty())
        m_lastUpdateText = VqTextUtils::shortUtcDateTime(lastUpdate());
    return m_lastUpdateText;
}

QSize VqDocumentProxy::defaultDocumentSize() const
{
    // A missing key reads as QSize(-1, -1), which is invalid and leads to the setting; a stored 0
    // x 0 would count as valid.
    const QSize stored = m_metaDatas.value(VqSettings::documentSizeKey).toSize();
    if (stored.isValid())
        return stored;
    return VqSettings::instance()->boardDefaultPageSize->get().toSize();
}

void VqDocumentProxy::setDefaultDocumentSize(const QSize &size)
{
    // Compared with the size in effect, not the stored one: passing the setting's current value to
    // a record without a size leaves it without one.
    if (size != defaultDocumentSize())
        setMetaData(VqSettings::documentSizeKey, size);
}

void VqDocumentProxy::setDefaultDocumentSize(int width, int height)
{
    setDefaultDocumentSize(QSize(width, height));
}

QUuid VqDocumentProxy::uuid() const
{
    QString id = metaData(VqSettings::documentIdentifierKey).toString();
    // An id without the prefix is parsed as it stands; a missing one is an empty text and gives
    // the null uuid.
    return QUuid::fromString(id.remove(documentIdPrefix()));
}

void VqDocumentProxy::setUuid(const QUuid &uuid)
{
    setMetaData(VqSettings::documentIdentifierKey, documentIdPrefix() + VqTextUtils::uuidWithoutBraces(uuid));
}

int VqDocumentProxy::pageCount() const
{
    return m_pageCount;
}

void VqDocumentProxy::setPageCount(int count)
{
    m_pageCount = count;
}

int VqDocumentProxy::incPageCount()
{
    // A count of 4 becomes 5, while 0 and -3 both become 1.
    m_pageCount = m_pageCount > 0 ? m_pageCount + 1 : 1;
    return m_pageCount;
}

int VqDocumentProxy::decPageCount()
{
    // At 0 the count stays 0, but the clean-up flag is set all the same.
    m_pageCount = qMax(m_pageCount - 1, 0);
    m_cleanupNeeded = true;
    return m_pageCount;
}

int VqDocumentProxy::pageDpi() const
{
    return m_pageDpi;
}

void VqDocumentProxy::setPageDpi(int dpi)
{
    m_pageDpi = dpi;
}

QVersionNumber VqDocumentProxy::fileVersion() const
{
    const QString text = metaData(VqSettings::documentVersionKey).toString();
    qsizetype suffixIndex = 0;
    const QVersionNumber version = QVersionNumber::fromString(text, &suffixIndex);
    // The whole text must be used up: "4.8" stops at index 3, its length, and is accepted;
    // "4.8beta" also stops at 3 but has 7 characters, so it gives the null version.
    return suffixIndex == text.size() ? version : QVersionNumber();
}

bool VqDocumentProxy::isBroken() const
{
    const QVersionNumber version = fileVersion();
    if (m_pageCount > 0)
        return false;
    // A null version has no segments and compares below the current one, so a record with neither
    // version nor pages is broken. One with a higher version and no pages is not.
    return QVersionNumber::compare(version, QVersionNumber::fromString(VqSettings::currentFileVersion)) <= 0;
}

bool VqDocumentProxy::isWidgetCompatible(const QUuid &widgetUuid) const
{
    return m_widgetCompatibility.value(widgetUuid, true);
}

void VqDocumentProxy::setWidgetCompatible(const QUuid &widgetUuid, bool compatible)
{
    m_widgetCompatibility.insert(widgetUuid, compatible);
}

bool VqDocumentProxy::testAndResetCleanupNeeded()
{
    // A second call gives false until decPageCount() sets the flag again.
    return std::exchange(m_cleanupNeeded, false);
}

int VqDocumentProxy::lastVisitedSceneIndex() const
{
    return m_lastVisitedSceneIndex;
}

void VqDocumentProxy::setLastVisitedSceneIndex(int index)
{
    m_lastVisitedSceneIndex = index;
}

bool VqDocumentProxy::isInFavoriteList() const
{
    return m_isInFavoriteList;
}

void VqDocumentProxy::setIsInFavoriteList(bool favorite)
{
    m_isInFavoriteList = favorite;
}

QString stripNullCharacters(const QString &text)
{
    QString result = text;
    // Takes out each U+0000 and leaves other control characters in place.
    result.remove(QChar::Null);
    return result;
}
