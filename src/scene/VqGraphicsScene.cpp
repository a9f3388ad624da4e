/*
 * Keeps one board page: its items, background, tools, size and link to a document. Items enter
 * through addItem(), which settles z value, modified state and delegate connection. The add
 * functions for pictures, text, media and widgets build on it and then push an undo command,
 * storing a picture's file before that. Pen input, cursors, painting, geometry and drawing tools
 * are forwarded to helper objects made in the constructor. Undo commands hold the page by
 * shared_from_this(), so a page must be made with create(). Selection changes meet in
 * updateSelectionFrame(), which shows either the common frame or a single item's own controls.
 */
#include "scene/VqGraphicsScene.h"

#include "scene/VqAbstractWidgetItem.h"
#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsItemGroupUndoCommand.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsItemZLevelUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqGraphicsTextItemUndoCommand.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"
#include "scene/VqPageContext.h"
#include "scene/VqPageCursors.h"
#include "scene/VqPageGeometry.h"
#include "scene/VqPageInput.h"
#include "scene/VqPagePainter.h"
#include "scene/VqPagePictures.h"
#include "scene/VqPageTools.h"
#include "scene/VqPicture.h"
#include "scene/VqWidgetItemFactory.h"

#include "delegates/VqGraphicsAudioItem.h"
#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"
#include "delegates/VqGraphicsMediaItem.h"
#include "delegates/VqGraphicsVideoItem.h"
#include "delegates/VqSelectionFrame.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPictureDecoder.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "foundation/VqTextUtils.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QImage>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QSize>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QTextDocument>
#include <QThread>
#include <QUndoStack>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString updatedAtKey = QStringLiteral("UpdatedAt");
// The object name by which controlView() tells the control view from the page's other views.
const QString controlViewName = QStringLiteral("ControlView");
constexpr int imageFadeInMs = 1000;

/// The picture data holds, with its format's name in *format; a null image
/// when the bytes are no picture the image reader can decode, or declare a
/// size it would refuse to allocate (a decompression bomb is not decoded).
/// A picture that does not decode would be an invisible item with a file of
/// no use: the user is told instead.
void refuseUnreadablePicture()
{
    qCInfo(lcScene) << "refusing a picture that cannot be read";
    VqPageContext::current().showApplicationMessage(
        VqGraphicsScene::tr("Cannot add the picture: it is damaged, too large or not a picture"));
}

double systemScaleFactor()
{
    return VqPageContext::current().systemScaleFactor();
}

QList<VqAbstractWidgetItem *> widgetItemsOf(const QGraphicsScene &scene)
{
    QList<VqAbstractWidgetItem *> widgets;
    const QList<QGraphicsItem *> items = scene.items();
    for (QGraphicsItem *item : items) {
        // The type number vouches for the static_cast, so no other class may return
        // VqItemType::Widget.
        if (item->type() == VqItemType::Widget)
            widgets.append(static_cast<VqAbstractWidgetItem *>(item));
    }
    return widgets;
}

// A new widget item of kind for the package, placed on page; null when none is made.
VqAbstractWidgetItem *addNewWidget(VqGraphicsScene &page, VqAbstractWidgetItem::WidgetType kind,
                                   const QUrl &widgetUrl, const QPointF &pos)
{
    VqAbstractWidgetItem *item = VqWidgetItemFactory::current().createWidgetItem(kind, widgetUrl);
    if (item)
        page.addGraphicsWidget(item, pos);
    return item;
}

// Decides for one item in clearContent()'s loop. Group containers are passed over because their
// members are judged one by one; a container goes when releaseFromGroup() dissolves it. In Strokes
// mode the background object gets no exemption, but it would have to be a strokes group to match.
bool isClearedBy(VqGraphicsScene::ClearMode mode, const QGraphicsItem *item, bool isBackgroundObject)
{
    const int type = item->type();
    switch (mode) {
    case VqGraphicsScene::ClearMode::ItemsAndStrokes:
        return type != VqItemType::GroupContainer && !isBackgroundObject;
    case VqGraphicsScene::ClearMode::Strokes:
        return type == VqItemType::StrokesGroup;
    case VqGraphicsScene::ClearMode::Items:
        return type != VqItemType::GroupContainer && type != VqItemType::StrokesGroup && !isBackgroundObject;
    // clearContent() handles this mode itself, without a loop over the items.
    case VqGraphicsScene::ClearMode::Background:
        break;
    }
    return false;
}

// Takes item out of its group container, noting it for undo; a container left
// with one member is dissolved without an undo step of its own.
void releaseFromGroup(VqGraphicsGroupContainerItem *group, QGraphicsItem *item,
                      VqGraphicsItemUndoCommand::GroupMembers &groupMembers)
{
    group->releaseItem(item);
    // Noted under the group so that undo can put the member back where it was.
    groupMembers.insert(group, VqGraphicsScene::itemUuid(item));
    const QList<QGraphicsItem *> members = group->childItems();
    // A group of three loses its first member and stays; losing the second leaves one, which is
    // noted as a former member too before the group dissolves.
    if (members.size() == 1) {
        QGraphicsItem *lastMember = members.first();
        groupMembers.insert(group, VqGraphicsScene::itemUuid(lastMember));
        // Read before dissolving, so that the remaining item can take over the selection of its
        // group.
        const bool groupSelected = group->isSelected();
        group->dissolve(false);
        lastMember->setSelected(groupSelected);
    }
    if (VqGraphicsItemDelegate *delegate = group->delegate())
        delegate->positionHandles();
}

// Ink erased whole leaves empty strokes groups behind; they are no content.
bool isContent(const QGraphicsItem *item)
{
    // Recurses through nested containers: a container counts as soon as one member does, and a
    // container holding nothing but empty strokes groups does not.
    const QList<QGraphicsItem *> children = item->childItems();
    switch (item->type()) {
    case VqItemType::StrokesGroup:
        return !children.isEmpty();
    case VqItemType::GroupContainer:
        return std::any_of(children.cbegin(), children.cend(), isContent);
    default:
        return true;
    }
}

void leaveTextEditing(QGraphicsItem *item)
{
    // Deselecting alone does not end editing, so the deselecting functions call this as well;
    // other item types are left alone.
    if (item->type() == VqItemType::Text)
        static_cast<VqGraphicsTextItem *>(item)->setTextEditorActive(false);
}

// Declared ahead because copyOfGroup() and copyOfItem() call each other for groups within groups.
QGraphicsItem *copyOfItem(QGraphicsItem *source, VqGraphicsScene::CopyPurpose purpose);

// Rebuilds group member by member: the copy's members are deep copies, placed
// as in the source, and the group takes the source's position and transform.
VqGraphicsGroupContainerItem *copyOfGroup(const VqGraphicsGroupContainerItem &group,
                                          VqGraphicsScene::CopyPurpose purpose)
{
    VqGraphicsGroupContainerItem *copy = group.shallowCopy();
    // While the members join, the copy sits at the origin without a transform, so its coordinates
    // equal the scene's and the members' own placement can be taken as it is. The source's
    // placement follows at the end.
    copy->resetTransform();
    copy->setPos(0, 0);
    const QList<QGraphicsItem *> members = group.childItems();
    for (QGraphicsItem *member : members) {
        // A member that yields no copy is left out, and the rest of the group is still copied.
        if (QGraphicsItem *memberCopy = copyOfItem(member, purpose))
            copy->addToGroup(memberCopy);
    }
    if (group.delegate() && group.delegate()->isLocked())
        copy->setData(VqItemDataKey::Locked, true);
    copy->setData(VqItemDataKey::HiddenOnDisplay, group.data(VqItemDataKey::HiddenOnDisplay));
    // The source's position becomes part of the transform, and the copy's pos() stays (0, 0). The
    // second call puts the source's transform before the translation: for a group at (100, 50)
    // scaled by 2, the member point (10, 10) lands on (120, 70) in both.
    copy->setTransform(QTransform::fromTranslate(group.pos().x(), group.pos().y()));
    copy->setTransform(group.transform(), true);
    return copy;
}

