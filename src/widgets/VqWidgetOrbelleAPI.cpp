/*
 * Carries out what a widget's page asks of the board, the page scene and its own item, and handles
 * files dropped on the widget. Tool, zoom and scroll calls go through activePage(), drawing and
 * clearing through packagePage(), while setBackground() needs only a live scene. A dropped local
 * file is copied at once and described to the page in XML. A remote one is queued with the
 * download manager, and onDownloadFinished() later stores it and sends the widget a second drop.
 * The scene is held weakly, so calls that use it lock it anew.
 */
#include "widgets/VqWidgetOrbelleAPI.h"

#include "widgets/VqDatastoreAPI.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqGraphicsWidgetItem.h"
#include "widgets/VqWidgetMessageAPI.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "document/VqAssetPaths.h"
#include "formats/VqDocumentProxy.h"
#include "formats/VqThumbnailAdaptor.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "foundation/VqTextUtils.h"
#include "foundation/VqXmlDocumentTypeGuard.h"
#include "scene/VqGraphicsScene.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneDragDropEvent>
#include <QLocale>
#include <QMap>
#include <QMimeData>
#include <QSize>
#include <QUrl>
#include <QUuid>
#include <QWebEnginePage>
#include <QXmlStreamWriter>

#include <cmath>
#include <initializer_list>

