/*
 * Hosts a web page packaged as a widget inside a graphics item, keeps view and item the same size,
 * and paints a stored picture instead of the page while it is frozen or inactive. A subclass reads
 * its description, passes size, flags and start page to the setters, then calls initialize(),
 * which loads the page. registerAPI() gives the page its script object over a web channel, which
 * setMainHtml() takes away from pages outside the package. Preferences and data store entries live
 * in the item, and storing a new value marks the scene modified. An item made with WebView::None
 * holds the same state without a view, so code that touches the view first tests for null.
 */
#include "widgets/VqGraphicsWidgetItem.h"

#include "widgets/VqGraphicsWidgetItemDelegate.h"
#include "widgets/VqWebEngineView.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include "app/VqApplicationController.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "document/VqAssetPaths.h"
#include "scene/VqGraphicsScene.h"
#include "web/VqWebController.h"
#include "web/WebPage.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqXmlDepth.h"
#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QWebChannel>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {
/// Where the embedded view's own window stands: beyond every screen.
constexpr int nativeWindowPosition = -30000;

/// The roles a widget may take on this system: written for Windows or for Unix.
bool allowsThisSystem(int platforms)
{
    // One of the two bits is enough; a role granted for Mac alone is not available.
    return platforms & (VqGraphicsWidgetItem::Windows | VqGraphicsWidgetItem::Unix);
}
} // namespace

VqGraphicsWidgetItem::VqGraphicsWidgetItem(const QUrl &widgetUrl, QGraphicsItem *parent, WebView webView)
    : VqAbstractWidgetItem(parent)
    , m_widgetUrl(widgetUrl)
{
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    if (webView == WebView::Live) {
        m_webView = new VqWebEngineView;
        // Every window the view gets is left to itself (see keepNativeWindowOffScreen()).
        m_webView->setWindowFlag(Qt::X11BypassWindowManagerHint);
        setWidget(m_webView);
        // The page is a child of the view and goes with it. setMainHtml() relies on the page being
        // a WebPage when it casts.
        auto *page = new WebPage(VqWebController::widgetProfile(), m_webView);
        m_webView->setPage(page);
        m_webChannel = new QWebChannel(this);
        // World 0 is the main world, in which the page's own scripts run, so they can reach the
        // channel.
        page->setWebChannel(m_webChannel, 0);
        page->setBackgroundColor(Qt::white);
    }
    setAcceptDrops(true);
    setAutoFillBackground(false);
    setDelegate(new VqGraphicsWidgetItemDelegate(this));
    // Without this flag Qt sends no transform changes to itemChange(), and the view would not be
    // laid out again after one.
    setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
    setAcceptHoverEvents(true);
    VqItem::setSourceUrl(widgetUrl);
    // Looks like a no-op, but the override also writes the uuid into the item's data, where the
    // constructor of the base class has not put it under this class's key.
    setUuid(uuid());
}

VqGraphicsWidgetItem::~VqGraphicsWidgetItem()
{
    if (!m_webView)
        return;
    m_webView->closeInspector();
    // Taken out of the proxy first, which would otherwise delete its embedded widget too. After
    // setWebActive(false) the view is no longer embedded, so the delete below serves both cases.
    if (widget() == m_webView)
        setWidget(nullptr);
    delete m_webView;
}

// To be called once the description has been read: nominal size, resizable flag and start URL are
// used here, and setting the size or the flag later changes neither the view nor the frame.
void VqGraphicsWidgetItem::initialize()
{
    setMinimumSize(m_nominalSize);
    if (m_webView)
        m_webView->resize(m_nominalSize);
    // The proxy's own resize() is called on purpose. size() already reports the view's new size,
    // so this class's resize() would see no difference and return before the proxy was sized.
    QGraphicsProxyWidget::resize(m_nominalSize);
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    if (delegate() && delegate()->frame() && m_resizable)
        delegate()->frame()->setResizeMode(int(VqGraphicsDelegateFrame::ResizeMode::Resizing));
    if (!m_webView)
        return;
    VqWebController::injectScripts(m_webView);
    // Connected before the load starts, so neither a size request of the page's script nor the end
    // of the load is missed.
    connect(m_webView->page(), &QWebEnginePage::geometryChangeRequested, this,
            &VqGraphicsWidgetItem::geometryChangeRequested);
    connect(m_webView, &QWebEngineView::loadFinished, this, &VqGraphicsWidgetItem::mainFrameLoadFinished);
    // Loaded once the scripts are in place, so the start page's document gets them.
    loadUrl(m_mainHtmlUrl);
}

int VqGraphicsWidgetItem::type() const
{
    return VqItemType::Widget;
}

