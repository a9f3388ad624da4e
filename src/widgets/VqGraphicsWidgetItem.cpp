#include "widgets/VqGraphicsWidgetItem.h"

#include "delegates/VqGraphicsItemDelegate.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

VqGraphicsWidgetItem::VqGraphicsWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent)
    : QGraphicsProxyWidget(parent)
    , m_widgetUrl(widgetUrl)
    , m_mainHtmlFileName(QStringLiteral("index.html"))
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

QUrl VqGraphicsWidgetItem::widgetUrl() const
{
    return m_widgetUrl;
}

QString VqGraphicsWidgetItem::mainHtmlFileName() const
{
    return m_mainHtmlFileName;
}

QUrl VqGraphicsWidgetItem::mainHtml() const
{
    QUrl startUrl = m_widgetUrl;
    startUrl.setPath(m_widgetUrl.path() + QLatin1Char('/') + m_mainHtmlFileName);
    if (startUrl.isLocalFile() && QFileInfo::exists(startUrl.toLocalFile()))
        return startUrl;
    return QUrl(m_mainHtmlFileName, QUrl::TolerantMode);
}

namespace VqGraphicsWidgetItemPackage {
/// Reads folder/fileName into description (left empty when it does not
/// parse); false when the file does not open.
bool readDescription(const QString &folder, const QString &fileName, QDomDocument *description)
{
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    description->setContent(&file);
    return true;
}

/// Name and version from a W3C "config.xml".
QStringList configNameAndVersion(const QDomDocument &config)
{
    const QDomElement widget = config.firstChildElement(QStringLiteral("widget"));
    if (widget.isNull())
        return {QString(), QString()};
    return {widget.firstChildElement(QStringLiteral("name")).text(), widget.attribute(QStringLiteral("version"))};
}

/// Name and version from the key/value pairs of an Apple "Info.plist".
QStringList plistNameAndVersion(const QDomDocument &plist)
{
    QString name;
    QString version;
    const QDomNodeList entries =
        plist.firstChildElement(QStringLiteral("plist")).firstChildElement(QStringLiteral("dict")).childNodes();
    for (int i = 0; i < entries.count() - 1; ++i) {
        const QDomElement key = entries.at(i).toElement();
        const QDomElement value = entries.at(i + 1).toElement();
        if (key.isNull() || value.isNull())
            continue;
        if (key.text() == QLatin1String("CFBundleDisplayName"))
            name = value.text();
        else if (key.text() == QLatin1String("CFBundleShortVersionString"))
            version = value.text();
    }
    return {name, version};
}
} // namespace VqGraphicsWidgetItemPackage

QString VqGraphicsWidgetItem::widgetName(const QUrl &packageUrl)
{
    using namespace VqGraphicsWidgetItemPackage;
    const QString folder = packageUrl.toLocalFile();
    QStringList nameAndVersion{QString(), QString()};
    QDomDocument description;
    if (readDescription(folder, QStringLiteral("config.xml"), &description))
        nameAndVersion = configNameAndVersion(description);
    else if (readDescription(folder, QStringLiteral("Info.plist"), &description))
        nameAndVersion = plistNameAndVersion(description);
    const QString &name = nameAndVersion.at(0);
    const QString &version = nameAndVersion.at(1);
    if (name.isEmpty() || version.isEmpty())
        return name;
    return name + QLatin1Char(' ') + version;
}

QString VqGraphicsWidgetItem::iconFilePath(const QUrl &packageUrl)
{
    const QString icon = VqFileSystemUtils::firstExistingFile(
        packageUrl.toLocalFile(), {QStringLiteral("icon.svg"), QStringLiteral("icon.ico"), QStringLiteral("icon.png"),
                                   QStringLiteral("icon.gif"), QStringLiteral("Icon.png")});
    return icon.isEmpty() ? QStringLiteral(":/images/defaultWidgetIcon.png") : icon;
}

void VqGraphicsWidgetItem::setMainHtmlFileName(const QString &fileName)
{
    m_mainHtmlFileName = fileName;
}

QImage VqGraphicsWidgetItem::takeSnapshot()
{
    QImage snapshot(size().toSize(), QImage::Format_ARGB32_Premultiplied);
    snapshot.fill(Qt::transparent);
    m_snapshot = snapshot;
    return snapshot;
}

QImage VqGraphicsWidgetItem::snapshot() const
{
    return m_snapshot;
}

void VqGraphicsWidgetItem::setSnapshot(const QImage &picture, bool frozen)
{
    m_snapshot = picture;
    m_frozen = frozen;
}

QUrl VqGraphicsWidgetItem::snapshotUrl() const
{
    return m_snapshotUrl;
}

void VqGraphicsWidgetItem::setSnapshotUrl(const QUrl &url)
{
    m_snapshotUrl = url;
}

void VqGraphicsWidgetItem::saveSnapshot()
{
    if (m_snapshot.isNull())
        return;
    ++m_savedSnapshotCount;
    if (!m_snapshotUrl.isLocalFile())
        return;
    const QString path = m_snapshotUrl.toLocalFile();
    QDir().mkpath(QFileInfo(path).path());
    QImageWriter writer(path);
    if (!writer.write(m_snapshot)) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("cannot save the widget snapshot ")
                                              + m_snapshotUrl.toLocalFile() + QStringLiteral(": ")
                                              + writer.errorString();
    }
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

bool VqGraphicsWidgetItem::isFreezable() const
{
    return m_freezable;
}

void VqGraphicsWidgetItem::setFreezable(bool freezable)
{
    m_freezable = freezable;
}

bool VqGraphicsWidgetItem::canBeTool() const
{
    return m_canBeTool;
}

void VqGraphicsWidgetItem::setCanBeTool(bool canBeTool)
{
    m_canBeTool = canBeTool;
}

bool VqGraphicsWidgetItem::isWebActive() const
{
    return m_webActive;
}

bool VqGraphicsWidgetItem::isApiInitialized() const
{
    return m_apiInitialized;
}

QMap<QString, QString> VqGraphicsWidgetItem::preferences() const
{
    return m_preferences;
}

QMap<QString, QString> VqGraphicsWidgetItem::datastoreEntries() const
{
    return m_datastore;
}

void VqGraphicsWidgetItem::setPreference(const QString &key, const QString &value)
{
    storeEntry(m_preferences, key, value);
}

void VqGraphicsWidgetItem::setDatastoreEntry(const QString &key, const QString &value)
{
    storeEntry(m_datastore, key, value);
}

void VqGraphicsWidgetItem::storeEntry(QMap<QString, QString> &entries, const QString &key, const QString &value)
{
    const auto found = entries.constFind(key);
    if (key.isEmpty() || (found != entries.constEnd() && *found == value))
        return;
    entries.insert(key, value);
    if (auto *page = qobject_cast<VqGraphicsScene *>(scene()))
        page->setModified(true);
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
    // The repository's writer saves pages from copies: what the page file keeps goes along.
    widget->m_snapshot = m_snapshot;
    widget->m_snapshotUrl = m_snapshotUrl;
    widget->m_frozen = m_frozen;
    widget->m_freezable = m_freezable;
    widget->m_canBeTool = m_canBeTool;
    widget->m_preferences = m_preferences;
    widget->m_datastore = m_datastore;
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

void VqGraphicsWidgetItem::setWebActive(bool active)
{
    m_webActive = active;
}
