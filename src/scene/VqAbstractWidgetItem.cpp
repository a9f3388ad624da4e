/*
 * Sorts widget packages by the MIME type found for their URL, and supplies the empty default for
 * the name a package declares.
 */
#include "scene/VqAbstractWidgetItem.h"

#include "foundation/VqFileSystemUtils.h"

VqAbstractWidgetItem::VqAbstractWidgetItem(QGraphicsItem *parent)
    : QGraphicsProxyWidget(parent)
{
}

VqAbstractWidgetItem::~VqAbstractWidgetItem() = default;

VqAbstractWidgetItem::WidgetType VqAbstractWidgetItem::widgetType(const QUrl &url)
{
    const QString mimeType = VqFileSystemUtils::mimeTypeFromFileName(url.toString());
    if (mimeType == QLatin1String("application/widget"))
        return WidgetType::W3C;
    if (mimeType == QLatin1String("application/vnd.apple-widget"))
        return WidgetType::Apple;
    // An empty or unknown MIME type ends here too.
    return WidgetType::Other;
}

QString VqAbstractWidgetItem::metadataName() const
{
    return {};
}
