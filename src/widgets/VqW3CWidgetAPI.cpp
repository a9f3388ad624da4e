#include "widgets/VqW3CWidgetAPI.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

VqW3CWidgetAPI::VqW3CWidgetAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent)
    : QObject(parent)
    , m_widget(widget)
{
}

VqW3CWidgetAPI::~VqW3CWidgetAPI() = default;

VqGraphicsW3CWidgetItem *VqW3CWidgetAPI::widget() const
{
    return m_widget;
}
