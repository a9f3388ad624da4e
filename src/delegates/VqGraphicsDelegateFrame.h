#pragma once
#include <QGraphicsRectItem>
#include <QObject>

/// The resize and rotation frame around a selected item, a control of the
/// page (LayerKind Control). Its handles arrive with the delegates' own step.
class VqGraphicsDelegateFrame final : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsDelegateFrame)
public:
    VqGraphicsDelegateFrame();
    ~VqGraphicsDelegateFrame() override;

    /// 0 by default, 1 for text items.
    int resizeMode() const;
    void setResizeMode(int mode);

private:
    int m_resizeMode = 0;
};