// A copy of source for a page copy; widgets written by the repository's writer
// carry no live page. Null for items that are no board items.
QGraphicsItem *copyOfItem(QGraphicsItem *source, VqGraphicsScene::CopyPurpose purpose)
{
    // Groups and page-file widgets must be caught before the general deepCopy() below, which knows
    // nothing of the purpose.
    if (source->type() == VqItemType::GroupContainer)
        return copyOfGroup(*static_cast<VqGraphicsGroupContainerItem *>(source), purpose);
    if (source->type() == VqItemType::Widget && purpose == VqGraphicsScene::CopyPurpose::PageFile)
        return static_cast<VqAbstractWidgetItem *>(source)->pageFileCopy();
    auto *boardItem = dynamic_cast<VqItem *>(source);
    // A VqItem is not itself a QGraphicsItem, so the copy is cast across to its other base; a null
    // copy stays null.
    return boardItem ? dynamic_cast<QGraphicsItem *>(boardItem->deepCopy()) : nullptr;
}

} // namespace

std::shared_ptr<VqGraphicsScene> VqGraphicsScene::create(std::shared_ptr<VqDocumentProxy> document,
                                                         bool undoRedoStackEnabled)
{
    // The shared pointer must own the page from the start: shared_from_this(), used for every undo
    // command here, needs an existing owner.
    return std::shared_ptr<VqGraphicsScene>(new VqGraphicsScene(std::move(document), undoRedoStackEnabled));
}

VqGraphicsScene::VqGraphicsScene(std::shared_ptr<VqDocumentProxy> document, bool undoRedoStackEnabled)
    : m_document(std::move(document))
    , m_undoRedoStackEnabled(undoRedoStackEnabled)
    , m_zLayerController(std::make_unique<VqZLayerController>(this))
{
    setObjectName(QStringLiteral("BoardScene"));
    setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    setUuid(QUuid::createUuid());

    // The helpers receive a page that is still being built. They are made before the connections
    // below, whose handlers forward to them.
    m_cursors = std::make_unique<VqPageCursors>(*this);
    m_painter = std::make_unique<VqPagePainter>(*this);
    m_geometry = std::make_unique<VqPageGeometry>(*this);
    m_drawingTools = std::make_unique<VqPageTools>(*this);
    m_input = std::make_unique<VqPageInput>(*this);

    VqPageContext &context = VqPageContext::current();
    // Zoom starts at 1 and the scroll position comes from the board's stored values, so a new page
    // opens where the user last scrolled to.
    m_viewState = ViewState{1.0, context.storedHorizontalScroll(), context.storedVerticalScroll(), QPointF()};
    m_backgroundGridSize = VqSettings::currentGridSize;
    m_intermediateLines = VqSettings::intermediateGridLines;

    // Undo and redo can add, remove or move selected items, so the frame is worked out again at
    // each step. A board without an undo stack is allowed.
    if (QUndoStack *undoStack = context.undoStack())
        connect(undoStack, &QUndoStack::indexChanged, this, &VqGraphicsScene::updateSelectionFrameWrapper);
    context.onStylusToolChanged(this, [this](int tool, int previousTool) { stylusToolChanged(tool, previousTool); });
    context.onZoomChanged(this, [this](double zoomFactor) { Q_EMIT zoomChanged(zoomFactor); });
}

VqGraphicsScene::~VqGraphicsScene()
{
    // Cut first, so that no listener is called by a page that is going away.
    disconnect(this, &VqGraphicsScene::zoomChanged, nullptr, nullptr);
    m_beingDestroyed = true;
    // Qt searches its list of items still to polish for every item it removes;
    // a page dropped before the event loop polished its items would go in time
    // growing with the square of their number. Polish them while the page is
    // whole (their delegates, seeing isBeingDestroyed(), skip the follow-up);
    // not while the application object goes, which holds the event queue.
    if (!QCoreApplication::closingDown())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// A page is copied with sceneDeepCopy(), which returns a shared pointer; a raw pointer could not
// serve the shared ownership the page relies on. Callers of the VqItem interface get null.
VqItem *VqGraphicsScene::deepCopy()
{
    qCWarning(lcScene, "VqGraphicsScene::deepCopy must not be called");
    return nullptr;
}

void VqGraphicsScene::copyParametersTo(VqItem *copy) const
{
    Q_UNUSED(copy)
}

std::shared_ptr<VqGraphicsScene> VqGraphicsScene::sceneDeepCopy(CopyPurpose purpose) const
{
    // The copy uses the same document object and undo setting, but gets its own uuid from the
    // constructor.
    std::shared_ptr<VqGraphicsScene> copy = create(m_document, m_undoRedoStackEnabled);
    copy->setBackground(m_darkBackground, m_pageBackground);
    copy->setBackgroundGridSize(m_backgroundGridSize);
    copy->setSceneRect(sceneRect());
    // An unset size stays unset, so the copy will ask the document for it when needed, just as the
    // source would.
    if (m_nominalSize.isValid())
        copy->setNominalSize(m_nominalSize);

    const QList<QGraphicsItem *> sourceItems = items();
    for (QGraphicsItem *source : sourceItems) {
        auto *sourceVqItem = dynamic_cast<VqItem *>(source);
        // Children are skipped because they come along with the copy of their parent. Hidden items
        // are not copied at all.
        if (!sourceVqItem || !source->isVisible() || source->parentItem())
            continue;
        QGraphicsItem *itemCopy = copyOfItem(source, purpose);
        if (!itemCopy)
            continue;
        // A tool enters the tools before it is added, so it never counts as content.
        if (isToolItem(source))
            copy->m_tools.insert(itemCopy);
        copy->addItem(itemCopy);
        // The item is already on the copy with its placement, so it is neither fitted to the page
        // nor added a second time; the call sets flags, layer and z value.
        if (isBackgroundObject(source))
            copy->setAsBackgroundObject(itemCopy, false, false);
    }
    return copy;
}

// Gathers the page, its items that are QObjects and their delegates, then moves them together. Qt
// lets an object be pushed to another thread just from the one it lives in, so call this from the
// page's current thread.
void VqGraphicsScene::moveWholeToThread(QThread *thread)
{
    // Objects with a parent go with it; moving them alone would be refused.
    QList<QObject *> objects{this};
    const QList<QGraphicsItem *> allItems = items();
    for (QGraphicsItem *item : allItems) {
        if (auto *object = dynamic_cast<QObject *>(item); object && !object->parent())
            objects.append(object);
        // A delegate is a separate object beside its item and has to be listed by itself, unless a
        // QObject parent takes it along.
        if (VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(item); delegate && !delegate->parent())
            objects.append(delegate);
    }
    for (QObject *object : std::as_const(objects))
        object->moveToThread(thread);
}

// Removes what the mode selects and records it as one undo step. The items are taken off the page
// but handed to the undo command, which needs them to bring them back.
void VqGraphicsScene::clearContent(ClearMode mode)
{
    QSet<QGraphicsItem *> removed;
    VqGraphicsItemUndoCommand::GroupMembers groupMembers;
    if (mode == ClearMode::Background) {
        if (m_backgroundObject) {
            // The pointer is cleared after the item has been noted for undo, or the command would
            // record null.
            removeItem(m_backgroundObject);
            removed.insert(m_backgroundObject);
            m_backgroundObject = nullptr;
        }
    } else {
        // A copy of the list: releasing members and dissolving groups changes the page while the
        // loop runs.
        const QList<QGraphicsItem *> candidates = items();
        for (QGraphicsItem *item : candidates) {
            VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(item);
            // Items without a delegate, such as single polygons within a strokes group, are not
            // removed on their own.
            if (!delegate || !isClearedBy(mode, item, isBackgroundObject(item)))
                continue;
            // Comes before the removal, while the item still has its group to be noted for undo.
            if (VqGraphicsGroupContainerItem *group = VqGraphicsGroupContainerItem::containerOf(item))
                releaseFromGroup(group, item, groupMembers);
            delegate->remove(false);
            removed.insert(item);
        }
    }
    update(sceneRect());
    // Pushed once after the loop, so a single undo restores the whole clearing with its group
    // memberships.
    pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), removed, {}, groupMembers));
    setDocumentUpdated();
}

void VqGraphicsScene::saveWidgetSnapshots()
{
    const QList<VqAbstractWidgetItem *> widgets = widgetItemsOf(*this);
    for (VqAbstractWidgetItem *widget : widgets) {
        widget->takeSnapshot();
        widget->saveSnapshot();
    }
}

std::shared_ptr<VqDocumentProxy> VqGraphicsScene::document() const
{
    return m_document;
}

