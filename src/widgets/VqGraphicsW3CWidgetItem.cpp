/*
 * Turns a package's config.xml into a widget item, and writes such packages around plug-in content
 * or captured HTML. The constructor reads the description first, handing size, flags, platforms
 * and start page to the base class, whose initialize() then loads that page. registerAPI() later
 * puts the "widget" object on the page's web channel, and from then on removal, enter and leave
 * notices reach the page as signals of that object. The wrapper functions are static and need no
 * item: they fill in the markup, write config.xml and then the page, and give the package's path
 * or an empty string.
 */
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "widgets/VqW3CWidgetAPI.h"
#include "widgets/VqWebEngineView.h"

#include "board/VqDrawingController.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QUrl>
#include <QWebChannel>
#include <QtNumeric>

namespace {
/// The size of a widget whose description gives none, or none that can be shown.
constexpr QSize defaultNominalSize(300, 150);

/// The first element named tagName at any depth below element; null when none.
QDomElement firstDescendant(const QDomNode &node, const QString &tagName)
{
    // QDomNode has no elementsByTagName() of its own, so the node is converted to what it is. A
    // null element comes back when nothing matches; its attributes and text read as empty strings,
    // which spares the callers a test.
    const QDomNodeList found = node.isDocument() ? node.toDocument().elementsByTagName(tagName)
                                                 : node.toElement().elementsByTagName(tagName);
    return found.isEmpty() ? QDomElement() : found.item(0).toElement();
}

/// The platform bits a role list grants: every platform for the bare word,
/// and one bit for each prefixed platform word.
int platformsFor(const QString &roles, const QString &word, const QString &prefix)
{
    // The tests look for substrings of the lower-cased list. With "cwin tmac", the content call
    // (word "content", prefix "c") gives Windows and the tool call (word "tool", prefix "t") gives
    // Mac. An attribute that is present but blank grants both roles everywhere.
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
    // Has to come before initialize(), which takes the nominal size, the resizable flag and the
    // start URL from what is read here. The other way round it would find no start URL and report
    // a failed load.
    readConfiguration();
    initialize();
    // A new item names the package it was made from. deleteSourceFile() starts from this URL, and
    // its folder check decides whether the package goes.
    setDocumentWidgetUrl(widgetUrl);
}

VqGraphicsW3CWidgetItem::~VqGraphicsW3CWidgetItem() = default;

void VqGraphicsW3CWidgetItem::readConfiguration()
{
    const QString folder = packageFolder() + QLatin1Char('/');
    QDomDocument config;
    // The result is not needed: without a file the document stays null, so does the widget
    // element, and the attributes below take their fallbacks. The search for an index file still
    // runs.
    readDescription(packageFolder(), QStringLiteral("config.xml"), &config);
    const QDomElement widget = firstDescendant(config, QStringLiteral("widget"));

    const auto attribute = [&widget](const char *name, const QString &fallback = QString()) {
        return widget.isNull() ? fallback : widget.attribute(QLatin1String(name), fallback);
    };
    // A side that is missing or no plain number, such as "50%", becomes NaN, which
    // displayableSize() replaces for that side alone: width="400" without a height gives 400 x
    // 150.
    const auto side = [&attribute](const char *name) {
        bool isNumber = false;
        const double value = attribute(name).toDouble(&isNumber);
        return isNumber ? value : qQNaN();
    };
    setNominalSize(displayableSize(QSizeF(side("width"), side("height")), defaultNominalSize));
    m_metadata.id = attribute("id");
    // "identifier" is read when "id" is absent or empty; "id" wins when both are there.
    if (m_metadata.id.isEmpty())
        m_metadata.id = attribute("identifier");
    m_metadata.version = attribute("version");
    // The "vq:" prefix is matched as literal text, since the description is parsed without
    // namespace processing. The value must be exactly "true": "True" or "1" counts as false. An
    // absent attribute means not resizable here, but freezable on the next line.
    setResizable(attribute("vq:resizable", QStringLiteral("false")) == QLatin1String("true"));
    setFreezable(attribute("vq:freezable", QStringLiteral("true")) == QLatin1String("true"));
    // Without the attribute the widget may be content and tool on all platforms. Lower-casing lets
    // platformsFor() compare with lower-case words.
    const QString roles = attribute("vq:roles", QStringLiteral("content tool")).trimmed().toLower();
    setPlatforms(platformsFor(roles, QStringLiteral("content"), QStringLiteral("c")),
                 platformsFor(roles, QStringLiteral("tool"), QStringLiteral("t")));

    QString startFile;
    if (!widget.isNull()) {
        // A missing "content" element is null and gives an empty src, which leads to the index
        // search below.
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
            // An entry without a name could not be looked up, so it is passed over. When a name
            // occurs twice, the later entry replaces the earlier one in the map.
            if (name.isEmpty())
                continue;
            m_declaredPreferences.insert(
                name, {preference.attribute(QStringLiteral("readonly"), QStringLiteral("false")) == QLatin1String("true"),
                       preference.attribute(QStringLiteral("value"))});
        }
    }
    if (startFile.isEmpty()) {
        // The order decides: a package holding both files starts with "index.htm".
        for (const QString &index : {QStringLiteral("index.htm"), QStringLiteral("index.html")}) {
            if (QFileInfo::exists(folder + index)) {
                startFile = index;
                break;
            }
        }
    }
    // A start file given as a URI reference (percent-encoded) names the decoded file.
    const QString decodedStartFile = QUrl::fromPercentEncoding(startFile.toUtf8());
    // The literal name has precedence. If the package holds both "a%20b.htm" and "a b.htm", the
    // src "a%20b.htm" keeps the first; the decoded name is taken when it alone exists.
    if (decodedStartFile != startFile && !QFileInfo::exists(folder + startFile)
        && QFileInfo::exists(folder + decodedStartFile))
        startFile = decodedStartFile;
    QUrl startUrl = widgetUrl();
    // Path and name are joined in decoded form, so characters with a meaning in URLs stay part of
    // the file name: "page#1.htm" remains a file and does not become "page" with a fragment.
    startUrl.setPath(widgetUrl().path(QUrl::FullyDecoded) + QLatin1Char('/') + startFile, QUrl::DecodedMode);
    // A start file that is no file of the package is an address of its own.
    if (!startUrl.isLocalFile() || !QFileInfo::exists(startUrl.toLocalFile()))
        startUrl = QUrl(startFile, QUrl::TolerantMode);
    // Hands over the name as well as the URL, because the base class may refuse the URL. It also
    // decides there whether the page keeps its script channel, so this must follow the choice of
    // the start file.
    setMainHtml(startFile, startUrl);
}

