#pragma once
#include "scene/VqAbstractWidgetItem.h"

#include "foundation/VqContextSlot.h"

class QUrl;

/// Makes the web widget items of pages, whose web engine lies above the page
/// model. The application sets its factory at start; without one set, no
/// widget item is made.
class VqWidgetItemFactory : public VqContextSlot<VqWidgetItemFactory>
{
public:
    VqWidgetItemFactory() = default;
    virtual ~VqWidgetItemFactory();

    /// A new item of kind for the package at packageUrl, with a live web view,
    /// owned by the caller; null for WidgetType::Other and without a factory.
    virtual VqAbstractWidgetItem *createWidgetItem(VqAbstractWidgetItem::WidgetType kind,
                                                   const QUrl &packageUrl) const;
};