namespace {

// Numbers from a page's script may be NaN or infinite. Callers test all their values together and
// drop the whole call, so no such coordinate reaches the board or the scene.
bool allFinite(std::initializer_list<double> values)
{
    for (const double value : values) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

enum class ColorTool { Pen, Marker };

// Pens count their numbers from 2, markers from 1: widgets rely on both.
void setToolColor(ColorTool tool, const QString &text)
{
    // Used without a null test: both callers have passed activePage(), which yields a page only
    // when there is a board.
    VqBoardController *board = VqApplication::boardController;
    VqSettings *settings = VqSettings::instance();
    bool isNumber = false;
    const int number = text.toInt(&isNumber, 10);
    // Pen "2" gives index 0 and pen "5" index 3; for markers "1" to "4" cover the same range. Pen
    // "1" gives -1 and is then tried as a colour name, which fails and changes nothing.
    const int index = tool == ColorTool::Pen ? number - 2 : number - 1;
    QColor onDark;
    QColor onLight;
    if (isNumber && index >= 0 && index <= 3) {
        // The same index is looked up in the palettes for dark and light backgrounds. value()
        // gives an invalid colour when a palette is shorter than the index, and the test below
        // catches that.
        onDark = (tool == ColorTool::Pen ? settings->penColors(true) : settings->markerColors(true)).value(index);
        onLight = (tool == ColorTool::Pen ? settings->penColors(false) : settings->markerColors(false)).value(index);
    } else {
        // Any other text is read as a colour name or a form such as #ff0000, and serves both
        // backgrounds alike.
        onDark = onLight = QColor::fromString(text);
    }
    // Both colours are checked before either is set, so the pair is never left half changed.
    if (!onDark.isValid() || !onLight.isValid())
        return;
    if (tool == ColorTool::Pen) {
        board->setPenColorOnDarkBackground(onDark);
        board->setPenColorOnLightBackground(onLight);
    } else {
        board->setMarkerColorOnDarkBackground(onDark);
        board->setMarkerColorOnLightBackground(onLight);
    }
}

} // namespace

VqWidgetOrbelleAPI::VqWidgetOrbelleAPI(std::shared_ptr<VqGraphicsScene> scene, VqGraphicsWidgetItem *widget)
    : QObject(scene.get())
    , m_scene(scene)
    , m_widget(widget)
{
    // Messages and datastore are made only for a W3C item. The message object is a child of that
    // item, not of this object, and so is deleted with the item.
    if (auto *w3cWidget = dynamic_cast<VqGraphicsW3CWidgetItem *>(widget)) {
        m_messages = new VqWidgetMessageAPI(w3cWidget, w3cWidget);
        m_datastore = new VqDatastoreAPI(w3cWidget);
    }
    // qOverload picks the variant of the signal that carries the descriptor and the bytes. The
    // manager is shared, so downloads started elsewhere arrive here too; onDownloadFinished()
    // sorts them out by id.
    connect(VqDownloadManager::instance(),
            qOverload<bool, sDownloadFileDesc, QByteArray>(&VqDownloadManager::downloadFinished), this,
            &VqWidgetOrbelleAPI::onDownloadFinished);
}

VqWidgetOrbelleAPI::~VqWidgetOrbelleAPI() = default;

void VqWidgetOrbelleAPI::setScene(std::shared_ptr<VqGraphicsScene> scene)
{
    m_scene = scene;
}

std::shared_ptr<VqGraphicsScene> VqWidgetOrbelleAPI::scene() const
{
    return m_scene.lock();
}

VqGraphicsWidgetItem *VqWidgetOrbelleAPI::widget() const
{
    return m_widget;
}

// Until a page and a non-empty folder are set here, servesPackageContent() is false, and the
// drawing calls and sendFileMetadata() do nothing.
void VqWidgetOrbelleAPI::setPackagePage(QWebEnginePage *page, const QString &packageFolder)
{
    m_packagePage = page;
    m_packageFolder = packageFolder;
}

QString VqWidgetOrbelleAPI::uuid() const
{
    return m_widget ? VqTextUtils::uuidWithoutBraces(m_widget->uuid()) : QString();
}

QString VqWidgetOrbelleAPI::lang() const
{
    return VqGraphicsW3CWidgetItem::languageTag(QLocale());
}

QObject *VqWidgetOrbelleAPI::messages() const
{
    return m_messages;
}

QObject *VqWidgetOrbelleAPI::datastore() const
{
    return m_datastore;
}

QString VqWidgetOrbelleAPI::dropData() const
{
    return m_dropData;
}

void VqWidgetOrbelleAPI::setDropData(const QString &data)
{
    // Equal data ends here, so dropDataChanged() is emitted only for a real change.
    if (data == m_dropData)
        return;
    m_dropData = data;
    emit dropDataChanged(data);
}

// Gives the widget's page only while the board shows it, so a widget on another page can't switch
// tools or move the view. The shared pointer returned keeps the scene alive while the caller uses
// it.
std::shared_ptr<VqGraphicsScene> VqWidgetOrbelleAPI::activePage() const
{
    // A page that is gone is no page, and no page is never the page shown.
    std::shared_ptr<VqGraphicsScene> page = m_scene.lock();
    const VqBoardController *board = VqApplication::boardController;
    if (!page || !board || board->activeScene() != page)
        return nullptr;
    return page;
}

// Judged by the address shown at the time of the call: a page that has moved on to a web address
// or to a file outside the folder loses its access until it comes back.
bool VqWidgetOrbelleAPI::servesPackageContent() const
{
    if (!m_packagePage || m_packageFolder.isEmpty())
        return false;
    const QUrl shown = m_packagePage->url();
    return shown.isLocalFile() && VqAssetPaths::liesInside(shown.toLocalFile(), m_packageFolder);
}

// Unlike activePage(), this doesn't ask whether the page is the one shown: a widget may draw on
// its page in the background as long as its own package content is loaded.
std::shared_ptr<VqGraphicsScene> VqWidgetOrbelleAPI::packagePage() const
{
    return servesPackageContent() ? m_scene.lock() : nullptr;
}

void VqWidgetOrbelleAPI::setTool(const QString &toolString)
{
    if (!activePage())
        return;
    static const QMap<QString, VqStylusTool> tools{{QStringLiteral("pen"), VqStylusTool::Pen},
                                                   {QStringLiteral("marker"), VqStylusTool::Marker},
                                                   {QStringLiteral("arrow"), VqStylusTool::Selector},
                                                   {QStringLiteral("play"), VqStylusTool::Play},
                                                   {QStringLiteral("line"), VqStylusTool::Line}};
    // "Pen" and "PEN" work like "pen"; a name not in the table, such as "eraser", leaves the
    // current tool alone.
    const auto tool = tools.constFind(toolString.toLower());
    if (tool != tools.cend())
        VqDrawingController::instance()->setStylusTool(int(*tool));
}

void VqWidgetOrbelleAPI::setPenColor(const QString &penColor)
{
    if (activePage())
        setToolColor(ColorTool::Pen, penColor);
}

void VqWidgetOrbelleAPI::setMarkerColor(const QString &penColor)
{
    if (activePage())
        setToolColor(ColorTool::Marker, penColor);
}

QString VqWidgetOrbelleAPI::pageThumbnail(int pageNumber)
{
    if (!activePage())
        return QString();
    const std::shared_ptr<VqDocumentProxy> document = VqApplication::boardController->selectedDocument();
    // Widgets count pages from 1, the thumbnail adaptor from 0. In a document of 5 pages, 5
    // becomes index 4, while 0 and 6 give "".
    if (!document || pageNumber < 1 || pageNumber > document->pageCount())
        return QString();
    return VqThumbnailAdaptor::thumbnailUrl(document, pageNumber - 1).toString();
}

void VqWidgetOrbelleAPI::zoom(double factor, double x, double y)
{
    if (allFinite({factor, x, y}) && activePage())
        VqApplication::boardController->zoom(factor, QPointF(x, y));
}

void VqWidgetOrbelleAPI::move(double x, double y)
{
    if (allFinite({x, y}) && activePage())
        VqApplication::boardController->handScroll(x, y);
}

void VqWidgetOrbelleAPI::centerOn(double x, double y)
{
    if (allFinite({x, y}) && activePage())
        VqApplication::boardController->centerOn(QPointF(x, y));
}

void VqWidgetOrbelleAPI::addObject(const QString &pUrl, int width, int height, int x, int y, bool background)
{
    // Not the user's own choice: the board fetches web and data addresses only.
    if (activePage())
        VqApplication::boardController->downloadURL(QUrl(pUrl), QString(), QPointF(x, y), QSize(width, height),
                                                    background, false, false);
}

void VqWidgetOrbelleAPI::addText(const QString &text, double x, double y, int height, const QString &font,
                                 bool bold, bool italic)
{
    if (!allFinite({x, y}))
        return;
    if (const std::shared_ptr<VqGraphicsScene> page = activePage())
        page->addTextWithFont(text, QPointF(x, y), height, font, bold, italic);
}

void VqWidgetOrbelleAPI::moveTo(double x, double y)
{
    if (!allFinite({x, y}))
        return;
    if (const std::shared_ptr<VqGraphicsScene> page = packagePage())
        page->moveTo(QPointF(x, y));
}

void VqWidgetOrbelleAPI::drawLineTo(double x, double y, double pWidth)
{
    if (!allFinite({x, y, pWidth}))
        return;
    if (const std::shared_ptr<VqGraphicsScene> page = packagePage()) {
        // Read at each call, so the line style follows the tool selected at that moment and not a
        // choice of the widget.
        const bool lineStyle = VqDrawingController::instance()->stylusTool() == int(VqStylusTool::Line);
        page->drawLineTo(QPointF(x, y), pWidth, lineStyle);
    }
}

void VqWidgetOrbelleAPI::eraseLineTo(double x, double y, double pWidth)
{
    if (!allFinite({x, y, pWidth}))
        return;
    if (const std::shared_ptr<VqGraphicsScene> page = packagePage())
        page->eraseLineTo(QPointF(x, y), pWidth);
}

void VqWidgetOrbelleAPI::clear()
{
    if (const std::shared_ptr<VqGraphicsScene> page = packagePage())
        page->clearContent(VqGraphicsScene::ClearMode::ItemsAndStrokes);
}

void VqWidgetOrbelleAPI::setBackground(bool pIsDark, bool pIsCrossed)
{
    if (const std::shared_ptr<VqGraphicsScene> page = m_scene.lock())
        page->setBackground(pIsDark, pIsCrossed ? VqPageBackground::Crossed : VqPageBackground::Plain);
}

void VqWidgetOrbelleAPI::resize(double width, double height)
{
    if (allFinite({width, height}) && m_widget)
        m_widget->resize(width, height);
}

// The name has the form language_TERRITORY, such as "fr_CH"; lang() instead puts the same locale
// through languageTag().
QString VqWidgetOrbelleAPI::locale()
{
    return QLocale().name();
}

void VqWidgetOrbelleAPI::setPreference(const QString &key, const QString &value)
{
    if (m_widget)
        m_widget->setPreference(key, value);
}

QString VqWidgetOrbelleAPI::preference(const QString &key, const QString &pDefault)
{
    // pDefault comes back both for a key without a value and for a missing widget. Defaults
    // declared by the package are not looked up here, unlike in
    // VqW3CWidgetPreferenceAPI::getItem().
    return m_widget ? m_widget->preferences().value(key, pDefault) : pDefault;
}

QStringList VqWidgetOrbelleAPI::preferenceKeys()
{
    return m_widget ? m_widget->preferences().keys() : QStringList();
}

void VqWidgetOrbelleAPI::showMessage(const QString &message)
{
    if (VqApplication::boardController)
        VqApplication::boardController->showMessage(message, false);
}

void VqWidgetOrbelleAPI::sendFileMetadata(const QString &metaData)
{
    // The library files what arrives here: only the package's own pages may send it.
    if (!servesPackageContent() || !VqApplication::boardController)
        return;
    QDomDocument document;
    // A text the guard refuses leaves the document empty; the loop then finds no node and the
    // board is notified with an empty map.
    if (VqXmlDocumentTypeGuard::allows(metaData))
        document.setContent(metaData);
    QMap<QString, QString> metadata;
    // Each child of the root supplies one pair: <item><key>Title</key><value>Map</value></item>
    // gives Title = Map, whatever the child itself is called. A repeated key keeps its last value,
    // and a child without <key> is filed under the empty key.
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        metadata.insert(node.firstChildElement(QStringLiteral("key")).text(),
                        node.firstChildElement(QStringLiteral("value")).text());
    }
    VqApplication::boardController->notifyDisplayMetadata(metadata);
}