QString VqGraphicsW3CWidgetItem::localizedChildText(const QDomElement &element, const QString &tagName,
                                                    const QLocale &locale)
{
    const QDomNodeList candidates = element.elementsByTagName(tagName);
    if (candidates.isEmpty())
        return QString();
    const QString localeName = languageTag(locale);
    // A single candidate is taken whatever its language, so the attribute matters from two
    // candidates on.
    if (candidates.count() > 1) {
        for (int i = 0; i < candidates.count(); ++i) {
            const QDomElement candidate = candidates.item(i).toElement();
            const QString language = candidate.attribute(QStringLiteral("xml:lang"));
            // For the locale fr_CA, localeName is "fr-CA": "fr-CA" and "fr" both match, "fr-FR"
            // does not. The first match in document order wins, so a plain "fr" placed earlier
            // beats a later "fr-CA". The comparison heeds case.
            if (language == localeName || (language.size() == 2 && localeName.startsWith(language)))
                return candidate.text();
        }
    }
    return candidates.item(0).toElement().text();
}

QString VqGraphicsW3CWidgetItem::languageTag(const QLocale &locale)
{
    QString name = locale.name();
    // The name "C" of the C locale has no third character and passes unchanged.
    if (name.size() > 2)
        name[2] = QLatin1Char('-');
    return name;
}

