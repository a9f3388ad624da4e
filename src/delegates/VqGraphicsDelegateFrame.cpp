#include "VqGraphicsDelegateFrame.h"

#include "VqItemEnums.h"

VqGraphicsDelegateFrame::VqGraphicsDelegateFrame()
{
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Control));
}

VqGraphicsDelegateFrame::~VqGraphicsDelegateFrame() = default;

int VqGraphicsDelegateFrame::resizeMode() const
{
    return m_resizeMode;
}

void VqGraphicsDelegateFrame::setResizeMode(int mode)
{
    m_resizeMode = mode;
}
