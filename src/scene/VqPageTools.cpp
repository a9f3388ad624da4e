/*
 * Builds drawing instruments, centres them and puts them on a page, and drives a pair of magnifier
 * windows that show one spot of the page on two screens. An instrument is created, placed in scene
 * coordinates and only then handed to the page, except the mask and the cover, which enter the
 * page by steps of their own. Magnifier calls read the board's views afresh, turn a control
 * container point into a global one and derive the display point from it. Signals of the
 * interactive window go to the page's slots, which forward back here, so both windows change
 * together.
 */
#include "scene/VqPageTools.h"

#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"

#include "tools/VqGraphicsAxes.h"
#include "tools/VqGraphicsCache.h"
#include "tools/VqGraphicsCompass.h"
#include "tools/VqGraphicsCurtainItem.h"
#include "tools/VqGraphicsProtractor.h"
#include "tools/VqGraphicsRuler.h"
#include "tools/VqGraphicsTriangle.h"

#include "scene/VqMagnifier.h"

#include <QGraphicsView>
#include <QGuiApplication>

namespace {

// From 1.0 to 8.0 these steps give 14 changes. The zoom limits can be reached, whereas the size
// limits below are themselves refused.
constexpr double magnifierZoomStep = 0.5;
constexpr double magnifierMaxZoom = 8.0;
constexpr double magnifierMinZoom = 1.0;
constexpr double magnifierMinSizePercent = 18.0;
constexpr double magnifierMaxSizePercent = 50.0;

// The instrument's rectangle keeps its size and takes center as its centre.
void centreRect(QGraphicsRectItem *item, const QPointF &center)
{
    QRectF rect = item->rect();
    rect.moveCenter(center);
    item->setRect(rect);
}

// Moves the item's position and leaves its own geometry alone, for items whose shape is not a
// plain rectangle to be set. The item has no parent, so an offset in scene coordinates can go
// straight to moveBy(): bounds centred on (50, 30) and a center of (200, 100) move it by (150,
// 70).
void centreSceneBoundingRect(QGraphicsItem *item, const QPointF &center)
{
    const QPointF offset = center - item->sceneBoundingRect().center();
    item->moveBy(offset.x(), offset.y());
}

// The board's views as they are now, for mapping the magnifier's position.
struct MagnifierViews
{
    QWidget *controlContainer = nullptr;
    QGraphicsView *controlView = nullptr;
    QGraphicsView *displayView = nullptr;

    bool isComplete() const { return controlContainer && controlView && displayView; }

    /// The global point of the display screen that shows the same spot of the
    /// page as globalPoint on the control view.
    QPoint displayPoint(const QPoint &globalPoint) const
    {
        const QPoint displayOrigin = displayView->mapToGlobal(QPoint(0, 0));
        // The cast keeps the fraction that integer division would drop. With a control view 1000
        // wide and a display view 1920 wide the ratio is 1.92, so x = 250 in the control view
        // lands 480 to the right of the display view's origin.
        const double widthRatio = double(displayView->width()) / controlView->width();
        const double heightRatio = double(displayView->height()) / controlView->height();
        const QPoint inControlView = controlView->mapFromGlobal(globalPoint);
        return QPoint(int(inControlView.x() * widthRatio + displayOrigin.x()),
                      int(inControlView.y() * heightRatio + displayOrigin.y()));
    }
};

MagnifierViews boardViews()
{
    const VqPageContext &board = VqPageContext::current();
    return {board.controlContainer(), board.controlView(), board.displayView()};
}

// Every instrument is on the Tool layer; of those placed here only the axes are page content.
void addInstrument(VqGraphicsScene &page, QGraphicsItem *instrument, bool isTool)
{
    // Set before the item enters the page, so the kind is already there for whatever the page does
    // on adding it.
    instrument->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    if (isTool)
        page.addToolItem(instrument);
    else
        page.addItem(instrument);
    instrument->setVisible(true);
}

// The parent widget owns the window and may delete it first, which is why the members holding the
// result are QPointers.
VqMagnifier *openMagnifier(QWidget *parent, bool interactive, QGraphicsView *sourceView,
                           const VqGraphicsScene::MagnifierParams &params)
{
    auto *magnifier = new VqMagnifier(parent, interactive);
    magnifier->setSourceView(sourceView);
    magnifier->setView(parent);
    magnifier->setSize(params.sizePercentFromScene);
    magnifier->setZoom(params.zoom);
    return magnifier;
}

// Neither pointer may be null, and no limit is applied here: callers test the interactive zoom
// before they step.
void changeZoom(VqMagnifier *interactive, VqMagnifier *display, double step)
{
    for (VqMagnifier *magnifier : {interactive, display})
        magnifier->setZoom(magnifier->zoom() + step);
}

// Deleting the widget clears the QPointer by itself, so the member reads as null afterwards and a
// second call does nothing.
void deleteMagnifier(QPointer<VqMagnifier> &magnifier)
{
    if (!magnifier)
        return;
    magnifier->hide();
    magnifier->setParent(nullptr);
    delete magnifier.data();
}

} // namespace