// Two separate switches: enable decides whether the item accepts drops at all, processFileDrop
// whether ProcessDropEvent() handles them or returns false to its caller.
void VqWidgetOrbelleAPI::enableDropOnWidget(bool enable, bool processFileDrop)
{
    if (m_widget)
        m_widget->setAcceptDrops(enable);
    m_processFileDrop = processFileDrop;
}

QString VqWidgetOrbelleAPI::objectsPath() const
{
    if (!m_widget)
        return QString();
    // Ends in a slash so that callers can append a file name directly: a widget folder /doc/w
    // gives /doc/w/objects/.
    return m_widget->documentWidgetUrl().toLocalFile() + QStringLiteral("/objects/");
}

bool VqWidgetOrbelleAPI::isSupportedMimeType(const QString &mimeType)
{
    // The prefix test respects letter case, hence both spellings: "image/png" and "Image/png"
    // pass, "IMAGE/png" and an empty type don't.
    static const QStringList kinds{QStringLiteral("image"), QStringLiteral("Image"), QStringLiteral("audio"),
                                   QStringLiteral("Audio"), QStringLiteral("video"), QStringLiteral("Video")};
    for (const QString &kind : kinds) {
        if (mimeType.startsWith(kind))
            return true;
    }
    return false;
}

// Builds the XML a page receives for a drop. A stored picture gives ready "true", type "image/png"
// and path "objects/{uuid}.png"; without a stored file there is only ready "false". The result is
// empty when a file is announced as stored but doesn't exist.
QString VqWidgetOrbelleAPI::buildDropDescription(bool downloaded, const QString &mimeType,
                                                 const QString &path) const
{
    QString description;
    QXmlStreamWriter writer(&description);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("mimedata"));
    writer.writeTextElement(QStringLiteral("ready"),
                            downloaded ? QStringLiteral("true") : QStringLiteral("false"));
    if (downloaded) {
        if (!mimeType.isEmpty())
            writer.writeTextElement(QStringLiteral("type"), mimeType);
        if (!QFile::exists(path)) {
            qCDebug(lcWidgets) << "file" << path << "doesn't exist";
            return QString();
        }
        QString relativePath = path;
        // Pages get the path relative to their widget folder: /doc/w/objects/a.png becomes
        // objects/a.png. This comes after the existence test, which needs the full path.
        if (m_widget)
            relativePath.remove(m_widget->documentWidgetUrl().toLocalFile() + QLatin1Char('/'));
        writer.writeTextElement(QStringLiteral("path"), relativePath);
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return description;
}

