#pragma once
#include "scene/VqPageContext.h"
#include "tools/VqAbstractDrawRuler.h"

#include <QColor>
#include <QCursor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUndoStack>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsView;
class QWidget;
class VqGraphicsScene;

/// The page context of the page model's tests, which run with no board and no
/// application: plain state the test sets, answered as the board answers it.
/// Sets itself as the page context for its lifetime.
class VqTestPageContext final : public QObject, public VqPageContext
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqTestPageContext)
public:
    enum class DialogKind { Font, Color };
    /// A dialog the page model asked the context to answer; title is empty for the font dialog.
    struct AskedDialog
    {
        DialogKind kind;
        QString title;
    };

    explicit VqTestPageContext(QObject *parent = nullptr);
    ~VqTestPageContext() override;

    void setSystemScaleFactor(double factor);
    /// The zoom without control view; emits zoomChanged() on a change.
    void setCurrentZoom(double zoom);
    /// Not owned; the zoom is then read from its transform.
    void setControlView(QGraphicsView *view);
    void setDisplayView(QGraphicsView *view);
    void setControlContainer(QWidget *container);
    /// Emits activeSceneChanged() on a change.
    void setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene);
    void setStoredScroll(int horizontal, int vertical);
    /// The pen's colours emit penColorChanged() on a change; the marker's do not.
    void setPenColorOnDarkBackground(const QColor &color);
    void setPenColorOnLightBackground(const QColor &color);
    void setMarkerColorOnDarkBackground(const QColor &color);
    void setMarkerColorOnLightBackground(const QColor &color);
    /// Stores index as the current drawing tool's width in the settings, as the
    /// board does, and emits lineWidthIndexChanged(index).
    void setLineWidthIndex(int index);
    void setSnapping(bool snapping);
    void setDisplayScreen(bool hasDisplayScreen);
    /// The answer given to every font and colour dialog; none: the dialog shows.
    void setDialogAnswer(const std::optional<QVariant> &answer);

    bool isCacheEnabled() const;
    /// The application messages shown, oldest first.
    QStringList messages() const;
    /// The last application message shown; empty when none was.
    QString lastMessage() const;
    QList<AskedDialog> askedDialogs() const;

    double systemScaleFactor() const override;
    double currentZoom() const override;
    QGraphicsView *controlView() const override;
    QGraphicsView *displayView() const override;
    QWidget *controlContainer() const override;
    std::shared_ptr<VqGraphicsScene> activeScene() const override;
    void notifyActiveSceneChanged() override;
    int storedHorizontalScroll() const override;
    int storedVerticalScroll() const override;
    bool changePageSize(const QSize &size) override;
    void setCacheEnabled(bool enabled) override;
    QColor penColorOnDarkBackground() const override;
    QColor penColorOnLightBackground() const override;
    QColor markerColorOnDarkBackground() const override;
    QColor markerColorOnLightBackground() const override;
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
    void showApplicationMessage(const QString &message, bool showSpinningWheel = false) override;
    std::optional<QVariant> fontDialogAnswer(const QFont &current) const override;
    std::optional<QVariant> colorDialogAnswer(const QString &title, const QColor &current) const override;
    QMetaObject::Connection onZoomChanged(QObject *receiver, std::function<void(double)> slot) override;
    QMetaObject::Connection onActiveSceneChanged(QObject *receiver, std::function<void()> slot) override;
    QMetaObject::Connection onStylusToolChanged(QObject *receiver, std::function<void(int, int)> slot) override;
    QMetaObject::Connection onLineWidthIndexChanged(QObject *receiver, std::function<void(int)> slot) override;
    QMetaObject::Connection onPenColorChanged(QObject *receiver, std::function<void()> slot) override;

Q_SIGNALS:
    void zoomChanged(double zoom);
    void activeSceneChanged();
    void stylusToolChanged(int tool, int previousTool);
    void lineWidthIndexChanged(int index);
    void penColorChanged();
    void cacheEnabled();

private:
    std::optional<QVariant> answerDialog(DialogKind kind, const QString &title) const;

    double m_systemScaleFactor = 1;
    double m_currentZoom = 1;
    QPointer<QGraphicsView> m_controlView;
    QPointer<QGraphicsView> m_displayView;
    QPointer<QWidget> m_controlContainer;
    std::shared_ptr<VqGraphicsScene> m_activeScene;
    int m_storedHorizontalScroll = 0;
    int m_storedVerticalScroll = 0;
    bool m_cacheEnabled = false;
    QColor m_penColorOnDarkBackground;
    QColor m_penColorOnLightBackground;
    QColor m_markerColorOnDarkBackground;
    QColor m_markerColorOnLightBackground;
    int m_stylusTool = -1;
    QPointer<VqAbstractDrawRuler> m_activeRuler;
    mutable QUndoStack m_undoStack; // handed out from the const undoStack(), as the board hands out its own
    bool m_snapping = false;
    bool m_hasDisplayScreen = false;
    QStringList m_messages;
    std::optional<QVariant> m_dialogAnswer;
    mutable QList<AskedDialog> m_askedDialogs;
};
