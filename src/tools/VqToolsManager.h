#pragma once
#include <QList>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

/// The tools a user can place on a page (mask, ruler, axes, compass,
/// protractor, set square, magnifier, spotlight), each known by its id URI of
/// the scheme "Veltrotool".
class VqToolsManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqToolsManager)
public:
    /// One tool; a default entry has empty texts and a null icon.
    struct ToolInfo
    {
        QString id;
        QPixmap icon;
        QString label;   ///< translated
        QString version;
    };

    /// The one tools manager, created on the first call as a child of the
    /// application object; never null.
    static VqToolsManager *instance();
    /// Deletes the manager (the application object's destructor); the next
    /// instance() makes a new one.
    static void destroy();

    /// Every tool, in the order of registration.
    QList<ToolInfo> allTools() const;
    /// The id URIs of allTools(), in the same order.
    QStringList allToolIds() const;
    /// The tool whose id equals id exactly (letter case counts); a default entry for none.
    ToolInfo toolById(const QString &id) const;
    /// The icon resource path of the tool id; empty for none.
    QString iconFromToolId(const QString &id) const { return m_toolIconPaths.value(id); }

    ToolInfo ruler;
    ToolInfo axes;
    ToolInfo protractor;
    ToolInfo compass;
    ToolInfo mask;
    ToolInfo triangle;
    ToolInfo magnifier;
    ToolInfo cache;

private:
    explicit VqToolsManager(QObject *parent);
    ~VqToolsManager() override;

    void registerTool(ToolInfo &tool, const QString &id, const QString &iconPath, const QString &label);

    QList<ToolInfo> m_tools;
    QMap<QString, QString> m_toolIconPaths;
};
