#include "library/VqFeaturesComputingThread.h"

VqFeaturesComputingThread::VqFeaturesComputingThread(QObject *parent)
    : QThread(parent)
{
}

VqFeaturesComputingThread::~VqFeaturesComputingThread()
{
    wait();
}

void VqFeaturesComputingThread::compute(const ScanList &scanList, const QSet<QUrl> &favorites)
{
    Q_UNUSED(scanList) Q_UNUSED(favorites)
}

void VqFeaturesComputingThread::run()
{
}

int VqFeaturesComputingThread::countFiles(const QUrl &folder) const
{
    Q_UNUSED(folder)
    return 0;
}

void VqFeaturesComputingThread::scanDirectory(const QUrl &folder, const QString &virtualPath,
                                              const QSet<QUrl> &favorites)
{
    Q_UNUSED(folder) Q_UNUSED(virtualPath) Q_UNUSED(favorites)
}
