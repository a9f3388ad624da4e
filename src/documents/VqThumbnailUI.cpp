/*
 * Draws the thumbnail buttons' icons from SVG resources into pixmaps, keeps them by name and tells
 * whether a point hits one. initIcons() fills the registry and has to run before getIcon() can
 * find these icons.
 */
#include "documents/VqThumbnailUI.h"

#include "foundation/VqLog.h"

#include <QColor>
#include <QMap>
#include <QPainter>
#include <QPoint>
#include <QSvgRenderer>

namespace {
// Never freed: the icons serve every thumbnail until the process ends.
QMap<QString, VqThumbnailUI::VqThumbnailUIIcon *> &registry()
{
    static auto *icons = new QMap<QString, VqThumbnailUI::VqThumbnailUIIcon *>();
    return *icons;
}

QString resourcePath(const QString &name)
{
    return QStringLiteral(":images/") + name + QStringLiteral(".svg");
}
} // namespace

VqThumbnailUI::VqThumbnailUIIcon::VqThumbnailUIIcon(const QString &resourcePath, int buttonIndex)
    : QPixmap(iconSize, iconSize)
    , m_buttonIndex(buttonIndex)
{
    // A missing or broken resource leaves the icon transparent.
    fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath);
    if (!renderer.isValid())
        return;
    QPainter painter(this);
    renderer.render(&painter, QRectF(0, 0, iconSize, iconSize));
}

int VqThumbnailUI::VqThumbnailUIIcon::buttonIndex() const
{
    return m_buttonIndex;
}

bool VqThumbnailUI::VqThumbnailUIIcon::triggered(QPointF p) const
{
    // Rounded to whole pixels before the test, so x = -0.4 still hits the button at index 0. The
    // last pixel is left + iconSize - 1, and any space up to the next multiple of buttonPitch
    // belongs to no button.
    const QPoint pixel = p.toPoint();
    const int left = m_buttonIndex * buttonPitch;
    return pixel.x() >= left && pixel.x() <= left + iconSize - 1 && pixel.y() >= 0 && pixel.y() <= iconSize - 1;
}

void VqThumbnailUI::initIcons()
{
    // An enabled icon and its disabled form share an index, so they take the same place and either
    // can stand in for the other.
    addIcon(QStringLiteral("close"), 0);
    addIcon(QStringLiteral("closeDisabled"), 0);
    addIcon(QStringLiteral("duplicate"), 1);
    addIcon(QStringLiteral("moveUp"), 2);
    addIcon(QStringLiteral("moveUpDisabled"), 2);
    addIcon(QStringLiteral("moveDown"), 3);
    addIcon(QStringLiteral("moveDownDisabled"), 3);
}

VqThumbnailUI::VqThumbnailUIIcon *VqThumbnailUI::addIcon(const QString &name, int buttonIndex)
{
    const QString path = resourcePath(name);
    auto *icon = new VqThumbnailUIIcon(path, buttonIndex);
    if (icon->isNull()) {
        delete icon;
        qCDebug(lcDocument).noquote() << QStringLiteral("cannot add Icon : check path : ") + path;
        return nullptr;
    }
    // An icon replaced may still be referenced by a caller of getIcon(): kept alive.
    registry().insert(name, icon);
    return icon;
}

VqThumbnailUI::VqThumbnailUIIcon *VqThumbnailUI::getIcon(const QString &name)
{
    // value() gives null for an unknown name without adding an entry, so callers have to test the
    // result.
    VqThumbnailUI::VqThumbnailUIIcon *icon = registry().value(name);
    if (!icon)
        qCDebug(lcDocument).noquote() << QStringLiteral("cannot get Icon: check path ':images/") + name
                + QStringLiteral(".svg'");
    return icon;
}
