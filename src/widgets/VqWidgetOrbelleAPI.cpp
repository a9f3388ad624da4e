#include "widgets/VqWidgetOrbelleAPI.h"

#include "scene/VqGraphicsScene.h"

VqWidgetOrbelleAPI::VqWidgetOrbelleAPI(std::shared_ptr<VqGraphicsScene> scene, VqGraphicsWidgetItem *widget)
    : m_scene(scene)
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
