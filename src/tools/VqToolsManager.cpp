/*
 * Builds the fixed set of page tools once, on the first instance() call, and serves them from
 * memory after that. The constructor passes each public ToolInfo member through registerTool(),
 * which fills it in and enters it in the list and the icon path map that the lookups read.
 */
#include "tools/VqToolsManager.h"

#include "foundation/VqToolIds.h"

#include <QCoreApplication>
#include <QPointer>

namespace {
// Becomes null by itself when the application object deletes its child or destroy() does, so
// instance() never returns a dangling pointer.
QPointer<VqToolsManager> s_instance;

QString iconPath(const char *name)
{
    // "mask" gives ":/images/toolPalette/maskTool.png".
    return QStringLiteral(":/images/toolPalette/") + QLatin1String(name) + QStringLiteral("Tool.png");
}
} // namespace

VqToolsManager::VqToolsManager(QObject *parent)
    : QObject(parent)
{
    registerTool(mask, VqToolIds::mask(), iconPath("mask"), tr("Mask"));
    registerTool(ruler, VqToolIds::ruler(), iconPath("ruler"), tr("Ruler"));
    registerTool(axes, VqToolIds::axes(), iconPath("axes"), tr("Axes"));
    registerTool(compass, VqToolIds::compass(), iconPath("compass"), tr("Compass"));
    registerTool(protractor, VqToolIds::protractor(), iconPath("protractor"), tr("Protractor"));
    registerTool(triangle, VqToolIds::triangle(), iconPath("triangle"), tr("Triangle"));
    registerTool(magnifier, VqToolIds::magnifier(), iconPath("magnifier"), tr("Magnifier"));
    registerTool(cache, VqToolIds::cache(), iconPath("cache"), tr("Cache"));
}

VqToolsManager::~VqToolsManager() = default;

void VqToolsManager::registerTool(ToolInfo &tool, const QString &id, const QString &iconPath, const QString &label)
{
    tool.id = id;
    tool.icon = QPixmap(iconPath);
    tool.label = label;
    tool.version = QStringLiteral("1.0");
    m_toolIconPaths.insert(id, iconPath);
    // The list takes a copy, so the fields must be filled before this; a later change to the
    // public member does not reach allTools() or toolById().
    m_tools.append(tool);
}

VqToolsManager *VqToolsManager::instance()
{
    if (!s_instance)
        s_instance = new VqToolsManager(QCoreApplication::instance());
    return s_instance;
}

void VqToolsManager::destroy()
{
    delete s_instance;
}

QList<VqToolsManager::ToolInfo> VqToolsManager::allTools() const
{
    return m_tools;
}

QStringList VqToolsManager::allToolIds() const
{
    return VqToolIds::all();
}

VqToolsManager::ToolInfo VqToolsManager::toolById(const QString &id) const
{
    for (const ToolInfo &tool : m_tools) {
        if (tool.id == id)
            return tool;
    }
    return ToolInfo();
}
