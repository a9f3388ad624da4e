#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>

class VqDocumentProxy;

/// Brings the private widget copies of an older document up to date from the
/// installed widgets (the library's applications and interactivities folders
/// and the user's interactive-content folder), and marks each copy compatible
/// or not in the document record. The installed widgets are read on the first
/// upgrade and kept for the upgrader's life.
class VqWidgetUpgrader final
{
public:
    /// Describes one widget folder from its "config.xml".
    class WidgetInfo final
    {
    public:
        WidgetInfo() = default;
        /// The identifier comes from the checksum list ("widgets.md5sum" in the
        /// program's etc folder) when the config's MD5 digest is listed, else
        /// from the config's "id" or "identifier" attribute. Without a readable
        /// config the record is not valid.
        explicit WidgetInfo(const QString &path);

        bool isValid() const;
        QString path() const;
        QString identifier() const;
        QString version() const;
        /// True when the config was read and its digest is not in the checksum list.
        bool checksumUnlisted() const;
        /// Same identifier and same version.
        bool operator==(const WidgetInfo &other) const;

    private:
        QString m_path;
        QString m_identifier;
        QString m_version;
        bool m_checksumUnlisted = false;
    };

    /// How a widget's scripts use the widget scripting objects.
    enum class ScriptApiUse { None = 0, Current = 1, Outdated = 2 };

    VqWidgetUpgrader() = default;

    /// Replaces the copies in the document's "widgets" folder that are listed as
    /// outdated or script the outdated interface by the installed widget of the
    /// same identifier, and updates copies whose installed counterpart has a
    /// newer version of the same major version. Files found only in the copy
    /// stay. A copy that needed replacing and could not be replaced whole is
    /// marked incompatible.
    void upgradeDocumentWidgets(const std::shared_ptr<VqDocumentProxy> &document);

private:
    void loadLibraryWidgets();
    /// The highest use over the scripts of folder at any depth; hidden entries and links left out.
    static ScriptApiUse scanScripts(const QString &folder);
    static ScriptApiUse checkScript(const QString &file);
    /// Copies source's tree over target. False when a file or folder could not
    /// be copied; that file of target then keeps its old content.
    static bool copyWidget(const QString &targetFolder, const QString &sourceFolder);
    static bool replaceFile(const QString &targetFile, const QString &sourceFile);

    QMap<QString, WidgetInfo> m_libraryWidgets; // identifier → installed widget
    // Config digest → identifier, shared by all upgraders; read again while empty.
    static QMap<QByteArray, QString> s_knownChecksums;
};
