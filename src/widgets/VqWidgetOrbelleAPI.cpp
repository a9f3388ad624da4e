#include "widgets/VqWidgetOrbelleAPI.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include "scene/VqGraphicsScene.h"

#include <QGraphicsSceneDragDropEvent>
#include <QMimeData>
#include <QWebEnginePage>

VqWidgetOrbelleAPI::VqWidgetOrbelleAPI(std::shared_ptr<VqGraphicsScene> scene, VqGraphicsWidgetItem *widget)
    : QObject(scene.get())
    , m_scene(scene)
    , m_widget(widget)
{
}

VqWidgetOrbelleAPI::~VqWidgetOrbelleAPI() = default;

void VqWidgetOrbelleAPI::setScene(std::shared_ptr<VqGraphicsScene> scene)
{
    m_scene = scene;
}

std::shared_ptr<VqGraphicsScene> VqWidgetOrbelleAPI::scene() const
{
    return m_scene.lock();
}

VqGraphicsWidgetItem *VqWidgetOrbelleAPI::widget() const
{
    return m_widget;
}

void VqWidgetOrbelleAPI::setPackagePage(QWebEnginePage *page, const QString &packageFolder)
{
    m_packagePage = page;
    m_packageFolder = packageFolder;
}

bool VqWidgetOrbelleAPI::ProcessDropEvent(QGraphicsSceneDragDropEvent *event)
{
    Q_UNUSED(event)
    return false;
}

bool VqWidgetOrbelleAPI::isDropableData(const QMimeData *pMimeData) const
{
    Q_UNUSED(pMimeData)
    return false;
}