VqGraphicsW3CWidgetItem::Metadata VqGraphicsW3CWidgetItem::metadata() const
{
    return m_metadata;
}

QString VqGraphicsW3CWidgetItem::metadataName() const
{
    return m_metadata.name;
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
    // The base class goes first: it runs the inline scripts and makes or updates "pellam". Those
    // steps are repeated at each call, while the "widget" object below is made once.
    VqGraphicsWidgetItem::registerAPI();
    // There is no channel for an item without a web view or for a start page outside the package.
    // m_widgetApi then stays null, and the notices below do nothing.
    if (m_widgetApi || !webChannel())
        return;
    // A child of the item: the page's object goes with the widget.
    m_widgetApi = new VqW3CWidgetAPI(this, this);
    // The name under which page scripts find the object in their channel's "objects"; changing it
    // breaks existing widgets.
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
    // Sent whatever the tool is, unlike onenter(). A page that was entered still hears of the
    // leave if the tool changed meanwhile, and it may hear of a leave without an enter before it.
    if (m_widgetApi)
        emit m_widgetApi->onleave();
}

// Reads the package again and gives an item without a parent and with a uuid of its own.
// pageFileCopy() in the base class then adds the uuid and the state.
VqGraphicsWidgetItem *VqGraphicsW3CWidgetItem::createCopy(WebView webView) const
{
    return new VqGraphicsW3CWidgetItem(widgetUrl(), nullptr, webView);
}