QUrl VqGraphicsWidgetItem::mainHtml() const
{
    return m_mainHtmlUrl;
}

void VqGraphicsWidgetItem::loadMainHtml()
{
    qCDebug(lcWidgets) << "load main HTML";
    // Makes paint() show the loading box again and loadSucceeded() false until the new load ends.
    m_loadFinished = false;
    loadUrl(m_mainHtmlUrl);
}

void VqGraphicsWidgetItem::loadUrl(const QUrl &url)
{
    if (!m_webView)
        return;
    // A refused start page leaves nothing to load: the item shows an empty page.
    if (url.isEmpty()) {
        // Recorded as a finished, failed load; otherwise paint() would show "Loading ..." for
        // good.
        mainFrameLoadFinished(false);
        return;
    }
    m_webView->load(url);
}

QUrl VqGraphicsWidgetItem::widgetUrl() const
{
    return m_widgetUrl;
}

void VqGraphicsWidgetItem::setWidgetUrl(const QUrl &url)
{
    // Taken before m_widgetUrl changes, since packageFolder() is worked out from it. The closing
    // slash keeps "/a/x.wgt" from matching "/a/x.wgt2".
    const QString oldFolder = packageFolder() + QLatin1Char('/');
    m_widgetUrl = url;
    VqItem::setSourceUrl(url);
    // Left on the old copy, the page would lose its files with it.
    const QString startPath = m_mainHtmlUrl.toLocalFile();
    if (!m_mainHtmlUrl.isLocalFile() || !startPath.startsWith(oldFolder))
        return;
    // The path within the package is kept: with a move from "/a/x.wgt" to "/b/y.wgt",
    // "/a/x.wgt/en/index.html" becomes "/b/y.wgt/en/index.html". Going through setMainHtml() also
    // moves the folder to which the page is confined.
    setMainHtml(m_mainHtmlFileName,
                QUrl::fromLocalFile(packageFolder() + QLatin1Char('/') + startPath.mid(oldFolder.size())));
    loadMainHtml();
}

QString VqGraphicsWidgetItem::packageFolder() const
{
    // A URL inside the package (its start page, say) leads to the package folder.
    QString path = m_widgetUrl.toLocalFile();
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // A path with a package ending is accepted without a look at the disk, so this also works for
    // a package that is not there yet.
    if (path.endsWith(QLatin1String(".wgt")) || path.endsWith(QLatin1String(".wdgt")) || QFileInfo(path).isDir())
        return path;
    // One level is cut: "/p/x.wgt/index.html" gives "/p/x.wgt". A file directly below the root, or
    // the empty path of a URL that is not local, comes back as it is.
    const int lastSlash = path.lastIndexOf(QLatin1Char('/'));
    return lastSlash > 0 ? path.left(lastSlash) : path;
}

QString VqGraphicsWidgetItem::startFileName() const
{
    return m_mainHtmlFileName;
}

bool VqGraphicsWidgetItem::canBeContent() const
{
    return allowsThisSystem(m_contentPlatforms);
}

bool VqGraphicsWidgetItem::canBeTool() const
{
    return allowsThisSystem(m_toolPlatforms);
}

void VqGraphicsWidgetItem::setCanBeTool(bool canBeTool)
{
    // Replaces whatever the description granted. The Windows bit alone suffices, because
    // allowsThisSystem() accepts either of its two bits.
    m_toolPlatforms = canBeTool ? Windows : 0;
}

void VqGraphicsWidgetItem::setMainHtml(const QString &startFileName, const QUrl &startUrl)
{
    m_mainHtmlFileName = startFileName;
    // A refused address becomes an empty URL, which loadUrl() turns into a failed load. The file
    // name above is kept all the same.
    m_mainHtmlUrl = isRefusedStartUrl(startUrl) ? QUrl() : startUrl;
    if (!m_webView)
        return;
    auto *page = static_cast<WebPage *>(m_webView->page());
    // A local widget may hold the board's script objects: its page keeps to its package.
    if (startUrl.isLocalFile())
        page->setLocalFolder(packageFolder());
    // The objects can clear the page and add to it: only the package's own
    // pages get them; any other start page runs without the channel.
    if (m_webChannel && WebPage::verdict(startUrl, false, packageFolder()) != WebPage::Verdict::Follow) {
        // The page lets go of the channel before it is deleted. This is final for the item:
        // nothing creates a channel again, and registerAPI() then makes no script objects.
        page->setWebChannel(nullptr);
        delete m_webChannel;
        m_webChannel = nullptr;
    }
}

