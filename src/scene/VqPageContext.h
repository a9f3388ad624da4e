#pragma once
#include "foundation/VqContextSlot.h"

#include <QColor>
#include <QCursor>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QFont;
class QGraphicsItem;
class QGraphicsView;
class QObject;
class QPoint;
class QPointF;
class QSize;
class QUndoStack;
class QWidget;
class VqAbstractDrawRuler;
class VqGraphicsScene;
class VqItem;

/// What the page model (pages, their items and delegates, the instruments and
/// the page file's reader) asks of the board and application around it. The
/// board sets itself as the context; without one set, every answer is that of
/// a program with no board: no views, no tool, zoom 1, nothing shown.
class VqPageContext : public VqContextSlot<VqPageContext>
{
public:
    VqPageContext() = default;
    virtual ~VqPageContext();

    // The views and the page they show.
    virtual double systemScaleFactor() const { return 1; }
    virtual double currentZoom() const { return 1; }
    /// Scene units per screen pixel at zoom: what keeps a drawn size the same
    /// on the screen at any zoom.
    double antiScaleRatio(double zoom) const { return 1.0 / (systemScaleFactor() * zoom); }
    /// antiScaleRatio at the current zoom (1 without a board).
    double antiScaleRatio() const { return antiScaleRatio(currentZoom()); }
    virtual QGraphicsView *controlView() const { return nullptr; }
    virtual QGraphicsView *displayView() const { return nullptr; }
    virtual QWidget *controlContainer() const { return nullptr; }
    virtual std::shared_ptr<VqGraphicsScene> activeScene() const { return nullptr; }
    /// Emits the board's active page change, as when another page is shown.
    virtual void notifyActiveSceneChanged() {}
    /// Shows angle (degrees) as the control view's cursor, at offset from its hot spot.
    virtual void setCursorFromAngle(double angle, const QPoint &offset);
    /// The control view's scroll values a new page takes.
    virtual int storedHorizontalScroll() const { return 0; }
    virtual int storedVerticalScroll() const { return 0; }
    /// Changes the size of the page shown; false when it was not changed.
    virtual bool changePageSize(const QSize &size);
    virtual void setCacheEnabled(bool enabled) {}
    /// Places a copy of item on the page shown; null without a board.
    virtual VqItem *duplicateItem(VqItem *item) { return nullptr; }
    /// The current pen and marker colours; invalid without a board, where
    /// what is drawn keeps its own colours.
    virtual QColor penColorOnDarkBackground() const { return {}; }
    virtual QColor penColorOnLightBackground() const { return {}; }
    virtual QColor markerColorOnDarkBackground() const { return {}; }
    virtual QColor markerColorOnLightBackground() const { return {}; }
    /// Flashes the control view's snap indicator on scenePoint (scene
    /// coordinates), turned to corner and by -angleDeg.
    virtual void showSnapIndicator(Qt::Corner corner, const QPointF &scenePoint, double angleDeg) {}

    // Web content on the page shown.
    /// Freezes (shows as a still picture) or thaws the web content of item.
    virtual void freezeW3CWidget(QGraphicsItem *item, bool freeze) {}
    /// Moves the interactive widget of item, a web widget item, into the control view.
    virtual void moveWebWidgetToControlView(QGraphicsItem *item) {}
    /// Opens url in web mode; false when it is no web page or there is no web mode.
    virtual bool openWebPage(const QUrl &url) { return false; }

    // The stylus tools.
    /// The current stylus tool (a VqStylusTool number); -1 without a board.
    virtual int stylusTool() const { return -1; }
    virtual void setStylusTool(int tool) {}
    /// Whether tool (the current one when -1) draws: pen, marker or line.
    virtual bool isDrawingTool(int tool = -1) const { return false; }
    /// The current tool's line width, in scene units.
    virtual double currentToolWidth() const { return 1; }
    /// The ruler the drawing tools follow; null when none.
    virtual VqAbstractDrawRuler *activeRuler() const { return nullptr; }
    virtual void setActiveRuler(VqAbstractDrawRuler *ruler) {}

    // The application around the board.
    /// The undo stack the page model's commands go on; null: they are dropped.
    virtual QUndoStack *undoStack() const { return nullptr; }
    /// Whether the main window's snap action is checked.
    virtual bool isSnapping() const { return false; }
    /// Whether a second screen shows the display view.
    virtual bool hasDisplayScreen() const { return false; }
    virtual QCursor penCursor() const { return QCursor(); }
    virtual QCursor rotateCursor() const { return QCursor(); }
    virtual QCursor drawLineRulerCursor() const { return QCursor(); }
    /// The families of the fonts the program brings with it.
    virtual QStringList customFontList() const { return {}; }
    /// Shows message where the application shows its messages: in the window
    /// of the mode in front, kept as its last message.
    virtual void showApplicationMessage(const QString &message, bool showSpinningWheel = false) {}
    /// The answer given in place of the user to the font dialog starting from
    /// current, or to the colour dialog titled title starting from current (tests
    /// answer the program's dialogs so): a QFont or QColor when one is chosen,
    /// any other value when cancelled; none when the dialog is to be shown.
    virtual std::optional<QVariant> fontDialogAnswer(const QFont &current) const { return std::nullopt; }
    virtual std::optional<QVariant> colorDialogAnswer(const QString &title, const QColor &current) const
    {
        return std::nullopt;
    }

    // What the board tells: each connects slot to the change, for as long as
    // receiver lives, and returns the connection (none without a board).
    virtual QMetaObject::Connection onZoomChanged(QObject *receiver, std::function<void(double)> slot);
    virtual QMetaObject::Connection onActiveSceneChanged(QObject *receiver, std::function<void()> slot);
    /// slot(tool, previousTool).
    virtual QMetaObject::Connection onStylusToolChanged(QObject *receiver, std::function<void(int, int)> slot);
    virtual QMetaObject::Connection onLineWidthIndexChanged(QObject *receiver, std::function<void(int)> slot);
    virtual QMetaObject::Connection onPenColorChanged(QObject *receiver, std::function<void()> slot);
};
