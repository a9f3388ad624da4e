#include "widgets/VqGraphicsWidgetItem.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include "foundation/VqFileSystemUtils.h"

VqGraphicsWidgetItem::VqGraphicsWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent)
    : QGraphicsProxyWidget(parent)
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    setDelegate(new VqGraphicsItemDelegate(
        this, nullptr, Flag::CommonFlags | Flag::RespectRatio | Flag::HasWebInspectorEntry));
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    VqItem::setSourceUrl(widgetUrl);
    setUuid(QUuid::createUuid());
}

VqGraphicsWidgetItem::~VqGraphicsWidgetItem() = default;

VqGraphicsWidgetItem::Kind VqGraphicsWidgetItem::widgetType(const QUrl &url)
{
    const QString mimeType = VqFileSystemUtils::mimeTypeFromFileName(url.toString());
    if (mimeType == QLatin1String("application/widget"))
        return Kind::W3C;
    if (mimeType == QLatin1String("application/vnd.apple-widget"))
        return Kind::Apple;
    return Kind::Other;
}

int VqGraphicsWidgetItem::type() const
{
    return VqItemType::Widget;
}

bool VqGraphicsWidgetItem::canBeContent() const
{
    return m_canBeContent;
}

void VqGraphicsWidgetItem::setCanBeContent(bool canBeContent)
{
    m_canBeContent = canBeContent;
}

void VqGraphicsWidgetItem::loadMainHtml()
{
    m_mainHtmlLoaded = true;
}

bool VqGraphicsWidgetItem::isMainHtmlLoaded() const
{
    return m_mainHtmlLoaded;
}

QPixmap VqGraphicsWidgetItem::takeSnapshot()
{
    QPixmap snapshot(size().toSize());
    snapshot.fill(Qt::transparent);
    m_snapshot = snapshot;
    return snapshot;
}

void VqGraphicsWidgetItem::saveSnapshot()
{
    if (!m_snapshot.isNull())
        ++m_savedSnapshotCount;
}

int VqGraphicsWidgetItem::savedSnapshotCount() const
{
    return m_savedSnapshotCount;
}

void VqGraphicsWidgetItem::resizeWebView()
{
}

bool VqGraphicsWidgetItem::isFrozen() const
{
    return m_frozen;
}

void VqGraphicsWidgetItem::setFrozen(bool frozen)
{
    m_frozen = frozen;
}

bool VqGraphicsWidgetItem::isApiInitialized() const
{
    return m_apiInitialized;
}

void VqGraphicsWidgetItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsWidgetItem::deepCopy()
{
    VqGraphicsWidgetItem *copy = createCopy();
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsWidgetItem::copyParametersTo(VqItem *copy) const
{
    auto *widget = dynamic_cast<VqGraphicsWidgetItem *>(copy);
    if (!widget)
        return;
    widget->setPos(pos());
    widget->setTransform(transform());
    widget->resize(size());
    for (int key : {VqItemDataKey::LayerKind, VqItemDataKey::Locked})
        widget->setData(key, data(key));
    widget->setZValue(zValue());
}

std::shared_ptr<VqGraphicsScene> VqGraphicsWidgetItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsWidgetItem::resize(qreal width, qreal height)
{
    QGraphicsProxyWidget::resize(width, height);
}

void VqGraphicsWidgetItem::resize(const QSizeF &size)
{
    QGraphicsProxyWidget::resize(size);
}

QSizeF VqGraphicsWidgetItem::size() const
{
    return QGraphicsProxyWidget::size();
}

void VqGraphicsWidgetItem::initAPI()
{
    m_apiInitialized = true;
}
