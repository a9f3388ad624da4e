#pragma once
#include <QImage>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QUrl>

/// Kind of a library element. The numbers appear in the library's drag data.
enum class VqFeatureType : int {
    Category = 0,
    Folder = 2,
    Interactive = 3,
    Tool = 4,
    Item = 5,
    Audio = 6,
    Video = 7,
    Image = 8,
    Flash = 9,
    Trash = 10,
    Favorite = 11,
    Search = 12,
    Document = 13,
    Invalid = 14
};

/// One node of the library's virtual tree (root, category, folder, file, tool,
/// favourite document), copied by value. Two elements are the same element
/// when directory, name, full path and type agree.
class VqFeature
{
public:
    /// The default element, which stands for no element.
    VqFeature();
    /// virtualPath is split at its last "/" into directory and name.
    VqFeature(const QString &virtualPath, const QImage &icon, const QString &displayName, const QUrl &fullPath,
              VqFeatureType type);
    virtual ~VqFeature();
    VqFeature(const VqFeature &) = default;
    VqFeature &operator=(const VqFeature &) = default;

    QString virtualDirectory() const { return m_virtualDirectory; }
    QString name() const { return m_name; }
    /// Directory, "/" and name: "/root" for the root element.
    QString fullVirtualPath() const;
    QString displayName() const { return m_displayName; }
    QImage thumbnail() const { return m_thumbnail; }
    QUrl fullPath() const { return m_fullPath; }
    VqFeatureType type() const { return m_type; }
    QMap<QString, QString> metadata() const { return m_metadata; }

    void setFullPath(const QUrl &url) { m_fullPath = url; }
    /// Replaces the directory only; the name stays.
    void setVirtualDirectory(const QString &directory) { m_virtualDirectory = directory; }
    void setMetadata(const QMap<QString, QString> &metadata) { m_metadata = metadata; }

    /// A tool's URI text; for every other type the local file path.
    QString localFilePath() const;
    /// Categories, folders, trash, favourites and search widgets: they open and take drops.
    bool isFolder() const;
    /// Folders, the trash and the favourites: folder kinds that hold elements, unlike categories and search widgets.
    bool isContainerFolder() const;
    /// Files and folders the library keeps on disk (not tools, documents, categories or search widgets).
    bool isStoredFile() const;
    /// Stored files, and anything kept under "/root/Applications/Web".
    bool isDeletable() const;
    /// Whether the element lies in the user's library trash folder.
    bool inTrash() const;

    bool operator==(const VqFeature &other) const;
    bool operator!=(const VqFeature &other) const { return !(*this == other); }

private:
    QString m_virtualDirectory;
    QImage m_thumbnail;
    QString m_name;
    QString m_displayName;
    QUrl m_fullPath;
    VqFeatureType m_type;
    QMap<QString, QString> m_metadata;
};

Q_DECLARE_METATYPE(VqFeature)
