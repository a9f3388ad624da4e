#include "gui/VqResources.h"

#include "app/VqApplication.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSettings.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPixmap>
#include <QPointer>

namespace {
QPointer<VqResources> s_instance;

QCursor pictureCursor(const char *name, int hotX, int hotY)
{
    return QCursor(QPixmap(QStringLiteral(":/images/cursors/") + QLatin1String(name) + QStringLiteral(".png")), hotX,
                   hotY);
}
} // namespace

VqResources::VqResources(QObject *parent)
    : QObject(parent)
    , penCursor(Qt::CrossCursor)
    , eraserCursor(pictureCursor("eraser", 5, 25))
    , markerCursor(pictureCursor("marker", 3, 30))
    , pointerCursor(pictureCursor("laser", 2, 1))
    , handCursor(Qt::OpenHandCursor)
    , zoomInCursor(pictureCursor("zoomIn", 9, 9))
    , zoomOutCursor(pictureCursor("zoomOut", 9, 9))
    , arrowCursor(Qt::ArrowCursor)
    , playCursor(pictureCursor("play", 6, 1))
    , textCursor(Qt::ArrowCursor)
    , rotateCursor(pictureCursor("rotate", 16, 16))
    , drawLineRulerCursor(pictureCursor("drawRulerLine", 3, 12))
    , m_customFontList(loadFonts(VqSettings::instance()->customFontDirectory()))
{
}

VqResources::~VqResources() = default;

VqResources *VqResources::instance()
{
    if (!s_instance) {
        QObject *parent = VqApplication::staticParent ? VqApplication::staticParent : QCoreApplication::instance();
        s_instance = new VqResources(parent);
    }
    return s_instance;
}

QStringList VqResources::loadFonts(const QString &folder)
{
    QStringList families;
    const QStringList files = VqFileSystemUtils::allFiles(folder, true);
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(file);
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    families.removeDuplicates();
    return families;
}

QStringList VqResources::customFontList() const
{
    return m_customFontList;
}
