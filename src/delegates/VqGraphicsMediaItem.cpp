/*
 * Drives a media player on behalf of a resizable rectangle on the page. Controls reach the item
 * through play(), pause(), stop(), setMediaPos() and the two toggles, while the player's signals
 * go straight to the delegate created in the constructor, which updates the controls. Entering a
 * page loads the source anew and leaving it stops playback, because a relative media path can be
 * resolved only against the page's document. Mute is held in three places: the effective state,
 * the user's own choice, and a static default for the next new item. A copy starts with a fresh
 * player and reports the original's paused position until its own controls are used.
 */
#include "delegates/VqGraphicsMediaItem.h"

#include "delegates/VqGraphicsAudioItem.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsMediaItemDelegate.h"
#include "delegates/VqGraphicsVideoItem.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"

#include "tools/VqAbstractDrawRuler.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqDocumentPathResolver.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqMimeKind.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QMediaDevices>
#include <QMetaEnum>
#include <QPainter>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>

// Shared by all media items: setMute() writes it and the constructor reads it, so muting one item
// makes the next new one start muted. Items that already exist are not touched.
bool VqGraphicsMediaItem::s_lastMuteState = false;

namespace {
// These names serve both as the last folder of a file's path in createMediaItem() and as the first
// segment of a document-relative path in deleteSourceFile(). reloadSource() spells the same names
// out again with a slash, so a change here has to be made there too.
const QLatin1String audiosFolder("audios");
const QLatin1String videosFolder("videos");

// The path of file relative to folder when it lies below it, else file as it is.
QString relativeTo(const QString &folder, const QString &file)
{
    // The added slash keeps a folder with a longer name from matching: with folder "/doc",
    // "/doc/videos/a.mp4" gives "videos/a.mp4", while "/doc2/videos/a.mp4" comes back whole.
    const QString prefix = folder + QLatin1Char('/');
    // An empty folder would make the prefix a bare slash and strip the root from an absolute path,
    // hence the separate test.
    return !folder.isEmpty() && file.startsWith(prefix) ? file.mid(prefix.size()) : file;
}
} // namespace

VqGraphicsMediaItem::VqGraphicsMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent)
    : QGraphicsRectItem(parent)
    , m_player(new QMediaPlayer(this))
    , m_muted(s_lastMuteState)
    , m_mutedByUserAction(s_lastMuteState)
    , m_mediaFileUrl(mediaFileUrl)
{
    // Before the source: the player reports a missing file at once. This
    // class's handler, not an override: a video item connects its own later.
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error errorCode) { VqGraphicsMediaItem::mediaError(errorCode); });
    // The delegate is connected further down, so whatever the player reports from within this call
    // reaches the error handler but not the delegate.
    m_player->setSource(mediaFileUrl);
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        m_audioOutput = new QAudioOutput(QMediaDevices::defaultAudioOutput(), this);
        m_player->setAudioOutput(m_audioOutput);
    }
    // Has to come after the audio output is made: the delegate's constructor calls setMute(true)
    // for an item that starts muted, and that has to find the output to silence it.
    auto *mediaDelegate = new VqGraphicsMediaItemDelegate(this, nullptr);
    setDelegate(mediaDelegate);
    setData(VqItemDataKey::LayerKind, int(VqItemLayer::Object));
    setData(VqItemDataKey::ZLayer, int(VqZLayer::Object));
    setFlag(ItemIsMovable, true);
    // Without this flag Qt does not report position changes to itemChange(), and the delegate
    // would not hear of them.
    setFlag(ItemSendsGeometryChanges, true);
    VqItem::setSourceUrl(mediaFileUrl);
    // A new identity for a new item; completeCopy() later overwrites it with the original's.
    setUuid(QUuid::createUuid());

    connect(m_player, &QMediaPlayer::mediaStatusChanged, mediaDelegate,
            &VqGraphicsMediaItemDelegate::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, mediaDelegate,
            &VqGraphicsMediaItemDelegate::mediaStateChanged);
    connect(m_player, &QMediaPlayer::positionChanged, mediaDelegate, &VqGraphicsMediaItemDelegate::updateTicker);
    connect(m_player, &QMediaPlayer::durationChanged, mediaDelegate,
            &VqGraphicsMediaItemDelegate::totalTimeChanged);
    connect(mediaDelegate, &VqGraphicsItemDelegate::showOnDisplayChanged, this,
            &VqGraphicsMediaItem::showOnDisplayChanged);
}

VqGraphicsMediaItem::~VqGraphicsMediaItem()
{
    // The delegate's handlers must not see a player that is going.
    m_player->disconnect();
}