void VqGraphicsScene::setDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (document == m_document)
        return;
    // The first document a page receives is no change of its content; swapping one document for
    // another is.
    if (m_document)
        setModified(true);
    m_document = document;
}

QString VqGraphicsScene::documentFolder() const
{
    return m_document ? m_document->persistencePath() : QString();
}

bool VqGraphicsScene::isEmpty() const
{
    const QList<QGraphicsItem *> all = items();
    // Children are ignored because their top-level item answers for them. For example, a page with
    // a ruler registered as a tool and a strokes group without ink is empty, and so is a page
    // without items.
    return std::all_of(all.cbegin(), all.cend(), [this](const QGraphicsItem *item) {
        return item->parentItem() || isToolItem(item)
               || item->data(VqItemDataKey::LayerKind).toInt() == int(VqItemLayer::Control) || !isContent(item);
    });
}

bool VqGraphicsScene::isBeingDestroyed() const
{
    return m_beingDestroyed;
}

QSize VqGraphicsScene::nominalSize()
{
    // Fetched on first use and then kept, so a later change of the document's default does not
    // resize this page.
    if (m_document && !m_nominalSize.isValid())
        m_nominalSize = m_document->defaultDocumentSize();
    return m_nominalSize;
}

QSize VqGraphicsScene::sceneSize()
{
    // A PDF background dictates the page size in place of the nominal one. The size is rounded to
    // whole units here; sceneSizeF() keeps the fractions.
    if (m_backgroundObject && m_backgroundObject->type() == VqItemType::PDF)
        return m_backgroundObject->sceneBoundingRect().size().toSize();
    return nominalSize();
}

QSizeF VqGraphicsScene::sceneSizeF() const
{
    if (m_backgroundObject && m_backgroundObject->type() == VqItemType::PDF)
        return m_backgroundObject->sceneBoundingRect().size();
    // The same fallback as in nominalSize(), but a const method cannot remember the result.
    if (m_document && !m_nominalSize.isValid())
        return m_document->defaultDocumentSize();
    return m_nominalSize;
}

void VqGraphicsScene::setNominalSize(const QSize &size)
{
    // Compared through nominalSize(), which first fills in an unset size: asking for the
    // document's default changes nothing.
    if (size == nominalSize())
        return;
    m_nominalSize = size;
    resetViewsCachedContent();
    // The latest size chosen on any page becomes the default for pages that have none of their own
    // yet.
    if (m_document)
        m_document->setDefaultDocumentSize(size);
}

void VqGraphicsScene::setNominalSize(int width, int height)
{
    setNominalSize(QSize(width, height));
}

void VqGraphicsScene::setRenderingQuality(RenderingQuality quality, CacheBehavior cacheBehavior)
{
    // items() lists children too, so members of groups and strokes groups are reached without
    // recursion.
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (auto *vqItem = dynamic_cast<VqItem *>(item)) {
            vqItem->setRenderingQuality(quality);
            vqItem->setCacheBehavior(cacheBehavior);
        }
    }
}

void VqGraphicsScene::setViewState(const ViewState &state)
{
    m_viewState = state;
}

VqGraphicsScene::ViewState VqGraphicsScene::viewState() const
{
    return m_viewState;
}

void VqGraphicsScene::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    hideTool();
}

bool VqGraphicsScene::isDarkBackground() const
{
    return m_darkBackground;
}

VqPageBackground VqGraphicsScene::pageBackground() const
{
    return m_pageBackground;
}

int VqGraphicsScene::backgroundGridSize() const
{
    return m_backgroundGridSize;
}

bool VqGraphicsScene::intermediateLines() const
{
    return m_intermediateLines;
}

double VqGraphicsScene::backgroundZoomFactor() const
{
    return m_backgroundZoomFactor;
}

QGraphicsItem *VqGraphicsScene::backgroundObject() const
{
    return m_backgroundObject;
}

bool VqGraphicsScene::isBackgroundObject(const QGraphicsItem *item) const
{
    // The null test matters: without it, null would count as the background on a page that has
    // none.
    return item && item == m_backgroundObject;
}

void VqGraphicsScene::resetViewsCachedContent()
{
    // Views cache the drawn background, so a change of colour, grid or size stays unseen until
    // that cache is dropped.
    const QList<QGraphicsView *> allViews = views();
    for (QGraphicsView *view : allViews)
        view->resetCachedContent();
}

void VqGraphicsScene::setRenderTarget(RenderTarget target)
{
    m_painter->setRenderTarget(target);
}

VqGraphicsScene::RenderTarget VqGraphicsScene::renderTarget() const
{
    return m_painter->renderTarget();
}

void VqGraphicsScene::addItem(QGraphicsItem *item)
{
    // The base class comes first; what follows needs an item that already belongs to the page.
    VqCoreGraphicsScene::addItem(item);
    const qreal z = item->zValue();
    // Zero and the error value mean that no z value has been given yet. Any other value, as on a
    // copied or restored item, is kept, and the controller is told of it so that later items are
    // stacked with regard to it.
    if (z == 0.0 || z == VqZLayerController::errorZValue())
        assignNextZValue(item);
    else
        raiseCurrentZLevel(item, z);
    // Works just for tools registered beforehand, which is why addToolItem() registers first.
    if (!isToolItem(item))
        setModified(true);
    if (item->type() == VqItemType::Widget)
        static_cast<VqAbstractWidgetItem *>(item)->initAPI();
    if (VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(item))
        delegate->connectToScene(this);
}

void VqGraphicsScene::removeItem(QGraphicsItem *item)
{
    // Done while the item is still on the page, so that the selection is settled before the item
    // leaves it.
    item->setSelected(false);
    // The item is taken off but not deleted: clearContent() and setAsBackgroundObject() rely on it
    // to live on.
    VqCoreGraphicsScene::removeItem(item, false);
    VqPageContext::current().freezeW3CWidget(item, true);
    if (!isToolItem(item))
        setModified(true);
}

void VqGraphicsScene::addItems(const QSet<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        VqCoreGraphicsScene::addItem(item);
        // Unlike addItem(), this gives a new z value even to an item that has one. The set has no
        // order, so neither has the stacking of the added items among themselves.
        assignNextZValue(item);
    }
    setModified(true);
}

void VqGraphicsScene::removeItems(const QSet<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items)
        VqCoreGraphicsScene::removeItem(item, false);
    setModified(true);
}

void VqGraphicsScene::assignNextZValue(QGraphicsItem *item)
{
    VqGraphicsItem::assignZValue(item, m_zLayerController->generateZLevel(item));
}

void VqGraphicsScene::addToolItem(QGraphicsItem *item)
{
    // Registered before it is added, or addItem() would take the tool for content and mark the
    // page modified.
    registerTool(item);
    addItem(item);
}

void VqGraphicsScene::registerTool(QGraphicsItem *item)
{
    if (item)
        m_tools.insert(item);
}

void VqGraphicsScene::enableUndoRedoStack()
{
    setUndoEnabled(true);
}

bool VqGraphicsScene::isUndoEnabled() const
{
    return m_undoRedoStackEnabled;
}

void VqGraphicsScene::setUndoEnabled(bool enabled)
{
    m_undoRedoStackEnabled = enabled;
}

bool VqGraphicsScene::isToolItem(const QGraphicsItem *item) const
{
    // The set holds non-const pointers; the cast serves the lookup and the item is not changed.
    return m_tools.contains(const_cast<QGraphicsItem *>(item));
}

bool VqGraphicsScene::isPartOfTool(const QGraphicsItem *item) const
{
    // A click may hit a button or handle deep inside a tool, but the outermost item is the one
    // that was registered.
    const QGraphicsItem *outermost = item->topLevelItem();
    // A delegate's frame stands on its own in the scene, beside the item it decorates.
    if (const auto *frame = dynamic_cast<const VqGraphicsDelegateFrame *>(outermost))
        outermost = frame->delegate()->delegatedItem();
    return isToolItem(outermost);
}

QGraphicsItem *VqGraphicsScene::itemForUuid(const QUuid &uuid) const
{
    // A null uuid would otherwise match items that carry no uuid.
    if (uuid.isNull())
        return nullptr;
    QGraphicsItem *found = nullptr;
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        // The loop does not stop at the first hit: if several items share a uuid, as copies of a
        // picture do, the last one in items() order is returned.
        if (itemUuid(item) == uuid)
            found = item;
    }
    return found;
}

