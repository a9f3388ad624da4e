#pragma once
#include "document/VqDocumentContainer.h"

#include "app/VqApplicationController.h"

#include "foundation/VqMimeKind.h"
#include "foundation/VqPageBackground.h"

#include "scene/VqPageContext.h"

#include <QColor>
#include <QFlags>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QByteArray>
#include <QSize>
#include <QUrl>

#include <memory>

class QAction;
class QGraphicsItem;
class QTimer;
class VqDocument;
class VqDocumentProxy;
class QGraphicsView;
class QMimeData;
class QPoint;
class QRect;
class QWidget;
class VqGraphicsScene;
class VqBoardPaletteManager;
class VqBoardView;
class VqEmbedController;
class VqGraphicsMediaItem;
class VqGraphicsWidgetItem;
class VqItem;
class VqMainWindow;
class VqMessageWindow;
class VqToolWidget;
class VqToolbarButtonGroup;

/// The board mode's controller: shows one page of the selected document in
/// the control view and the display view, navigates, zooms and resizes pages,
/// and saves the page shown on page changes, on the autosave timer, on leaving
/// the board and at exit.
///
/// Built without main window (the page model's tests), it has no views until
/// set, scale factor 1 and zoom 1, and setters through which tests stand in for
/// the board view.
class VqBoardController final : public VqDocumentContainer, public VqPageContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardController)
public:
    explicit VqBoardController(QObject *parent = nullptr);
    ~VqBoardController() override;

    /// Maps page units to control-view pixels at zoom 1.
    double systemScaleFactor() const override;
    void setSystemScaleFactor(double factor);
    /// The zoom shown to the user: the control view's scale over the system
    /// scale factor; without control view, the zoom setCurrentZoom() stored.
    double currentZoom() const override;
    /// For tests without a control view: stores zoom and emits zoomChanged
    /// when it changed.
    void setCurrentZoom(double zoom);
    /// Fits the active page's nominal size into the control view (the system
    /// scale factor) and shows the page's stored view state; scale factor 1
    /// without an active page.
    void updateSystemScaleFactor();

    /// The interactive board view; null when none. Not owned. A VqBoardView
    /// there shows the snap indicator where the active page snaps a rectangle.
    QGraphicsView *controlView() const override;
    void setControlView(QGraphicsView *view);
    /// The board view on the display screen; null when none. Not owned.
    QGraphicsView *displayView() const override;
    void setDisplayView(QGraphicsView *view);
    /// The widget holding the control view and the palettes; null when none. Not owned.
    QWidget *controlContainer() const override;
    void setControlContainer(QWidget *container);

    /// Shows the angle (degrees, one decimal) in a rounded 45 x 30 pixel box as
    /// the control view's cursor. Offset (view pixels) moves the pointer's spot
    /// away from the box's centre: the cursor grows to at least twice the
    /// offset and the hot spot lies offset before its centre. Nothing without
    /// a control view.
    void setCursorFromAngle(double angle, const QPoint &offset) override;
    /// A selected copy of item on the active page, 20 scene units right of and
    /// below it, as one undo step. Pictures, SVG images and widgets named by
    /// their source arrive as downloaded content does (downloadFinished());
    /// media are downloaded again (downloadURL()), so their copy comes later
    /// and the result is null. Copies get files of their own, so deleting a
    /// copy for good never deletes the source's files. Null for a null item
    /// and without an active page.
    VqItem *duplicateItem(VqItem *item) override;

    /// Records whether the active page shows its spotlight cover; emits
    /// cacheEnabled() when enabled is true.
    void setCacheEnabled(bool enabled) override;
    bool isCacheEnabled() const;
    /// Emits activeSceneChanged().
    void notifyActiveSceneChanged() override;

    /// The page shown on the board; empty when none.
    std::shared_ptr<VqGraphicsScene> activeScene() const override;
    /// The active page's index in the selected document; −1 when none.
    int activeSceneIndex() const;
    /// For tests without a repository: shows scene as page pageIndex; emits
    /// activeSceneChanged when the page changed.
    void setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex = 0);

    /// Makes page sceneIndex of document the page shown (an index past the
    /// last page shows the last): saves the page left when it was modified,
    /// empties the undo stack, loads the page through the repository's cache,
    /// shows it in both views with its stored view state. Emits
    /// activeSceneChanged() when another page is shown. Null, with a warning
    /// and nothing changed, when the page cannot be loaded.
    std::shared_ptr<VqGraphicsScene> setActiveDocumentScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                            int sceneIndex, bool forceReload = false,
                                                            bool onImport = false);
    /// setActiveDocumentScene() on the selected document.
    std::shared_ptr<VqGraphicsScene> setActiveDocumentScene(int sceneIndex);
    /// The control view's zoom, scroll values and centre, kept by the active page.
    void saveViewState();
    void restoreViewState();
    /// Enables the back, forward and erase actions for the page shown.
    void updateActionsState();
    /// Checks the page-size action matching the active page.
    void updatePageSizeState();
    /// Saves the page shown, writes a copy of page index behind it and shows the copy.
    void duplicateSceneAt(int index);
    /// Asks the user, then deletes page index and shows the page now at that
    /// index (or the last). A document's only page is never deleted; a
    /// declined deletion changes, writes and shows nothing.
    void deleteSceneAt(int index);
    /// Empties the application undo stack: only the page shown has steps.
    /// Items that only steps held belong to their page, which deletes them.
    void clearUndoStack();

    /// When size differs from the active page's nominal size: gives the active
    /// page that size, fits it into the views, stamps its document, stores the
    /// size as Board/DefaultPageSize and returns true; otherwise (or without an
    /// active page) changes nothing and returns false.
    bool changePageSize(const QSize &size) override;
    /// The background grid step: 10 mm of the control screen, in page units.
    void updateBackgroundGridSize();

    /// Saves the active page when it is modified, now or through the
    /// repository's writer; web widgets write their snapshots in any case.
    /// Nothing without repository, document or page, or while the page is
    /// being deleted.
    void persistCurrentScene(bool isAutomaticBackup, bool forceImmediateSaving);
    /// Board/AutoSaveIntervalInMinutes in milliseconds; 0 means no autosave.
    static int autosaveInterval();
    /// Unpacks a zipped widget package into a new private temporary folder,
    /// removed at exit, whose name ends in "." + extension; its local URL, or
    /// an empty URL when the bytes are no safe archive.
    static QUrl expandDownloadedPackage(const QByteArray &data, const QString &extension);
    /// The add-item dialog's one filter: the picture extensions of the settings.
    static QString addItemFilter();
    /// Whether web content and widgets may hand the board url: http, https
    /// and data only, never a local file.
    static bool isRemoteOrData(const QUrl &url);

    // The pen and marker colours new strokes take on dark and light pages:
    // the settings' current ones, until a widget's script sets others.
    QColor penColorOnDarkBackground() const override;
    QColor penColorOnLightBackground() const override;
    QColor markerColorOnDarkBackground() const override;
    QColor markerColorOnLightBackground() const override;
    /// Store color when it differs from the one held, then emit penColorChanged().
    void setPenColorOnDarkBackground(const QColor &color);
    void setPenColorOnLightBackground(const QColor &color);
    /// Store color; no signal.
    void setMarkerColorOnDarkBackground(const QColor &color);
    void setMarkerColorOnLightBackground(const QColor &color);
    /// Emits displayMetadata() with metadata (a found resource's, from a web page).
    void notifyDisplayMetadata(const QMap<QString, QString> &metadata);

    // The program's board, as the application object builds and closes it.

    /// The base's parent is the main window's central widget; call init() at
    /// once. mainWindow is not owned.
    explicit VqBoardController(VqMainWindow *mainWindow);
    /// Second stage: builds the board's views and palette manager, hands the
    /// main window its board widget and sets up the board tool bar.
    void init();
    /// Called once the screen roles are set: the palette manager's layout hook.
    void setupLayout();
    /// Large icons above a window width of 1280 pixels, full action texts
    /// above 1024 (texts elided to 48 pixels otherwise); tool tips keep the full text.
    void adaptToolbarsToWidth();
    /// Null before init().
    VqBoardPaletteManager *paletteManager() const;
    /// At application closing: the exit save (once per run), then empties the
    /// undo stack, has the repository prune the files no page names
    /// (VqPersistenceManager::pruneEditedDocuments()) and hides the keyboard.
    void closing();
    /// Deletes the start-up document, with its row in the documents tree, when
    /// another page has taken its place on the board and it was never used (as
    /// the exit would); a file opened into a new document calls it.
    void discardUnusedStartupDocument();

    // What the page model asks of the board and the application around it,
    // answered from the drawing controller, the application and its windows.
    int storedHorizontalScroll() const override;
    int storedVerticalScroll() const override;
    void moveWebWidgetToControlView(QGraphicsItem *item) override;
    bool openWebPage(const QUrl &url) override;
    int stylusTool() const override;
    void setStylusTool(int tool) override;
    bool isDrawingTool(int tool = -1) const override;
    double currentToolWidth() const override;
    VqAbstractDrawRuler *activeRuler() const override;
    void setActiveRuler(VqAbstractDrawRuler *ruler) override;
    QUndoStack *undoStack() const override;
    bool isSnapping() const override;
    bool hasDisplayScreen() const override;
    QCursor penCursor() const override;
    QCursor rotateCursor() const override;
    QCursor drawLineRulerCursor() const override;
    QStringList customFontList() const override;
    QMetaObject::Connection onZoomChanged(QObject *receiver, std::function<void(double)> slot) override;
    QMetaObject::Connection onActiveSceneChanged(QObject *receiver, std::function<void()> slot) override;
    QMetaObject::Connection onStylusToolChanged(QObject *receiver, std::function<void(int, int)> slot) override;
    QMetaObject::Connection onLineWidthIndexChanged(QObject *receiver, std::function<void(int)> slot) override;
    void showApplicationMessage(const QString &message, bool showSpinningWheel = false) override;
    QMetaObject::Connection onPenColorChanged(QObject *receiver, std::function<void()> slot) override;
    void showSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg) override;
    std::optional<QVariant> fontDialogAnswer(const QFont &current) const override;
    std::optional<QVariant> colorDialogAnswer(const QString &title, const QColor &current) const override;

    enum class SaveFlag { ShowMessages = 1 };
    Q_DECLARE_FLAGS(SaveFlags, SaveFlag)

