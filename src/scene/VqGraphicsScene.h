#pragma once
#include "scene/VqCoreGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqZLayerController.h"

#include "foundation/VqPageBackground.h"

#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <memory>
#include <optional>

class QGraphicsView;
class QKeyEvent;
class QLineF;
class QUndoCommand;
class VqDocumentProxy;
class VqGraphicsCache;
class VqGraphicsGroupContainerItem;
class VqGraphicsMediaItem;
class VqGraphicsPixmapItem;
class VqGraphicsPolygonItem;
class VqGraphicsSvgItem;
class VqGraphicsTextItem;
class VqGraphicsWidgetItem;
class VqPageCursors;
class VqPageGeometry;
class VqPageInput;
class VqPagePainter;
class VqPageTools;
class VqSelectionFrame;

/// One page of a document: the scene on which the user draws and places items.
///
/// A page is always held by a std::shared_ptr (create()); it hands shared
/// pointers to itself to the undo commands it pushes, and items reach it
/// through VqItem::sharedSceneOf(). shared_from_this() is not available in the
/// constructor nor in the destructor.
///
/// The page owns every item added to it (VqCoreGraphicsScene). Positions are
/// scene coordinates, whose origin is the page's centre; sizes are scene units.
/// Content changes mark the page modified and, where noted, stamp the
/// document's "UpdatedAt" (setDocumentUpdated()). Undo commands are pushed on
/// VqApplication::undoStack only when the page records undo and the stack
/// exists; a command pushed here never redoes on its push.
///
/// The page's duties are split among collaborators it owns, each holding its
/// own state, to which the operations of the same names are forwarded:
/// VqPageInput (pen, marker, line, compass and eraser input, stroke assembly),
/// VqPagePainter (background painting, render-target filter), VqPageGeometry
/// (normalized rectangle, snapping, file dependencies), VqPageCursors (tool
/// cursors) and VqPageTools (drawing instruments, magnifier).
class VqGraphicsScene final : public VqCoreGraphicsScene,
                              public VqItem,
                              public std::enable_shared_from_this<VqGraphicsScene>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsScene)