VqItem *VqGraphicsW3CWidgetItem::deepCopy()
{
    // The copy gets a live view and loads the start page itself, so the state of the running page
    // is not carried over; preferences and data store entries are.
    auto *copy = new VqGraphicsW3CWidgetItem(widgetUrl(), parentItem());
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsW3CWidgetItem::copyParametersTo(VqItem *copy) const
{
    // A null pointer or an item of another type is left untouched.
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
    // The item's own resize() is used because it also sizes the web view and lowers the minimum
    // size set by initialize(). Without that, a widget made smaller than its nominal size would
    // grow back in the copy.
    widget->resize(size());
    copyEntriesTo(widget);
    widget->setZValue(zValue());
    widget->setSnapshot(snapshot(), isFrozen());
}

// Wrapper widgets: packages the program writes around plug-in content and captured HTML.

namespace {

/// The "npapi-wrapper" templates of the etc folder, read once per run.
struct WrapperTemplates
{
    // Set after the first pass even when no template was found, so the folder is not searched
    // again before a restart.
    bool loaded = false;
    QMap<QString, QString> pages; // HTML templates by MIME type and by extension
    QString configuration;        // the config.xml template
};

const WrapperTemplates &loadWrapperTemplates()
{
    // Lives until the program ends, so the returned reference stays valid. Callers take copies of
    // the strings before they fill them in.
    static WrapperTemplates store;
    if (store.loaded)
        return store;
    store.pages.clear();
    const QString folder = VqPlatformUtils::applicationTemplateDirectory();
    const QStringList names = QDir(folder).entryList();
    for (const QString &name : names) {
        // The configuration template shares the name prefix but ends in ".xml", so it is skipped
        // here and read after the loop.
        if (!name.startsWith(QLatin1String("npapi-wrapper"))
            || !(name.endsWith(QLatin1String(".htm")) || name.endsWith(QLatin1String(".html"))))
            continue;
        const QString text = VqFileSystemUtils::readTextFile(folder + QLatin1Char('/') + name);
        if (text.isEmpty())
            continue;
        // "npapi-wrapper.<type>.<subtype>.<extension>.htm" serves both the MIME type and the extension.
        const QStringList parts = name.split(QLatin1Char('.'));
        const int n = parts.size();
        // At least four parts are needed, or the index n - 4 below would be negative.
        if (n <= 3)
            continue;
        // Counted from the end: "npapi-wrapper.application.pdf.pdf.htm" has n = 5, so parts 1 and
        // 2 give the key "application/pdf" and part 3 the key "pdf". MIME keys hold a slash, which
        // keeps them apart from the extensions in the same map.
        store.pages.insert(parts.at(n - 4) + QLatin1Char('/') + parts.at(n - 3), text);
        store.pages.insert(parts.at(n - 2), text);
    }
    store.configuration = VqFileSystemUtils::readTextFile(folder + QStringLiteral("/npapi-wrapper.config.xml"));
    store.loaded = true;
    return store;
}

// Outside text (a downloaded address, a dropped file's name) must stay text in
// both the wrapper page, which holds the board's script object, and config.xml,
// whose content src it could otherwise rewrite. Templates quote with either mark.
QString escapedForMarkup(const QString &text)
{
    // toHtmlEscaped() covers <, >, & and the double quote, but not the apostrophe. That one comes
    // second, since its "&#39;" would otherwise have its ampersand escaped again. Example: a'b&c
    // becomes a&#39;b&amp;c.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

/// Writes text to path as UTF-8 in full, or logs warning + path and gives false.
bool writeWrapperFile(const QString &path, const QString &text, const char *warning)
{
    const QByteArray bytes = text.toUtf8();
    // QSaveFile writes to a temporary file and puts it in place at commit(). After a short write
    // commit() is not reached, so no half-written file appears under path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        qCWarning(lcWidgets).noquote() << QLatin1String(warning) + path;
        return false;
    }
    return true;
}

} // namespace

QString VqGraphicsW3CWidgetItem::createPluginWrapper(const QString &url, const QString &mimeType, const QSize &size,
                                                     const QString &name)
{
    // The folder's name is translated, so it depends on the program's language.
    const QDir folder(VqSettings::userInteractiveContentDirectory() + QLatin1Char('/') + tr("Web"));
    return writePluginWrapper(url, folder, mimeType, size, name);
}

QString VqGraphicsW3CWidgetItem::writePluginWrapper(const QString &url, const QDir &folder, const QString &mimeType,
                                                    const QSize &size, const QString &name)
{
    // removeFileScheme knows "file:///" only; every local URL form must give an absolute path here.
    const QString source = url.startsWith(QLatin1String("file:")) ? QUrl(url).toLocalFile()
                                                                    : VqFileSystemUtils::removeFileScheme(url);
    const bool sourceIsFile = QFileInfo(source).isFile();
    // A file is named without its folder, as its copy will lie beside index.htm; an address stays
    // whole. For "/tmp/film.swf", u is "film.swf" and the default widget name "film".
    const QString u = sourceIsFile ? QFileInfo(source).fileName() : source;
    const QString widgetName = name.isEmpty() ? QFileInfo(source).baseName() : name;

    const WrapperTemplates &templates = loadWrapperTemplates();
    QString page;
    // The MIME type is the more exact key and is tried first; an empty or unknown one falls back
    // on the extension.
    if (!mimeType.isEmpty() && templates.pages.contains(mimeType))
        page = templates.pages.value(mimeType);
    else
        page = templates.pages.value(VqFileSystemUtils::extension(u));
    // Checked before the disk is touched, so content without a template leaves no folder behind
    // and an old wrapper of that name stays.
    if (page.isEmpty())
        return QString();

    const QString width = QString::number(size.width());
    const QString height = QString::number(size.height());
    const QString markupUrl = escapedForMarkup(u);
    // page is a copy of the template's text; replacing in it leaves the stored template as it was
    // for the next wrapper.
    page.replace(QLatin1String("{in.url}"), markupUrl)
        .replace(QLatin1String("{in.width}"), width)
        .replace(QLatin1String("{in.height}"), height);
    QString configuration = templates.configuration;
    configuration.replace(QLatin1String("{in.id}"), markupUrl)
        .replace(QLatin1String("{in.url}"), markupUrl)
        .replace(QLatin1String("{in.width}"), width)
        .replace(QLatin1String("{in.height}"), height)
        .replace(QLatin1String("{in.name}"), escapedForMarkup(widgetName))
        .replace(QLatin1String("{in.startFile}"), QLatin1String("index.htm"));

    if (!folder.exists())
        folder.mkpath(QStringLiteral("."));
    const QString widgetPath = folder.path() + QLatin1Char('/') + widgetName + QLatin1String(".wgt");
    // An older wrapper with the same name is replaced, whereas writeHtmlWrapper() picks a free
    // name. If it cannot be removed, that is logged and the new files are written into the old
    // folder.
    if (QFileInfo::exists(widgetPath) && !VqFileSystemUtils::deleteDir(widgetPath))
        qCWarning(lcWidgets).noquote() << QStringLiteral("Cannot delete old widget ") + widgetPath;
    QDir().mkpath(widgetPath);
    if (sourceIsFile)
        QFile::copy(source, widgetPath + QLatin1Char('/') + u);

    if (!writeWrapperFile(widgetPath + QStringLiteral("/config.xml"), configuration, "Cannot open file ")
        || !writeWrapperFile(widgetPath + QStringLiteral("/index.htm"), page, "Cannot open file "))
        return QString();
    return widgetPath;
}

QString VqGraphicsW3CWidgetItem::writeHtmlWrapper(const QString &html, const QDir &folder, const QSize &size,
                                                  const QString &name)
{
    // A second capture with the same name gets a folder of its own, so widgets made earlier keep
    // their page.
    const QString widgetPath = VqFileSystemUtils::nextAvailableFileName(
        folder.path() + QLatin1Char('/') + name + QLatin1String(".wgt"), QString());
    QDir().mkpath(widgetPath);

    const QString xmlName = escapedForMarkup(name);
    // Roles and "vq:freezable" are left out, so readConfiguration() applies its defaults: content
    // and tool everywhere, freezable. "vq:resizable" has to be written, because its default is
    // false.
    const QString configuration =
        QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
        + QLatin1String("<widget xmlns=\"") + VqSettings::widgetsNamespaceUri + QLatin1String("\"\n")
        + QLatin1String("    xmlns:vq=\"") + VqSettings::widgetNamespaceUri + QLatin1String("\"\n")
        + QLatin1String("    id=\"") + VqSettings::widgetIdPrefix + xmlName + QLatin1String("\"\n")
        + QLatin1String("    version=\"2.0\"\n")
        + QLatin1String("    width=\"") + QString::number(size.width()) + QLatin1String("\"\n")
        + QLatin1String("    height=\"") + QString::number(size.height()) + QLatin1String("\"\n")
        + QLatin1String("    vq:resizable=\"true\">\n")
        + QLatin1String("  <name>") + xmlName + QLatin1String("</name>\n")
        + QLatin1String("  <content src=\"") + xmlName + QLatin1String(".html\"/>\n")
        + QLatin1String("</widget>\n");
    if (!writeWrapperFile(widgetPath + QStringLiteral("/config.xml"), configuration, "Cannot open file "))
        return QString();

    // html is markup and goes in unescaped, unlike the name. The charset in the head matches the
    // UTF-8 that writeWrapperFile() produces.
    const QString page =
        QLatin1String("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n")
        + QLatin1String("<html>\n")
        + QLatin1String("<head>\n")
        + QLatin1String("    <meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">\n")
        + QLatin1String("</head>\n")
        + QLatin1String("  <body>\n")
        + html + QLatin1Char('\n')
        + QLatin1String("  </body>\n")
        + QLatin1String("</html>\n");
    // The file has the unescaped name. Parsing config.xml undoes the escapes, so the two agree:
    // "A&B" stands there as "A&amp;B.html" and is the file "A&B.html" on disk.
    if (!writeWrapperFile(widgetPath + QLatin1Char('/') + name + QLatin1String(".html"), page, "cannot open file "))
        return QString();
    return widgetPath;
}

bool VqGraphicsW3CWidgetItem::hasWrapperTemplate(const QString &mimeType)
{
    return loadWrapperTemplates().pages.contains(mimeType);
}