// True means the drop was taken over and the event's data replaced by the XML description; false
// leaves the event as it came. For a remote file the description says ready "false" now, and the
// stored file follows with the drop sent by onDownloadFinished().
bool VqWidgetOrbelleAPI::ProcessDropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (!m_processFileDrop || !m_widget || !event || !event->mimeData())
        return false;
    QString targetPath;
    QString mimeType;
    bool downloaded = false;
    const QMimeData *dropped = event->mimeData();
    auto *replacement = new QMimeData;
    qCDebug(lcWidgets) << "drop actions" << event->possibleActions();

    // HTML takes precedence: when the data holds both, the address list is not looked at, even if
    // the HTML yields no usable source.
    if (dropped->hasHtml()) {
        const QString url = VqApplication::sourceUrlFromHtml(dropped->html());
        // An address out of web content: never a local file.
        if (VqBoardController::isRemoteOrData(QUrl(url, QUrl::TolerantMode))) {
            sDownloadFileDesc desc;
            desc.target = eTargetWidget;
            desc.modal = true;
            desc.sourceUrl = url;
            desc.name = QFileInfo(url).fileName();
            // Item coordinates: the file arrives at the same spot of the widget,
            // wherever the page has been scrolled meanwhile.
            desc.dropPoint = event->pos().toPoint();
            // Kept with the download so that onDownloadFinished() can rebuild the drag move and
            // the drop with the user's actions, buttons and modifiers.
            desc.dropActions = event->possibleActions();
            desc.dropMouseButtons = event->buttons();
            desc.dropModifiers = event->modifiers();
            // By this id onDownloadFinished() recognizes its own downloads among those the manager
            // reports.
            m_pendingDownloads.append(VqDownloadManager::instance()->addFileToDownload(desc));
        }
    } else if (dropped->hasUrls() && !dropped->urls().isEmpty()) {
        // Only the first address counts; further files of the same drop are ignored.
        const QUrl url = dropped->urls().constFirst();
        const QString text = url.toString();
        if (text.startsWith(QLatin1String("file://")) || text.startsWith(QLatin1Char('/'))) {
            // A bare path such as /tmp/a.png has no file scheme, so isLocalFile() is false and the
            // text itself serves as the path.
            const QString source = url.isLocalFile() ? url.toLocalFile() : text;
            const QString extension = VqFileSystemUtils::extension(source);
            const QString type = VqFileSystemUtils::mimeTypeFromFileName(source);
            if (isSupportedMimeType(type)) {
                mimeType = type;
                // The new uuid gives each drop its own file: dropping a.png twice makes two
                // copies, and neither replaces the other.
                targetPath = objectsPath() + QUuid::createUuid().toString() + QLatin1Char('.') + extension;
                if (!VqFileSystemUtils::copyFile(source, targetPath, false)) {
                    qCDebug(lcWidgets) << "can't copy from" << source << "to" << targetPath;
                    // The event hasn't been given the replacement yet, so it must be freed here;
                    // the event keeps its original data.
                    delete replacement;
                    return false;
                }
                downloaded = true;
            }
        }
    }

    qCDebug(lcWidgets) << "drop target" << targetPath;
    // Reached as well for an unsupported type, for data without any file and for a queued
    // download; each of these is described as not ready.
    const QString description = buildDropDescription(downloaded, mimeType, targetPath);
    replacement->setData(QStringLiteral("text/plain"), description.toLatin1());
    event->setMimeData(replacement);
    setDropData(description);
    return true;
}