QUuid VqGraphicsScene::itemUuid(const QGraphicsItem *item)
{
    return VqGraphicsItem::uuidFromData(item);
}

VqAbstractWidgetItem *VqGraphicsScene::addAppleWidget(const QUrl &widgetUrl, const QPointF &pos)
{
    return addNewWidget(*this, VqAbstractWidgetItem::WidgetType::Apple, widgetUrl, pos);
}

VqAbstractWidgetItem *VqGraphicsScene::addWidget(const QUrl &widgetUrl, const QPointF &pos)
{
    // The kind is read from the package itself. An unknown kind adds nothing and gives null, which
    // callers must expect.
    switch (VqAbstractWidgetItem::widgetType(widgetUrl)) {
    case VqAbstractWidgetItem::WidgetType::Apple:
        return addAppleWidget(widgetUrl, pos);
    case VqAbstractWidgetItem::WidgetType::W3C:
        return addW3CWidget(widgetUrl, pos);
    case VqAbstractWidgetItem::WidgetType::Other:
        break;
    }
    qCDebug(lcScene, "VqGraphicsScene::addWidget: Unknown widget Type");
    return nullptr;
}

VqAbstractWidgetItem *VqGraphicsScene::addW3CWidget(const QUrl &widgetUrl, const QPointF &pos)
{
    return addNewWidget(*this, VqAbstractWidgetItem::WidgetType::W3C, widgetUrl, pos);
}

// Puts a finished widget item on the page. A widget that can be page content is loaded, selected
// and made undoable; any other is passed on to the control view and leaves no undo step.
void VqGraphicsScene::addGraphicsWidget(VqAbstractWidgetItem *item, const QPointF &pos)
{
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    addItem(item);
    // The page file finds the snapshot under the widget's uuid.
    if (m_document) {
        item->setSnapshotUrl(QUrl::fromLocalFile(m_document->persistencePath() + QStringLiteral("/widgets/")
                                                 + VqTextUtils::uuidWithoutBraces(item->uuid())
                                                 + QStringLiteral(".png")));
    }
    // Widgets are laid out in screen pixels; at zoom 1 they show at their natural size.
    const qreal scale = 1.0 / systemScaleFactor();
    item->setTransform(QTransform::fromScale(scale, scale), true);
    const QRectF bounds = item->boundingRect();
    item->setPos(pos.x() - bounds.width() / 2, pos.y() - bounds.height() / 2);

    VqPageContext &context = VqPageContext::current();
    if (item->canBeContent()) {
        item->loadMainHtml();
        item->setSelected(true);
        pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), nullptr, item));
        setDocumentUpdated();
    } else {
        context.moveWebWidgetToControlView(item);
    }
    // Adding a widget can leave the keyboard focus elsewhere, so it goes back to the view the user
    // works in.
    if (QGraphicsView *controlView = context.controlView())
        controlView->setFocus();
}

VqGraphicsMediaItem *VqGraphicsScene::addMedia(const QUrl &mediaFileUrl, bool shouldPlayAsap, const QPointF &pos)
{
    qCDebug(lcScene) << "adding media" << mediaFileUrl.toLocalFile();
    // Both spellings are tried, because a plain path stored in a URL without a scheme is no local
    // file to Qt but may still name an existing one.
    if (!QFileInfo::exists(mediaFileUrl.toLocalFile()) && !QFileInfo::exists(mediaFileUrl.toString()))
        return nullptr;

    VqGraphicsMediaItem *item = VqGraphicsMediaItem::createMediaItem(mediaFileUrl, nullptr);
    if (item) {
        item->followActivePage();
        item->setPos(pos);
        item->setFlag(QGraphicsItem::ItemIsMovable, true);
        item->setFlag(QGraphicsItem::ItemIsSelectable, true);
        addItem(item);
        item->show();
        pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), nullptr, item));
        // Playing starts last, when the item is placed, visible and part of the undo history.
        if (shouldPlayAsap)
            item->play();
    }
    setDocumentUpdated();
    return item;
}

VqGraphicsMediaItem *VqGraphicsScene::addVideo(const QUrl &videoFileUrl, bool shouldPlayAsap, const QPointF &pos)
{
    return addMedia(videoFileUrl, shouldPlayAsap, pos);
}

VqGraphicsMediaItem *VqGraphicsScene::addAudio(const QUrl &audioFileUrl, bool shouldPlayAsap, const QPointF &pos)
{
    return addMedia(audioFileUrl, shouldPlayAsap, pos);
}

// Makes one flat group of the given items. A group among them is dissolved and its members join
// directly, so grouping a group of two with a single item gives a group of three.
VqGraphicsGroupContainerItem *VqGraphicsScene::createGroup(const QList<QGraphicsItem *> &items)
{
    auto *group = new VqGraphicsGroupContainerItem;
    addItem(group);
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::GroupContainer) {
            auto *oldGroup = static_cast<VqGraphicsGroupContainerItem *>(item);
            // Read before dissolving, since afterwards the old group has no children left to ask.
            const QList<QGraphicsItem *> members = oldGroup->childItems();
            oldGroup->dissolve(true);
            for (QGraphicsItem *member : members)
                group->addToGroup(member);
        } else {
            group->addToGroup(item);
        }
    }
    group->setVisible(true);
    group->setFocus(Qt::OtherFocusReason);
    pushUndoCommand(new VqGraphicsItemGroupUndoCommand(shared_from_this(), group));
    setDocumentUpdated();
    return group;
}

void VqGraphicsScene::addGroup(VqGraphicsGroupContainerItem *group)
{
    addItem(group);
    group->setVisible(true);
    group->setFocus(Qt::OtherFocusReason);
    // Undo and the group bookkeeping find items by uuid, so a group without one gets it before the
    // command is made.
    if (group->uuid().isNull())
        group->setUuid(QUuid::createUuid());
    pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), nullptr, group));
    setDocumentUpdated();
}

// Makes item the page's one background object, in place of any former one, which leaves the page
// without being deleted. Null just removes the former one. No undo command is pushed here; that is
// up to the caller.
QGraphicsItem *VqGraphicsScene::setAsBackgroundObject(QGraphicsItem *item, bool pAdaptTransformation,
                                                      bool pExpand)
{
    if (m_backgroundObject) {
        removeItem(m_backgroundObject);
        m_backgroundObject = nullptr;
    }
    if (!item)
        return nullptr;

    // With these three settings the background lets clicks through: it cannot be selected, dragged
    // or pressed.
    item->setFlag(QGraphicsItem::ItemIsSelectable, false);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    item->setAcceptedMouseButtons(Qt::NoButton);
    item->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Background));
    // Fitted while it may still be off the page, which works because an item without a scene still
    // knows its scene bounds.
    if (pAdaptTransformation)
        scaleToFitDocumentSize(item, true, 0, pExpand);
    if (item->scene() != this)
        addItem(item);
    // The layer must be set before the z value is asked for. This replaces the value addItem() may
    // just have given for the item's former layer.
    m_zLayerController->setLayerType(item, VqZLayer::BackgroundObject);
    VqGraphicsItem::assignZValue(item, m_zLayerController->generateZLevel(item));
    m_backgroundObject = item;
    return item;
}

void VqGraphicsScene::unsetBackgroundObject()
{
    if (!m_backgroundObject)
        return;
    // Undoes the three settings of setAsBackgroundObject(), so the item stays on the page as an
    // ordinary one the user can grab.
    m_backgroundObject->setFlag(QGraphicsItem::ItemIsSelectable, true);
    m_backgroundObject->setFlag(QGraphicsItem::ItemIsMovable, true);
    m_backgroundObject->setAcceptedMouseButtons(Qt::LeftButton);
    m_backgroundObject = nullptr;
}

QGraphicsItem *VqGraphicsScene::scaleToFitDocumentSize(QGraphicsItem *item, bool center, int margin, bool expand)
{
    // The margin is taken off both sides: a page of 1000 x 600 with margin 20 leaves 960 x 560.
    const QSize available = nominalSize() - QSize(2 * margin, 2 * margin);
    const QRectF bounds = item->sceneBoundingRect();
    // Nothing sensible fits a page without size or an item without extent.
    if (available.isEmpty() || bounds.isEmpty())
        return item;
    // Without expand the item is never enlarged: one that already fits stays as it is and is not
    // centred either.
    if (!expand && bounds.width() <= available.width() && bounds.height() <= available.height())
        return item;

    // The smaller factor keeps the proportions and lets both sides fit. An item of 1920 x 800 on
    // 960 x 560 gets min(0.5, 0.7) = 0.5 and becomes 960 x 400.
    const qreal scale = qMin(available.width() / bounds.width(), available.height() / bounds.height());
    item->setTransform(QTransform::fromScale(scale, scale), true);
    if (center) {
        // Measured again because the scale has changed the bounds. Half the size to the left and
        // above puts the middle on the scene's origin, for an item whose bounds begin at its own
        // origin.
        const QRectF scaled = item->sceneBoundingRect();
        item->setPos(-scaled.width() / 2, -scaled.height() / 2);
    }
    return item;
}