public Q_SLOTS:
    /// Saves the page shown and appends a new empty page after it, which is shown.
    void addScene();
    /// Inserts a copy of page sceneIndex of proxy, as addScene(scene, ...).
    void addScene(std::shared_ptr<VqDocumentProxy> proxy, int sceneIndex, bool replaceActiveIfEmpty = false);
    /// Inserts a copy of scene (with the files it uses) after the page shown
    /// and shows it; with replaceActiveIfEmpty an empty page shown is replaced.
    void addScene(std::shared_ptr<VqGraphicsScene> scene, bool replaceActiveIfEmpty = false);
    /// duplicateSceneAt() the page shown, in board mode only.
    void duplicateScene();
    /// Adds the pages of a file the user picks to the current document and
    /// shows the first of them.
    void importPage();
    void clearScene();
    void clearSceneItems();
    void clearSceneAnnotation();
    void clearSceneBackground();
    // Navigation; at the first or last page only the actions are refreshed.
    void previousScene();
    void nextScene();
    void firstScene();
    void lastScene();
    /// Board mode entered: shows the page remembered while the board was hidden, or reloads the page shown.
    void show();
    /// Another mode entered.
    void hide();
    /// Leaving for the documents: saves the page shown.
    void showDocumentsDialog();
    // Pages of the selected document changed elsewhere: the board follows at
    // once in board mode, else when it is shown again.
    void documentSceneDuplicated(std::shared_ptr<VqDocumentProxy> proxy, int index);
    void documentSceneMoved(std::shared_ptr<VqDocumentProxy> proxy, int fromIndex, int toIndex);
    void documentSceneDeleted(std::shared_ptr<VqDocumentProxy> proxy, int index);

    /// Scales the control view by ratio about scenePoint, up to zoom 9.
    void zoom(double ratio, QPointF scenePoint);
    /// One zoom step; false, with the bell, when the zoom is already 9 or more.
    bool zoomIn(QPointF scenePoint = QPointF(0, 0));
    /// One step back; false, with the bell, while the whole page is in view.
    bool zoomOut(QPointF scenePoint = QPointF(0, 0));
    /// Zoom 1, the page centred.
    void zoomRestore();
    void centerRestore();
    /// Centres the control view on scenePoint at the current scale.
    void centerOn(QPointF scenePoint = QPointF(0, 0));
    /// Moves the page by (dx, dy) view pixels.
    void handScroll(double dx, double dy);
    /// Re-fits the display view and the previous-page views.
    void adjustDisplayViews();
    /// Gives the active page that background; nothing when it has it already.
    void changeBackground(bool isDark, VqPageBackground pageBackground);
    /// The tool's cursor on the active page and the control view.
    void setToolCursor(int tool);

    /// Saves the active page as an automatic backup, when modified; with
    /// ShowMessages tells the user before and after.
    void saveData(VqBoardController::SaveFlags flags = {});
    /// With show, the selector becomes the tool; the system's on-screen
    /// keyboard when App/UseSystemOnScreenKeyboard is on and the platform has
    /// one, else the board's keyboard palette.
    void showKeyboard(bool show);
    /// Disables or enables the board tool bar and the control view together.
    void setDisabled(bool disable);
    /// Blacks out every screen through the application controller.
    void blackout();
    /// Shows (checked) or hides the podcast recording palette.
    void togglePodcast(bool checked);
    /// Wakes (start) or freezes (stop) the web widgets of the active page.
    void startScript();
    void stopScript();

    /// Takes colour index for the current tool (VqDrawingController::setColorIndex);
    /// makes the pen current unless the marker, line, text or selector is (or the
    /// selector is, on the board); with the pen colours changed, emits penColorChanged().
    void setColorIndex(int index);
    /// Changes the active page to the wide (16:9) or regular (4:3) document
    /// size as one undo step; nothing when it has that size or there is no
    /// active page. checked comes with the actions' triggered() and is not needed.
    void setWidePageSize(bool checked);
    void setRegularPageSize(bool checked);
    /// freezeW3CWidget() for every item of the active page; nothing without one.
    void freezeW3CWidgets(bool freeze);
    /// Puts copies of the selected board items (not the instruments) on the
    /// clipboard; cut takes the originals off the page, one undo step each.
    /// Nothing with no such item selected.
    void cut();
    void copy();
    /// processMimeData() of the clipboard near the view's centre.
    void paste();
    /// Connected to the application controller's mainModeChanged(): the
    /// autosave timer runs while the board is in front (made on the first
    /// call, never while the interval is 0).
    void appMainModeChanged(VqApplicationController::MainMode mode);
    /// Switches a widget item's web content off (freeze) or on; other items are ignored.
    void freezeW3CWidget(QGraphicsItem *item, bool freeze) override;
    /// Shows a copy of the widget in a window over the control view and takes
    /// the widget off its page, which still owns it; without control view, or
    /// for a page not shown, the widget only leaves its page.
    void moveGraphicsWidgetToControlView(VqGraphicsWidgetItem *item);
    /// Puts the pinned widget back on the active page, centred under the
    /// window, and removes the window; nothing without an active page and a
    /// control view.
    void moveToolWidgetToScene(VqToolWidget *toolWidget);
    /// Removes the window and deletes its widget, which no page holds any more.
    void removeTool(VqToolWidget *toolWidget);
    /// Renders sceneRect of the active page at twice the system scale and
    /// offers the picture through the palette manager, at a scale that gives
    /// it back its size on the page; nothing for a band without area.
    void grabScene(const QRectF &sceneRect);
    /// Turns dropped or pasted data into page content at scenePos: board
    /// items, an HTML image's address (http, https or data only), URLs (files
    /// among them as the user's own), a picture or text.
    void processMimeData(const QMimeData *data, const QPointF &scenePos);
    /// Gives the control view bands that match the display screen's shape
    /// (displayRect); a null rectangle clears them.
    void setLetterboxMargins(const QRect &displayRect);
    /// The board's message window; with showSpinningWheel it stays until the
    /// next message or hideMessage().
    void showMessage(const QString &message, bool showSpinningWheel = false);
    void hideMessage();
    /// Places the content of url on the active page, centred on pPos (scene):
    /// tool URIs and local files at once, anything else once the download
    /// manager delivers it to downloadFinished(). With isBackground the
    /// content replaces the page background, one undo step for content placed
    /// at once. Local files are read only when fromUser: the user's drops and
    /// the program's dialogs; other callers reach http, https and data only.
    void downloadURL(const QUrl &url, const QString &contentSourceUrl = QString(),
                     QPointF pPos = QPointF(), QSize pSize = QSize(),
                     bool isBackground = false, bool internalData = false, bool fromUser = true);
    /// Makes the item for arrived content of type pHeader (from sourceUrl's
    /// extension when empty); null when no single item was made (PDF pages,
    /// tools, documents, failures, unknown types), with a message to the user.
    VqItem *downloadFinished(bool pSuccess, QUrl sourceUrl, QUrl contentUrl, QString pHeader, QByteArray pData,
                             QPointF pPos, QSize pSize, bool isBackground = false, bool internalData = false);
    /// A video or audio item at pos (scene) playing pUrl; unless bUseSource the
    /// file is first copied into the document under the item's uuid. Null,
    /// with a message, when the copy fails.
    VqGraphicsMediaItem *addVideo(const QUrl &pUrl, bool startPlay, QPointF pos, bool bUseSource = false);
    VqGraphicsMediaItem *addAudio(const QUrl &pUrl, bool startPlay, QPointF pos, bool bUseSource = false);
    /// A widget item at pos (scene) of the W3C widget folder pUrl, which is
    /// first copied into the document under the item's uuid; null when the
    /// copy fails.
    VqGraphicsWidgetItem *addW3cWidget(const QUrl &pUrl, QPointF pos);
    /// The add-item dialog: the picture file the user picks is offered by the
    /// palette manager; its folder becomes Library/LastImportToLibraryPath.
    void addItem();
    /// The capture dialog's controller of the web content that arrived last; null before any.
    VqEmbedController *embedController() const;

