/*
 * Builds a widget item from its package folder: the start page's name comes from Info.plist, the
 * size from Default.png. Copies are built from the same folder, so deepCopy() only has to carry
 * over the entries, source address and stacking order.
 */
#include "widgets/VqGraphicsAppleWidgetItem.h"

#include <QFile>
#include <QImageReader>
#include <QSize>

namespace {
/// The "MainHTML" of an "Info.plist", found as text: the first "<string>"
/// after the key; "" when the three markers are not there in order.
QString mainHtmlOf(const QString &plist)
{
    const QString stringStart = QStringLiteral("<string>");
    const int key = plist.indexOf(QLatin1String("MainHTML"));
    const int start = key < 0 ? -1 : plist.indexOf(stringStart, key);
    const int end = start < 0 ? -1 : plist.indexOf(QLatin1String("</string>"), start);
    if (end < 0)
        return QString();
    // With start 40 and end 57, the tag's 8 characters leave 9 from position 48, enough for
    // "main.html".
    return plist.mid(start + stringStart.size(), end - start - stringStart.size());
}
} // namespace

VqGraphicsAppleWidgetItem::VqGraphicsAppleWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent, WebView webView)
    : VqGraphicsWidgetItem(widgetUrl, parent, webView)
{
    QFile plist(packageFolder() + QStringLiteral("/Info.plist"));
    // A plist that cannot be opened gives an empty name, and the start address then ends in "/".
    const QString startFile = plist.open(QIODevice::ReadOnly) ? mainHtmlOf(QString::fromUtf8(plist.readAll())) : QString();

    QUrl startUrl = widgetUrl;
    // Read fully decoded and set in decoded mode, so a "%" in a folder name stays a plain
    // character.
    startUrl.setPath(widgetUrl.path(QUrl::FullyDecoded) + QLatin1Char('/') + startFile, QUrl::DecodedMode);
    setMainHtml(startFile, startUrl);
    const QSize pictureSize = QImageReader(widgetUrl.toLocalFile() + QStringLiteral("/Default.png")).size();
    setNominalSize(displayableSize(pictureSize, QSize(0, 0)));
    initialize();
}

VqGraphicsAppleWidgetItem::~VqGraphicsAppleWidgetItem() = default;

VqGraphicsWidgetItem *VqGraphicsAppleWidgetItem::createCopy(WebView webView) const
{
    // Unlike deepCopy(), this carries over no entries and sets no parent.
    return new VqGraphicsAppleWidgetItem(widgetUrl(), nullptr, webView);
}

VqItem *VqGraphicsAppleWidgetItem::deepCopy()
{
    // Made from the package folder, which gives the same start page and size.
    auto *copy = new VqGraphicsAppleWidgetItem(widgetUrl(), parentItem());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsAppleWidgetItem::copyParametersTo(VqItem *copy) const
{
    // An item of another type is left untouched.
    auto *widget = dynamic_cast<VqGraphicsAppleWidgetItem *>(copy);
    if (!widget)
        return;
    copyEntriesTo(widget);
    widget->setSourceUrl(sourceUrl());
    widget->setZValue(zValue());
}
