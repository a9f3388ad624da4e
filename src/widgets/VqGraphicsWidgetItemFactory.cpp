/*
 * Turns a widget kind and a package address into a new W3C or Apple item on the heap; the kind
 * Other yields null, so callers must test the result.
 */
#include "widgets/VqGraphicsWidgetItemFactory.h"

#include "widgets/VqGraphicsAppleWidgetItem.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QUrl>

VqAbstractWidgetItem *VqGraphicsWidgetItemFactory::createWidgetItem(VqAbstractWidgetItem::WidgetType kind,
                                                                    const QUrl &packageUrl) const
{
    switch (kind) {
    case VqAbstractWidgetItem::WidgetType::W3C:
        return new VqGraphicsW3CWidgetItem(packageUrl);
    case VqAbstractWidgetItem::WidgetType::Apple:
        return new VqGraphicsAppleWidgetItem(packageUrl);
    case VqAbstractWidgetItem::WidgetType::Other:
        break;
    }
    return nullptr;
}
