#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "widgets/VqW3CWidgetAPI.h"
#include "widgets/VqWebEngineView.h"

#include "board/VqDrawingController.h"
#include "board/VqStylusTool.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QWebChannel>

namespace {
/// The package folder of url, ending in "/": the path itself when it names
/// the package (".wgt") or an existing folder, else the folder of the file it names.
QString packageFolderOf(const QUrl &url)
{
    QString folder = url.toLocalFile();
    if (!folder.endsWith(QLatin1String(".wgt")) && !folder.endsWith(QLatin1String(".wgt/"))
        && !QFileInfo(folder).isDir()) {
        const int lastSlash = folder.lastIndexOf(QLatin1Char('/'));
        if (lastSlash > 0)
            folder = folder.left(lastSlash + 1);
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

/// The first element named tagName at any depth below element; null when none.
QDomElement firstDescendant(const QDomNode &node, const QString &tagName)
{
    const QDomNodeList found = node.isDocument() ? node.toDocument().elementsByTagName(tagName)
                                                 : node.toElement().elementsByTagName(tagName);
    return found.isEmpty() ? QDomElement() : found.item(0).toElement();
}

/// The platform bits a role list grants: every platform for the bare word,
/// and one bit for each prefixed platform word.
int platformsFor(const QString &roles, const QString &word, const QString &prefix)
{
    int platforms = 0;
    if (roles.isEmpty() || roles.contains(word))
        platforms = VqGraphicsWidgetItem::AllPlatforms;
    if (roles.contains(prefix + QLatin1String("win")))
        platforms |= VqGraphicsWidgetItem::Windows;
    if (roles.contains(prefix + QLatin1String("mac")))
        platforms |= VqGraphicsWidgetItem::Mac;
    if (roles.contains(prefix + QLatin1String("unix")))
        platforms |= VqGraphicsWidgetItem::Unix;
    return platforms;
}
} // namespace

VqGraphicsW3CWidgetItem::VqGraphicsW3CWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent, WebView webView)
    : VqGraphicsWidgetItem(widgetUrl, parent, webView)
{
    readConfiguration();
    initialize();
    setDocumentWidgetUrl(widgetUrl);
}

VqGraphicsW3CWidgetItem::~VqGraphicsW3CWidgetItem() = default;

void VqGraphicsW3CWidgetItem::readConfiguration()
{
    const QString folder = packageFolderOf(widgetUrl());
    QDomDocument config;
    QFile file(folder + QStringLiteral("config.xml"));
    if (file.open(QIODevice::ReadOnly))
        config.setContent(&file, false);
    const QDomElement widget = firstDescendant(config, QStringLiteral("widget"));

    const auto attribute = [&widget](const char *name, const QString &fallback = QString()) {
        return widget.isNull() ? fallback : widget.attribute(QLatin1String(name), fallback);
    };
    setNominalSize(QSize(attribute("width", QStringLiteral("300")).toInt(),
                         attribute("height", QStringLiteral("150")).toInt()));
    m_metadata.id = attribute("id");
    if (m_metadata.id.isEmpty())
        m_metadata.id = attribute("identifier");
    m_metadata.version = attribute("version");
    setResizable(attribute("vq:resizable", QStringLiteral("false")) == QLatin1String("true"));
    setFreezableFlag(attribute("vq:freezable", QStringLiteral("true")) == QLatin1String("true"));
    const QString roles = attribute("vq:roles", QStringLiteral("content tool")).trimmed().toLower();
    setPlatforms(platformsFor(roles, QStringLiteral("content"), QStringLiteral("c")),
                 platformsFor(roles, QStringLiteral("tool"), QStringLiteral("t")));

    QString startFile;
    if (!widget.isNull()) {
        startFile = firstDescendant(widget, QStringLiteral("content")).attribute(QStringLiteral("src"));
        m_metadata.name = localizedChildText(widget, QStringLiteral("name"), QLocale());
        m_metadata.description = localizedChildText(widget, QStringLiteral("description"), QLocale());
        const QDomElement author = firstDescendant(widget, QStringLiteral("author"));
        m_metadata.author = author.text();
        m_metadata.authorHref = author.attribute(QStringLiteral("href"));
        m_metadata.authorEmail = author.attribute(QStringLiteral("email"));
        const QDomNodeList preferences = widget.elementsByTagName(QStringLiteral("preference"));
        for (int i = 0; i < preferences.count(); ++i) {
            const QDomElement preference = preferences.item(i).toElement();
            const QString name = preference.attribute(QStringLiteral("name"));
            if (name.isEmpty())
                continue;
            m_declaredPreferences.insert(
                name, {preference.attribute(QStringLiteral("readonly"), QStringLiteral("false")) == QLatin1String("true"),
                       preference.attribute(QStringLiteral("value"))});
        }
    }
    if (startFile.isEmpty()) {
        for (const QString &index : {QStringLiteral("index.htm"), QStringLiteral("index.html")}) {
            if (QFileInfo::exists(folder + index)) {
                startFile = index;
                break;
            }
        }
    }
    QUrl startUrl = widgetUrl();
    startUrl.setPath(widgetUrl().path(QUrl::FullyDecoded) + QLatin1Char('/') + startFile, QUrl::DecodedMode);
    // A start file that is no file of the package is an address of its own.
    if (!startUrl.isLocalFile() || !QFileInfo::exists(startUrl.toLocalFile()))
        startUrl = QUrl(startFile, QUrl::TolerantMode);
    setMainHtml(startFile, startUrl);
}

QString VqGraphicsW3CWidgetItem::localizedChildText(const QDomElement &element, const QString &tagName,
                                                    const QLocale &locale)
{
    const QDomNodeList candidates = element.elementsByTagName(tagName);
    if (candidates.isEmpty())
        return QString();
    QString localeName = locale.name();
    if (localeName.size() > 2)
        localeName[2] = QLatin1Char('-');
    if (candidates.count() > 1) {
        for (int i = 0; i < candidates.count(); ++i) {
            const QDomElement candidate = candidates.item(i).toElement();
            const QString language = candidate.attribute(QStringLiteral("xml:lang"));
            if (language == localeName || (language.size() == 2 && localeName.startsWith(language)))
                return candidate.text();
        }
    }
    return candidates.item(0).toElement().text();
}

VqGraphicsW3CWidgetItem::Metadata VqGraphicsW3CWidgetItem::metadata() const
{
    return m_metadata;
}

QMap<QString, VqGraphicsW3CWidgetItem::PreferenceValue> VqGraphicsW3CWidgetItem::declaredPreferences() const
{
    return m_declaredPreferences;
}

VqW3CWidgetAPI *VqGraphicsW3CWidgetItem::widgetApi() const
{
    return m_widgetApi;
}

void VqGraphicsW3CWidgetItem::registerAPI()
{
    VqGraphicsWidgetItem::registerAPI();
    if (m_widgetApi || !webChannel())
        return;
    // A child of the item: the page's object goes with the widget.
    m_widgetApi = new VqW3CWidgetAPI(this, this);
    webChannel()->registerObject(QStringLiteral("widget"), m_widgetApi);
}

void VqGraphicsW3CWidgetItem::notifyRemoval()
{
    if (m_widgetApi)
        emit m_widgetApi->onremove();
}

void VqGraphicsW3CWidgetItem::sendEnterEvent()
{
    const int tool = VqDrawingController::instance()->stylusTool();
    if (m_widgetApi && (tool == int(VqStylusTool::Selector) || tool == int(VqStylusTool::Play)))
        emit m_widgetApi->onenter();
}

void VqGraphicsW3CWidgetItem::sendLeaveEvent()
{
    if (m_widgetApi)
        emit m_widgetApi->onleave();
}

VqGraphicsWidgetItem *VqGraphicsW3CWidgetItem::createCopy(WebView webView) const
{
    return new VqGraphicsW3CWidgetItem(widgetUrl(), nullptr, webView);
}

VqItem *VqGraphicsW3CWidgetItem::deepCopy()
{
    auto *copy = new VqGraphicsW3CWidgetItem(widgetUrl(), parentItem());
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsW3CWidgetItem::copyParametersTo(VqItem *copy) const
{
    auto *widget = dynamic_cast<VqGraphicsW3CWidgetItem *>(copy);
    if (!widget)
        return;
    widget->setPos(pos());
    widget->setTransform(transform());
    widget->setFlag(QGraphicsItem::ItemIsMovable, true);
    widget->setFlag(QGraphicsItem::ItemIsSelectable, true);
    for (int key : {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                    VqItemDataKey::StoredZValue})
        widget->setData(key, data(key));
    widget->setSourceUrl(sourceUrl());
    widget->resize(size());
    const QMap<QString, QString> preferences = this->preferences();
    for (auto entry = preferences.cbegin(); entry != preferences.cend(); ++entry)
        widget->setPreference(entry.key(), entry.value());
    const QMap<QString, QString> entries = datastoreEntries();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        widget->setDatastoreEntry(entry.key(), entry.value());
    widget->setZValue(zValue());
    widget->setSnapshot(snapshot(), isFrozen());
}

// Wrapper services (temporary until the template store lands).
QString VqGraphicsW3CWidgetItem::createPluginWrapper(const QString &, const QString &, const QSize &, const QString &)
{
    return QString();
}

QString VqGraphicsW3CWidgetItem::writePluginWrapper(const QString &, const QDir &, const QString &, const QSize &,
                                                    const QString &)
{
    return QString();
}

QString VqGraphicsW3CWidgetItem::writeHtmlWrapper(const QString &, const QDir &, const QSize &, const QString &)
{
    return QString();
}

bool VqGraphicsW3CWidgetItem::hasWrapperTemplate(const QString &)
{
    return false;
}