// Looks at the scheme alone. Other addresses pass here, and setMainHtml() decides separately
// whether they may keep the channel.
bool VqGraphicsWidgetItem::isRefusedStartUrl(const QUrl &startUrl)
{
    // Such a page would be content of no address, written by the package itself.
    for (const QLatin1String scheme : {QLatin1String("data"), QLatin1String("javascript")}) {
        if (startUrl.scheme().compare(scheme, Qt::CaseInsensitive) == 0) {
            // Shortened: a data: address may hold a whole page.
            qCWarning(lcWidgets).noquote()
                << QStringLiteral("Refused the widget start page %1: a %2: address is no page of the widget")
                       .arg(startUrl.toDisplayString().left(80), scheme);
            return true;
        }
    }
    return false;
}

void VqGraphicsWidgetItem::setNominalSize(const QSize &size)
{
    m_nominalSize = size;
}

void VqGraphicsWidgetItem::setResizable(bool resizable)
{
    m_resizable = resizable;
}

void VqGraphicsWidgetItem::setPlatforms(int contentPlatforms, int toolPlatforms)
{
    m_contentPlatforms = contentPlatforms;
    m_toolPlatforms = toolPlatforms;
}

// Uses the setters, so a copy that is already on a scene marks it modified. Entries the copy has
// under other keys stay.
void VqGraphicsWidgetItem::copyEntriesTo(VqGraphicsWidgetItem *copy) const
{
    for (auto entry = m_preferences.cbegin(); entry != m_preferences.cend(); ++entry)
        copy->setPreference(entry.key(), entry.value());
    for (auto entry = m_datastore.cbegin(); entry != m_datastore.cend(); ++entry)
        copy->setDatastoreEntry(entry.key(), entry.value());
}

// True means that the file could be opened, not that it was accepted: a refused description also
// gives true, with an empty document.
bool VqGraphicsWidgetItem::readDescription(const QString &folder, const QString &fileName, QDomDocument *description)
{
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    parseDescription(file.readAll(), file.fileName(), description);
    return true;
}

void VqGraphicsWidgetItem::parseDescription(const QByteArray &text, const QString &source, QDomDocument *description)
{
    // Read as one that does not parse, before the depth is measured: every reader expands the subset's entities.
    if (!VqXmlDocumentTypeGuard::allows(text)) {
        *description = QDomDocument();
        return;
    }
    // Measured on the raw text, so a file nested too deeply is turned down before a tree is built
    // from it.
    if (VqXmlDepth::exceeds(text, maximumDescriptionDepth)) {
        qCWarning(lcWidgets).noquote() << QStringLiteral("Refused the widget description %1: its elements nest "
                                                         "deeper than %2 levels")
                                              .arg(source)
                                              .arg(maximumDescriptionDepth);
        *description = QDomDocument();
        return;
    }
    description->setContent(text);
}

QSize VqGraphicsWidgetItem::displayableSize(const QSizeF &requested, const QSize &fallback)
{
    // The engine lays the whole page out at this size: 20,000 pixels a side
    // cost gigabytes, 100,000 crashed it. The bound is wider than a 4K screen
    // (3840) and keeps one frame of the page within 64 MB.
    const auto bounded = [](qreal side, int fallbackSide) {
        // NaN and infinity must be caught before the conversion, as turning them into an int is
        // undefined. They take the fallback, and so do zero and negative sides; 640.7 becomes 640.
        if (!std::isfinite(side) || side <= 0)
            return fallbackSide;
        return side > maximumSidePx ? maximumSidePx : int(side);
    };
    const QSize size(bounded(requested.width(), fallback.width()), bounded(requested.height(), fallback.height()));
    // A comparison with NaN is false, so a side that was simply not given causes no warning.
    if (requested.width() > maximumSidePx || requested.height() > maximumSidePx)
        qCWarning(lcWidgets).noquote() << QStringLiteral("A widget of %1 x %2 pixels is shown at %3 x %4")
                                              .arg(requested.width())
                                              .arg(requested.height())
                                              .arg(size.width())
                                              .arg(size.height());
    return size;
}