VqGraphicsMediaItem *VqGraphicsMediaItem::createMediaItem(const QUrl &mediaFileUrl, QGraphicsItem *parent)
{
    // A URL that is not a local file is taken as text, so its file name and last folder can still
    // be read from it.
    const QFileInfo file(mediaFileUrl.isLocalFile() ? mediaFileUrl.toLocalFile() : mediaFileUrl.toString());
    VqMimeKind kind = VqFileSystemUtils::mimeTypeKind(VqFileSystemUtils::mimeTypeFromFileName(file.fileName()));
    // A type the program does not know is told by the document folder the
    // file lies in; folders further up are the user's and tell nothing.
    if (kind != VqMimeKind::Video && kind != VqMimeKind::Audio) {
        // Only the nearest folder counts, in lower case: "/doc/Videos/clip.xyz" gives "videos",
        // but "/videos/old/clip.xyz" gives "old" and so no item.
        const QString folder = file.dir().dirName().toLower();
        kind = folder == videosFolder ? VqMimeKind::Video
               : folder == audiosFolder ? VqMimeKind::Audio
                                        : VqMimeKind::Unknown;
    }
    if (kind == VqMimeKind::Video)
        return new VqGraphicsVideoItem(mediaFileUrl, parent);
    if (kind == VqMimeKind::Audio)
        return new VqGraphicsAudioItem(mediaFileUrl, parent);
    // Callers have to expect null here, for instance for a picture outside the two media folders.
    return nullptr;
}

QUrl VqGraphicsMediaItem::mediaFileUrl() const
{
    return m_mediaFileUrl;
}

// The new URL takes effect when the item next enters a page, since reloadSource() reads it then.
void VqGraphicsMediaItem::setMediaFileUrl(const QUrl &url)
{
    m_mediaFileUrl = url;
}

// Changes the extent and keeps the rectangle's top left corner. The handles are placed again
// because they depend on the size, and a page that holds the item is marked as modified; an item
// on no page just changes size.
void VqGraphicsMediaItem::setSize(int width, int height)
{
    QRectF r = rect();
    r.setWidth(width);
    r.setHeight(height);
    setRect(r);
    if (delegate())
        delegate()->positionHandles();
    if (auto *page = dynamic_cast<VqGraphicsScene *>(scene()))
        page->setModified(true);
}

// Grows the item at once where it is too small: 300 x 20 with a minimum of 320 x 26 becomes 320 x
// 26. A larger side keeps its whole part. Later calls of setSize() are not checked against the
// minimum here.
void VqGraphicsMediaItem::setMinimumSize(const QSize &size)
{
    m_minimumSize = size;
    setSize(qMax(int(rect().width()), size.width()), qMax(int(rect().height()), size.height()));
}

qint64 VqGraphicsMediaItem::mediaDuration() const
{
    return m_player->duration();
}

qint64 VqGraphicsMediaItem::mediaPosition() const
{
    return m_player->position();
}

QMediaPlayer::PlaybackState VqGraphicsMediaItem::playbackState() const
{
    return m_player->playbackState();
}

bool VqGraphicsMediaItem::isMediaSeekable() const
{
    return m_player->isSeekable();
}

// Ends the reporting of the original's position first: from here on pausedPosition() describes
// this item's own player.
void VqGraphicsMediaItem::setMediaPos(qint64 positionMs)
{
    m_givesOriginalPosition = false;
    m_player->setPosition(positionMs);
}

bool VqGraphicsMediaItem::isMuted() const
{
    return m_muted;
}

bool VqGraphicsMediaItem::isStopped() const
{
    return m_stopped;
}

bool VqGraphicsMediaItem::isFirstLoad() const
{
    return m_firstLoad;
}

void VqGraphicsMediaItem::setFirstLoad(bool firstLoad)
{
    m_firstLoad = firstLoad;
}

qint64 VqGraphicsMediaItem::initialPosition() const
{
    return m_initialPosition;
}

void VqGraphicsMediaItem::setInitialPosition(qint64 positionMs)
{
    m_initialPosition = positionMs;
}

// A copy's stored value wins, even when it is empty because the original was not paused. Otherwise
// the player decides: paused at 4000 of 10000 ms gives 4000, paused at 10000 gives none. A
// duration still reported as 0 also gives none, as nothing remains after the position.
std::optional<qint64> VqGraphicsMediaItem::pausedPosition() const
{
    if (m_givesOriginalPosition)
        return m_originalPausedPosition;
    if (isPaused() && mediaDuration() - mediaPosition() > 0)
        return mediaPosition();
    return std::nullopt;
}

