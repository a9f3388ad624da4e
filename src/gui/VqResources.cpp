/*
 * Hands out cursors from one shared object, which instance() creates on demand and the application
 * object owns.
 */
#include "gui/VqResources.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>

namespace {
// Becomes null when the application object deletes its child, so it cannot dangle.
QPointer<VqResources> s_instance;
}

VqResources::VqResources(QObject *parent)
    : QObject(parent)
    // QCursor's default hot spot (-1, -1) is the picture's centre.
    , m_rotateCursor(QPixmap(QStringLiteral(":/images/cursors/rotate.png")))
{
}

VqResources::~VqResources() = default;

VqResources *VqResources::instance()
{
    if (!s_instance)
        s_instance = new VqResources(QCoreApplication::instance());
    return s_instance;
}

QCursor VqResources::penCursor() const
{
    return QCursor(Qt::CrossCursor);
}

QCursor VqResources::rotateCursor() const
{
    return m_rotateCursor;
}