namespace VqGraphicsWidgetItemPackage {
/// Name and version from a W3C "config.xml".
QStringList configNameAndVersion(const QDomDocument &config)
{
    // Looks at direct children, so a "name" nested deeper inside the widget element is not taken
    // for the widget's name.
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
    // A missing "plist" or "dict" gives a null element without children; count() - 1 is then -1
    // and the loop does not run.
    const QDomNodeList entries =
        plist.firstChildElement(QStringLiteral("plist")).firstChildElement(QStringLiteral("dict")).childNodes();
    // Moves by one node, not by pairs. With the key CFBundleDisplayName followed by "Clock", i = 0
    // sets the name; i = 1 pairs "Clock" with the next key and matches nothing. The bound keeps i
    // + 1 inside the list.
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
    // "Info.plist" is tried when "config.xml" cannot be opened. A "config.xml" that opens but
    // holds no widget element ends the search with an empty name.
    if (readDescription(folder, QStringLiteral("config.xml"), &description))
        nameAndVersion = configNameAndVersion(description);
    else if (readDescription(folder, QStringLiteral("Info.plist"), &description))
        nameAndVersion = plistNameAndVersion(description);
    const QString &name = nameAndVersion.at(0);
    const QString &version = nameAndVersion.at(1);
    // "Clock" and "1.2" give "Clock 1.2". A name without a version stands alone, and a version
    // without a name gives an empty string.
    if (name.isEmpty() || version.isEmpty())
        return name;
    return name + QLatin1Char(' ') + version;
}

QString VqGraphicsWidgetItem::iconFilePath(const QUrl &packageUrl)
{
    // "Icon.png" is listed besides "icon.png" because they are different files where file names
    // heed case.
    const QString icon = VqFileSystemUtils::firstExistingFile(
        packageUrl.toLocalFile(), {QStringLiteral("icon.svg"), QStringLiteral("icon.ico"), QStringLiteral("icon.png"),
                                   QStringLiteral("icon.gif"), QStringLiteral("Icon.png")});
    // The fallback is a path into the program's own resources, so the result is not necessarily a
    // file on disk.
    return icon.isEmpty() ? QStringLiteral(":/images/defaultWidgetIcon.png") : icon;
}

QString VqGraphicsWidgetItem::preference(const QString &key) const
{
    // A key that was not stored gives an empty string, just like a key stored with an empty value.
    return m_preferences.value(key);
}

void VqGraphicsWidgetItem::setPreference(const QString &key, const QString &value)
{
    storeEntry(m_preferences, key, value);
}

QMap<QString, QString> VqGraphicsWidgetItem::preferences() const
{
    return m_preferences;
}

void VqGraphicsWidgetItem::removePreference(const QString &key)
{
    m_preferences.remove(key);
}

void VqGraphicsWidgetItem::removeAllPreferences()
{
    m_preferences.clear();
}

QString VqGraphicsWidgetItem::datastoreEntry(const QString &key) const
{
    return m_datastore.value(key);
}

void VqGraphicsWidgetItem::setDatastoreEntry(const QString &key, const QString &value)
{
    storeEntry(m_datastore, key, value);
}

QMap<QString, QString> VqGraphicsWidgetItem::datastoreEntries() const
{
    return m_datastore;
}

void VqGraphicsWidgetItem::removeDatastoreEntry(const QString &key)
{
    m_datastore.remove(key);
}

void VqGraphicsWidgetItem::removeAllDatastoreEntries()
{
    m_datastore.clear();
}

void VqGraphicsWidgetItem::storeEntry(QMap<QString, QString> &entries, const QString &key, const QString &value)
{
    const auto found = entries.constFind(key);
    // An empty key is ignored. A value equal to the stored one ends here too, so a page that keeps
    // writing the same value does not mark the board modified.
    if (key.isEmpty() || (found != entries.constEnd() && *found == value))
        return;
    entries.insert(key, value);
    // An item that is not on a scene stores the entry without marking anything, as when a new item
    // is being filled.
    if (const std::shared_ptr<VqGraphicsScene> page = sharedScene())
        page->setModified(true);
}

void VqGraphicsWidgetItem::runScript(const QString &script)
{
    // Runs in the main world (0) and returns before the script has finished; the empty callback
    // drops its result.
    if (m_webView && m_webView->page())
        m_webView->page()->runJavaScript(script, 0, [](const QVariant &) {});
}

// Before registerAPI() has made "pellam", or when there is no channel, this is false and
// dropEvent() hands the drop to the proxy at once.
bool VqGraphicsWidgetItem::processDropEvent(QGraphicsSceneDragDropEvent *event)
{
    return m_pellam && m_pellam->ProcessDropEvent(event);
}

bool VqGraphicsWidgetItem::isDropableData(const QMimeData *data) const
{
    return m_pellam && m_pellam->isDropableData(data);
}

QSize VqGraphicsWidgetItem::nominalSize() const
{
    return m_nominalSize;
}

bool VqGraphicsWidgetItem::loadSucceeded() const
{
    // False while a load is under way as well as after a failed one; loadMainHtml() resets the
    // first flag alone.
    return m_loadFinished && !m_loadError;
}

bool VqGraphicsWidgetItem::isFreezable() const
{
    return m_freezable;
}

void VqGraphicsWidgetItem::setFreezable(bool freezable)
{
    m_freezable = freezable;
}

bool VqGraphicsWidgetItem::isResizable() const
{
    return m_resizable;
}

bool VqGraphicsWidgetItem::isFrozen() const
{
    return m_frozen;
}

bool VqGraphicsWidgetItem::isWebActive() const
{
    return m_webActive;
}

QImage VqGraphicsWidgetItem::snapshot() const
{
    return m_snapshot;
}

// Sets both together, because paint() draws the picture as soon as the item is frozen: a null
// picture with frozen true shows an empty widget.
void VqGraphicsWidgetItem::setSnapshot(const QImage &picture, bool frozen)
{
    m_snapshot = picture;
    m_frozen = frozen;
    update();
}

QImage VqGraphicsWidgetItem::takeSnapshot()
{
    QImage snapshot(size().toSize(), QImage::Format_ARGB32_Premultiplied);
    snapshot.fill(Qt::transparent);
    // An item with an empty size has a null image, which cannot be painted on. Without a view the
    // picture stays transparent. DrawChildren is needed because the web view shows its page in a
    // child widget.
    if (m_webView && !snapshot.isNull())
        m_webView->render(&snapshot, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_snapshot = snapshot;
    return snapshot;
}

void VqGraphicsWidgetItem::saveSnapshot()
{
    // Does nothing before a picture has been taken or a local address has been set.
    if (m_snapshot.isNull() || !m_snapshotUrl.isLocalFile())
        return;
    const QString path = m_snapshotUrl.toLocalFile();
    QDir().mkpath(QFileInfo(path).path());
    // The picture format follows from the file name's ending.
    QImageWriter writer(path);
    if (!writer.write(m_snapshot))
        qCWarning(lcWidgets).noquote() << QStringLiteral("cannot save the widget snapshot ") + path
                                              + QStringLiteral(": ") + writer.errorString();
}

void VqGraphicsWidgetItem::resizeWebView()
{
    if (!m_webView)
        return;
    // Must be read before the first resize, since size() reports the view's own size. Setting the
    // same size again would have no effect, so the view goes one pixel down and back (300 x 150,
    // 299 x 149, 300 x 150), which makes the engine lay the page out anew.
    const QSize current = size().toSize();
    m_webView->resize(current - QSize(1, 1));
    m_webView->resize(current);
}

QUrl VqGraphicsWidgetItem::documentWidgetUrl() const
{
    return m_documentWidgetUrl;
}

void VqGraphicsWidgetItem::setDocumentWidgetUrl(const QUrl &url)
{
    m_documentWidgetUrl = url;
}

QUrl VqGraphicsWidgetItem::snapshotUrl() const
{
    return m_snapshotUrl;
}

void VqGraphicsWidgetItem::setSnapshotUrl(const QUrl &url)
{
    m_snapshotUrl = url;
}

// This and the two methods below are hooks for widget kinds whose page has an object to tell; here
// they do nothing.
void VqGraphicsWidgetItem::notifyRemoval()
{
}

void VqGraphicsWidgetItem::sendEnterEvent()
{
}

void VqGraphicsWidgetItem::sendLeaveEvent()
{
}

VqWebEngineView *VqGraphicsWidgetItem::webView() const
{
    return m_webView;
}

VqWidgetOrbelleAPI *VqGraphicsWidgetItem::pellam() const
{
    return m_pellam;
}

QWebChannel *VqGraphicsWidgetItem::webChannel() const
{
    return m_webChannel;
}

void VqGraphicsWidgetItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    // Kept in the item's data as well, for code that reads the uuid by key and not through VqItem.
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

std::shared_ptr<VqGraphicsScene> VqGraphicsWidgetItem::sharedScene() const
{
    return sharedSceneOf(this);
}

// Gives a copy without a web view, so nothing is loaded, and the caller has to delete it.
// createCopy() reads the package again; what may have changed since then is set on top of it.
VqGraphicsWidgetItem *VqGraphicsWidgetItem::pageFileCopy() const
{
    VqGraphicsWidgetItem *copy = createCopy(WebView::None);
    copy->setUuid(uuid());
    copy->setSourceUrl(sourceUrl());
    copy->setPos(pos());
    copy->setTransform(transform());
    copy->QGraphicsProxyWidget::resize(size());
    for (int key : {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                    VqItemDataKey::StoredZValue})
        copy->setData(key, data(key));
    copy->setZValue(zValue());
    copy->m_documentWidgetUrl = m_documentWidgetUrl;
    copy->m_snapshotUrl = m_snapshotUrl;
    copy->m_snapshot = m_snapshot;
    copy->m_frozen = m_frozen;
    copy->m_freezable = m_freezable;
    // setCanBeTool() may have changed these bits after the description was read. The content bits
    // have no such setter, so the copy keeps those from the package.
    copy->m_toolPlatforms = m_toolPlatforms;
    // Assigned as whole maps, which replaces what the copy holds and bypasses storeEntry().
    copy->m_preferences = m_preferences;
    copy->m_datastore = m_datastore;
    return copy;
}

void VqGraphicsWidgetItem::deleteSourceFile(const QString &documentFolder)
{
    // An empty folder would turn the path below into "/widgets" at the root of the file system.
    if (documentFolder.isEmpty())
        return;
    // Both paths come from page files, which arrive in imported archives.
    const QString widgetsFolder = documentFolder + QStringLiteral("/widgets");
    const QString package = m_documentWidgetUrl.toLocalFile();
    // A package outside the document's widgets folder, such as the one a new item was made from,
    // is left alone. The snapshot file is held to the same rule.
    if (!package.isEmpty() && VqAssetPaths::liesInside(package, widgetsFolder))
        VqFileSystemUtils::deleteDir(package);
    const QString snapshotFile = m_snapshotUrl.toLocalFile();
    if (!snapshotFile.isEmpty() && VqAssetPaths::liesInside(snapshotFile, widgetsFolder))
        VqFileSystemUtils::deleteFile(snapshotFile);
}

void VqGraphicsWidgetItem::resize(qreal width, qreal height)
{
    resize(QSizeF(width, height));
}

void VqGraphicsWidgetItem::resize(const QSizeF &size)
{
    // Sizes come from page files, imported documents and the page's own script.
    const QSize wanted = displayableSize(size, this->size().toSize());
    // Besides saving work, this keeps a request for the present size from marking the board
    // modified.
    if (QSizeF(wanted) == this->size())
        return;
    if (m_webView) {
        // The maximum goes first: a view limited by an earlier, smaller call could not grow to the
        // new size.
        m_webView->setMaximumSize(wanted);
        m_webView->resize(wanted);
    }
    // The proxy keeps the package's size as its least unless told otherwise.
    setMinimumSize(wanted.boundedTo(minimumSize().toSize()));
    // By now the minimum has been lowered where needed, but not raised: from a minimum of 300 x
    // 150, a resize to 200 x 400 leaves 200 x 150. Otherwise the proxy would refuse the smaller
    // width.
    QGraphicsProxyWidget::resize(wanted);
    if (delegate())
        delegate()->positionHandles();
    if (const std::shared_ptr<VqGraphicsScene> page = sharedScene())
        page->setModified(true);
}

QSizeF VqGraphicsWidgetItem::size() const
{
    // The view's size counts while there is a view, even when it is out of the proxy and the item
    // shows its picture.
    return m_webView ? QSizeF(m_webView->size()) : QGraphicsProxyWidget::size();
}

void VqGraphicsWidgetItem::initAPI()
{
    registerAPI();
}

void VqGraphicsWidgetItem::registerAPI()
{
    // Comes before the checks, so the scripts run again at each registration, also for a page that
    // has no channel.
    runInlineScripts();
    if (m_pellam) {
        // On a later call, as after a move to another scene, the object stays registered and
        // learns its new scene.
        m_pellam->setScene(sharedScene());
        return;
    }
    if (!m_webChannel)
        return;
    m_pellam = new VqWidgetOrbelleAPI(sharedScene(), this);
    m_pellam->setPackagePage(m_webView->page(), packageFolder());
    m_webChannel->registerObject(QStringLiteral("pellam"), m_pellam);
}

void VqGraphicsWidgetItem::runInlineScripts()
{
    if (!m_webView)
        return;
    // Read once per run: changes to the scripts' folder wait for a restart.
    static const QStringList scripts = VqApplicationController::widgetInlineJavaScripts();
    for (const QString &script : scripts)
        runScript(script);
}

// The picture is taken before the flag is set, so the next paint has something current to draw.
// unFreeze() leaves the picture in place.
void VqGraphicsWidgetItem::freeze()
{
    takeSnapshot();
    m_frozen = true;
    update();
}

void VqGraphicsWidgetItem::unFreeze()
{
    m_frozen = false;
    update();
}

// Takes no picture itself: once inactive, the item shows whatever snapshot it holds, so a current
// one has to be taken beforehand. Without a view just the flag changes.
void VqGraphicsWidgetItem::setWebActive(bool active)
{
    if (active == m_webActive)
        return;
    m_webActive = active;
    if (!m_webView)
        return;
    if (active) {
        setWidget(m_webView);
        // Embedding may give the view a window at its own position, so the window is moved right
        // after it.
        keepNativeWindowOffScreen();
        setVisible(true);
    } else {
        // The page keeps running off the page; the snapshot stands in for it.
        setWidget(nullptr);
        // Hidden after it has left the proxy, because a proxy follows the visibility of its widget
        // and the item would vanish along with its snapshot.
        m_webView->setVisible(false);
    }
    update();
}

void VqGraphicsWidgetItem::inspectPage()
{
    if (m_webView)
        m_webView->inspectPage();
}

void VqGraphicsWidgetItem::closeInspector()
{
    if (m_webView)
        m_webView->closeInspector();
}

// The page may ask for a size, not for a place: the position in the request is ignored, and
// resize() bounds the rest.
void VqGraphicsWidgetItem::geometryChangeRequested(const QRect &geometry)
{
    resize(geometry.width(), geometry.height());
}

void VqGraphicsWidgetItem::mainFrameLoadFinished(bool ok)
{
    m_loadFinished = true;
    m_loadError = !ok;
    update();
    resizeWebView();
}

// An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press, which then
// reaches the page through the proxy.
bool VqGraphicsWidgetItem::event(QEvent *event)
{
    // Keys typed into the page must not trigger the program's shortcuts.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return QGraphicsProxyWidget::event(event);
}

bool VqGraphicsWidgetItem::eventFilter(QObject *watched, QEvent *event)
{
    // Moving the item moves its view, and so the view's own window, onto the screens.
    if (watched == m_webView && (event->type() == QEvent::WinIdChange || event->type() == QEvent::Move))
        keepNativeWindowOffScreen();
    if (event->type() == QEvent::CursorChange) {
        // The filter also sees events of the view, which is a widget; the cast lets through those
        // of the native window installed below.
        if (auto *window = qobject_cast<QWindow *>(watched))
            setCursor(window->cursor());
    }
    // The proxy itself relies on this filter to follow its embedded widget, so events are passed
    // on even when they were handled above.
    return QGraphicsProxyWidget::eventFilter(watched, event);
}

void VqGraphicsWidgetItem::keepNativeWindowOffScreen()
{
    // Under X11 the engine gives the embedded view a window of its own, which
    // the window system shows at the view's position however the item is
    // embedded. The view keeps rendering into the item only while that window
    // is shown, so it is shown where no screen reaches. A window manager would
    // pull a window it manages back onto a screen, where nothing paints it:
    // the view's windows bypass it (set with the view). Only the window goes
    // there: the item keeps its place (see setGeometry()).
    QWindow *window = m_webView->windowHandle();
    // The view has no window until one is created; the WinIdChange event then brings eventFilter()
    // back here.
    if (!window)
        return;
    // Installing the same filter again does not double it, so repeated calls do no harm.
    window->installEventFilter(this); // its cursor is the item's
    const QPoint offScreen(nativeWindowPosition, nativeWindowPosition);
    // Moving the window can cause a Move event, which leads back here; the comparison ends that
    // circle.
    if (window->position() != offScreen)
        window->setPosition(offScreen);
}

void VqGraphicsWidgetItem::setGeometry(const QRectF &rect)
{
    // The proxy follows its view's geometry, and the view stands where its
    // window was put, off the screens: the item takes the size only.
    QGraphicsProxyWidget::setGeometry(QRectF(pos(), rect.size()));
}

void VqGraphicsWidgetItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Tested first, so a frozen or inactive widget shows its picture even while its page is
    // loading.
    if (m_frozen || !m_webActive) {
        painter->drawImage(QPointF(0, 0), m_snapshot);
    } else if (m_loadFinished) {
        QGraphicsProxyWidget::paint(painter, option, widget);
    } else {
        const QString text = tr("Loading ...");
        const QFont font(QStringLiteral("Arial"), 12);
        const QRectF itemRect = boundingRect();
        QRect box = QFontMetrics(font).boundingRect(text);
        box.moveCenter(itemRect.center().toPoint());
        // Leaves a margin round the text: a text of 80 x 16 pixels gets a box of 100 x 26.
        box.adjust(-10, -5, 10, 5);
        // The saved state keeps font, pen and brush of the loading box out of the decorations
        // painted below.
        painter->save();
        painter->setFont(font);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(127, 127, 127, 127));
        painter->drawRoundedRect(box, 3, 3, Qt::AbsoluteSize);
        painter->setPen(Qt::white);
        painter->drawText(itemRect, Qt::AlignCenter, text);
        painter->restore();
    }
    if (delegate())
        delegate()->paintDecorations(painter, option, widget);
}