protected Q_SLOTS:
    /// A page of the selected document changed elsewhere: the page shown is loaded again.
    void documentSceneChanged(std::shared_ptr<VqDocumentProxy> proxy, int pIndex);

Q_SIGNALS:
    void zoomChanged(double pZoomFactor);
    /// The current pen colours (penColorOnDarkBackground(), penColorOnLightBackground()) changed.
    void penColorChanged();
    void activeSceneChanged();
    void controlViewportChanged();
    void backgroundChanged();
    void cacheEnabled();
    /// A wrapper widget for plugin content was made at path ("" when none could be).
    void npapiWidgetCreated(const QString &path);
    /// The page shown, after its selection changed.
    void pageSelectionChanged(int index);
    /// Metadata of a resource a web page found, by key ("Url", "thumbnailUrl", "Title", ...).
    void displayMetadata(const QMap<QString, QString> &metadata);

private:
    /// The band at the control view's foot that the stylus palette covers, in
    /// pixels, when the active page's background (an imported PDF page or
    /// picture) would lie under it at scale; else 0.
    int stylusPaletteBandPx(double scale) const;

private Q_SLOTS:
    /// An import going on in the background made pages of document.
    void documentPagesMade(std::shared_ptr<VqDocumentProxy> document);
    void onDownloadModalFinished();
    void autosaveTimeout();
    /// The exit save: deletes the start-up document when it was never used,
    /// else saves the page shown and its document's metadata. Once per run.
    void lastWindowClosed();
    void undoRedoStateChange(bool canUndo);
    void selectionChanged();
    void stylusToolDoubleClicked(int tool);
    /// Sets the tool's cursor; a tool other than the selector or text closes
    /// the shown keyboard palette through the keyboard action.
    void stylusToolChanged(int tool);
    void updateBackgroundActionsState(bool isDark, VqPageBackground pageBackground);
    /// Reads the four tool colours again from the settings, at their current indexes.
    void colorPaletteChanged();
    /// The library's dialog closed, whatever its result ret: actionLibrary unchecked.
    void libraryDialogClosed(int ret);

