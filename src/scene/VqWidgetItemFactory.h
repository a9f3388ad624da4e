#pragma once
#include "scene/VqAbstractWidgetItem.h"

class QUrl;

/// Makes the web widget items of pages, whose web engine lies above the page
/// model. The application sets its factory at start; without one set, no
/// widget item is made.
class VqWidgetItemFactory
{
public:
    VqWidgetItemFactory() = default;
    virtual ~VqWidgetItemFactory();
    VqWidgetItemFactory(const VqWidgetItemFactory &) = delete;
    VqWidgetItemFactory &operator=(const VqWidgetItemFactory &) = delete;

    /// The factory set, else one that makes no item.
    static VqWidgetItemFactory &current();
    /// Sets the factory, which the caller keeps; null: none.
    static void set(VqWidgetItemFactory *factory);
    /// Clears the factory if it is still factory.
    static void unset(const VqWidgetItemFactory *factory);

    /// A new item of kind for the package at packageUrl, with a live web view,
    /// owned by the caller; null for WidgetType::Other and without a factory.
    virtual VqAbstractWidgetItem *createWidgetItem(VqAbstractWidgetItem::WidgetType kind,
                                                   const QUrl &packageUrl) const;
};
