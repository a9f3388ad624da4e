#include "web/VqDownloadManager.h"

#include <QCoreApplication>
#include <QPointer>

VqDownloadManager *VqDownloadManager::instance()
{
    static QPointer<VqDownloadManager> manager;
    if (!manager)
        manager = new VqDownloadManager(QCoreApplication::instance());
    return manager;
}

VqDownloadManager::VqDownloadManager(QObject *parent)
    : QObject(parent)
{
}

VqDownloadManager::~VqDownloadManager() = default;