VqPageTools::VqPageTools(VqGraphicsScene &page)
    : m_page(page)
{
}

VqPageTools::~VqPageTools()
{
    deleteMagnifier(m_magnifier);
    deleteMagnifier(m_displayMagnifier);
    // Once the page has taken the cover, the page deletes it; deleting it here too would free it
    // twice. A cover never created is null, which delete ignores.
    if (!m_page.ownsItem(m_cache))
        delete m_cache;
}

void VqPageTools::addRuler(const QPointF &center)
{
    auto *ruler = new VqGraphicsRuler;
    centreRect(ruler, center);
    addInstrument(m_page, ruler, true);
}

void VqPageTools::addAxes(const QPointF &center)
{
    auto *axes = new VqGraphicsAxes;
    centreSceneBoundingRect(axes, center);
    addInstrument(m_page, axes, false);
}

void VqPageTools::addProtractor(const QPointF &center)
{
    auto *protractor = new VqGraphicsProtractor;
    centreSceneBoundingRect(protractor, center);
    addInstrument(m_page, protractor, true);
}

void VqPageTools::addCompass(const QPointF &center)
{
    auto *compass = new VqGraphicsCompass;
    centreRect(compass, center);
    addInstrument(m_page, compass, true);
}

void VqPageTools::addTriangle(const QPointF &center)
{
    auto *triangle = new VqGraphicsTriangle;
    centreSceneBoundingRect(triangle, center);
    addInstrument(m_page, triangle, true);
}

void VqPageTools::addCurtain(const QPointF &center)
{
    // Placing a tool changes no content, but the mask's delegate counts the z
    // values the page gives it, on entering and on being selected, as changes.
    const bool wasModified = m_page.isModified();
    auto *curtain = new VqGraphicsCurtainItem;
    m_page.addToolItem(curtain);
    // The mask covers a quarter of the page the board shows; a page that is
    // not shown (no active page) measures itself.
    const std::shared_ptr<VqGraphicsScene> activePage = VqPageContext::current().activeScene();
    const QRectF pageRect = (activePage ? *activePage : m_page).normalizedSceneRect(-1.0);
    // For a page rectangle of 1280 x 960 and a center of (0, 0) the mask starts at (-320, -240)
    // and measures 640 x 480.
    curtain->setRect(center.x() - pageRect.width() / 4, center.y() - pageRect.height() / 4, pageRect.width() / 2,
                     pageRect.height() / 2);
    curtain->setVisible(true);
    curtain->setSelected(true);
    // Must stay last: entering the page and being selected both count as changes, and this puts
    // back the state read before either.
    m_page.setModified(wasModified);
}

VqGraphicsCache *VqPageTools::cacheInstance()
{
    if (!m_cache)
        m_cache = new VqGraphicsCache;
    return m_cache;
}

void VqPageTools::addCache()
{
    VqGraphicsCache *cache = cacheInstance();
    // A cover already on this page is left as it is, neither selected again nor announced to the
    // board.
    if (cache->scene() == &m_page)
        return;
    cache->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Tool));
    m_page.addItem(cache);
    cache->setVisible(true);
    cache->setSelected(true);
    VqPageContext &board = VqPageContext::current();
    board.setCacheEnabled(true);
    board.notifyActiveSceneChanged();
}