public:
    /// How the board view last showed the page; copied whole.
    struct ViewState
    {
        double zoomFactor = 1.0;  ///< view scale / the board's system scale factor
        int horizontalScroll = 0; ///< scroll-bar values of the board view
        int verticalScroll = 0;
        QPointF scenePoint;       ///< where the view centres when it shows the page again
    };

    enum class ClearMode { ItemsAndStrokes = 0, Strokes = 1, Items = 2, Background = 3 };

    /// What the page is being rendered for; see VqPagePainter::isDrawn().
    enum class RenderTarget {
        Screen = 0,       ///< the board views
        Offscreen = 1,    ///< PDF export, thumbnails, page grabs
        MergeOverlay = 2, ///< the annotations laid over an imported PDF's pages
        Recording = 3,    ///< podcast frames
    };

    /// Where and how a new magnifier opens.
    struct MagnifierParams
    {
        int x = 0;                          ///< centre, in the board's control container coordinates
        int y = 0;
        double zoom = 2.0;                  ///< enlargement
        double sizePercentFromScene = 20.0; ///< width, % of the width of the widget it floats over
    };

    /// A new page of document (which may be empty). With undoRedoStackEnabled
    /// false the page never pushes undo commands. The page: object name
    /// "BoardScene", BSP index, a new uuid, not modified, empty; its cursor
    /// circles created (eraser, pointer, marker, pen; the eraser, marker and pen
    /// ones only when Board/ShowEraserPreviewCircle, Board/ShowMarkerPreviewCircle,
    /// Board/ShowPenPreviewCircle are on); the view state's scroll values from
    /// the application controller when one exists; grid size and intermediate
    /// lines from VqSettings::currentGridSize and VqSettings::intermediateGridLines.
    /// Connects the undo stack's indexChanged to updateSelectionFrameWrapper and
    /// forwards the board controller's zoomChanged, each when it exists, and the
    /// drawing controller's stylusToolChanged to stylusToolChanged().
    static std::shared_ptr<VqGraphicsScene> create(std::shared_ptr<VqDocumentProxy> document,
                                                   bool undoRedoStackEnabled);
    /// Cuts every connection of zoomChanged; a stroke without polygon and an
    /// unplaced spotlight cover are deleted; the owned items go with the base.
    ~VqGraphicsScene() override;

    // Identity and copies

    /// Refused: logs the warning "VqGraphicsScene::deepCopy must not be called"
    /// and returns null. Pages are copied with sceneDeepCopy().
    VqItem *deepCopy() override;
    /// Does nothing for a page.
    void copyParametersTo(VqItem *copy) const override;
    /// An independent copy with the same document, undo flag, background, grid
    /// size, scene rectangle and (when set) nominal size, holding copies of the
    /// visible top-level VqItems; group containers are rebuilt member by member.
    /// The copy shares no item with this page; the background object's copy is
    /// the copy's background object, tool items' copies are the copy's tools.
    /// Undo state, selection and strokes under way are not copied. The
    /// repository's writer thread reads the copy.
    std::shared_ptr<VqGraphicsScene> sceneDeepCopy() const;

    /// Removes one class of content and pushes one item undo command for it
    /// (even when nothing was removed), then stamps the document. Items without
    /// a delegate are skipped; group containers are never removed themselves:
    /// they lose the removed members and dissolve (without an undo step) when one
    /// member is left. Background removes the background object.
    void clearContent(ClearMode mode);
    /// Every widget item of the page (children included) renders its snapshot
    /// and writes it to its snapshot file.
    void saveWidgetSnapshots();

    std::shared_ptr<VqDocumentProxy> document() const;
    /// A different document first marks the page modified when it had one; the
    /// same document changes nothing.
    void setDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// The document's persistencePath(); empty without document. Item files are
    /// written to and deleted from this folder only, never another document's.
    QString documentFolder() const override;

    /// True when the page holds no content item: no top-level item other than
    /// the tool items (drawing tools, mask, cursor circles, pointer), the
    /// controls (VqItemLayer::Control: selection frame, delegate frames and tool
    /// bars) and ink that was erased whole (strokes groups without polygon, and
    /// group containers holding only such). Computed from the items, so
    /// controls, erasing and undo never skew it.
    bool isEmpty() const;

    /// The page size; when it is invalid and the page has a document, first
    /// taken from the document's default size. Invalid (-1 x -1) for a page
    /// without document whose size was never set.
    QSize nominalSize();
    /// The background PDF page's size (rounded) when the background object is a
    /// PDF item, else nominalSize().
    QSize sceneSize();
    /// As sceneSize(), unrounded; the document's default size is not stored.
    QSizeF sceneSizeF() const;
    /// A size different from nominalSize() is stored, every view drops its
    /// cached content and the document takes it as its default page size. An
    /// equal size changes nothing.
    void setNominalSize(const QSize &size);
    void setNominalSize(int width, int height);

    using VqItem::setRenderingQuality;
    /// Sets quality and cache behaviour on every VqItem of the page.
    virtual void setRenderingQuality(RenderingQuality quality, CacheBehavior cacheBehavior);

    void setViewState(const ViewState &state);
    ViewState viewState() const;
    /// Called by the board view when the pointer leaves it: hideTool().
    void leaveEvent(QEvent *event);

    // Background and painting (VqPagePainter)

    bool isDarkBackground() const;
    VqPageBackground pageBackground() const;
    /// Grid spacing in scene units.
    int backgroundGridSize() const;
    /// The grid also has lines half-way; snapping then uses half the grid.
    bool intermediateLines() const;
    /// The zoom the board shows the page at, read by the background painting.
    double backgroundZoomFactor() const;
    QGraphicsItem *backgroundObject() const;
    bool isBackgroundObject(const QGraphicsItem *item) const;
    /// QGraphicsView::resetCachedContent() on every view of the page.
    void resetViewsCachedContent();
    /// Code that renders the page sets a target, renders, and sets Screen again.
    void setRenderTarget(RenderTarget target);
    RenderTarget renderTarget() const;

    // Adding and removing items

    /// The page owns item and shows it. An item whose z value is 0 or
    /// VqZLayerController::errorZValue() gets the next value of its z-layer,
    /// any other keeps its z value and raises its layer's current value to it.
    /// An item that is not a tool marks the page modified. A widget item
    /// registers its script objects; a delegate connects to this page's
    /// zoomChanged. item must not be null.
    void addItem(QGraphicsItem *item) override;
    using VqCoreGraphicsScene::removeItem;
    /// Deselects item and takes it out of the scene, still owned so that undo
    /// can bring it back; a W3C widget is frozen through the board controller.
    /// An item that is not a tool marks the page modified.
    void removeItem(QGraphicsItem *item);
    /// item enters the page's tools (not content: never counted, never marks
    /// the page modified, left out of off-screen renders), then addItem().
    void addToolItem(QGraphicsItem *item);
    /// Enters item in the page's tools without adding it (the page reader calls
    /// it after addItem() for the drawing tools it reads). Null is ignored; the
    /// modified flag is not touched.
    void registerTool(QGraphicsItem *item);
    /// From now on the page's undo steps are recorded; the page reader calls it
    /// once a page is read. A page is never switched back.
    void enableUndoRedoStack();
    /// Whether item is in the page's tools (drawing tools, mask, cursor circles, pointer).
    bool isToolItem(const QGraphicsItem *item) const;
    /// The last item of items() (children included) whose item data uuid is
    /// uuid; null when none is, and always for the null uuid.
    QGraphicsItem *itemForUuid(const QUuid &uuid) const;
    /// VqGraphicsItem::uuidFromData(item).
    static QUuid itemUuid(const QGraphicsItem *item);

    /// A new Apple or W3C widget item for the package, placed with addGraphicsWidget().
    VqGraphicsWidgetItem *addAppleWidget(const QUrl &widgetUrl, const QPointF &pos);
    VqGraphicsWidgetItem *addW3CWidget(const QUrl &widgetUrl, const QPointF &pos);
    /// Adds the widget selectable, scaled by 1 / system scale factor and centred
    /// on pos. A widget that may be content loads its page, is selected, pushes
    /// an item undo command and stamps the document; another one is moved out to
    /// the control view by the board controller, without undo step. The control
    /// view takes the focus.
    void addGraphicsWidget(VqGraphicsWidgetItem *item, const QPointF &pos);
    /// Null, and nothing else, when the URL names no existing file. Otherwise a
    /// video item (path containing "videos") or audio item ("audios") at pos,
    /// movable and selectable, following the board's active page, with an undo
    /// step; played when shouldPlayAsap. Stamps the document whenever the file exists.
    VqGraphicsMediaItem *addMedia(const QUrl &mediaFileUrl, bool shouldPlayAsap, const QPointF &pos);
    VqGraphicsMediaItem *addVideo(const QUrl &videoFileUrl, bool shouldPlayAsap, const QPointF &pos);
    VqGraphicsMediaItem *addAudio(const QUrl &audioFileUrl, bool shouldPlayAsap, const QPointF &pos);
    /// A new group container holding items; a listed group container is
    /// dissolved (with an undo step of its own) and its children join instead.
    /// The group is visible and focused; pushes one group undo command and
    /// stamps the document.
    VqGraphicsGroupContainerItem *createGroup(const QList<QGraphicsItem *> &items);
    /// Adds a group built by its caller (page reader, importer): visible,
    /// focused, given a uuid when it has none; item undo step; stamps the document.
    void addGroup(VqGraphicsGroupContainerItem *group);
    /// Makes item the page's only background object: the previous one leaves the
    /// page; item becomes unselectable, unmovable, deaf to mouse buttons,
    /// LayerKind Background, z-layer BackgroundObject with its next z value;
    /// with pAdaptTransformation it is scaled to the page and centred
    /// (scaleToFitDocumentSize, margin 0, pExpand). No undo step. A null item
    /// only removes the previous one and gives null.
    QGraphicsItem *setAsBackgroundObject(QGraphicsItem *item, bool pAdaptTransformation, bool pExpand);
    /// The background object, if any, becomes selectable, movable and accepts
    /// the left button again, and stays on the page as an ordinary item.
    void unsetBackgroundObject();
    /// Scales item uniformly to fit nominalSize() less twice margin and, with
    /// center, centres it on the page origin. An item that fits is left as it is
    /// (not centred either) unless expand.
    QGraphicsItem *scaleToFitDocumentSize(QGraphicsItem *item, bool center, int margin, bool expand);
    /// A new movable, selectable SVG item of data (when not null) or of the
    /// URL's local file, scaled by 1 / system scale factor and centred on pos.
    /// Its bytes are written to this page's document as "images/{uuid}.svg"
    /// unless that file exists; then one item undo command and the document
    /// stamp. Without document nothing is written and the item stays. When the
    /// file cannot be written the item is taken off and deleted, nothing is
    /// pushed, the warning "cannot open file for writing embeded svg content "
    /// with the path is logged, the board shows "Could not store the image in
    /// the document" and the result is null.
    VqGraphicsSvgItem *addSvg(const QUrl &svgFileUrl, const QPointF &pos, const QByteArray &data = QByteArray());
    /// A new text item of the plain text with its top-left corner at topLeft:
    /// font family fontFamily (the settings' when empty), point size pointSize
    /// when above 0 (else the settings' pixel size), bold and italic as given;
    /// text width the larger of the text's width + 50 and 200, height the
    /// text's. One item undo command; its text edits join the page's undo
    /// history (textUndoCommandAdded); selected, focused; the document stamped.
    VqGraphicsTextItem *addTextWithFont(const QString &text, const QPointF &topLeft, int pointSize,
                                        const QString &fontFamily, bool bold, bool italic);
    /// A new text item of the HTML document inside html (VqTextUtils::extractHtmlDocument)
    /// in the default format, added, with one item undo command and its text
    /// edits joining the page's undo history; focused; the document stamped;
    /// placed at pos last.
    VqGraphicsTextItem *addTextHtml(const QString &html, const QPointF &pos);

    // Z values

    /// VqZLayerController::changeZLevelTo(); with addUndo also pushes a z-level
    /// undo command with the item's stored z value from before the move, even
    /// when nothing moved. Returns the controller's result.
    double changeZLevelTo(QGraphicsItem *item, VqZLayerController::MoveDestination destination,
                          bool addUndo);
    /// Shows a selected item above content and tools: z value (not the stored
    /// one) = the SelectedItem band's value.
    void setSelectedZLevel(QGraphicsItem *item);
    /// z value = the item's stored z value.
    void restoreZLevel(QGraphicsItem *item);
    /// VqZLayerController::raiseCurrent().
    void raiseCurrentZLevel(QGraphicsItem *item, double z);

    // Selection and modification stamp

    /// Deselects every selected item but item; focus and selection frame stay.
    void deselectAllItemsExcept(QGraphicsItem *item);
    /// Writes the current UTC date-time (VqTextUtils::utcIsoDateTime) as the
    /// document's "UpdatedAt"; nothing without document. Does not mark modified.
    void setDocumentUpdated();

    /// Takes ownership of command: pushes it on VqApplication::undoStack when
    /// the page records undo and the stack exists; deletes it otherwise.
    void pushUndoCommand(QUndoCommand *command);

    // Pen, marker, line, compass and eraser input (VqPageInput)

    /// The board view's press, move and release of the pointing device, for
    /// the drawing controller's current tool; see VqPageInput. Each gesture
    /// records at most one item undo command.
    bool inputDevicePress(const QPointF &scenePos, double pressure = 1.0,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool inputDeviceMove(const QPointF &scenePos, double pressure = 1.0,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// tool -1: the current tool.
    bool inputDeviceRelease(int tool = -1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Drawing primitives of the instruments and the widget scripting API; see VqPageInput.
    void moveTo(const QPointF &point);
    /// drawLineTo(endPoint, width, width, lineStyle).
    void drawLineTo(const QPointF &endPoint, double width, bool lineStyle);
    void drawLineTo(const QPointF &endPoint, double startWidth, double endWidth, bool lineStyle);
    void drawCurve(const QList<QPair<QPointF, qreal>> &points);
    void drawArcTo(const QPointF &centre, double spanAngle);
    void eraseLineTo(const QPointF &endPoint, double width);

    // Stroke polygons

    /// A new polygon item of polygon, coloured by initPolygonItem(), not added
    /// to the page; the caller owns it.
    VqGraphicsPolygonItem *polygonToPolygonItem(const QPolygonF &polygon);
    /// Gives a new stroke polygon the board controller's colours of the current
    /// tool (marker or pen) for dark and light pages, shows the one of this
    /// page's background, and sets LayerKind Drawing.
    void initPolygonItem(VqGraphicsPolygonItem *polygon);
    // Builders of new stroke polygons, coloured by initPolygonItem(), not added
    // to the page; the caller owns them. Widths are full widths, scene units.
    /// The line tapered from startWidth to endWidth; remembers the line and endWidth.
    VqGraphicsPolygonItem *lineToPolygonItem(const QLineF &line, double startWidth, double endWidth);
    /// The arc whose radius line runs from the centre to the arc's start.
    VqGraphicsPolygonItem *arcToPolygonItem(const QLineF &radiusLine, double spanAngle, double width);
    /// The poly-line with a width per point, square start, round end.
    VqGraphicsPolygonItem *widthCurveToPolygonItem(const QList<QPair<QPointF, qreal>> &points);
    void addPolygonItemToCurrentStroke(VqGraphicsPolygonItem *polygon);
    void simplifyCurrentStroke();

    // Tool cursors (VqPageCursors): each call does nothing when its circle was not created.

    void drawEraser(const QPointF &point, bool pressed);
    void redrawEraser(bool pressed);
    void hideEraser();
    /// Returns the spot's radius in scene units.
    double drawPointer(const QPointF &point, bool show);
    void hidePointer();
    void drawMarkerCircle(const QPointF &point);
    void hideMarkerCircle();
    void drawPenCircle(const QPointF &point);
    void hidePenCircle();
    /// The last of the page's views named "ControlView"; null when none.
    QGraphicsView *controlView() const;

    // Drawing instruments and magnifier (VqPageTools); centres in scene coordinates.

    void addRuler(const QPointF &center);
    void addAxes(const QPointF &center);
    void addProtractor(const QPointF &center);
    void addCompass(const QPointF &center);
    void addTriangle(const QPointF &center);
    void addCurtain(const QPointF &center);
    VqGraphicsCache *cacheInstance();
    void addCache();
    void addMagnifier(const MagnifierParams &params);

    // Geometry, snapping and file dependencies (VqPageGeometry)

    /// aspectRatio 0 (or below) means none.
    QRectF normalizedSceneRect(double aspectRatio = 0);
    /// In item's own coordinates.
    static QRectF itemRect(const QGraphicsItem *item);
    bool isSnapping() const;
    QPointF snapPoint(const QPointF &point, double *strength = nullptr,
                      const std::optional<QPointF> &candidate = std::nullopt, QPointF *gridPoint = nullptr) const;
    QPointF snapPoints(const QList<QPointF> &points, int *index = nullptr) const;
    /// Emits rectSnapped() when the offset is not zero.
    QPointF snapRect(const QRectF &rect, Qt::Corner *corner = nullptr) const;
    QList<QUrl> fileDependencies() const;
    QList<QUrl> relativeDependencies(const QGraphicsItem *item) const;

public Q_SLOTS:
    /// Creates the selection frame on first use (without marking the page
    /// modified); none or one item selected: the frame is hidden and empty, and
    /// a single item with a delegate shows its own controls; two or more: the
    /// frame encloses them.
    void updateSelectionFrame();
    /// updateSelectionFrame(); the argument (an undo stack index) is ignored.
    void updateSelectionFrameWrapper(int);
    /// Clears focus and selection of every selected item and empties the frame.
    void deselectAllItems();
    /// Shows the first selected item's z value and stored z value in the
    /// board's message window; nothing without selection.
    void selectionChangedProcessing();
    /// Every widget item resizes its web view to its own size.
    void controlViewportChanged();
    /// Hides the eraser, marker and pen circles (not the pointer spot).
    void hideTool();
    /// The board sets tool's cursor: the selector, play and text tools deselect
    /// every item and hide the marker and pen circles; then, for any tool, a
    /// current stroke without polygon is deleted.
    void setToolCursor(int tool);
    /// Connected to the drawing controller's signal of the same name; see
    /// VqPageInput::stylusToolChanged().
    void stylusToolChanged(int tool, int previousTool);
    /// A new current stroke (the compass starts its arcs with it); see VqPageInput::initStroke().
    void initStroke();

    // The magnifier's slots; see VqPageTools.
    void moveMagnifier();
    /// newPos in the board's control container coordinates.
    void moveMagnifier(QPoint newPos, bool forceGrab = false);
    void closeMagnifier();
    void zoomInMagnifier();
    void zoomOutMagnifier();
    void changeMagnifierMode(int mode);
    void resizedMagnifier(qreal newPercent);

    /// Pushes a text undo command for textItem's newest edit when the page records undo.
    void textUndoCommandAdded(VqGraphicsTextItem *textItem);

    /// A change of darkness recolours the cursor circles and the strokes groups
    /// that show the old background's colour; any change resets the views'
    /// cached content. Does not mark the page modified.
    void setBackground(bool pIsDark, VqPageBackground pBackground);
    /// Stored for the background painting; nothing is repainted.
    void setBackgroundZoomFactor(double zoom);
    /// A size above 0 is stored and the views' cached content reset; others are ignored.
    void setBackgroundGridSize(int pSize);
    void setIntermediateLines(bool checked);
    /// Stored only: the page is the transparent desktop-annotation layer.
    void setDrawingMode(bool bModeDesktop);

    /// addImage() of the pixmap encoded as PNG.
    VqGraphicsPixmapItem *addPixmap(const QPixmap &pPixmap, QGraphicsItem *replaceFor,
                                    const QPointF &pPos = QPointF(), double scaleFactor = 1.0,
                                    bool pUseAnimation = false, bool useProxyForDocumentPath = false);
    /// A new movable, selectable pixmap item of the decoded bytes (format
    /// detected, orientation applied), centred on pPos and scaled by
    /// scaleFactor; with pUseAnimation its opacity goes from 0 to 1 in 1000 ms.
    /// pData, unchanged, is written to this page's document as
    /// "images/{uuid}.png" (PNG data) or "images/{uuid}.png.<format>" unless that
    /// file exists. Then one item undo command (replaceFor as removed item, not
    /// taken off here; the new item as added) and the document stamp.
    /// Files always go to this page's own document: useProxyForDocumentPath is
    /// kept for callers and changes nothing. Without document nothing is
    /// written and the item stays. When the file cannot be written the item is
    /// taken off and deleted, nothing is pushed, a warning is logged, the board
    /// shows "Could not store the image in the document" and the result is null.
    VqGraphicsPixmapItem *addImage(const QByteArray &pData, QGraphicsItem *replaceFor,
                                   const QPointF &pPos = QPointF(), double scaleFactor = 1.0,
                                   bool pUseAnimation = false, bool useProxyForDocumentPath = false);

Q_SIGNALS:
    /// Re-emits the board controller's zoomChanged; item delegates follow it.
    void zoomChanged(double zoomFactor);
    /// snapRect() snapped corner of a rectangle to scenePoint; the board's
    /// control view shows its snap indicator there.
    void rectSnapped(Qt::Corner corner, const QPointF &scenePoint) const;

protected:
    /// Desktop mode: QGraphicsScene's own (the scene's background brush, none
    /// by default); otherwise VqPagePainter::drawBackground().
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    /// Draws only the items VqPagePainter::isDrawn() passes for the render target.
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[], QWidget *widget = nullptr) override;
    /// Handled on release, after the focus item had its chance: select-all
    /// selects every VqGraphicsItem; delete removes every selected item (a
    /// VqGraphicsItem through its delegate with an undo step, another item
    /// without one, staying owned); then updateSelectionFrame().
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    VqGraphicsScene(std::shared_ptr<VqDocumentProxy> document, bool undoRedoStackEnabled);

    void recolorItemsForBackground();
    /// Takes the item of a failed file write off the page for good and tells the user.
    void dropItemWithoutFile(QGraphicsItem *item);

    std::shared_ptr<VqDocumentProxy> m_document;
    bool m_darkBackground = false;
    VqPageBackground m_pageBackground = VqPageBackground::Plain;
    int m_backgroundGridSize = 0;
    bool m_intermediateLines = false;
    bool m_desktopMode = false;
    double m_backgroundZoomFactor = 1.0;
    QGraphicsItem *m_backgroundObject = nullptr; // an owned item of the page, or null
    ViewState m_viewState;
    QSet<QGraphicsItem *> m_tools; // items of the page that are not content
    QSize m_nominalSize;           // invalid until set or taken from the document
    bool m_undoRedoStackEnabled;
    std::unique_ptr<VqZLayerController> m_zLayerController;
    VqSelectionFrame *m_selectionFrame = nullptr; // an owned item of the page, made on first use
    // Collaborators, created in the constructor's body (they use the page).
    std::unique_ptr<VqPageCursors> m_cursors;
    std::unique_ptr<VqPagePainter> m_painter;
    std::unique_ptr<VqPageGeometry> m_geometry;
    std::unique_ptr<VqPageTools> m_drawingTools;
    std::unique_ptr<VqPageInput> m_input;
};
