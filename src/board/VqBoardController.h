#pragma once
#include "document/VqDocumentContainer.h"

#include "app/VqApplicationController.h"

#include <QColor>
#include <QPointer>
#include <QSize>

#include <memory>

class QGraphicsItem;
class QGraphicsView;
class QPoint;
class QRect;
class QWidget;
class VqGraphicsScene;
class VqBoardPaletteManager;
class VqBoardView;
class VqGraphicsWidgetItem;
class VqItem;
class VqMainWindow;

/// The board mode's controller. It has what the page model relies on, with
/// setters through which tests stand in for the board view: scale factor 1,
/// zoom 1, no view and no active page until set. The rest of the board mode
/// is not built yet.
class VqBoardController final : public VqDocumentContainer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardController)
public:
    explicit VqBoardController(QObject *parent = nullptr);
    ~VqBoardController() override;

    /// Maps page units to control-view pixels at zoom 1.
    double systemScaleFactor() const;
    void setSystemScaleFactor(double factor);
    /// The zoom shown to the user.
    double currentZoom() const;
    /// Stores zoom and emits zoomChanged when it changed.
    void setCurrentZoom(double zoom);

    /// The interactive board view; null when none. Not owned. A VqBoardView
    /// there shows the snap indicator where the active page snaps a rectangle.
    QGraphicsView *controlView() const;
    void setControlView(QGraphicsView *view);
    /// The board view on the display screen; null when none. Not owned.
    QGraphicsView *displayView() const;
    void setDisplayView(QGraphicsView *view);
    /// The widget holding the control view and the palettes; null when none. Not owned.
    QWidget *controlContainer() const;
    void setControlContainer(QWidget *container);

    /// Shows the angle (degrees, one decimal) in a 45 x 30 pixel box as the
    /// control view's cursor, displaced by offset (view pixels) from the
    /// pointer. Nothing without a control view.
    void setCursorFromAngle(double angle, const QPoint &offset);
    /// A selected copy of item on the active page, 20 scene units right of and
    /// below it, as one undo step. Pictures get files of their own, so deleting
    /// the copy for good never deletes the source's files. Null for a null
    /// item, without an active page, and for media (copying them needs the
    /// downloads, which are not built yet).
    VqItem *duplicateItem(VqItem *item);

    /// Records whether the active page shows its spotlight cover; emits
    /// cacheEnabled() when enabled is true.
    void setCacheEnabled(bool enabled);
    bool isCacheEnabled() const;
    /// Emits activeSceneChanged().
    void notifyActiveSceneChanged();

    /// The page shown on the board; empty when none.
    std::shared_ptr<VqGraphicsScene> activeScene() const;
    /// The active page's index in the selected document; −1 when none.
    int activeSceneIndex() const;
    /// Shows scene as page pageIndex; emits activeSceneChanged when the page changed.
    void setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex = 0);

    /// When size differs from the active page's nominal size: gives the active
    /// page that size, stamps its document, stores the size as
    /// Board/DefaultPageSize and returns true; otherwise (or without an active
    /// page) changes nothing and returns false.
    bool changePageSize(const QSize &size);

    // The current pen and marker colours for dark and light pages (settings).
    QColor penColorOnDarkBackground() const;
    QColor penColorOnLightBackground() const;
    QColor markerColorOnDarkBackground() const;
    QColor markerColorOnLightBackground() const;

    // The program's board, as the application object builds and closes it.

    /// The base's parent is the main window's central widget; call init() at
    /// once. mainWindow is not owned.
    explicit VqBoardController(VqMainWindow *mainWindow);
    /// Second stage: builds the board's views and palette manager, hands the
    /// main window its board widget and sets up the board tool bar.
    void init();
    /// Called once the screen roles are set: the palette manager's layout hook.
    void setupLayout();
    /// Null before init().
    VqBoardPaletteManager *paletteManager() const;
    /// At application closing: empties the undo stack. Saving the page shown
    /// is not built yet.
    void closing();

    // What the application controller calls; each does nothing until the
    // board's saving, navigation and zoom are built.
    std::shared_ptr<VqGraphicsScene> setActiveDocumentScene(std::shared_ptr<VqDocumentProxy> document,
                                                            int sceneIndex, bool forceReload = false,
                                                            bool onImport = false);
    void persistCurrentScene(bool isAutomaticBackup, bool forceImmediateSaving);
    void adaptToolbarsToWidth();
    void setLetterboxMargins(const QRect &displayRect);

public Q_SLOTS:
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
    // The board's clipboard is not built yet: these do nothing.
    void cut();
    void copy();
    void paste();
    /// Connected to the application controller's mainModeChanged(); the
    /// autosave timer it drives is not built yet.
    void appMainModeChanged(VqApplicationController::MainMode mode);
    /// Switches a widget item's web content off (freeze) or on; other items are ignored.
    void freezeW3CWidget(QGraphicsItem *item, bool freeze);
    /// Takes the widget off its page (still owned by it) to show it over the
    /// control view.
    void moveGraphicsWidgetToControlView(VqGraphicsWidgetItem *item);
    // Board mode hidden and shown, the display views re-fitted, the board's
    // message window: nothing until they are built.
    void hide();
    void show();
    void adjustDisplayViews();
    void showMessage(const QString &message, bool showSpinningWheel = false);
    void hideMessage();

Q_SIGNALS:
    void zoomChanged(double pZoomFactor);
    /// The current pen colours (penColorOnDarkBackground(), penColorOnLightBackground()) changed.
    void penColorChanged();
    void activeSceneChanged();
    void cacheEnabled();

private:
    double m_systemScaleFactor = 1.0;
    double m_currentZoom = 1.0;
    QPointer<QGraphicsView> m_controlView;
    QPointer<QGraphicsView> m_displayView;
    QPointer<QWidget> m_controlContainer;
    bool m_cacheEnabled = false;
    std::shared_ptr<VqGraphicsScene> m_activeScene;
    int m_activeSceneIndex = -1;
    QMetaObject::Connection m_snapIndicatorConnection;

    void setupViews();
    void setupToolBars();
    void changeActivePageSize(const QSize &size);
    /// Connects the active page's rectSnapped() to the control view's snap indicator.
    void showSnapsOfActiveScene();

    VqMainWindow *m_mainWindow = nullptr;                 // not owned; null for the page model's tests
    std::unique_ptr<VqBoardView> m_ownedDisplayView;      // the display view init() made (no parent)
    QPointer<VqBoardPaletteManager> m_paletteManager;     // a child of the control container
};
