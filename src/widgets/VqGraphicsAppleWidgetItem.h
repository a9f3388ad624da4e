#pragma once
#include "widgets/VqGraphicsWidgetItem.h"

/// An Apple widget package (".wdgt") on a page (shell; see VqGraphicsWidgetItem).
class VqGraphicsAppleWidgetItem final : public VqGraphicsWidgetItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsAppleWidgetItem)
public:
    explicit VqGraphicsAppleWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent = nullptr);
    ~VqGraphicsAppleWidgetItem() override;

protected:
    VqGraphicsWidgetItem *createCopy() const override;
};