void VqPageTools::addMagnifier(const VqGraphicsScene::MagnifierParams &params)
{
    const MagnifierViews views = boardViews();
    if (m_magnifier || !views.isComplete())
        return;

    const QPoint globalPoint = views.controlContainer->mapToGlobal(QPoint(params.x, params.y));
    m_magnifier = openMagnifier(views.controlContainer, true, views.controlView, params);
    // The mirror also takes its picture from the control view, though it lies over the display
    // view, so both windows magnify the same source.
    m_displayMagnifier = openMagnifier(views.displayView, false, views.controlView, params);
    // Both windows get their position and first picture before they are shown.
    m_magnifier->updatePosition(globalPoint, globalPoint, true, true);
    m_displayMagnifier->updatePosition(globalPoint, views.displayPoint(globalPoint), true, true);
    m_magnifier->show();
    m_displayMagnifier->show();

    VqGraphicsScene *page = &m_page;
    // Only the interactive window is connected; the mirror follows through the slots. The page is
    // the context object, so the connections end with it.
    QObject::connect(m_magnifier, &VqMagnifier::magnifierMoved_Signal, page,
                     [page](QPoint newPos) { page->moveMagnifier(newPos, false); });
    // Queued: the close button's release handler must return before its widget goes.
    QObject::connect(m_magnifier, &VqMagnifier::magnifierClose_Signal, page, &VqGraphicsScene::closeMagnifier,
                     Qt::QueuedConnection);
    QObject::connect(m_magnifier, &VqMagnifier::magnifierZoomIn_Signal, page, &VqGraphicsScene::zoomInMagnifier);
    QObject::connect(m_magnifier, &VqMagnifier::magnifierZoomOut_Signal, page, &VqGraphicsScene::zoomOutMagnifier);
    QObject::connect(m_magnifier, &VqMagnifier::magnifierDrawingModeChange_Signal, page,
                     &VqGraphicsScene::changeMagnifierMode);
    QObject::connect(m_magnifier, &VqMagnifier::magnifierResized_Signal, page, &VqGraphicsScene::resizedMagnifier);
    m_page.setModified(true);
}

void VqPageTools::moveMagnifier()
{
    if (!m_magnifier)
        return;
    // The position is relative to the control container, the window's parent, as the overload
    // expects. A window at (100, 50) of 200 x 200 gives its centre, (200, 150).
    moveMagnifier(m_magnifier->pos() + QPoint(m_magnifier->width() / 2, m_magnifier->height() / 2), true);
}

void VqPageTools::moveMagnifier(const QPoint &newPos, bool forceGrab)
{
    const MagnifierViews views = boardViews();
    if (!m_magnifier || !views.isComplete())
        return;
    const QPoint globalPoint = views.controlContainer->mapToGlobal(newPos);
    // The user drags the interactive magnifier itself: it only grabs anew.
    m_magnifier->updatePosition(globalPoint, globalPoint, forceGrab, false);
    m_displayMagnifier->updatePosition(globalPoint, views.displayPoint(globalPoint), forceGrab, true);
    m_page.setModified(true);
}

void VqPageTools::closeMagnifier()
{
    // Returning here also protects the cursor: each restore takes one override cursor off the
    // application's stack, so a call with nothing open must not reach it. One window left without
    // the other is still closed.
    if (!m_magnifier && !m_displayMagnifier)
        return;
    deleteMagnifier(m_magnifier);
    deleteMagnifier(m_displayMagnifier);
    QGuiApplication::restoreOverrideCursor();
    m_page.setModified(true);
}

void VqPageTools::zoomInMagnifier()
{
    // Tested before the step: 7.5 goes to 8.0, and the next call does nothing.
    if (!m_magnifier || m_magnifier->zoom() >= magnifierMaxZoom)
        return;
    changeZoom(m_magnifier, m_displayMagnifier, magnifierZoomStep);
}

void VqPageTools::zoomOutMagnifier()
{
    if (!m_magnifier || m_magnifier->zoom() <= magnifierMinZoom)
        return;
    changeZoom(m_magnifier, m_displayMagnifier, -magnifierZoomStep);
    m_page.setModified(true);
}

void VqPageTools::changeMagnifierMode(int mode)
{
    // Each pointer is tested by itself, so with no magnifier open the call has no effect.
    for (VqMagnifier *magnifier : {m_magnifier.data(), m_displayMagnifier.data()}) {
        if (magnifier)
            magnifier->setDrawingMode(mode);
    }
}

void VqPageTools::resizedMagnifier(qreal newPercent)
{
    // Sizes out of range are dropped, not clamped: after 49, a request for 50 leaves both windows
    // at 49.
    if (!m_magnifier || newPercent <= magnifierMinSizePercent || newPercent >= magnifierMaxSizePercent)
        return;
    for (VqMagnifier *magnifier : {m_magnifier.data(), m_displayMagnifier.data()}) {
        // Sized before grabbing, so that the new picture is taken at the new size.
        magnifier->setSize(newPercent);
        magnifier->grabSceneRegion();
    }
    m_page.setModified(true);
}
