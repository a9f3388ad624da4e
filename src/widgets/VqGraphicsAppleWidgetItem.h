#pragma once
#include "widgets/VqGraphicsWidgetItem.h"

/// An Apple widget package (a folder "<name>.wdgt") on a page: its start page
/// is the "MainHTML" of its "Info.plist", its size that of its "Default.png".
/// Its page sees "pellam" only.
class VqGraphicsAppleWidgetItem final : public VqGraphicsWidgetItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsAppleWidgetItem)
public:
    explicit VqGraphicsAppleWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent = nullptr,
                                       WebView webView = WebView::Live);
    ~VqGraphicsAppleWidgetItem() override;

    /// A copy for the same package, with a uuid of its own.
    VqItem *deepCopy() override;
    /// Preferences, data store, source URL and z value.
    void copyParametersTo(VqItem *copy) const override;

protected:
    VqGraphicsWidgetItem *createCopy(WebView webView) const override;
};
