#include "adaptors/VqDocumentManager.h"

#include "document/VqDocumentProxy.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

namespace {
QPointer<VqDocumentManager> s_instance;
}

VqDocumentManager *VqDocumentManager::instance()
{
    if (!s_instance)
        s_instance = new VqDocumentManager(QCoreApplication::instance());
    return s_instance;
}

VqDocumentManager::VqDocumentManager(QObject *parent)
    : QObject(parent)
{
}

VqDocumentManager::~VqDocumentManager() = default;

std::shared_ptr<VqDocumentProxy> VqDocumentManager::importFile(const QFile &file, const QString &group)
{
    // Without a matching import adaptor there is no document, and nothing is shown.
    return nullptr;
}

int VqDocumentManager::addFilesToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files)
{
    return 0;
}
