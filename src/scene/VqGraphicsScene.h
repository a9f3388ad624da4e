#pragma once
#include "scene/VqCoreGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqZLayerController.h"

#include "foundation/VqPageBackground.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsView;
class QKeyEvent;
class QLineF;
class QThread;
class QUndoCommand;
class VqAbstractWidgetItem;
class VqDocumentProxy;
class VqGraphicsCache;
class VqGraphicsGroupContainerItem;
class VqGraphicsMediaItem;
class VqGraphicsPixmapItem;
struct VqPicture;
class VqGraphicsPolygonItem;
class VqGraphicsSvgItem;
class VqGraphicsTextItem;
class VqPageCursors;
class VqPageGeometry;
class VqPageInput;
class VqPagePainter;
class VqPageTools;
class VqSelectionFrame;

/// One page of a document: the scene the user draws on and places items on.
///
/// Always held by a std::shared_ptr (create()): the page hands shared pointers
/// to itself to its undo commands, and items reach it through
/// VqItem::sharedSceneOf(). The page owns every item added to it. Positions are
/// scene coordinates with the origin at the page's centre; sizes are scene
/// units. Content changes mark the page modified; user actions also stamp the
/// document (setDocumentUpdated()) and become one undo step each, pushed after
/// the change is made. GUI thread; the repository's writer thread reads only
/// copies made by sceneDeepCopy() and moved to it (moveWholeToThread()).
///
/// Input, painting, geometry, tool cursors and instruments live in collaborators
/// the page owns (VqPageInput, VqPagePainter, VqPageGeometry, VqPageCursors,
/// VqPageTools); the operations of the same names forward to them.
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

    /// A new, empty, unmodified page of document (which may be null). With
    /// undoRedoStackEnabled false it pushes no undo command until
    /// enableUndoRedoStack(). Grid, cursor circles and scroll position follow the
    /// settings and the board as they are now; the page then follows the board's
    /// zoom, the drawing controller's tool and the undo stack.
    static std::shared_ptr<VqGraphicsScene> create(std::shared_ptr<VqDocumentProxy> document,
                                                   bool undoRedoStackEnabled);
    /// Deletes the owned items, and a stroke or spotlight cover not yet placed.
    ~VqGraphicsScene() override;

    // Identity and copies

    /// Always null, with a warning: pages are copied with sceneDeepCopy().
    VqItem *deepCopy() override;
    /// Does nothing for a page.
    void copyParametersTo(VqItem *copy) const override;
    /// A copy sharing no item with this page, for the repository's writer
    /// thread: the same document, background and sizes, and copies of the
    /// visible top-level items (background object and tools keep their roles).
    /// Undo state, selection and strokes under way are not copied.
    /// What a page copy is for: the board, or the repository's writer, whose
    /// copies hold widgets without live pages.
    enum class CopyPurpose { Board, PageFile };
    std::shared_ptr<VqGraphicsScene> sceneDeepCopy(CopyPurpose purpose = CopyPurpose::Board) const;
    /// Moves the page with the objects among its items and their delegates to
    /// thread (QObject::moveToThread()), so that whatever else sends them
    /// events or queued calls waits for thread. Called on the thread owning
    /// the page; a copy given to the repository's writer thread goes there
    /// and back this way.
    void moveWholeToThread(QThread *thread);

    /// Removes one class of content as one undo step, even when nothing was
    /// removed. Items without a delegate stay; a group container left with one
    /// member dissolves.
    void clearContent(ClearMode mode);
    /// Every widget item, nested ones included, writes its snapshot file.
    void saveWidgetSnapshots();

    std::shared_ptr<VqDocumentProxy> document() const;
    /// Moving the page from one document to another marks it modified.
    void setDocument(const std::shared_ptr<VqDocumentProxy> &document);
    /// The document's folder; empty without document. Items write and delete
    /// their files here only, never in another document's folder.
    QString documentFolder() const override;

    /// True when the page holds no content: tools, controls and ink erased
    /// whole do not count. Computed from the items, so undo never skews it.
    bool isEmpty() const;
    /// True from the start of the page's destruction: its items are about to
    /// go, so the item changes Qt delivers meanwhile need no follow-up.
    bool isBeingDestroyed() const;

    /// The page size, taken from the document's default size while unset;
    /// invalid (-1 x -1) without either.
    QSize nominalSize();
    /// The background PDF page's size (rounded) when the background object is a
    /// PDF page, else nominalSize().
    QSize sceneSize();
    /// As sceneSize(), unrounded; never stores the document's default size.
    QSizeF sceneSizeF() const;
    /// A new size also becomes the document's default page size and drops the
    /// views' cached content; an equal size changes nothing.
    void setNominalSize(const QSize &size);
    void setNominalSize(int width, int height);

    using VqItem::setRenderingQuality;
    /// Sets quality and cache behaviour on every VqItem of the page.
    virtual void setRenderingQuality(RenderingQuality quality, CacheBehavior cacheBehavior);

    void setViewState(const ViewState &state);
    ViewState viewState() const;
    /// The pointer left the board view: the cursor circles hide.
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
    /// Every view of the page repaints from scratch.
    void resetViewsCachedContent();
    /// Code that renders the page sets a target, renders, and sets Screen again.
    void setRenderTarget(RenderTarget target);
    RenderTarget renderTarget() const;

    // Adding and removing items

    /// Takes ownership of item (not null) and shows it. An item without a z
    /// value (0 or VqZLayerController::errorZValue()) gets the next one of its
    /// z-layer; items other than tools mark the page modified.
    void addItem(QGraphicsItem *item) override;
    using VqCoreGraphicsScene::removeItem;
    /// Takes item off the page but keeps owning it, so undo can bring it back;
    /// a web widget is frozen. Items other than tools mark the page modified.
    void removeItem(QGraphicsItem *item);
    /// Takes ownership of items and puts them on the page, each with the next z
    /// value of its z-layer, and marks the page modified; none of addItem()'s
    /// other steps (tools, widgets, delegates).
    void addItems(const QSet<QGraphicsItem *> &items);
    /// Takes items off the page, still owned, and marks the page modified;
    /// none of removeItem()'s other steps.
    void removeItems(const QSet<QGraphicsItem *> &items);
    /// Adds item as a tool: never content, never marks the page modified, left
    /// out of off-screen renders.
    void addToolItem(QGraphicsItem *item);
    /// Makes an item already added a tool, leaving the modified flag alone (the
    /// page reader's drawing tools). Null is ignored.
    void registerTool(QGraphicsItem *item);
    /// Undo steps are recorded from now on, for good; the page reader calls it
    /// once a page is read.
    void enableUndoRedoStack();
    /// Whether the page pushes undo steps for its changes; the setter switches
    /// the recording off for changes that must not be undone one by one.
    bool isUndoEnabled() const;
    void setUndoEnabled(bool enabled);
    /// Drawing tools, mask, cursor circles and pointer spot.
    bool isToolItem(const QGraphicsItem *item) const;
    /// Whether item shows one of those tools: the tool, an item inside it, or
    /// a control of its delegate (the frame and the frame's buttons).
    bool isPartOfTool(const QGraphicsItem *item) const;
    /// The item, nested ones included, whose item data holds uuid (the last
    /// in items() order); null for none and for the null uuid.
    QGraphicsItem *itemForUuid(const QUuid &uuid) const;
    /// VqGraphicsItem::uuidFromData(item).
    static QUuid itemUuid(const QGraphicsItem *item);

    /// A new Apple or W3C widget item for the package, placed with
    /// addGraphicsWidget(); null when VqWidgetItemFactory makes none.
    VqAbstractWidgetItem *addAppleWidget(const QUrl &widgetUrl, const QPointF &pos);
    /// addAppleWidget() or addW3CWidget() by the package's kind; null for any other kind.
    VqAbstractWidgetItem *addWidget(const QUrl &widgetUrl, const QPointF &pos);
    VqAbstractWidgetItem *addW3CWidget(const QUrl &widgetUrl, const QPointF &pos);
    /// Takes ownership of item and centres it on pos at its natural screen
    /// size. A widget that may be content is selected as one undo step; any
    /// other is shown over the control view instead.
    void addGraphicsWidget(VqAbstractWidgetItem *item, const QPointF &pos);
    /// A video or audio item (VqGraphicsMediaItem::createMediaItem()) at pos as
    /// one undo step, played at once with shouldPlayAsap. Null, and nothing
    /// else, when the URL names no existing file.
    VqGraphicsMediaItem *addMedia(const QUrl &mediaFileUrl, bool shouldPlayAsap, const QPointF &pos);
    VqGraphicsMediaItem *addVideo(const QUrl &videoFileUrl, bool shouldPlayAsap, const QPointF &pos);
    VqGraphicsMediaItem *addAudio(const QUrl &audioFileUrl, bool shouldPlayAsap, const QPointF &pos);
    /// A new group of items as one undo step; a listed group container is
    /// dissolved (an undo step of its own) and its members join instead.
    VqGraphicsGroupContainerItem *createGroup(const QList<QGraphicsItem *> &items);
    /// Takes ownership of a group its caller built (page reader, importer) and
    /// adds it as one undo step; a group without uuid gets one.
    void addGroup(VqGraphicsGroupContainerItem *group);
    /// Makes item (may be null) the page's only background object, replacing
    /// the previous one, without an undo step. The background object cannot be
    /// selected, moved or clicked. With pAdaptTransformation it is fitted to the
    /// page (scaleToFitDocumentSize(), centred, no margin, growing with pExpand).
    QGraphicsItem *setAsBackgroundObject(QGraphicsItem *item, bool pAdaptTransformation, bool pExpand);
    /// The background object, if any, stays on the page as an ordinary item.
    void unsetBackgroundObject();
    /// Scales item uniformly to fit the page less margin on every side and,
    /// with center, centres it on the origin. An item that fits already is left
    /// alone unless expand.
    QGraphicsItem *scaleToFitDocumentSize(QGraphicsItem *item, bool center, int margin, bool expand);
    /// A new SVG item of data, or of the URL's local file when data is null,
    /// centred on pos at its natural screen size, as one undo step. Its bytes
    /// are stored in the page's document (when it has one) first; when they
    /// cannot be, the item is deleted, the user is told and the result is null.
    /// An SVG that does not parse, or that VqSvgSanitizer refuses, adds nothing,
    /// stores nothing and is told to the user; the files an SVG names are never read.
    VqGraphicsSvgItem *addSvg(const QUrl &svgFileUrl, const QPointF &pos, const QByteArray &data = QByteArray());
    /// Encoded picture bytes as addImage() decodes them (VqPictureDecoder), on
    /// any thread: the picture is null when they do not decode or declare one
    /// too large. An SVG's bytes are VqSvgSanitizer's.
    struct DecodedPicture
    {
        QByteArray bytes;
        QImage picture;
        QString format; ///< the image reader's name of it, "png" for a PNG
    };
    static DecodedPicture decodePicture(const QByteArray &bytes);
    /// addImage() of bytes decoded beforehand, possibly on another thread.
    VqGraphicsPixmapItem *addDecodedImage(const DecodedPicture &decoded, QGraphicsItem *replaceFor,
                                          const QPointF &pPos = QPointF(), double scaleFactor = 1.0,
                                          bool pUseAnimation = false);
    /// addImage() of a picture this page's VqPagePictures handed out; the
    /// first picture the page shows at a reduced resolution is told to the user.
    VqGraphicsPixmapItem *addPicture(const VqPicture &picture, QGraphicsItem *replaceFor,
                                     const QPointF &pPos = QPointF(), double scaleFactor = 1.0,
                                     bool pUseAnimation = false);
    /// The distinct pixmaps the page's pictures show, which its picture budget counts.
    QList<QPixmap> shownPixmaps() const;
    /// Tells the user, once for this page, that it shows pictures at a reduced resolution.
    void tellReducedPictures();
    /// Stores an item file (VqItemFiles::writeImageFile()'s arguments); false with *error when it cannot.
    using ItemFileWriter = std::function<bool(const QString &documentFolder, const QUuid &uuid,
                                              const QString &extension, const QByteArray &data, QString *error)>;
    /// How addSvg() and addImage() store their items' files: written at once
    /// when writer is empty (the default); else handed to writer, which then
    /// answers for each file being written before the page's file refers to
    /// it. For an importer that adds many items at a time.
    void setItemFileWriter(const ItemFileWriter &writer);
    /// A new text item of plain text, its top-left corner at topLeft, selected
    /// and focused, as one undo step; its later edits join the page's undo
    /// history. An empty fontFamily and a pointSize of 0 or less take the
    /// settings' font.
    VqGraphicsTextItem *addTextWithFont(const QString &text, const QPointF &topLeft, int pointSize,
                                        const QString &fontFamily, bool bold, bool italic);
    /// addTextWithFont() in the settings' font: family, pixel size, bold, italic.
    VqGraphicsTextItem *addText(const QString &text, const QPointF &topLeft);
    /// A new text item of the HTML document found in html, in the default
    /// format, at pos, as one undo step; its later edits join the page's undo
    /// history.
    VqGraphicsTextItem *addTextHtml(const QString &html, const QPointF &pos);

    // Z values

    /// VqZLayerController::changeZLevelTo(); with addUndo the move is one undo
    /// step, even when nothing moved.
    double changeZLevelTo(QGraphicsItem *item, VqZLayerController::MoveDestination destination,
                          bool addUndo);
    /// Lifts a selected item above content and tools; its stored z value stays.
    void setSelectedZLevel(QGraphicsItem *item);
    /// Puts item back at its stored z value.
    void restoreZLevel(QGraphicsItem *item);
    /// VqZLayerController::raiseCurrent().
    void raiseCurrentZLevel(QGraphicsItem *item, double z);

    // Selection and modification stamp

    /// Deselects every selected item but item; focus and selection frame stay.
    void deselectAllItemsExcept(QGraphicsItem *item);
    /// The selection frame, if any, encloses nothing; the selection stays.
    void clearSelectionFrame();
    /// Whether one of item's direct children is a text item with the keyboard focus.
    static bool hasTextItemWithFocus(const QGraphicsItem *item);
    /// Stamps the document's "UpdatedAt" with the current UTC time; nothing
    /// without document. Does not mark the page modified.
    void setDocumentUpdated();

    /// Takes ownership of command: pushes it on the page context's undo stack
    /// when the page records undo and the stack exists; deletes it otherwise.
    void pushUndoCommand(QUndoCommand *command);

    // Pen, marker, line, compass and eraser input (VqPageInput)

    /// The board view's press, move and release of the pointing device, for the
    /// drawing controller's current tool (VqPageInput); each gesture is at most
    /// one undo step. The board passes its keyboard modifiers, which no tool
    /// uses yet.
    bool inputDevicePress(const QPointF &scenePos, double pressure = 1.0,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool inputDeviceMove(const QPointF &scenePos, double pressure = 1.0,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// A negative tool means the current one.
    bool inputDeviceRelease(int tool = -1, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// Drawing primitives of the instruments and the widget scripting API; see VqPageInput.
    void moveTo(const QPointF &point);
    /// drawLineTo(endPoint, width, width, lineStyle).
    void drawLineTo(const QPointF &endPoint, double width, bool lineStyle);
    void drawLineTo(const QPointF &endPoint, double startWidth, double endWidth, bool lineStyle);
    void drawCurve(const QList<QPair<QPointF, qreal>> &points);
    void drawCurve(const QList<QPointF> &points, double startWidth, double endWidth);
    void drawArcTo(const QPointF &centre, double spanAngle);
    void eraseLineTo(const QPointF &endPoint, double width);

    // Stroke polygons

    /// A new polygon item of polygon, coloured by initPolygonItem(), not added
    /// to the page; the caller owns it.
    VqGraphicsPolygonItem *polygonToPolygonItem(const QPolygonF &polygon);
    /// Gives a new stroke polygon the current tool's colours for dark and light
    /// pages, showing the one of this page's background.
    void initPolygonItem(VqGraphicsPolygonItem *polygon);
    // Builders of new stroke polygons, coloured by initPolygonItem(), not added
    // to the page; the caller owns them. Widths are full widths, scene units.
    /// The line of one width with round caps; remembers the line and width.
    VqGraphicsPolygonItem *lineToPolygonItem(const QLineF &line, double width);
    /// The line tapered from startWidth to endWidth; remembers the line and endWidth.
    VqGraphicsPolygonItem *lineToPolygonItem(const QLineF &line, double startWidth, double endWidth);
    /// The arc whose radius line runs from the centre to the arc's start.
    VqGraphicsPolygonItem *arcToPolygonItem(const QLineF &radiusLine, double spanAngle, double width);
    /// The poly-line with a width per point, square start, round end.
    VqGraphicsPolygonItem *widthCurveToPolygonItem(const QList<QPair<QPointF, qreal>> &points);
    /// The poly-line whose width goes from startWidth to endWidth, round caps;
    /// an empty outline for fewer than two points.
    VqGraphicsPolygonItem *curveToPolygonItem(const QList<QPointF> &points, double startWidth, double endWidth);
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
    /// normalizedSceneRect() for a picture of the page: content is taken in
    /// only up to one page size beyond the page's edges.
    QRectF pictureSceneRect(double aspectRatio);
    /// What the visible content covers; a null rectangle for an empty page.
    QRectF contentBoundingRect() const;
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
    /// Two or more selected items get the selection frame; a single one shows
    /// its own controls. Creating the frame does not mark the page modified.
    void updateSelectionFrame();
    /// updateSelectionFrame() for the undo stack's indexChanged(int), so the
    /// frame follows every undo and redo; the index is not needed.
    void updateSelectionFrameWrapper(int);
    /// Clears focus and selection of every selected item and empties the frame.
    void deselectAllItems();
    /// Shows the first selected item's z values in the board's message window.
    void selectionChangedProcessing();
    /// Every widget item lays its web content out again.
    void controlViewportChanged();
    /// Hides the eraser, marker and pen circles (not the pointer spot).
    void hideTool();
    /// The board switched to tool: the selector, play and text tools clear the
    /// selection and hide the marker and pen circles.
    void setToolCursor(int tool);
    /// Follows the board's changes of the stylus tool; see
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

    /// A change of darkness recolours the cursor circles, the text and the ink
    /// the user did not recolour. Does not mark the page modified.
    void setBackground(bool pIsDark, VqPageBackground pBackground);
    /// Stored for the background painting; nothing is repainted.
    void setBackgroundZoomFactor(double zoom);
    /// Sizes of 0 or less are ignored.
    void setBackgroundGridSize(int pSize);
    void setIntermediateLines(bool checked);
    /// Stored only: the page is the transparent desktop-annotation layer.
    void setDrawingMode(bool bModeDesktop);

    /// addImage() of the pixmap encoded as PNG.
    VqGraphicsPixmapItem *addPixmap(const QPixmap &pPixmap, QGraphicsItem *replaceFor,
                                    const QPointF &pPos = QPointF(), double scaleFactor = 1.0,
                                    bool pUseAnimation = false, bool useProxyForDocumentPath = false);
    /// A new pixmap item of the encoded picture pData, centred on pPos and
    /// scaled by scaleFactor, fading in with pUseAnimation. One undo step
    /// replaces replaceFor (may be null; the caller takes it off the page). The
    /// bytes are stored unchanged in the page's document (when it has one)
    /// first; when they cannot be, the item is deleted, the user is told and
    /// the result is null. Bytes that do not decode, or declare a picture too
    /// large for the image reader, add nothing, store nothing and are told to the user.
    /// The item shares its pixmap with the items showing the same bytes, and
    /// shows the picture at a reduced resolution past the page's picture
    /// budget (VqPagePictures).
    /// The file always goes to the page's own document: useProxyForDocumentPath
    /// stays for the callers that pass it and changes nothing.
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
    /// Nothing of the page's own in desktop mode, where the page is a
    /// transparent layer; otherwise VqPagePainter::drawBackground().
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    /// Draws only the items VqPagePainter::isDrawn() passes for the render target.
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[], QWidget *widget = nullptr) override;
    /// Select-all and delete, unless the focus item took the key first; a
    /// board item's deletion is an undo step.
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    VqGraphicsScene(std::shared_ptr<VqDocumentProxy> document, bool undoRedoStackEnabled);

    void recolorItemsForBackground();
    /// Gives item the next z value of its z-layer.
    void assignNextZValue(QGraphicsItem *item);
    /// initPolygonItem(polygon), then polygon.
    VqGraphicsPolygonItem *initialized(VqGraphicsPolygonItem *polygon);
    /// Takes the item of a failed file write off the page for good and tells the user.
    void dropItemWithoutFile(QGraphicsItem *item);
    /// Stores an item's file as setItemFileWriter() says.
    bool writeItemFile(const QUuid &uuid, const QString &extension, const QByteArray &data, QString *error) const;

    std::shared_ptr<VqDocumentProxy> m_document;
    ItemFileWriter m_itemFileWriter; // empty: item files are written at once
    bool m_darkBackground = false;
    VqPageBackground m_pageBackground = VqPageBackground::Plain;
    int m_backgroundGridSize = 0;
    bool m_intermediateLines = false;
    bool m_desktopMode = false;
    bool m_reducedPicturesTold = false;
    double m_backgroundZoomFactor = 1.0;
    QGraphicsItem *m_backgroundObject = nullptr; // an owned item of the page, or null
    ViewState m_viewState;
    QSet<QGraphicsItem *> m_tools; // items of the page that are not content
    QSize m_nominalSize;           // invalid until set or taken from the document
    bool m_undoRedoStackEnabled;
    bool m_beingDestroyed = false;
    std::unique_ptr<VqZLayerController> m_zLayerController;
    VqSelectionFrame *m_selectionFrame = nullptr; // an owned item of the page, made on first use
    // Collaborators, created in the constructor's body (they use the page).
    std::unique_ptr<VqPageCursors> m_cursors;
    std::unique_ptr<VqPagePainter> m_painter;
    std::unique_ptr<VqPageGeometry> m_geometry;
    std::unique_ptr<VqPageTools> m_drawingTools;
    std::unique_ptr<VqPageInput> m_input;
};
