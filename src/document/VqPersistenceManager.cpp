#include "document/VqPersistenceManager.h"

#include "documents/VqDocumentTreeModel.h"

#include "app/VqApplication.h"

#include <QPointer>

namespace {
QPointer<VqPersistenceManager> s_instance;
}

VqPersistenceManager::VqPersistenceManager(QObject *parent)
    : QObject(parent)
    , documentTreeModel(new VqDocumentTreeModel(this))
{
}

VqPersistenceManager::~VqPersistenceManager() = default;

VqPersistenceManager *VqPersistenceManager::instance()
{
    if (!s_instance)
        s_instance = new VqPersistenceManager(VqApplication::staticParent);
    return s_instance;
}

void VqPersistenceManager::destroy()
{
    delete s_instance;
}