void VqGraphicsWidgetItem::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    // Remembered before processDropEvent(), which may put another description into the event.
    const QMimeData *dragged = event->mimeData();
    if (!processDropEvent(event)) {
        QGraphicsProxyWidget::dropEvent(event);
        return;
    }
    // "pellam" gave the event a description for the page, which is ours to own:
    // the delayed event keeps it and copies of the rest, the drag may be over by
    // then, and the event goes back to the drag's own data.
    auto delayed = std::make_shared<QGraphicsSceneDragDropEvent>(QEvent::None);
    // Takes ownership of the description made for the page; the const_cast is needed because the
    // event hands it out as const.
    auto data = std::shared_ptr<QMimeData>(const_cast<QMimeData *>(event->mimeData()));
    event->setMimeData(dragged);
    delayed->setPos(event->pos());
    delayed->setSource(event->source());
    delayed->setButtons(event->buttons());
    delayed->setMimeData(data.get());
    delayed->setScenePos(event->scenePos());
    delayed->setModifiers(event->modifiers());
    delayed->setScreenPos(event->screenPos());
    delayed->setDropAction(event->dropAction());
    delayed->setProposedAction(event->proposedAction());
    delayed->setPossibleActions(event->possibleActions());
    delayed->setWidget(event->widget());
    // The delayed event holds a bare pointer to its data, so the lambda keeps data alive as well.
    // With the item as context, the call is dropped if the item is deleted within the 100 ms.
    QTimer::singleShot(100, this, [this, delayed, data] { QGraphicsProxyWidget::dropEvent(delayed.get()); });
}

void VqGraphicsWidgetItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    sendEnterEvent();
    if (delegate())
        delegate()->hoverEnterEvent(event);
}

void VqGraphicsWidgetItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    sendLeaveEvent();
    if (delegate())
        delegate()->hoverLeaveEvent(event);
}

void VqGraphicsWidgetItem::keyPressEvent(QKeyEvent *event)
{
    QGraphicsProxyWidget::keyPressEvent(event);
}

void VqGraphicsWidgetItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A delegate that did not deal with the press leaves the selection to the item. A press it did
    // handle still goes on to the page.
    if (delegate() && !delegate()->mousePressEvent(event))
        setSelected(true);
    QGraphicsProxyWidget::mousePressEvent(event);
    // Where the page takes no press, a left drag moves the widget.
    m_shouldMoveWidget = !event->isAccepted() && (event->buttons() & Qt::LeftButton);
    // Kept in scene coordinates, which do not shift while the item itself is being moved.
    m_lastMouseScenePos = event->scenePos();
    // Accepted whatever the page did, or the scene would send no move and release events and a
    // drag could not start. It has to come after isAccepted() was read above.
    event->accept();
}

void VqGraphicsWidgetItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_shouldMoveWidget && (event->buttons() & Qt::LeftButton)) {
        // Adds the step since the last event: from (100, 50), with the mouse going from (10, 10)
        // to (13, 14), the item moves to (103, 54). The mouse position is then renewed, or the
        // same step would be added again.
        setPos(pos() + event->scenePos() - m_lastMouseScenePos);
        m_lastMouseScenePos = event->scenePos();
        event->accept();
        return;
    }
    QGraphicsProxyWidget::mouseMoveEvent(event);
}

void VqGraphicsWidgetItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_shouldMoveWidget = false;
    if (delegate())
        delegate()->mouseReleaseEvent(event);
    QGraphicsProxyWidget::mouseReleaseEvent(event);
}

void VqGraphicsWidgetItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    // Only a selected widget scrolls its page; otherwise the board scrolls.
    if (delegate() && delegate()->wheelEvent(event)) {
        QGraphicsProxyWidget::wheelEvent(event);
        // Accepted even if the page had nothing left to scroll, so the board does not start
        // scrolling under a selected widget.
        event->accept();
    } else {
        event->ignore();
    }
}

QVariant VqGraphicsWidgetItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Holding the shared pointer keeps the scene alive during this call; it is null for an item
    // that is on no scene.
    const std::shared_ptr<VqGraphicsScene> page = sharedScene();
    if (change == ItemSelectedHasChanged && page) {
        // On losing the selection, the active window is cleared if it is still this item; another
        // item may have taken its place already.
        if (value.toBool())
            page->setActiveWindow(this);
        else if (page->activeWindow() == this)
            page->setActiveWindow(nullptr);
    } else if (change == ItemTransformHasChanged) {
        resizeWebView();
    }
    // The delegate sees the change first and may alter the value that the proxy gets. The test is
    // needed because Qt can call this before the constructor has set a delegate.
    const QVariant passed = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsProxyWidget::itemChange(change, passed);
}