VqGraphicsSvgItem *VqGraphicsScene::addSvg(const QUrl &svgFileUrl, const QPointF &pos, const QByteArray &data)
{
    // Null data means "read the file"; an empty but non-null array counts as data and is then
    // refused by the validity test.
    auto *item = data.isNull() ? new VqGraphicsSvgItem(svgFileUrl.toLocalFile()) : new VqGraphicsSvgItem(data);
    if (!item->renderer()->isValid()) {
        // The item has not been added yet, so it can simply be deleted.
        delete item;
        refuseUnreadablePicture();
        return nullptr;
    }
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    const qreal scale = 1.0 / systemScaleFactor();
    item->setTransform(QTransform::fromScale(scale, scale), true);
    const QRectF bounds = item->boundingRect();
    item->setPos(pos.x() - bounds.width() / 2, pos.y() - bounds.height() / 2);
    item->show();
    addItem(item);

    // The file goes first: a page must never refer to an SVG it did not store.
    if (m_document) {
        const QString extension = QStringLiteral("svg");
        QString error;
        // Runs after addItem(), so a failure has to take the item off the page again. The undo
        // command is not made until the file is stored.
        if (!writeItemFile(item->uuid(), extension, item->fileData(), &error)) {
            qCWarning(lcScene).noquote() << QStringLiteral("cannot open file for writing embeded svg content ")
                    + VqItemFiles::imageFilePath(documentFolder(), item->uuid(), extension);
            dropItemWithoutFile(item);
            return nullptr;
        }
    }

    pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), nullptr, item));
    setDocumentUpdated();
    return item;
}

void VqGraphicsScene::setItemFileWriter(const ItemFileWriter &writer)
{
    m_itemFileWriter = writer;
}

bool VqGraphicsScene::writeItemFile(const QUuid &uuid, const QString &extension, const QByteArray &data,
                                    QString *error) const
{
    // An empty writer falls back to the normal file function, so setting an empty one restores the
    // default. Both report failure by returning false and filling in error.
    return m_itemFileWriter ? m_itemFileWriter(documentFolder(), uuid, extension, data, error)
                            : VqItemFiles::writeImageFile(documentFolder(), uuid, extension, data, error);
}

VqGraphicsTextItem *VqGraphicsScene::addTextWithFont(const QString &text, const QPointF &topLeft, int pointSize,
                                                     const QString &fontFamily, bool bold, bool italic)
{
    VqSettings *settings = VqSettings::instance();
    auto *item = new VqGraphicsTextItem;
    item->setPlainText(text);

    QFont font;
    font.setFamily(fontFamily.isEmpty() ? settings->fontFamily() : fontFamily);
    // Zero or a negative size means "use the settings", whose size is in pixels and so needs the
    // other setter.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    else
        font.setPixelSize(settings->fontPixelSize());
    font.setBold(bold);
    font.setItalic(italic);
    item->setFont(font);

    const QRect textBounds = QFontMetrics(font).boundingRect(text);
    // Leaves 50 units to type on, but at least 200 in all: text 180 wide gets a box of 230, text
    // 100 wide gets 200.
    item->setTextWidth(qMax(textBounds.width() + 50.0, 200.0));
    // The box holds the text as laid out, which a font's leading makes taller
    // than its bounds: a page file keeps the box, and reading fits it to the text.
    item->setTextHeight(qMax<qreal>(textBounds.height(), item->document()->size().height()));

    addItem(item);
    item->setPos(topLeft);
    item->show();
    pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), nullptr, item));
    // Connected after the item's own undo command, so that undoing step by step first takes back
    // later edits and then the text item itself.
    connect(item, &VqGraphicsTextItem::textUndoCommandAdded, this, &VqGraphicsScene::textUndoCommandAdded);
    item->setSelected(true);
    item->setFocus(Qt::OtherFocusReason);
    setDocumentUpdated();
    return item;
}

VqGraphicsTextItem *VqGraphicsScene::addText(const QString &text, const QPointF &topLeft)
{
    VqSettings *settings = VqSettings::instance();
    // No point size: the settings' size is in pixels, which addTextWithFont() takes when none is given.
    return addTextWithFont(text, topLeft, 0, settings->fontFamily(), settings->isBoldFont(), settings->isItalicFont());
}

VqGraphicsTextItem *VqGraphicsScene::addTextHtml(const QString &html, const QPointF &pos)
{
    auto *item = new VqGraphicsTextItem;
    item->setPlainText(QString());
    item->setHtml(VqTextUtils::extractHtmlDocument(html));
    // Applied after the HTML has been set, since setHtml() replaces the whole content.
    item->applyDefaultFormat();
    addItem(item);
    item->show();
    pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), nullptr, item));
    connect(item, &VqGraphicsTextItem::textUndoCommandAdded, this, &VqGraphicsScene::textUndoCommandAdded);
    item->setFocus(Qt::OtherFocusReason);
    setDocumentUpdated();
    item->setPos(pos);
    return item;
}

double VqGraphicsScene::changeZLevelTo(QGraphicsItem *item, VqZLayerController::MoveDestination destination,
                                       bool addUndo)
{
    // Read first, because the move below overwrites it and undo needs the old value.
    const qreal previousZ = VqGraphicsItem::storedZValue(item);
    const double result = m_zLayerController->changeZLevelTo(item, destination);
    if (addUndo)
        pushUndoCommand(new VqGraphicsItemZLevelUndoCommand(shared_from_this(), item, previousZ, destination));
    return result;
}

void VqGraphicsScene::setSelectedZLevel(QGraphicsItem *item)
{
    // Changes the current z value but not the stored one, which is how restoreZLevel() can put the
    // item back after it has been lifted above the others.
    item->setZValue(m_zLayerController->generateZLevel(VqZLayer::SelectedItem));
}

void VqGraphicsScene::restoreZLevel(QGraphicsItem *item)
{
    item->setZValue(VqGraphicsItem::storedZValue(item));
}

void VqGraphicsScene::raiseCurrentZLevel(QGraphicsItem *item, double z)
{
    // Lets the controller know of a z value it did not hand out itself.
    m_zLayerController->raiseCurrent(item, z);
}

void VqGraphicsScene::deselectAllItemsExcept(QGraphicsItem *item)
{
    // selectedItems() returns a copy, so deselecting inside the loop does not disturb it.
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *other : selected) {
        if (other != item) {
            other->setSelected(false);
            leaveTextEditing(other);
        }
    }
}

void VqGraphicsScene::clearSelectionFrame()
{
    if (m_selectionFrame)
        m_selectionFrame->setEnclosedItems({});
}

bool VqGraphicsScene::hasTextItemWithFocus(const QGraphicsItem *item)
{
    const QList<QGraphicsItem *> children = item->childItems();
    // Looks at direct children and no deeper: text in a group inside this group is not found.
    return std::any_of(children.cbegin(), children.cend(), [](const QGraphicsItem *child) {
        return child->type() == VqItemType::Text && child->hasFocus();
    });
}

void VqGraphicsScene::setDocumentUpdated()
{
    if (m_document)
        m_document->setMetaData(updatedAtKey, VqTextUtils::utcIsoDateTime(QDateTime::currentDateTimeUtc()));
}

VqGraphicsPolygonItem *VqGraphicsScene::polygonToPolygonItem(const QPolygonF &polygon)
{
    // For outlines that stem from no single straight line; the polygon remembers no original line,
    // in contrast to those of lineToPolygonItem().
    return initialized(new VqGraphicsPolygonItem(polygon));
}

