#include "gui/VqResources.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>

namespace {
QPointer<VqResources> s_instance;
}

VqResources::VqResources(QObject *parent)
    : QObject(parent)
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
    // QCursor's default hot spot (-1, -1) is the picture's centre.
    return QCursor(QPixmap(QStringLiteral(":/images/cursors/rotate.png")));
}

QCursor VqResources::drawLineRulerCursor() const
{
    return QCursor(QPixmap(QStringLiteral(":/images/cursors/drawRulerLine.png")));
}