bool VqGraphicsMediaItem::autoHideToolBar() const
{
    return m_autoHideToolBar;
}

void VqGraphicsMediaItem::setAutoHideToolBar(bool autoHide)
{
    m_autoHideToolBar = autoHide;
}

QSize VqGraphicsMediaItem::minimumSize() const
{
    return m_minimumSize;
}

bool VqGraphicsMediaItem::isPlaying() const
{
    return playbackState() == QMediaPlayer::PlayingState;
}

bool VqGraphicsMediaItem::isPaused() const
{
    return playbackState() == QMediaPlayer::PausedState;
}

bool VqGraphicsMediaItem::hasAudioOutput() const
{
    return m_audioOutput != nullptr;
}

QMediaPlayer *VqGraphicsMediaItem::player() const
{
    return m_player;
}

// The unchecked cast relies on the constructor having installed a delegate of this type; giving
// the item another kind of delegate would break it.
VqGraphicsMediaItemDelegate *VqGraphicsMediaItem::mediaDelegate() const
{
    return static_cast<VqGraphicsMediaItemDelegate *>(delegate());
}

void VqGraphicsMediaItem::followActivePage()
{
    VqPageContext::current().onActiveSceneChanged(this, [this] { activeSceneChanged(); });
}

// QGraphicsItem::setSelected() is not virtual, so a call through a QGraphicsItem pointer bypasses
// this one and neither creates the controls nor sets the resize mode.
void VqGraphicsMediaItem::setSelected(bool selected)
{
    if (selected && delegate()) {
        // The controls are created before the frame is asked for, and the frame may still be null
        // afterwards.
        delegate()->createControls();
        if (VqGraphicsDelegateFrame *frame = delegate()->frame()) {
            using Mode = VqGraphicsDelegateFrame::ResizeMode;
            frame->setResizeMode(int(mediaType() == MediaType::Audio ? Mode::HorizontalResizing : Mode::Resizing));
        }
    }
    QGraphicsRectItem::setSelected(selected);
}

int VqGraphicsMediaItem::type() const
{
    return VqItemType::Media;
}

void VqGraphicsMediaItem::setSourceUrl(const QUrl &url)
{
    VqItem::setSourceUrl(url);
}

// The uuid is held twice, in the VqItem part and in the item's data, where code that sees a plain
// QGraphicsItem can read it. Setting it elsewhere would let the two drift apart.
void VqGraphicsMediaItem::setUuid(const QUuid &uuid)
{
    VqItem::setUuid(uuid);
    setData(VqItemDataKey::Uuid, QVariant::fromValue(uuid));
}

VqItem *VqGraphicsMediaItem::completeCopy(VqGraphicsMediaItem *copy) const
{
    copy->setUuid(uuid());
    copyParametersTo(copy);
    return copy;
}

void VqGraphicsMediaItem::copyParametersTo(VqItem *copy) const
{
    // A target of another kind is left entirely unchanged.
    auto *media = dynamic_cast<VqGraphicsMediaItem *>(copy);
    if (!media)
        return;
    media->setPos(pos());
    media->setTransform(transform());
    media->setFlag(ItemIsMovable, true);
    media->setFlag(ItemIsSelectable, true);
    // The uuid is not among these keys; completeCopy() sets it through setUuid(), which keeps both
    // places equal.
    for (int key : {VqItemDataKey::LayerKind, VqItemDataKey::Locked, VqItemDataKey::HiddenOnDisplay,
                    VqItemDataKey::StoredZValue})
        media->setData(key, data(key));
    media->setSourceUrl(sourceUrl());
    media->setSize(int(rect().width()), int(rect().height()));
    media->setZValue(zValue());
    // The copy's player is new and stopped: it takes over what the page file keeps.
    media->m_initialPosition = m_initialPosition;
    // Read through pausedPosition() and not from the player, so that a copy of an unused copy
    // passes on the first original's position.
    media->m_originalPausedPosition = pausedPosition();
    media->m_givesOriginalPosition = true;
    media->followActivePage();
}

std::shared_ptr<VqGraphicsScene> VqGraphicsMediaItem::sharedScene() const
{
    return sharedSceneOf(this);
}

