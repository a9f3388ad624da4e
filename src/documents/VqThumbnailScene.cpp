/*
 * Keeps one slot per page, fills the slots with pictures from the thumbnail files and places the
 * thumbnails in a grid measured by the visible view. loadThumbnails() collects the pages that need
 * a picture and starts a background loader, which processLoaderResults() then polls by timer,
 * decoding and laying out a small batch per round. Pictures reach a thumbnail through
 * setPicture(), which limits their width and counts their bytes in the shared budget;
 * showPicturesIn() reads freed ones back. Inserting, deleting and moving shift the slots, so each
 * of them restarts a running pass, whose indexes would no longer match the pages.
 */
#include "documents/VqThumbnailScene.h"

#include "documents/VqBackgroundLoader.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailsView.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"

#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqImageBudget.h"
#include "foundation/VqPictureDecoder.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqApplication.h"

#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
constexpr qint64 pictureBudgetBytes = qint64(12) * 1024 * 1024;
// Results turned into thumbnails per poll, and the poll intervals: the
// interface stays responsive while a long document loads.
const int resultsPerPoll = 10;
const int pollWhileResultsMs = 1;
const int pollWhileReadingMs = 50;
} // namespace

VqThumbnailScene::VqThumbnailScene(VqDocument *document)
    : m_document(document)
{
    // Filled with null up front, so that a page's index is also its position in the list before
    // its thumbnail exists. Code that walks the list has to test each entry.
    m_thumbnails.resize(m_document->proxy()->pageCount(), nullptr);
    // Wider thumbnails need the pictures their files hold; narrower ones keep theirs.
    connect(VqSettings::instance()->documentThumbnailWidth, &VqSetting::changed, this,
            [this] { loadThumbnails(0); });
}

VqThumbnailScene::~VqThumbnailScene() = default;

VqDocument *VqThumbnailScene::document() const
{
    return m_document;
}

int VqThumbnailScene::thumbnailCount() const
{
    return int(m_thumbnails.size());
}

VqThumbnail *VqThumbnailScene::thumbnail(int index)
{
    if (index < 0 || index >= thumbnailCount())
        return nullptr;
    if (!m_thumbnails.at(index)) {
        // Stored before the layout, because arrangeThumbnails() reads the list and skips null
        // entries.
        m_thumbnails[index] = newThumbnail(storedPicture(index), index);
        arrangeThumbnails(index, index + 1);
    }
    return m_thumbnails.at(index);
}

VqThumbnail *VqThumbnailScene::madeThumbnail(int index) const
{
    return index >= 0 && index < thumbnailCount() ? m_thumbnails.at(index) : nullptr;
}

VqThumbnail *VqThumbnailScene::selectedThumbnail() const
{
    return m_selectedThumbnail;
}

VqThumbnailArranger *VqThumbnailScene::arranger() const
{
    const QList<QGraphicsView *> shownIn = views();
    for (QGraphicsView *view : shownIn) {
        auto *thumbnailsView = qobject_cast<VqThumbnailsView *>(view);
        if (thumbnailsView && thumbnailsView->arranger() && thumbnailsView->isVisible())
            return thumbnailsView->arranger();
    }
    return nullptr;
}

int VqThumbnailScene::shownWidthPx()
{
    const qreal shownWidth = VqSettings::instance()->documentThumbnailWidth->get().toReal();
    // Rounded up, so a width of 133 at a pixel ratio of 1.5 gives 200 rather than 199. The minimum
    // of 1 keeps the result usable as a scaling width.
    return std::max(1, qCeil(shownWidth * qApp->devicePixelRatio()));
}

QImage VqThumbnailScene::narrowedTo(const QImage &picture, int widthPx)
{
    return picture.width() > widthPx ? picture.scaledToWidth(widthPx, Qt::SmoothTransformation) : picture;
}

QPixmap VqThumbnailScene::decodedNarrowedTo(const QByteArray &file, int widthPx)
{
    // The height limit is the largest int, which leaves the width as the only bound.
    return QPixmap::fromImage(VqPictureDecoder::decode(file, QSize(widthPx, std::numeric_limits<int>::max())));
}

VqImageBudget &VqThumbnailScene::pictureBudget()
{
    static VqImageBudget budget(pictureBudgetBytes);
    return budget;
}

void VqThumbnailScene::setPicture(VqThumbnail *thumbnail, const QPixmap &picture)
{
    const int widthPx = shownWidthPx();
    thumbnail->setPixmap(picture.width() > widthPx ? picture.scaledToWidth(widthPx, Qt::SmoothTransformation)
                                                   : picture);
    // The old entry is taken out first, so the thumbnail is counted once, at its new size. A
    // thumbnail left without a picture is not counted at all.
    pictureBudget().remove(thumbnail);
    const QPixmap kept = thumbnail->pixmap();
    if (!kept.isNull())
        pictureBudget().add(thumbnail, qint64(kept.width()) * kept.height() * kept.depth() / 8);
}

