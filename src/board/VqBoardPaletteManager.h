#pragma once
#include "app/VqApplicationController.h"

#include "gui/VqLeftPalette.h"
#include "gui/VqRightPalette.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QTime>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

class QAction;
class QRect;
class QWidget;
class VqActionPalette;
class VqBackgroundPalette;
class VqBoardController;
class VqCachePropertiesWidget;
class VqDockDownloadWidget;
class VqFeaturesWidget;
class VqFloatingPalette;
class VqKeyboardPalette;
class VqPageNavigationWidget;
class VqStartupHintsPalette;
class VqStylusPalette;
class VqZoomPalette;

/// Builds and owns the board's palettes, docks and keyboard, places them when
/// the board's container changes size, moves them to the window of the mode
/// in front, opens them from the main window's actions, tells a short click
/// from a long press on four tool-bar buttons, and puts an offered picture on
/// the page, on a new page or into the library. GUI thread.
class VqBoardPaletteManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBoardPaletteManager)
public:
    /// The windows changeMode() moves the palettes to; the first three are the
    /// application's main modes.
    enum Mode { BoardMode = 0, WebMode = 1, DocumentsMode = 2, DesktopMode = 3 };
    /// A press held longer than this is a long press.
    static constexpr int longPressMilliseconds = 250;
    /// A held button acts as a long press this long after its press.
    static constexpr int longPressTimeoutMilliseconds = 350;
    /// The time of day the buttons' presses are measured with.
    using Clock = std::function<QTime()>;

    /// container: the board's control container, the parent of this manager
    /// and of the floating palettes. controller is not owned. Needs
    /// VqApplication::mainWindow, and VqApplication::boardController set to
    /// controller, which the zoom palette and the docks follow.
    VqBoardPaletteManager(QWidget *container, VqBoardController *controller);
    /// Deletes the keyboard palette when no window took it.
    ~VqBoardPaletteManager() override;

    /// Does nothing; the board controller's layout step calls it.
    void setupLayout();
    VqLeftPalette *leftPalette() const;
    VqRightPalette *rightPalette() const;
    VqFeaturesWidget *featuresWidget() const;
    VqKeyboardPalette *keyboardPalette() const;
    /// The stylus palette's rectangle in widget's coordinates; empty while it is hidden.
    QRect stylusPaletteRect(const QWidget *widget) const;
    /// The start-up hints palette, made on the first call: it starts the web
    /// engine, which a run without hints never needs.
    VqStartupHintsPalette *startupHintsPalette();
    /// Shows or hides the keyboard palette; nothing without one.
    void showVirtualKeyboard(bool show);
    /// Once per run of downloads: the download widget becomes a tab of the right palette.
    void showDownloadTab();
    /// Once the downloads have ended: the download widget's tab goes.
    void hideDownloadTab();
    /// Moves the palettes to the window of mode (a Mode); while initializing
    /// nothing is placed or refreshed.
    void changeMode(int mode, bool isInitializing = false);
    /// The web mode's tools palette, hidden whenever another mode comes (not owned).
    void setWebToolsPalette(QWidget *palette);
    /// Replaces QTime::currentTime for the buttons' presses (tests).
    void setClock(Clock clock);

public Q_SLOTS:
    void activeSceneChanged();
    /// Shows the active page's number over its document's page count.
    void showPageNumber();
    void containerResized();
    /// Offers the content of pUrl, which goes to the board by download.
    void addItem(const QUrl &pUrl);
    /// Offers pPixmap, placed at p (scene coordinates) with scale.
    void addItem(const QPixmap &pPixmap, const QPointF &p = QPointF(), double scale = 1.0,
                 const QUrl &sourceUrl = QUrl());
    void slot_changeMainMode(VqApplicationController::MainMode mode);
    void slot_changeDesktopMode(bool isDesktop);
    void toggleErasePalette(bool checked);

private Q_SLOTS:
    void changeBackground();
    void toggleBackgroundPalette(bool checked);
    void backgroundPaletteClosed();
    void toggleStylusPalette(bool checked);
    void tooglePodcastPalette(bool checked);
    void erasePaletteButtonPressed();
    void erasePaletteButtonReleased();
    void erasePaletteClosed();
    void togglePagePalette(bool checked);
    void pagePaletteClosed();
    void pagePaletteButtonPressed();
    void pagePaletteButtonReleased();
    void addItemToCurrentPage();
    void addItemToNewPage();
    void addItemToLibrary();
    void purchaseLinkActivated(const QString &link);
    void linkClicked(const QUrl &url);
    void zoomButtonPressed();
    void zoomButtonReleased();
    void handButtonPressed();
    void handButtonReleased();
    void changeStylusPaletteOrientation(const QVariant &var);

private:
    struct ButtonPress
    {
        QTime pressTime;
        bool pending = false;
    };

    void setupDockPalettes();
    void setupFloatingPalettes();
    void connectActions();
    void connectViewButtons();
    void createStylusPalette(bool vertical);
    VqActionPalette *createActionPalette(const QList<QAction *> &actions);
    void rebuildPagePalette();
    /// Centred horizontally in its parent, one fifth of the free height down.
    static void placeActionPalette(VqFloatingPalette *palette);
    /// Shows palette placed when checked, else hides it.
    static void showOrHideActionPalette(VqFloatingPalette *palette, bool checked);
    void moveKeyboardTo(QWidget *window);
    bool hasOwnKeyboard() const;
    void setDockVisibility(bool leftVisible, bool rightVisible);
    void reparentDocks(QWidget *window);
    /// Notes the press of button; the released slot is called after the long-press timeout.
    void notePress(ButtonPress &button, void (VqBoardPaletteManager::*released)());
    /// Ends the pending press of button: whether it was long; nothing when none is pending.
    std::optional<bool> endPress(ButtonPress &button);

    QPointer<VqKeyboardPalette> m_keyboardPalette; // without parent until a mode gives it one
    QWidget *m_container;                          // parent
    VqBoardController *m_controller;               // not owned
    VqStylusPalette *m_stylusPalette = nullptr;    // children of the container
    VqZoomPalette *m_zoomPalette = nullptr;
    VqStartupHintsPalette *m_startupHintsPalette = nullptr;
    VqLeftPalette *m_leftPalette = nullptr;
    VqRightPalette *m_rightPalette = nullptr;
    VqBackgroundPalette *m_backgroundPalette = nullptr;
    QPointer<VqActionPalette> m_addItemPalette; // moves between the modes' windows
    QPointer<QWidget> m_webToolsPalette;
    VqActionPalette *m_erasePalette = nullptr;
    VqActionPalette *m_pagePalette = nullptr;
    QUrl m_offeredUrl;
    QPixmap m_offeredPixmap;
    QPointF m_offeredPosition;
    qreal m_offeredScale = 1.0;
    ButtonPress m_pageButton;
    ButtonPress m_zoomButton;
    ButtonPress m_handButton;
    ButtonPress m_eraseButton;
    VqPageNavigationWidget *m_pageNavigationWidget = nullptr; // children of the dock palettes
    VqCachePropertiesWidget *m_cachePropertiesWidget = nullptr;
    VqFeaturesWidget *m_featuresWidget = nullptr;
    VqDockDownloadWidget *m_downloadWidget = nullptr;
    bool m_downloadTabShown = false;
    Clock m_clock = &QTime::currentTime;
};