void VqGraphicsMediaItem::deleteSourceFile(const QString &documentFolder)
{
    // Page files come from outside: only a file of this document's media
    // folders may go, never one a crafted reference leads to.
    const QString relative = relativeTo(documentFolder, m_mediaFileUrl.toLocalFile());
    // With documentFolder "/doc", the file "/doc/videos/a.mp4" gives "videos". A path outside
    // stays absolute, so the part before its first slash is empty or a drive and the test below
    // refuses it.
    const QString folder = relative.section(QLatin1Char('/'), 0, 0);
    if (folder != audiosFolder && folder != videosFolder) {
        qCWarning(lcDelegates).noquote() << QStringLiteral("refused to delete a file outside the document: ")
                                                + m_mediaFileUrl.toLocalFile();
        return;
    }
    // An empty result means that no path could be settled on, and nothing is deleted.
    const QString path = VqDocumentPathResolver::resolve(documentFolder, folder, relative);
    if (path.isEmpty())
        return;
    if (!VqFileSystemUtils::deleteFile(path))
        qCDebug(lcDelegates).noquote() << QStringLiteral("cannot delete file: ") + path;
}

QRectF VqGraphicsMediaItem::boundingRect() const
{
    return rect();
}

// The delegate may change pen, brush or transform, so the painter's state is saved around it. The
// base class's paint() is not called, which is why the rectangle has no outline of its own.
void VqGraphicsMediaItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    painter->save();
    if (delegate())
        delegate()->paintDecorations(painter, option, widget);
    painter->restore();
}

void VqGraphicsMediaItem::resize(qreal width, qreal height)
{
    // Sizes come from page files: a side past what a page can show is kept to
    // it, as an instrument's is, and so within an int.
    constexpr qreal extent = VqAbstractDrawRuler::maximumExtent;
    // The test for a finite number comes first because converting NaN to int is undefined and
    // clamp() does not remove it. So 10.9 becomes 10, -5 becomes 0, and NaN or infinity leaves the
    // current side.
    const auto bounded = [extent](qreal side, qreal current) {
        return std::isfinite(side) ? int(std::clamp(side, qreal(0), extent)) : int(current);
    };
    const int boundedWidth = bounded(width, rect().width());
    const int boundedHeight = bounded(height, rect().height());
    // Written as a negation so that NaN is reported too: a comparison with NaN is false, which
    // makes the whole condition true.
    if (!(std::abs(width) <= extent && std::abs(height) <= extent))
        qCWarning(lcDelegates).noquote() << QStringLiteral("A media item of %1 x %2 reaches beyond what a page can "
                                                           "show; kept to %3 x %4")
                                                .arg(width)
                                                .arg(height)
                                                .arg(boundedWidth)
                                                .arg(boundedHeight);
    setSize(boundedWidth, boundedHeight);
}

QSizeF VqGraphicsMediaItem::size() const
{
    return rect().size();
}

bool VqGraphicsMediaItem::lastMuteState()
{
    return s_lastMuteState;
}

void VqGraphicsMediaItem::toggleMute()
{
    setMute(!m_muted);
}

// The path for a deliberate choice: besides the output it records the user's wish and the default
// for new items. showOnDisplayChanged() goes around it, so that a mute caused by hiding does not
// count as the user's.
void VqGraphicsMediaItem::setMute(bool bMute)
{
    m_muted = bMute;
    applyMuteToOutput();
    m_mutedByUserAction = bMute;
    s_lastMuteState = bMute;
}

void VqGraphicsMediaItem::activeSceneChanged()
{
    if (VqPageContext::current().activeScene() != sharedScene())
        pause();
}

// Only the effective state changes here. An item the user left unmuted goes silent when hidden and
// sounds again when shown; one the user muted stays muted through both.
void VqGraphicsMediaItem::showOnDisplayChanged(bool shown)
{
    if (!shown) {
        m_muted = true;
        applyMuteToOutput();
    } else if (!m_mutedByUserAction) {
        m_muted = false;
        applyMuteToOutput();
    }
}

// Does not end the reporting of a copy's original position, and neither does pause(): both also
// run without the user, from the delegate's first-frame step and from page changes. The user's
// ways in, togglePlayPause(), stop() and setMediaPos(), clear that flag themselves.
void VqGraphicsMediaItem::play()
{
    m_player->play();
    m_stopped = false;
}

void VqGraphicsMediaItem::pause()
{
    m_player->pause();
    m_stopped = false;
}

void VqGraphicsMediaItem::stop()
{
    m_givesOriginalPosition = false;
    m_player->stop();
    // Set after the player has stopped: position changes sent from within stop(), such as the
    // delegate's rewind to 0, still reach the ticker, which ignores an item marked as stopped.
    m_stopped = true;
}