QPixmap VqThumbnailScene::filePicture(int index) const
{
    QFile file(VqThumbnailAdaptor::thumbnailPath(m_document->proxy()->persistencePath(), index));
    return file.open(QIODevice::ReadOnly) ? decodedNarrowedTo(file.readAll(), shownWidthPx()) : QPixmap();
}

void VqThumbnailScene::showPicturesIn(const QRectF &sceneRect)
{
    // The result also holds the thumbnails' child items, such as labels; the cast below filters
    // them out.
    const QList<QGraphicsItem *> shown = items(sceneRect);
    QList<VqImageBudget::Image *> drawn;
    for (QGraphicsItem *item : shown) {
        auto *thumbnail = dynamic_cast<VqThumbnail *>(item);
        if (!thumbnail)
            continue;
        if (thumbnail->isPictureDropped()) {
            setPicture(thumbnail, filePicture(thumbnail->pageIndex()));
            arrangeThumbnails(thumbnail->pageIndex(), thumbnail->pageIndex() + 1);
        } else {
            // Only thumbnails that kept their picture need marking. One read again above has just
            // been added to the budget by setPicture(), if its file gave a picture.
            drawn.append(thumbnail);
        }
    }
    pictureBudget().markDrawn(drawn);
}

bool VqThumbnailScene::needsPicture(int index) const
{
    const VqThumbnail *entry = m_thumbnails.at(index);
    if (!entry)
        return true;
    // Every thumbnail file is thumbnailWidth wide. A thumbnail without picture
    // is one whose file is being written: its picture comes with showThumbnail().
    const QPixmap picture = entry->pixmap();
    // The smaller width is the most a file can give. Without that bound, a shown width beyond the
    // file's would make each pass read the same pictures again in vain. The index must be inside
    // the list.
    return !picture.isNull() && picture.width() < std::min(shownWidthPx(), VqThumbnailAdaptor::thumbnailWidth);
}

// The scene owns the item from addItem() on, but the caller has to put it into m_thumbnails and
// lay it out; until then the other methods do not find it.
VqThumbnail *VqThumbnailScene::newThumbnail(const QPixmap &picture, int index)
{
    auto *thumbnail = new VqThumbnail();
    setPicture(thumbnail, picture);
    thumbnail->setPageIndex(index);
    addItem(thumbnail);
    return thumbnail;
}

// Leaves the layout to the caller, so that a batch of pictures can be laid out once.
void VqThumbnailScene::showPicture(int index, const QPixmap &picture)
{
    if (VqThumbnail *existing = m_thumbnails.at(index))
        setPicture(existing, picture);
    else
        m_thumbnails[index] = newThumbnail(picture, index);
}

QPixmap VqThumbnailScene::storedPicture(int index) const
{
    return VqThumbnailAdaptor::get(m_document->proxy(), index, &VqApplication::showProgressMessage);
}

void VqThumbnailScene::setSingleThumbnailDeletable(bool deletable)
{
    // thumbnail(0) makes the entry when it is still null, so this call may read the page's file at
    // once.
    if (thumbnailCount() == 1)
        thumbnail(0)->setDeletable(deletable);
}

void VqThumbnailScene::discardLoader()
{
    if (!m_loader)
        return;
    m_loader->abort();
    // Waits for the file in hand: no result of this pass reaches a later one.
    delete m_loader;
    // A null loader is how the other methods tell that no pass is running.
    m_loader = nullptr;
}

void VqThumbnailScene::loadThumbnails(int fromIndex)
{
    VqBackgroundLoader::Paths paths;
    const std::shared_ptr<VqDocumentProxy> proxy = m_document->proxy();
    // Bounded by both counts, so that neither the record nor the list is asked for an index it
    // lacks when the two differ.
    for (int index = std::max(0, fromIndex); index < std::min(proxy->pageCount(), thumbnailCount()); ++index) {
        if (needsPicture(index))
            paths.append({index, VqThumbnailAdaptor::thumbnailUrl(proxy, index).toLocalFile()});
    }
    // The running pass ends even when nothing is left to load, since its indexes may be outdated.
    discardLoader();
    if (paths.isEmpty())
        return;
    m_loader = new VqBackgroundLoader(paths, this);
    m_loaderDelivered = false;
    m_loader->start();
    processLoaderResults();
}

