#pragma once
#include "gui/VqDockPaletteWidget.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QEnterEvent;
class QEvent;
class QPaintEvent;
class QResizeEvent;
class QStackedWidget;
class VqDocumentProxy;
class VqSetting;
class VqTabDockPalette;

// onDocumentSet() is a slot: its argument type must be whole to moc.
Q_MOC_INCLUDE("formats/VqDocumentProxy.h")

/// The base of the palettes docked to the left and right edges of the
/// board's container: shows one of its tab widgets at a time, with a strip of
/// tab buttons hanging outside its free edge. A click on the current tab
/// folds the palette to width 0 or opens it again; a drag on the strip
/// resizes it. Which tabs are offered depends on the mode; the palette
/// remembers the selected tab of each mode, and keeps its open width and
/// collapsed state in the settings, apart for the board mode and the others.
class VqDockPalette : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDockPalette)
public:
    enum Orientation { LeftOrientation = 0, RightOrientation = 1 };
    static constexpr int tabHeight = 50;
    static constexpr int tabSpacing = 2;

    /// Also deletes the tab strip, which its parent owns otherwise, so that
    /// no strip is left behind pointing at a deleted palette.
    ~VqDockPalette() override;

    /// Left or right edge. Needs a parent: takes its height as fixed height.
    void setOrientation(int orientation);
    int orientation() const { return m_orientation; }
    eVqDockPaletteWidgetMode currentMode() const { return m_currentMode; }

    /// Adopts widget as a child, hidden until it becomes a tab; nothing when
    /// it is registered already.
    void registerTabWidget(VqDockPaletteWidget *widget);
    /// Lets every registered widget ask for its tab to be shown or hidden.
    void connectTabSignals();
    /// Appends widget's tab and shows its page, leaving the highlighted tab
    /// alone; nothing when it is a tab already or its visible state is false.
    void addTab(VqDockPaletteWidget *widget);
    /// Removes widget's tab; the highlighted tab stays the same tab when
    /// another one is removed, and stays within the remaining tabs.
    void removeTab(VqDockPaletteWidget *widget);
    /// Highlights tab index and shows its page; an index without page
    /// changes only the highlight.
    void showTabAt(int index);
    /// Offers the tabs of mode, selecting the tab last selected in it (the
    /// first when none); true when a registered widget is shown in mode.
    bool applyMode(eVqDockPaletteWidgetMode mode);
    /// The left and right palettes' mode switch: takes the width stored for
    /// mode, then applyMode(). The mode becomes current before the resize, so
    /// the width and collapsed flag are stored under mode's settings.
    bool setPaletteMode(eVqDockPaletteWidgetMode mode);

    QList<VqDockPaletteWidget *> tabWidgets() const { return m_tabWidgets; }
    int currentTab() const { return m_currentTab; }
    /// The page shown; null without tabs.
    QWidget *currentPage() const;
    /// The tab strip's rectangle in the parent's coordinates.
    QRect tabPaletteRect() const;
    VqTabDockPalette *tabStrip() const;
    /// Extra distance of the tab strip from the top (the desktop mode keeps
    /// it clear of a tool bar at the top); the strip moves at once.
    void setTabVerticalOffset(int offset);
    QBrush backgroundBrush() const { return m_backgroundBrush; }
    /// Height of the tab strip for the current tabs, in pixels.
    int tabStripHeight() const;
    /// Wider than the collapse width.
    bool isOpen() const { return collapseWidth() < width(); }

    /// Moves the palette and its tab strip to newParent.
    virtual void reparent(QWidget *newParent);
    virtual int border() const;
    virtual int radius() const;
    /// Sets the maximum size from the parent's; nothing here.
    virtual void updateMaxWidth();
    /// Below this width a drag collapses the palette.
    virtual int collapseWidth() const;

    void setVisible(bool visible) override;

    // The tab strip's input, in tab strip coordinates.
    void tabStripPressed(const QPoint &position);
    void tabStripMoved(const QPoint &position);
    void tabStripReleased();

Q_SIGNALS:
    void mouseEntered();
    /// A tab click, or a drag that resized the palette, has ended.
    void pageSelectionChangedRequired();

public Q_SLOTS:
    void onShowTabWidget(VqDockPaletteWidget *widget);
    void onHideTabWidget(VqDockPaletteWidget *widget);
    /// Shows the page of the highlighted tab again once the downloads tab is gone.
    void onAllDownloadsFinished();
    virtual void onDocumentSet(std::shared_ptr<VqDocumentProxy> documentProxy);

protected:
    /// Only the left and right palettes are built. parent: the board's container.
    VqDockPalette(QWidget *parent, const char *name);

    /// The concrete palette's set-up: object name, edge, and the width stored
    /// for the board mode at the parent's height.
    void setUpAtEdge(const char *name, Orientation orientation);
    /// Maximum width 45 % of the parent's, truncated.
    void limitWidthToParent();
    /// The tab that the next switch to mode selects.
    void setRememberedTab(eVqDockPaletteWidgetMode mode, int index);
    bool isPressed() const { return m_pressed; }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    /// Stores the width (only above the collapse width) and whether the
    /// palette is collapsed under the current mode's settings, then keeps the
    /// palette at its edge within its maximum size.
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onToolbarPosUpdated();
    void onResizeRequest();

private:
    void connectToApplication();
    /// The settings holding the open width and the collapsed flag of this
    /// side in mode: one pair for the board mode, one for all others.
    struct WidthSettings
    {
        VqSetting *width;
        VqSetting *collapsed;
    };
    WidthSettings widthSettings(eVqDockPaletteWidgetMode mode) const;
    /// The width mode's settings give: 0 when collapsed, else the stored
    /// width, which also becomes the width a click restores.
    int restoreWidth(eVqDockPaletteWidgetMode mode);
    void storeWidth();
    /// Remembers the current tab as the tab of the mode left; mode becomes current.
    void enterMode(eVqDockPaletteWidgetMode mode);
    /// Tabs of the current mode, selecting its remembered tab.
    bool showTabsOfCurrentMode();
    void resizeTabStrip();
    void updateTabStripPosition();
    void placeAtEdge();
    void tabClicked(int index);
    void toggleCollapse();

    eVqDockPaletteWidgetMode m_currentMode = eVqDockPaletteWidgetMode_Board;
    int m_orientation = LeftOrientation;
    QBrush m_backgroundBrush;
    bool m_pressed = false;   // a press in the tab strip is in progress
    bool m_resized = false;   // a drag changed the width since that press
    int m_collapseWidth = 150;
    int m_lastWidth = -1;     // restored when a click opens the palette
    QElapsedTimer m_clickTimer;
    QPoint m_pressPosition;   // in tab strip coordinates
    bool m_tabsAtBottom = false;
    int m_tabVerticalOffset = 0;
    QStackedWidget *m_stackedWidget = nullptr; // child
    int m_currentTab = 0;
    QList<VqDockPaletteWidget *> m_tabWidgets;        // in tab order; children
    QList<VqDockPaletteWidget *> m_registeredWidgets; // children
    QString m_currentTabName;
    QMap<int, int> m_tabOfMode;
    // A sibling: the parent deletes it first when stacking put it earlier among its children.
    QPointer<VqTabDockPalette> m_tabStrip;
};