private:
    /// Makes the document shown a favourite of the run, unless it is a favourite already.
    void keepAsFavoriteOfTheRun(const std::shared_ptr<VqDocumentProxy> &document);
    double m_systemScaleFactor = 1.0;
    double m_currentZoom = 1.0;
    QPointer<QGraphicsView> m_controlView;
    QPointer<QGraphicsView> m_displayView;
    QPointer<QWidget> m_controlContainer;
    bool m_cacheEnabled = false;
    std::shared_ptr<VqGraphicsScene> m_activeScene;
    int m_activeSceneIndex = -1;
    QMetaObject::Connection m_snapIndicatorConnection;
    QColor m_penColorOnDarkBackground;
    QColor m_penColorOnLightBackground;
    QColor m_markerColorOnDarkBackground;
    QColor m_markerColorOnLightBackground;

    void setupViews();
    void setupToolBars();
    /// The colour, line-width and eraser-width groups before the backgrounds action.
    void setupToolBarGroups();
    /// A caption-less group over actions, following App/ToolBarDisplayText,
    /// with the action at currentIndex checked.
    VqToolbarButtonGroup *addToolBarGroup(const QList<QAction *> &actions, int currentIndex);
    void connectActions();
    void changeActivePageSize(const QSize &size);
    /// Shows the page that loaded as page index: the steps after a successful load.
    void showLoadedScene(const std::shared_ptr<VqDocumentProxy> &document,
                         const std::shared_ptr<VqGraphicsScene> &scene, int index, bool forceReload);
    /// Shows index now in board mode, else remembers it for show().
    void followPageChange(int index);
    void uncheckLibraryAction();
    /// Whether the board is the mode in front (true without application controller).
    bool isBoardInFront() const;
    /// Shows index when it is a page other than the one shown, with the wait
    /// cursor; refreshes the actions in any case.
    void navigateTo(int index, bool moves);
    void stampSelectedDocument() const;
    void boardViewResized();
    /// Moves the message window to the board's bottom-left corner, right of
    /// the left dock and its tabs and above the stylus palette where they lie.
    void placeMessageWindow();
    bool pageFitsControlView() const;
    /// Whether the start-up document is still as init() made it: one empty page, never updated.
    bool isStartupDocumentUnused() const;
    /// Connects the active page's rectSnapped() to the control view's snap indicator.
    void showSnapsOfActiveScene();
    /// The copy of duplicateItem() for items no content type describes, made
    /// on the page at once.
    VqItem *placedCopy(QGraphicsItem *source);
    /// Places the tool named by url on the active page; false for no tool.
    bool placeTool(const QUrl &url, const QPointF &pos);
    VqItem *addPicture(VqMimeKind kind, const QUrl &sourceUrl, QByteArray data, const QPointF &pos,
                       bool isBackground);
    VqItem *addWidgetContent(VqMimeKind kind, const QUrl &sourceUrl, const QUrl &contentUrl, const QByteArray &data,
                             const QPointF &pos, bool isBackground);
    VqItem *addMediaContent(VqMimeKind kind, const QUrl &sourceUrl, const QUrl &contentUrl,
                            const QByteArray &data, const QPointF &pos);
    /// Plugin content wrapped into a widget of size (80 % of the page when empty).
    VqItem *addFlashContent(const QUrl &sourceUrl, const QString &contentType, QSize size, const QPointF &pos);
    VqGraphicsMediaItem *addMediaFile(const QString &subFolder, const QUrl &pUrl, bool startPlay,
                                      const QPointF &pos, bool bUseSource);
    void addPdfContent(const QUrl &sourceUrl, const QByteArray &data);
    void openDocumentContent(const QUrl &sourceUrl);
    /// Opens the capture dialog for the HTML page html that came from sourceUrl.
    void showEmbedDialog(const QUrl &sourceUrl, const QByteArray &html);
    QList<VqItem *> clipboardCandidates() const;
    /// The data's picture on the active page at scenePos; false when it has none.
    bool addMimePicture(const QMimeData &data, const QPointF &scenePos);

    VqMainWindow *m_mainWindow = nullptr;                 // not owned; null for the page model's tests
    std::unique_ptr<VqBoardView> m_ownedDisplayView;      // the display view init() made (no parent)
    QPointer<VqBoardPaletteManager> m_paletteManager;     // a child of the control container
    QPointer<VqMessageWindow> m_messageWindow;            // a child of the control container
    QPointer<VqEmbedController> m_embedController;        // a child of the control view, made on first use
    double m_zoomFactor = 1.41;                           // one zoom step, Board/ZoomFactor
    int m_pendingSceneIndex = -1;    // the page to show when the board is shown again
    int m_deletingSceneIndex = -1;   // the page deleteSceneAt() is deleting; never saved
    std::shared_ptr<VqGraphicsScene> m_startupScene; // the page init() made
    // Companions of documents made favourites of the run while shown, each once.
    QList<std::shared_ptr<VqDocument>> m_keptDocuments;
    bool m_shutdownDone = false;
    QTimer *m_autosaveTimer = nullptr; // a child; made by the first mode change
    QMetaObject::Connection m_selectionFrameConnection;
    // Each tool-bar action's full text and its text elided for narrow windows.
    QMap<QAction *, QPair<QString, QString>> m_actionTexts;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VqBoardController::SaveFlags)