void VqGraphicsMediaItem::togglePlayPause()
{
    m_givesOriginalPosition = false;
    // At 10000 of 10000 ms nothing is left, so this is true; it is also true while the duration is
    // still 0.
    const bool atEnd = mediaDuration() - mediaPosition() <= 0;
    switch (playbackState()) {
    case QMediaPlayer::StoppedState:
        play();
        break;
    case QMediaPlayer::PlayingState:
        // Restarting goes through stop() because the delegate answers the stopped state by moving
        // the player to 0; play() alone would go on from the end.
        if (atEnd) {
            stop();
            play();
        } else {
            // Pausing changes the position that pausedPosition() gives for the page file, so the
            // page has to count as modified.
            pause();
            if (auto *page = dynamic_cast<VqGraphicsScene *>(scene()))
                page->setModified(true);
        }
        break;
    case QMediaPlayer::PausedState:
        if (atEnd)
            stop();
        play();
        break;
    }
}

void VqGraphicsMediaItem::mediaError(QMediaPlayer::Error errorCode)
{
    switch (errorCode) {
    case QMediaPlayer::NoError:
        m_errorMessage.clear();
        break;
    case QMediaPlayer::ResourceError:
        m_errorMessage = tr("Media resource couldn't be resolved");
        break;
    case QMediaPlayer::FormatError:
        m_errorMessage = tr("Unsupported media format");
        break;
    // The remaining errors are shown by their enum name with the player's own text, for example
    // "Media error: NetworkError (...)".
    default:
        m_errorMessage = tr("Media error: ")
                         + QString::fromLatin1(QMetaEnum::fromType<QMediaPlayer::Error>().valueToKey(errorCode))
                         + QStringLiteral(" (") + m_player->errorString() + QLatin1Char(')');
        break;
    }
    if (m_errorMessage.isEmpty())
        return;
    VqPageContext::current().showApplicationMessage(m_errorMessage);
    qCDebug(lcDelegates).noquote() << m_errorMessage;
    m_errorMessage.clear();
}

QVariant VqGraphicsMediaItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemVisibleChange || change == ItemEnabledChange || change == ItemSceneChange) {
        if (!isEnabled() || !isVisible() || !scene())
            pause();
    } else if (change == ItemSceneHasChanged) {
        // This change is reported after the fact, so scene() is already the new page, or null once
        // the item was taken off. A page gained, also by undoing a removal, loads the source again
        // because its document may resolve the path differently.
        if (!scene())
            stop();
        else
            reloadSource();
    }
    // The delegate may replace the value, for example a position, and Qt has to receive the
    // replaced one.
    const QVariant passed = delegate() ? delegate()->itemChange(change, value) : value;
    return QGraphicsRectItem::itemChange(change, passed);
}

void VqGraphicsMediaItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *parent = parentItem();
    const bool inGroup = parent && parent->type() == VqItemType::GroupContainer;
    if (delegate()) {
        delegate()->mousePressEvent(event);
        if (inGroup) {
            // The type() test behind inGroup is what makes this cast valid.
            auto *group = static_cast<VqGraphicsGroupContainerItem *>(parent);
            // A group has one current item at a time, so the former one is deselected before this
            // one takes its place.
            if (group->currentItem() && group->currentItem() != this)
                group->deselectCurrentItem();
            group->setCurrentItem(this);
            setSelected(true);
            delegate()->positionHandles();
        }
    }
    if (inGroup) {
        if (!delegate() || !delegate()->mousePressEvent(event))
            event->accept();
    } else {
        event->accept();
        setSelected(true);
    }
    QGraphicsRectItem::mousePressEvent(event);
}

void VqGraphicsMediaItem::applyMuteToOutput()
{
    if (m_audioOutput)
        m_audioOutput->setMuted(m_muted);
}

// A path such as "videos/a.mp4" is resolved against the folder of the page's document; an absolute
// path is used as it stands.
void VqGraphicsMediaItem::reloadSource()
{
    QString path = m_mediaFileUrl.toLocalFile();
    if (path.startsWith(QLatin1String("audios/")) || path.startsWith(QLatin1String("videos/"))) {
        auto *page = dynamic_cast<VqGraphicsScene *>(scene());
        const std::shared_ptr<VqDocumentProxy> document = page ? page->document() : nullptr;
        path = VqDocumentPathResolver::resolve(document ? document->persistencePath() : QString(),
                                               path.section(QLatin1Char('/'), 0, 0), path);
    }
    // The path is empty for a URL that is not a local file or when resolving fails; the player
    // then keeps the source it has.
    if (!path.isEmpty())
        m_player->setSource(QUrl::fromLocalFile(path));
}