// Takes ownership of the command in either case. QUndoStack::push() calls redo() at once, while
// callers here have already made the change, so a command's first redo() must cope with that. With
// undo switched off or no stack, the command is deleted and the change stands.
void VqGraphicsScene::pushUndoCommand(QUndoCommand *command)
{
    QUndoStack *undoStack = VqPageContext::current().undoStack();
    if (m_undoRedoStackEnabled && undoStack)
        undoStack->push(command);
    else
        delete command;
}

bool VqGraphicsScene::inputDevicePress(const QPointF &scenePos, double pressure, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    return m_input->press(scenePos, pressure);
}

bool VqGraphicsScene::inputDeviceMove(const QPointF &scenePos, double pressure, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    return m_input->move(scenePos, pressure);
}

bool VqGraphicsScene::inputDeviceRelease(int tool, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers)
    return m_input->release(tool);
}

void VqGraphicsScene::moveTo(const QPointF &point)
{
    m_input->moveTo(point);
}

void VqGraphicsScene::drawLineTo(const QPointF &endPoint, double width, bool lineStyle)
{
    // One width for both ends gives a line that does not taper.
    m_input->drawLineTo(endPoint, width, width, lineStyle);
}

void VqGraphicsScene::drawLineTo(const QPointF &endPoint, double startWidth, double endWidth, bool lineStyle)
{
    m_input->drawLineTo(endPoint, startWidth, endWidth, lineStyle);
}

void VqGraphicsScene::drawCurve(const QList<QPair<QPointF, qreal>> &points)
{
    m_input->drawCurve(points);
}

void VqGraphicsScene::drawCurve(const QList<QPointF> &points, double startWidth, double endWidth)
{
    m_input->drawCurve(points, startWidth, endWidth);
}

void VqGraphicsScene::drawArcTo(const QPointF &centre, double spanAngle)
{
    m_input->drawArcTo(centre, spanAngle);
}

void VqGraphicsScene::eraseLineTo(const QPointF &endPoint, double width)
{
    m_input->eraseLineTo(endPoint, width);
}

void VqGraphicsScene::initPolygonItem(VqGraphicsPolygonItem *polygon)
{
    const VqPageContext &board = VqPageContext::current();
    // Every tool other than the marker takes the pen's colours, so lines from drawing tools look
    // like pen ink.
    const bool marker = board.stylusTool() == int(VqStylusTool::Marker);
    const QColor onDark = marker ? board.markerColorOnDarkBackground() : board.penColorOnDarkBackground();
    const QColor onLight = marker ? board.markerColorOnLightBackground() : board.penColorOnLightBackground();
    // Both colours or neither: with one missing, a later background change could not recolour the
    // polygon. The brush then stays as it was.
    if (onDark.isValid() && onLight.isValid()) {
        polygon->setColor(m_darkBackground ? onDark : onLight);
        polygon->setColorOnDarkBackground(onDark);
        polygon->setColorOnLightBackground(onLight);
    }
    // Set whatever the colours are, since the polygon's constructors leave the layer kind open.
    polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));
}

VqGraphicsPolygonItem *VqGraphicsScene::initialized(VqGraphicsPolygonItem *polygon)
{
    initPolygonItem(polygon);
    return polygon;
}

VqGraphicsPolygonItem *VqGraphicsScene::lineToPolygonItem(const QLineF &line, double width)
{
    return initialized(new VqGraphicsPolygonItem(line, width));
}

VqGraphicsPolygonItem *VqGraphicsScene::lineToPolygonItem(const QLineF &line, double startWidth, double endWidth)
{
    return initialized(new VqGraphicsPolygonItem(line, startWidth, endWidth));
}

VqGraphicsPolygonItem *VqGraphicsScene::arcToPolygonItem(const QLineF &radiusLine, double spanAngle, double width)
{
    return polygonToPolygonItem(VqGeometryUtils::arcToPolygon(radiusLine, spanAngle, width));
}

VqGraphicsPolygonItem *VqGraphicsScene::widthCurveToPolygonItem(const QList<QPair<QPointF, qreal>> &points)
{
    return polygonToPolygonItem(VqGeometryUtils::widthCurveToPolygon(points, false, true));
}

VqGraphicsPolygonItem *VqGraphicsScene::curveToPolygonItem(const QList<QPointF> &points, double startWidth,
                                                           double endWidth)
{
    return polygonToPolygonItem(VqGeometryUtils::curveToPolygon(points, startWidth, endWidth));
}

void VqGraphicsScene::addPolygonItemToCurrentStroke(VqGraphicsPolygonItem *polygon)
{
    m_input->addPolygonItemToCurrentStroke(polygon);
}

void VqGraphicsScene::simplifyCurrentStroke()
{
    m_input->simplifyCurrentStroke();
}

void VqGraphicsScene::drawEraser(const QPointF &point, bool pressed)
{
    m_cursors->drawEraser(point, pressed);
}

void VqGraphicsScene::redrawEraser(bool pressed)
{
    m_cursors->redrawEraser(pressed);
}

void VqGraphicsScene::hideEraser()
{
    m_cursors->hideEraser();
}

double VqGraphicsScene::drawPointer(const QPointF &point, bool show)
{
    return m_cursors->drawPointer(point, show);
}

void VqGraphicsScene::hidePointer()
{
    m_cursors->hidePointer();
}

void VqGraphicsScene::drawMarkerCircle(const QPointF &point)
{
    m_cursors->drawMarkerCircle(point);
}

void VqGraphicsScene::hideMarkerCircle()
{
    m_cursors->hideMarkerCircle();
}

void VqGraphicsScene::drawPenCircle(const QPointF &point)
{
    m_cursors->drawPenCircle(point);
}

void VqGraphicsScene::hidePenCircle()
{
    m_cursors->hidePenCircle();
}

QGraphicsView *VqGraphicsScene::controlView() const
{
    const QList<QGraphicsView *> allViews = views();
    // Searched from the back, so the view attached last wins if several have this name.
    for (auto view = allViews.crbegin(); view != allViews.crend(); ++view) {
        if ((*view)->objectName() == controlViewName)
            return *view;
    }
    return nullptr;
}

void VqGraphicsScene::addRuler(const QPointF &center)
{
    m_drawingTools->addRuler(center);
}

void VqGraphicsScene::addAxes(const QPointF &center)
{
    m_drawingTools->addAxes(center);
}

void VqGraphicsScene::addProtractor(const QPointF &center)
{
    m_drawingTools->addProtractor(center);
}

void VqGraphicsScene::addCompass(const QPointF &center)
{
    m_drawingTools->addCompass(center);
}

void VqGraphicsScene::addTriangle(const QPointF &center)
{
    m_drawingTools->addTriangle(center);
}

void VqGraphicsScene::addCurtain(const QPointF &center)
{
    m_drawingTools->addCurtain(center);
}

VqGraphicsCache *VqGraphicsScene::cacheInstance()
{
    return m_drawingTools->cacheInstance();
}

void VqGraphicsScene::addCache()
{
    m_drawingTools->addCache();
}

void VqGraphicsScene::addMagnifier(const MagnifierParams &params)
{
    m_drawingTools->addMagnifier(params);
}

QRectF VqGraphicsScene::normalizedSceneRect(double aspectRatio)
{
    return m_geometry->normalizedSceneRect(aspectRatio);
}

QRectF VqGraphicsScene::pictureSceneRect(double aspectRatio)
{
    return m_geometry->pictureSceneRect(aspectRatio);
}

QRectF VqGraphicsScene::contentBoundingRect() const
{
    return m_geometry->contentBoundingRect();
}

QRectF VqGraphicsScene::itemRect(const QGraphicsItem *item)
{
    return VqPageGeometry::itemRect(item);
}

bool VqGraphicsScene::isSnapping() const
{
    return m_geometry->isSnapping();
}

QPointF VqGraphicsScene::snapPoint(const QPointF &point, double *strength, const std::optional<QPointF> &candidate,
                                   QPointF *gridPoint) const
{
    return m_geometry->snapPoint(point, strength, candidate, gridPoint);
}

QPointF VqGraphicsScene::snapPoints(const QList<QPointF> &points, int *index) const
{
    return m_geometry->snapPoints(points, index);
}

QPointF VqGraphicsScene::snapRect(const QRectF &rect, Qt::Corner *corner) const
{
    // A local variable takes the result because the caller may pass no corner, while the signal
    // below needs it regardless.
    Qt::Corner winner = Qt::TopLeftCorner;
    QPointF snappedCorner;
    const QPointF offset = m_geometry->snapRect(rect, &winner, &snappedCorner);
    if (corner)
        *corner = winner;
    // A zero offset means there was nothing to move, so nobody is told of a snap; a rectangle
    // already in place stays silent too.
    if (!offset.isNull())
        emit rectSnapped(winner, snappedCorner);
    return offset;
}

