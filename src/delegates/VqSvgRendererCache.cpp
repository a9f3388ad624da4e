/*
 * Hands out one SVG renderer per file name from a table filled on first use, and falls back to
 * unshared renderers off the application's thread.
 */
#include "delegates/VqSvgRendererCache.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSvgRenderer>
#include <QThread>

QSvgRenderer *VqSvgRendererCache::renderer(const QString &fileName, QObject *owner)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return new QSvgRenderer(fileName, owner);
    // Guarded: a renderer goes with the application object it belongs to.
    static QHash<QString, QPointer<QSvgRenderer>> renderers;
    QPointer<QSvgRenderer> &shared = renderers[fileName];
    // Null for a new name and for a destroyed renderer alike.
    if (!shared)
        shared = new QSvgRenderer(fileName, application);
    return shared;
}
