#include "VqCoreGraphicsScene.h"

#include "VqGraphicsItem.h"
#include "VqItemEnums.h"

VqCoreGraphicsScene::VqCoreGraphicsScene(QObject *parent)
    : QGraphicsScene(parent)
{
}

VqCoreGraphicsScene::~VqCoreGraphicsScene() = default; // to be implemented

void VqCoreGraphicsScene::addItem(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqCoreGraphicsScene::removeItem(QGraphicsItem *item, bool forceDelete)
{
    Q_UNUSED(item) // to be implemented
    Q_UNUSED(forceDelete)
}

bool VqCoreGraphicsScene::deleteItem(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
    return false;
}

void VqCoreGraphicsScene::addToOwnedItems(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

void VqCoreGraphicsScene::removeFromOwnedItems(QGraphicsItem *item)
{
    Q_UNUSED(item) // to be implemented
}

bool VqCoreGraphicsScene::ownsItem(const QGraphicsItem *item) const
{
    Q_UNUSED(item) // to be implemented
    return false;
}

void VqCoreGraphicsScene::setModified(bool modified)
{
    Q_UNUSED(modified) // to be implemented
}

bool VqCoreGraphicsScene::isModified() const
{
    return m_modified; // to be implemented
}

QString VqCoreGraphicsScene::documentFolder() const
{
    return {}; // to be implemented
}
