#pragma once
#include "scene/VqGraphicsScene.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QtGlobal>

class VqGraphicsCache;
class VqMagnifier;

/// Places the drawing instruments on one page and runs its magnifier. The
/// ruler, protractor, compass, set square and mask enter the page's tools (not
/// content); the axes and the spotlight cover are content. Centres are scene
/// coordinates; every instrument is added through the page's addItem(), which
/// gives it a z value from its band. The page (VqGraphicsScene) owns this
/// object and forwards the operations and magnifier slots of the same names
/// here.
///
/// The magnifier is a pair of windows (VqMagnifier): the interactive one over
/// the board controller's control container, which grabs the control view, and
/// its mirror over the display view; both exist or neither. Their positions
/// are mapped from the control container to the display view through global
/// coordinates, with the views as they are at that moment.
class VqPageTools final
{
public:
    /// page owns this object and outlives it.
    explicit VqPageTools(VqGraphicsScene &page);
    /// Closes an open magnifier; deletes the spotlight cover when the page never took it.
    ~VqPageTools();
    Q_DISABLE_COPY_MOVE(VqPageTools)

    /// A new ruler, a tool of the page with LayerKind Tool, its rectangle
    /// centred on center; visible.
    void addRuler(const QPointF &center);
    /// New axes with LayerKind Tool, moved so that their scene bounding
    /// rectangle is centred on center; visible. Content: marks the page modified.
    void addAxes(const QPointF &center);
    /// A new protractor, a tool with LayerKind Tool, its scene bounding
    /// rectangle centred on center; visible.
    void addProtractor(const QPointF &center);
    /// A new compass, a tool with LayerKind Tool, its rectangle centred on center; visible.
    void addCompass(const QPointF &center);
    /// A new set square, placed as the protractor.
    void addTriangle(const QPointF &center);
    /// A new mask, a tool, half as wide and half as high as the board's active
    /// page's normalized rectangle (aspect ratio -1), centred on center;
    /// visible and selected.
    void addCurtain(const QPointF &center);
    /// The page's spotlight cover, created on the first call; owned by this
    /// object until the page takes it (addCache()), then by the page.
    VqGraphicsCache *cacheInstance();
    /// Adds the cover (LayerKind Tool, visible, selected) unless it is on the
    /// page already, then tells the board controller: setCacheEnabled(true),
    /// notifyActiveSceneChanged(). A second call does nothing.
    void addCache();

    /// Opens the magnifier pair at params (control container coordinates) with
    /// its zoom and size; connects the interactive one's signals to the page's
    /// magnifier slots; marks the page modified. Nothing when one is open or
    /// without the board controller's control container, control view and
    /// display view.
    void addMagnifier(const VqGraphicsScene::MagnifierParams &params);
    /// moveMagnifier(its centre in its parent, true), when a magnifier is open;
    /// marks the page modified.
    void moveMagnifier();
    /// newPos in control container coordinates: the interactive magnifier
    /// magnifies there without moving, the display one moves to the matching
    /// display point; marks the page modified.
    void moveMagnifier(const QPoint &newPos, bool forceGrab);
    /// Hides and deletes both windows, restores the application's override
    /// cursor, marks the page modified. Nothing more when none is open.
    void closeMagnifier();
    /// Both zooms + 0.5 while the interactive one's is below 8.0; not a page change.
    void zoomInMagnifier();
    /// Both zooms - 0.5 while the interactive one's is above 1.0; marks the page modified.
    void zoomOutMagnifier();
    /// Each open magnifier's drawing mode (0 rounded rectangle, 1 circle).
    void changeMagnifierMode(int mode);
    /// For newPercent strictly between 18 and 50: each magnifier, the
    /// interactive one first, takes the size and grabs again; marks the page
    /// modified. Other sizes are ignored.
    void resizedMagnifier(qreal newPercent);

private:
    VqGraphicsScene &m_page;
    VqGraphicsCache *m_cache = nullptr;       // see cacheInstance()
    QPointer<VqMagnifier> m_magnifier;        // a child of the control container
    QPointer<VqMagnifier> m_displayMagnifier; // a child of the display view
};
