/*
 * Holds one library element as a value and answers questions about its kind and place. The
 * constructor splits the virtual path into directory and name, which fullVirtualPath() joins
 * again. The folder, storage and deletion tests go by type, the last also by virtual directory,
 * while the trash test asks the controller about the full path.
 */
#include "library/VqFeature.h"

#include "library/VqFeaturesController.h"

#include "foundation/VqLog.h"

namespace {
// Every default element shares it, so any two default elements are equal.
constexpr VqFeatureType defaultType = VqFeatureType::Invalid;

const int metaTypeRegistered = qRegisterMetaType<VqFeature>("VqFeature");
} // namespace

VqFeature::VqFeature()
    : m_type(defaultType)
{
}

VqFeature::VqFeature(const QString &virtualPath, const QImage &icon, const QString &displayName,
                     const QUrl &fullPath, VqFeatureType type)
    : m_thumbnail(icon)
    , m_displayName(displayName)
    , m_fullPath(fullPath)
    , m_type(type)
{
    Q_UNUSED(metaTypeRegistered)
    const qsizetype slash = virtualPath.lastIndexOf(QLatin1Char('/'));
    // Without a slash the directory and name stay empty, though the other values are already set.
    if (slash < 0) {
        // Once for the name and once for the directory, each of which stays empty.
        qCDebug(lcLibrary) << "VqFeature: incorrect virtual path parameter specified";
        qCDebug(lcLibrary) << "VqFeature: incorrect virtual path parameter specified";
        return;
    }
    // For "/root/Applications/Web" the name is "Web" and the directory "/root/Applications"; for
    // "/root" the directory is empty.
    m_name = virtualPath.right(virtualPath.size() - slash - 1);
    m_virtualDirectory = virtualPath.left(slash);
}

VqFeature::~VqFeature() = default;

QString VqFeature::fullVirtualPath() const
{
    return m_virtualDirectory + QLatin1Char('/') + m_name;
}

QString VqFeature::localFilePath() const
{
    // toLocalFile() gives an empty string for a URL that isn't a local file, such as a web
    // address.
    return m_type == VqFeatureType::Tool ? m_fullPath.toString() : m_fullPath.toLocalFile();
}

bool VqFeature::isFolder() const
{
    switch (m_type) {
    case VqFeatureType::Category:
    case VqFeatureType::Folder:
    case VqFeatureType::Trash:
    case VqFeatureType::Favorite:
    case VqFeatureType::Search:
        return true;
    default:
        return false;
    }
}

bool VqFeature::isContainerFolder() const
{
    // Leaves Folder, Trash and Favorite.
    return isFolder() && m_type != VqFeatureType::Category && m_type != VqFeatureType::Search;
}

bool VqFeature::isStoredFile() const
{
    switch (m_type) {
    case VqFeatureType::Folder:
    case VqFeatureType::Interactive:
    case VqFeatureType::Item:
    case VqFeatureType::Audio:
    case VqFeatureType::Video:
    case VqFeatureType::Image:
    case VqFeatureType::Flash:
        return true;
    default:
        return false;
    }
}

bool VqFeature::isDeletable() const
{
    return isStoredFile() || m_virtualDirectory.startsWith(QStringLiteral("/root/Applications/Web"));
}

bool VqFeature::inTrash() const
{
    return VqFeaturesController::isTrash(m_fullPath);
}

bool VqFeature::operator==(const VqFeature &other) const
{
    // Picture, display name and metadata don't count, so elements that differ only there are
    // equal.
    return m_virtualDirectory == other.m_virtualDirectory && m_name == other.m_name
        && m_fullPath == other.m_fullPath && m_type == other.m_type;
}