// Judges by the file name alone, since nothing has been fetched yet. A web address counts only
// through HTML: in the address list it has no local path, so the name is empty and the data is
// refused.
bool VqWidgetOrbelleAPI::isDropableData(const QMimeData *pMimeData) const
{
    if (!pMimeData)
        return false;
    QString name;
    if (pMimeData->hasHtml()) {
        name = VqApplication::sourceUrlFromHtml(pMimeData->html());
        if (name.isEmpty())
            return false;
    } else if (pMimeData->hasUrls() && !pMimeData->urls().isEmpty()) {
        name = pMimeData->urls().constFirst().toLocalFile();
        if (name.isEmpty())
            return false;
    }
    return isSupportedMimeType(VqFileSystemUtils::mimeTypeFromFileName(name));
}

void VqWidgetOrbelleAPI::onDownloadFinished(bool pSuccess, sDownloadFileDesc desc, QByteArray pData)
{
    // The id is removed on its first report, whether the download succeeded or failed, so a
    // download is handled once. Ids queued by others end here.
    if (!m_pendingDownloads.removeOne(desc.id))
        return;
    if (!pSuccess) {
        qCDebug(lcWidgets) << "can't download the whole data. An error occured";
        return;
    }
    // The type now comes from the server's header rather than from the file name, and it also
    // decides the extension of the stored file.
    const QString mimeType = desc.contentTypeHeader;
    const QString extension = VqFileSystemUtils::fileExtensionFromMimeType(mimeType);
    if (!isSupportedMimeType(mimeType)) {
        qCDebug(lcWidgets) << "actions for mime type" << mimeType << "are not supported";
        return;
    }
    // The drop goes back to the widget on its page: both may be gone by now.
    if (!m_widget || !m_widget->scene() || m_widget->scene()->views().isEmpty()) {
        qCDebug(lcWidgets) << "the widget of a finished drop is no longer shown";
        return;
    }
    const QString folder = objectsPath();
    // mkpath() creates missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        qCDebug(lcWidgets) << "can't create objects directory path. Check the permissions";
        return;
    }
    const QString targetPath = folder + QUuid::createUuid().toString() + QLatin1Char('.') + extension;
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcWidgets) << "can't open" << targetPath << "for wrighting";
        return;
    }
    if (file.write(pData) == -1) {
        qCDebug(lcWidgets) << "can't implement data writing";
        return;
    }
    // Closing flushes the bytes to disk before the widget hears of the file and its page may open
    // it.
    file.close();

    // May live on the stack because sendEvent() returns only after delivery; with posted events it
    // would be gone before they arrived.
    QMimeData mimeData;
    mimeData.setData(QStringLiteral("text/plain"), buildDropDescription(true, mimeType, targetPath).toLatin1());
    // A drop normally follows drag moves, so the widget first gets a move to the same point, with
    // the same data.
    QDragMoveEvent dragMove(desc.dropPoint, desc.dropActions, &mimeData, desc.dropMouseButtons, desc.dropModifiers);
    QCoreApplication::sendEvent(m_widget, &dragMove);
    QDropEvent drop(desc.dropPoint, desc.dropActions, &mimeData, desc.dropMouseButtons, desc.dropModifiers);
    QCoreApplication::sendEvent(m_widget, &drop);
    drop.acceptProposedAction();
}
