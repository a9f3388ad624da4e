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

    /// Each instrument is new, visible and centred on center.
    void addRuler(const QPointF &center);
    /// The axes are content: they mark the page modified.
    void addAxes(const QPointF &center);
    void addProtractor(const QPointF &center);
    void addCompass(const QPointF &center);
    void addTriangle(const QPointF &center);
    /// A selected mask, half the active page's width and height.
    void addCurtain(const QPointF &center);
    /// The page's spotlight cover, created on the first call; owned by this
    /// object until the page takes it (addCache()), then by the page.
    VqGraphicsCache *cacheInstance();
    /// Puts the cover on the page, selected, and tells the board controller;
    /// nothing when it is there already.
    void addCache();

    /// Opens the magnifier pair at params (control container coordinates);
    /// marks the page modified. Nothing when one is open or the board has no
    /// control container, control view or display view.
    void addMagnifier(const VqGraphicsScene::MagnifierParams &params);
    /// Grabs again where the open magnifier stands; marks the page modified.
    void moveMagnifier();
    /// newPos in control container coordinates: the interactive magnifier
    /// magnifies there without moving, the display one moves to the matching
    /// display point; marks the page modified.
    void moveMagnifier(const QPoint &newPos, bool forceGrab);
    /// Hides and deletes both windows, restores the application's override
    /// cursor, marks the page modified. Nothing more when none is open.
    void closeMagnifier();
    /// Both zooms + 0.5 while below 8.0; the page stays unmodified.
    void zoomInMagnifier();
    /// Both zooms - 0.5 while above 1.0; marks the page modified.
    void zoomOutMagnifier();
    /// Each open magnifier's drawing mode (0 rounded rectangle, 1 circle).
    void changeMagnifierMode(int mode);
    /// Both magnifiers take the size and grab again, for newPercent strictly
    /// between 18 and 50; other sizes are ignored. Marks the page modified.
    void resizedMagnifier(qreal newPercent);

private:
    VqGraphicsScene &m_page;
    VqGraphicsCache *m_cache = nullptr;       // see cacheInstance()
    QPointer<VqMagnifier> m_magnifier;        // a child of the control container
    QPointer<VqMagnifier> m_displayMagnifier; // a child of the display view
};
