#pragma once
#include "widgets/VqGraphicsWidgetItem.h"

/// A W3C widget package (".wgt") on a page (shell; see VqGraphicsWidgetItem).
class VqGraphicsW3CWidgetItem final : public VqGraphicsWidgetItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsW3CWidgetItem)
public:
    explicit VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent = nullptr);
    ~VqGraphicsW3CWidgetItem() override;

protected:
    VqGraphicsWidgetItem *createCopy() const override;
};
