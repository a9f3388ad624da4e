#pragma once
#include "VqDocumentContainer.h"

#include <QColor>
#include <QPointer>
#include <QSize>

#include <memory>

class QGraphicsItem;
class QGraphicsView;
class VqGraphicsScene;
class VqGraphicsWidgetItem;

/// The board mode's controller. This is the part the page model relies on,
/// with setters through which tests stand in for the board view: scale factor
/// 1, zoom 1, no view and no active page until set. The rest arrives with the
/// board's own step.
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

    /// The interactive board view; null when none. Not owned.
    QGraphicsView *controlView() const;
    void setControlView(QGraphicsView *view);

    /// The page shown on the board; empty when none.
    std::shared_ptr<VqGraphicsScene> activeScene() const;
    /// Emits activeSceneChanged when the page changed.
    void setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene);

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

public Q_SLOTS:
    /// Switches a widget item's web content off (freeze) or on; other items are ignored.
    void freezeW3CWidget(QGraphicsItem *item, bool freeze);
    /// Takes the widget off its page (still owned by it) to show it over the
    /// control view.
    void moveGraphicsWidgetToControlView(VqGraphicsWidgetItem *item);

Q_SIGNALS:
    void zoomChanged(double pZoomFactor);
    void activeSceneChanged();

private:
    double m_systemScaleFactor = 1.0;
    double m_currentZoom = 1.0;
    QPointer<QGraphicsView> m_controlView;
    std::shared_ptr<VqGraphicsScene> m_activeScene;
};