void VqThumbnailScene::processLoaderResults()
{
    if (!m_loader)
        return;
    if (m_loader->isIdle()) {
        setSingleThumbnailDeletable(false);
        discardLoader();
        return;
    }
    // Returning without a new timer ends the polling once the application is closing.
    if (VqApplication::isClosing)
        return;
    if (!m_loader->hasResult()) {
        // The first file comes within a millisecond or two: waiting the long
        // interval for it would delay the first picture for nothing.
        const int waitMs = m_loaderDelivered ? pollWhileReadingMs : pollWhileResultsMs;
        QTimer::singleShot(waitMs, m_loader, [this] { processLoaderResults(); });
        return;
    }
    m_loaderDelivered = true;
    int first = -1;
    for (int taken = 0; taken < resultsPerPoll && m_loader->hasResult(); ++taken) {
        const auto [index, bytes] = m_loader->takeResult();
        // The page may have got its picture since the pass began, through thumbnail() or
        // showThumbnail(); the result is then surplus and is skipped.
        if (index < 0 || index >= thumbnailCount() || !needsPicture(index))
            continue;
        // Empty bytes mean that the file gave nothing, so the picture is obtained through the
        // adaptor, which can render it.
        const QPixmap picture = bytes.isEmpty()
            ? VqThumbnailAdaptor::getOrRender(m_document->proxy(), index, &VqApplication::showProgressMessage)
            : decodedNarrowedTo(bytes, shownWidthPx());
        showPicture(index, picture);
        if (first < 0)
            first = index;
    }
    // One layout serves the whole batch instead of one per picture.
    if (first >= 0)
        arrangeThumbnails(first);
    // The loader as context: replacing it cancels this pass's pending poll.
    QTimer::singleShot(pollWhileResultsMs, m_loader, [this] { processLoaderResults(); });
}

void VqThumbnailScene::insertThumbnail(int index)
{
    if (index >= 0 && index <= thumbnailCount()) {
        // Has to come before the insertion: it acts only while the count is 1, and the page that
        // was alone may be closed once a second one joins it.
        setSingleThumbnailDeletable(true);
        // Read, not rendered: an import inserts its pages before their files are
        // written and shows each thumbnail once drawn (showThumbnail()).
        VqThumbnail *inserted = newThumbnail(filePicture(index), index);
        m_thumbnails.insert(index, inserted);
        // The entries behind the new one have moved up by one place: after an insertion at 3, the
        // former 3 is 4 and needs a new number and cell.
        renumberThumbnails(index);
        arrangeThumbnails(index);
    }
    // The running pass still uses the old indexes; a file queued for page 5 would land on the
    // wrong page after an insertion at 3.
    if (m_loader)
        loadThumbnails(index);
}

void VqThumbnailScene::deleteThumbnail(int index, bool rearrange)
{
    if (index >= 0 && index < thumbnailCount()) {
        if (VqThumbnail *deleted = m_thumbnails.takeAt(index)) {
            // Cleared before the delete, or selectedThumbnail() would return a dangling pointer.
            if (m_selectedThumbnail == deleted)
                m_selectedThumbnail = nullptr;
            removeItem(deleted);
            delete deleted;
        }
        // Without rearrange, the entries behind the gap keep their old numbers and places until
        // renumberThumbnails() and arrangeThumbnails() run. This spares the repeated work when
        // several pages go in a row.
        if (rearrange) {
            renumberThumbnails(index);
            arrangeThumbnails(index);
        }
    }
    if (m_loader)
        loadThumbnails(index);
    // Runs after the removal, so that the count already tells whether a single page remains.
    setSingleThumbnailDeletable(false);
}

void VqThumbnailScene::moveThumbnail(int fromIndex, int toIndex)
{
    int low = fromIndex;
    if (fromIndex >= 0 && toIndex >= 0 && fromIndex < thumbnailCount() && toIndex < thumbnailCount()) {
        m_thumbnails.move(fromIndex, toIndex);
        low = std::min(fromIndex, toIndex);
        const int high = std::max(fromIndex, toIndex);
        // Only the entries between the two places shift. Moving 2 to 5 changes 2, 3, 4 and 5,
        // which is the range [2, 6) because the end is exclusive.
        renumberThumbnails(low, high + 1);
        arrangeThumbnails(low, high + 1);
    }
    if (m_loader)
        loadThumbnails(low);
}

void VqThumbnailScene::reloadThumbnail(int index)
{
    if (index < 0 || index >= thumbnailCount() || !m_thumbnails.at(index))
        return;
    setPicture(m_thumbnails.at(index), storedPicture(index));
    arrangeThumbnails(index, index + 1);
}