QList<QUrl> VqGraphicsScene::fileDependencies() const
{
    return m_geometry->fileDependencies();
}

QList<QUrl> VqGraphicsScene::relativeDependencies(const QGraphicsItem *item) const
{
    return m_geometry->relativeDependencies(item);
}

// Brings the selection's looks in line with the number of selected items: two or more share one
// frame, a single one shows its own controls, and none hides everything. It can be called at any
// time and creates the frame when first needed.
void VqGraphicsScene::updateSelectionFrame()
{
    if (!m_selectionFrame) {
        m_selectionFrame = new VqSelectionFrame;
        // The frame is not content: creating it must not count as a change.
        const bool wasModified = isModified();
        addItem(m_selectionFrame);
        setModified(wasModified);
    }
    const QList<QGraphicsItem *> selected = selectedItems();
    if (selected.size() >= 2) {
        m_selectionFrame->show();
        m_selectionFrame->setEnclosedItems(selected);
        return;
    }
    m_selectionFrame->hide();
    // Hiding is not enough: the frame would keep pointers to items that may be removed while it is
    // out of sight.
    clearSelectionFrame();
    if (selected.size() == 1) {
        // A single item shows its own frame and buttons.
        QGraphicsItem *item = selected.first();
        // Items without a delegate have no controls to show and are passed over.
        if (VqGraphicsItemDelegate *delegate = VqGraphicsItem::delegateOf(item)) {
            delegate->createControls();
            item->setVisible(true);
            delegate->updateAntiScale();
        }
    }
}

void VqGraphicsScene::updateSelectionFrameWrapper(int)
{
    updateSelectionFrame();
}

void VqGraphicsScene::deselectAllItems()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    for (QGraphicsItem *item : selected) {
        // Focus goes as well, or a deselected text would still receive the keys typed.
        item->clearFocus();
        item->setSelected(false);
        clearSelectionFrame();
        leaveTextEditing(item);
    }
}

void VqGraphicsScene::selectionChangedProcessing()
{
    const QList<QGraphicsItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    // With several items selected, the first one in the list stands for all; the message shows its
    // current z value next to the stored one.
    const QGraphicsItem *item = selected.first();
    VqPageContext::current().showApplicationMessage(
        QStringLiteral("ZValue is ") + QString::number(item->zValue(), 'f', 6) + QStringLiteral("own z value is ")
        + QString::number(VqGraphicsItem::storedZValue(item), 'f', 6));
}

void VqGraphicsScene::controlViewportChanged()
{
    const QList<VqAbstractWidgetItem *> widgets = widgetItemsOf(*this);
    // The web views are laid out for the control view's size and must follow when it changes.
    for (VqAbstractWidgetItem *widget : widgets)
        widget->resizeWebView();
}

void VqGraphicsScene::hideTool()
{
    // Hides the shapes that follow the pen. The pointer is not among them and has its own
    // hidePointer().
    hideEraser();
    hideMarkerCircle();
    hidePenCircle();
}

void VqGraphicsScene::setToolCursor(int tool)
{
    // These tools do not draw, so the pen and marker circles would be misleading. The selection is
    // dropped so that the tool starts afresh.
    if (tool == int(VqStylusTool::Selector) || tool == int(VqStylusTool::Play) || tool == int(VqStylusTool::Text)) {
        deselectAllItems();
        hideMarkerCircle();
        hidePenCircle();
    }
    // Done for every tool: a stroke begun without any ink must not linger when the tool changes.
    m_input->discardEmptyStroke();
}

void VqGraphicsScene::stylusToolChanged(int tool, int previousTool)
{
    m_input->stylusToolChanged(tool, previousTool);
}

void VqGraphicsScene::initStroke()
{
    m_input->initStroke();
}

void VqGraphicsScene::moveMagnifier()
{
    m_drawingTools->moveMagnifier();
}

void VqGraphicsScene::moveMagnifier(QPoint newPos, bool forceGrab)
{
    m_drawingTools->moveMagnifier(newPos, forceGrab);
}

void VqGraphicsScene::closeMagnifier()
{
    m_drawingTools->closeMagnifier();
}

void VqGraphicsScene::zoomInMagnifier()
{
    m_drawingTools->zoomInMagnifier();
}

void VqGraphicsScene::zoomOutMagnifier()
{
    m_drawingTools->zoomOutMagnifier();
}

void VqGraphicsScene::changeMagnifierMode(int mode)
{
    m_drawingTools->changeMagnifierMode(mode);
}

void VqGraphicsScene::resizedMagnifier(qreal newPercent)
{
    m_drawingTools->resizedMagnifier(newPercent);
}

void VqGraphicsScene::textUndoCommandAdded(VqGraphicsTextItem *textItem)
{
    // Goes through pushUndoCommand() like any other change, so edits on a page without undo are
    // not recorded.
    pushUndoCommand(new VqGraphicsTextItemUndoCommand(textItem));
}

void VqGraphicsScene::setBackground(bool pIsDark, VqPageBackground pBackground)
{
    bool changed = false;
    if (pIsDark != m_darkBackground) {
        // The new value must be in place before the two calls below: recolouring reads it to find
        // both the new colours and, as its opposite, the old ones.
        m_darkBackground = pIsDark;
        m_cursors->updateColors();
        recolorItemsForBackground();
        changed = true;
    }
    if (pBackground != m_pageBackground) {
        m_pageBackground = pBackground;
        changed = true;
    }
    // Once for both changes, and not at all when nothing is different.
    if (changed)
        resetViewsCachedContent();
}

void VqGraphicsScene::setBackgroundZoomFactor(double zoom)
{
    m_backgroundZoomFactor = zoom;
}

void VqGraphicsScene::setBackgroundGridSize(int pSize)
{
    // A grid without a positive spacing cannot be drawn, so the old size stays.
    if (pSize <= 0)
        return;
    m_backgroundGridSize = pSize;
    resetViewsCachedContent();
}

void VqGraphicsScene::setIntermediateLines(bool checked)
{
    m_intermediateLines = checked;
    resetViewsCachedContent();
}

void VqGraphicsScene::setDrawingMode(bool bModeDesktop)
{
    m_desktopMode = bModeDesktop;
}

// Encodes the pixmap as PNG, which loses nothing, and then goes the way of addImage(). That way
// even a picture made in memory has the bytes needed for its file.
VqGraphicsPixmapItem *VqGraphicsScene::addPixmap(const QPixmap &pPixmap, QGraphicsItem *replaceFor,
                                                 const QPointF &pPos, double scaleFactor, bool pUseAnimation,
                                                 bool useProxyForDocumentPath)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pPixmap.save(&buffer, "PNG");
    return addImage(png, replaceFor, pPos, scaleFactor, pUseAnimation, useProxyForDocumentPath);
}

VqGraphicsPixmapItem *VqGraphicsScene::addImage(const QByteArray &pData, QGraphicsItem *replaceFor,
                                                const QPointF &pPos, double scaleFactor, bool pUseAnimation,
                                                bool useProxyForDocumentPath)
{
    // Files always go to this page's own document, whatever the caller asks.
    Q_UNUSED(useProxyForDocumentPath)
    VqPagePictures pictures(shownPixmaps());
    return addPicture(pictures.of(pData), replaceFor, pPos, scaleFactor, pUseAnimation);
}

VqGraphicsScene::DecodedPicture VqGraphicsScene::decodePicture(const QByteArray &bytes)
{
    // An SVG is stored as it is made safe to draw.
    QByteArray stored;
    QByteArray format;
    // The returned struct gets the bytes from stored, not those passed in, so the file written
    // later holds what the decoder approved. No page member is touched; addDecodedImage() does the
    // part that needs the page.
    QImage picture = VqPictureDecoder::decode(bytes, QSize(), &format, &stored);
    return {stored, std::move(picture), QString::fromLatin1(format)};
}

VqGraphicsPixmapItem *VqGraphicsScene::addDecodedImage(const DecodedPicture &decoded, QGraphicsItem *replaceFor,
                                                       const QPointF &pPos, double scaleFactor, bool pUseAnimation)
{
    VqPagePictures pictures(shownPixmaps());
    return addPicture(pictures.of(decoded.bytes, decoded.picture, decoded.format), replaceFor, pPos, scaleFactor, pUseAnimation);
}