void VqThumbnailScene::showThumbnail(int index, const QImage &picture)
{
    if (index < 0 || index >= thumbnailCount())
        return;
    // Narrowed before the conversion, which then copies only the shown width.
    showPicture(index, QPixmap::fromImage(narrowedTo(picture, shownWidthPx())));
    arrangeThumbnails(index, index + 1);
}

int VqThumbnailScene::rangeEnd(int toIndex) const
{
    // With 8 thumbnails, -1 and 20 both give 8, while 3 stays 3.
    return toIndex < 0 ? thumbnailCount() : std::min(toIndex, thumbnailCount());
}

void VqThumbnailScene::renumberThumbnails(int fromIndex, int toIndex)
{
    for (int index = std::max(0, fromIndex); index < rangeEnd(toIndex); ++index) {
        if (VqThumbnail *entry = m_thumbnails.at(index))
            entry->setPageIndex(index);
    }
}

void VqThumbnailScene::arrangeThumbnails(int fromIndex, int toIndex)
{
    const VqThumbnailArranger *layout = arranger();
    const int count = thumbnailCount();
    const int end = rangeEnd(toIndex);
    fromIndex = std::max(0, fromIndex);
    // An empty scene also returns here, so count is at least 1 in the row computation below.
    if (!layout || fromIndex >= end || fromIndex >= count)
        return;
    const double width = layout->thumbnailWidth();
    const double viewWidth = layout->availableViewWidth();
    const int columns = std::max(1, layout->columnCount());
    // Division rounded up: 7 thumbnails in 3 columns give 6 / 3 + 1 = 3 rows, and 6 give 5 / 3 + 1
    // = 2.
    const int rows = (count - 1) / columns + 1;
    const double height = VqThumbnail::heightForWidth(width);
    const QMarginsF margins = layout->margins();
    const QSizeF spacing = layout->spacing();
    const QSizeF pitch(width + spacing.width(), height + spacing.height());
    // A single column is centred in the available width.
    const double offset = columns == 1 ? (viewWidth - width) / 2 : 0;
    // Starts in the cell of the first index, so a partial range lands where a full layout would
    // put it: index 7 in 3 columns is column 1, row 2.
    int column = fromIndex % columns;
    int row = fromIndex / columns;
    for (int index = fromIndex; index < end; ++index) {
        // A null entry still uses up its cell, so the thumbnails already made do not move when it
        // is filled later.
        if (VqThumbnail *entry = m_thumbnails.at(index)) {
            entry->setThumbnailSize(QSizeF(width, height));
            entry->setColumn(column);
            entry->setRow(row);
            entry->setPos(margins.left() + column * pitch.width() + offset, margins.top() + row * pitch.height());
        }
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    // Counts the rows of all pages, not just of the range laid out, so the scroll range is right
    // after a partial layout too.
    const QSizeF content(viewWidth, rows * height + (rows - 1) * spacing.height());
    if (auto *view = qobject_cast<QGraphicsView *>(layout->view()))
        view->setSceneRect(QRectF(QPointF(0, 0), content.grownBy(margins)));
}

void VqThumbnailScene::selectThumbnail(int index, bool deselectOthers, bool selected)
{
    if (deselectOthers) {
        // A copy of the selection, so deselecting items does not disturb the loop.
        const QList<QGraphicsItem *> selection = selectedItems();
        for (QGraphicsItem *item : selection) {
            auto *other = dynamic_cast<VqThumbnail *>(item);
            if (other && other->pageIndex() != index)
                other->setSelected(false);
        }
        m_selectedThumbnail = nullptr;
    }
    // Makes the thumbnail when it does not exist yet. For an index outside the list, the
    // deselection above still stands.
    VqThumbnail *chosen = thumbnail(index);
    if (!chosen)
        return;
    chosen->setSelected(selected);
    m_selectedThumbnail = selected ? chosen : nullptr;
}

void VqThumbnailScene::deletePageOfThumbnail(quint64 serial)
{
    // The question asked before deleting turns the event loop: a second press
    // on the same button must not delete a second page meanwhile.
    if (m_closingSerials.contains(serial))
        return;
    // Searched by serial rather than by pointer, so a thumbnail deleted in the meantime is simply
    // not found. Its position in the list is the page index handed to the document.
    const auto pressed = std::find_if(m_thumbnails.cbegin(), m_thumbnails.cend(),
                                      [serial](const VqThumbnail *entry) { return entry && entry->serial() == serial; });
    if (pressed == m_thumbnails.cend())
        return;
    m_closingSerials.insert(serial);
    // The document owns this scene, and both may be gone when deletePages() returns; the members
    // may be touched only while the pointer is still set.
    const QPointer<VqThumbnailScene> alive(this);
    m_document->deletePages({int(pressed - m_thumbnails.cbegin())});
    if (alive)
        m_closingSerials.remove(serial);
}