VqGraphicsPixmapItem *VqGraphicsScene::addPicture(const VqPicture &picture, QGraphicsItem *replaceFor,
                                                  const QPointF &pPos, double scaleFactor, bool pUseAnimation)
{
    // Tested before any item exists, so a refused picture leaves no trace on the page and the
    // caller gets null.
    if (picture.pixmap.isNull()) {
        refuseUnreadablePicture();
        return nullptr;
    }
    auto *item = new VqGraphicsPixmapItem;
    item->setFlag(QGraphicsItem::ItemIsMovable, true);
    item->setFlag(QGraphicsItem::ItemIsSelectable, true);
    item->setPixmap(picture.pixmap);
    item->setFileData(picture.bytes);
    // Device-independent, because a reduced picture still takes up the room of the whole one: 500
    // x 400 pixels at ratio 0.5 count as 1000 x 800.
    const QSizeF size = picture.pixmap.deviceIndependentSize();
    // Centres the picture as it will look after scaling. A size of 400 x 300 with factor 0.5 at
    // (0, 0) gives position (-100, -75), and the scaled 200 x 150 then reach to (100, 75).
    item->setPos(pPos.x() - size.width() * scaleFactor / 2, pPos.y() - size.height() * scaleFactor / 2);
    addItem(item);
    item->setTransform(QTransform::fromScale(scaleFactor, scaleFactor), true);

    // The file goes first: a page must never refer to an image it did not store.
    if (m_document) {
        QString error;
        // The encoded bytes are stored, not the pixmap, so a reduced display costs the file no
        // quality.
        if (!writeItemFile(item->uuid(), VqItemFiles::imageExtension(picture.format), picture.bytes, &error)) {
            qCWarning(lcScene) << "cannot store the image of the page in" << documentFolder() << ":" << error;
            dropItemWithoutFile(item);
            return nullptr;
        }
    }

    // The item to be replaced goes into the same command as the new one, which makes the exchange
    // a single undo step.
    pushUndoCommand(new VqGraphicsItemUndoCommand(shared_from_this(), replaceFor, item));
    if (pUseAnimation) {
        // Transparent before show(), or the picture would flash up once before fading in.
        item->setOpacity(0);
        // The item is the animation's parent, so the animation cannot outlive the item it changes
        // if the picture is deleted during the fade.
        auto *fadeIn = new QPropertyAnimation(item, "opacity", item);
        fadeIn->setDuration(imageFadeInMs);
        fadeIn->setStartValue(0.0);
        fadeIn->setEndValue(1.0);
        fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    }
    item->show();
    setDocumentUpdated();
    // Told at the very end, when the picture is certain to stay on the page.
    if (picture.reduced)
        tellReducedPictures();
    return item;
}

QList<QPixmap> VqGraphicsScene::shownPixmaps() const
{
    // The pictures count once each however many items share them: VqPagePictures sees to it.
    QList<QPixmap> shown;
    const QList<QGraphicsItem *> all = items();
    for (const QGraphicsItem *item : all) {
        // items() includes group members, so grouped pictures count too. The background counts as
        // well if it is a pixmap item.
        if (item->type() != VqItemType::Pixmap)
            continue;
        const QPixmap pixmap = static_cast<const VqGraphicsPixmapItem *>(item)->pixmap();
        if (!pixmap.isNull())
            shown.append(pixmap);
    }
    return shown;
}

void VqGraphicsScene::tellReducedPictures()
{
    // Once per page object: importing twenty large pictures should not bring twenty messages.
    if (m_reducedPicturesTold)
        return;
    m_reducedPicturesTold = true;
    VqPageContext::current().showApplicationMessage(
        tr("Pictures past this page's memory budget are shown at a reduced resolution; their files stay whole"));
}

void VqGraphicsScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    // Desktop mode leaves the background to Qt; otherwise the painter helper draws the page's
    // colour and pattern.
    if (m_desktopMode)
        QGraphicsScene::drawBackground(painter, rect);
    else
        m_painter->drawBackground(painter, rect);
}

void VqGraphicsScene::drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                                const QStyleOptionGraphicsItem options[], QWidget *widget)
{
    std::vector<QGraphicsItem *> drawnItems;
    std::vector<QStyleOptionGraphicsItem> drawnOptions;
    // Items and options are parallel arrays, so both are filtered together; dropping an item
    // without its option would draw the following ones with the wrong state.
    for (int i = 0; i < numItems; ++i) {
        if (m_painter->isDrawn(items[i])) {
            drawnItems.push_back(items[i]);
            drawnOptions.push_back(options[i]);
        }
    }
    QGraphicsScene::drawItems(painter, int(drawnItems.size()), drawnItems.data(), drawnOptions.data(), widget);
}

void VqGraphicsScene::keyReleaseEvent(QKeyEvent *event)
{
    // Key events arrive accepted. Ignoring the event first makes the test below tell whether the
    // focused item really used the key, so that Delete inside a text being edited does not remove
    // the text item.
    event->ignore();
    QGraphicsScene::keyReleaseEvent(event);
    if (event->isAccepted())
        return;

    if (event->matches(QKeySequence::SelectAll)) {
        const QList<QGraphicsItem *> all = items();
        for (QGraphicsItem *item : all) {
            if (dynamic_cast<VqGraphicsItem *>(item))
                item->setSelected(true);
        }
        event->accept();
    }
    if (event->matches(QKeySequence::Delete)) {
        const QList<QGraphicsItem *> selected = selectedItems();
        for (QGraphicsItem *item : selected) {
            // Board items remove themselves, passing true where clearContent() passes false, since
            // no collective undo command is pushed here. Other items are just taken off the page.
            if (auto *boardItem = dynamic_cast<VqGraphicsItem *>(item))
                boardItem->remove(true);
            else
                VqCoreGraphicsScene::removeItem(item, false);
        }
        event->accept();
    }
    // The keys above may have changed the selection in either direction.
    updateSelectionFrame();
}

void VqGraphicsScene::recolorItemsForBackground()
{
    // Recolouring many polygons would repaint the views once per polygon.
    const QList<QGraphicsView *> allViews = views();
    QList<QGraphicsView::ViewportUpdateMode> updateModes;
    for (QGraphicsView *view : allViews) {
        updateModes.append(view->viewportUpdateMode());
        view->setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    }

    using Role = VqGraphicsStrokesGroup::ColorRole;
    // The page already has its new background here, so the old one is the opposite: on a page that
    // has just turned dark, the old colours are those for light pages.
    const Role oldBackground = m_darkBackground ? Role::ColorOnLightBackground : Role::ColorOnDarkBackground;
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (item->type() == VqItemType::Text)
            static_cast<VqGraphicsTextItem *>(item)->recolor();
        if (item->type() != VqItemType::StrokesGroup)
            continue;
        // Compared before any polygon changes. A group whose ink is blue while its remembered
        // light colour is black was recoloured by hand and is skipped.
        const auto *group = static_cast<VqGraphicsStrokesGroup *>(item);
        // A group the user recoloured keeps its colour.
        if (group->color(Role::CurrentColor) != group->color(oldBackground))
            continue;
        const QList<QGraphicsItem *> polygons = group->childItems();
        for (QGraphicsItem *child : polygons) {
            if (child->type() != VqItemType::Polygon)
                continue;
            auto *polygon = static_cast<VqGraphicsPolygonItem *>(child);
            // Each polygon has its own pair of colours, so a group of differently coloured pieces
            // keeps its differences.
            polygon->setColor(m_darkBackground ? polygon->colorOnDarkBackground()
                                               : polygon->colorOnLightBackground());
        }
    }

    // By index, since updateModes was filled in the order of allViews. A view left out here would
    // stay on NoViewportUpdate and stop repainting.
    for (int i = 0; i < allViews.size(); ++i)
        allViews.at(i)->setViewportUpdateMode(updateModes.at(i));
}

// Takes back an item whose file could not be written and tells the user. Callers reach this before
// pushing their undo command, so no undo step refers to the item, and they return null afterwards.
void VqGraphicsScene::dropItemWithoutFile(QGraphicsItem *item)
{
    removeItem(item, true);
    VqPageContext::current().showApplicationMessage(tr("Could not store the image in the document"));
}
