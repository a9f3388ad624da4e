/*
 * Answers the page model from members that a test sets, and reports changes through signals that
 * listeners reach by the on...Changed() methods. Choosing a tool has the widest effect: it touches
 * the active scene's selection, the announced line width and the control view's update mode before
 * the tool change itself is announced. Application messages, and dialogs for which an answer is
 * set, are recorded for the test to read back. The views, the container and the ruler belong to
 * others, while the active scene is shared.
 */
#include "support/VqTestPageContext.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "foundation/VqStylusToolRules.h"

#include <QFont>
#include <QGraphicsView>
#include <QSize>
#include <QTransform>
#include <QWidget>

#include <utility>

VqTestPageContext::VqTestPageContext(QObject *parent)
    : QObject(parent)
{
    // As the board: the colours start as the settings' current ones.
    VqSettings *settings = VqSettings::instance();
    m_penColorOnDarkBackground = settings->penColor(true);
    m_penColorOnLightBackground = settings->penColor(false);
    m_markerColorOnDarkBackground = settings->markerColor(true);
    m_markerColorOnLightBackground = settings->markerColor(false);
    // Registered last, so that whoever reaches the context finds the colours in place.
    VqPageContext::set(this);
}

VqTestPageContext::~VqTestPageContext()
{
    // Commands hold pages: drop them while the context still answers.
    m_undoStack.clear();
    // Going through the setter lets listeners hear activeSceneChanged() and find no scene, while
    // the context is still registered. With no scene set, nothing is emitted.
    setActiveScene(nullptr);
    VqPageContext::unset(this);
}

void VqTestPageContext::setSystemScaleFactor(double factor)
{
    m_systemScaleFactor = factor;
}

void VqTestPageContext::setCurrentZoom(double zoom)
{
    // The comparison is relative, so a difference of mere rounding emits nothing.
    if (qFuzzyCompare(zoom, m_currentZoom))
        return;
    m_currentZoom = zoom;
    emit zoomChanged(zoom);
}

void VqTestPageContext::setControlView(QGraphicsView *view)
{
    // Held by a QPointer: once the view is deleted it reads as null, and currentZoom() falls back
    // to the stored zoom.
    m_controlView = view;
}

void VqTestPageContext::setDisplayView(QGraphicsView *view)
{
    m_displayView = view;
}

void VqTestPageContext::setControlContainer(QWidget *container)
{
    m_controlContainer = container;
}

void VqTestPageContext::setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene)
{
    // Scenes are compared by pointer. To announce the same scene again, use
    // notifyActiveSceneChanged().
    if (scene == m_activeScene)
        return;
    // Stored before the signal, so that a slot calling activeScene() gets the new scene. The old
    // one is destroyed here if this was its last owner.
    m_activeScene = scene;
    emit activeSceneChanged();
}

void VqTestPageContext::setStoredScroll(int horizontal, int vertical)
{
    m_storedHorizontalScroll = horizontal;
    m_storedVerticalScroll = vertical;
}

void VqTestPageContext::setPenColorOnDarkBackground(const QColor &color)
{
    if (color == m_penColorOnDarkBackground)
        return;
    m_penColorOnDarkBackground = color;
    emit penColorChanged();
}

void VqTestPageContext::setPenColorOnLightBackground(const QColor &color)
{
    if (color == m_penColorOnLightBackground)
        return;
    m_penColorOnLightBackground = color;
    emit penColorChanged();
}

void VqTestPageContext::setMarkerColorOnDarkBackground(const QColor &color)
{
    m_markerColorOnDarkBackground = color;
}

void VqTestPageContext::setMarkerColorOnLightBackground(const QColor &color)
{
    m_markerColorOnLightBackground = color;
}

void VqTestPageContext::setLineWidthIndex(int index)
{
    // When storeWidthIndex() returns true, the pen becomes the current tool. That switch can
    // itself emit lineWidthIndexChanged() with the pen's stored index, so listeners may hear the
    // signal twice.
    if (VqStylusToolRules::storeWidthIndex(m_stylusTool, index))
        setStylusTool(int(VqStylusTool::Pen));
    emit lineWidthIndexChanged(index);
}

void VqTestPageContext::setSnapping(bool snapping)
{
    m_snapping = snapping;
}

void VqTestPageContext::setDisplayScreen(bool hasDisplayScreen)
{
    m_hasDisplayScreen = hasDisplayScreen;
}

void VqTestPageContext::setDialogAnswer(const std::optional<QVariant> &answer)
{
    m_dialogAnswer = answer;
}

bool VqTestPageContext::isCacheEnabled() const
{
    return m_cacheEnabled;
}

QStringList VqTestPageContext::messages() const
{
    return m_messages;
}

QString VqTestPageContext::lastMessage() const
{
    // last() needs a list that is not empty.
    return m_messages.isEmpty() ? QString() : m_messages.last();
}

QList<VqTestPageContext::AskedDialog> VqTestPageContext::askedDialogs() const
{
    return m_askedDialogs;
}

double VqTestPageContext::systemScaleFactor() const
{
    return m_systemScaleFactor;
}

double VqTestPageContext::currentZoom() const
{
    // m11() is the horizontal scale of an unrotated view: 3 with a system factor of 1.5 means a
    // zoom of 2. The factor must not be zero.
    if (m_controlView)
        return m_controlView->transform().m11() / m_systemScaleFactor;
    return m_currentZoom;
}

QGraphicsView *VqTestPageContext::controlView() const
{
    return m_controlView;
}

QGraphicsView *VqTestPageContext::displayView() const
{
    return m_displayView;
}

QWidget *VqTestPageContext::controlContainer() const
{
    return m_controlContainer;
}

std::shared_ptr<VqGraphicsScene> VqTestPageContext::activeScene() const
{
    return m_activeScene;
}

void VqTestPageContext::notifyActiveSceneChanged()
{
    // Emits even though the scene pointer is the same, unlike setActiveScene().
    emit activeSceneChanged();
}

int VqTestPageContext::storedHorizontalScroll() const
{
    return m_storedHorizontalScroll;
}

int VqTestPageContext::storedVerticalScroll() const
{
    return m_storedVerticalScroll;
}

bool VqTestPageContext::changePageSize(const QSize &size)
{
    // Without an active scene, or with its present size, the default page size in the settings
    // stays untouched too.
    if (!m_activeScene || size == m_activeScene->nominalSize())
        return false;
    m_activeScene->setNominalSize(size);
    m_activeScene->setDocumentUpdated();
    // As the board: new pages take the size last chosen.
    VqSettings::instance()->boardDefaultPageSize->set(size);
    return true;
}

void VqTestPageContext::setCacheEnabled(bool enabled)
{
    m_cacheEnabled = enabled;
    // Enabling emits even if the cache was already on; disabling is silent.
    if (enabled)
        emit cacheEnabled();
}

QColor VqTestPageContext::penColorOnDarkBackground() const
{
    return m_penColorOnDarkBackground;
}

QColor VqTestPageContext::penColorOnLightBackground() const
{
    return m_penColorOnLightBackground;
}

QColor VqTestPageContext::markerColorOnDarkBackground() const
{
    return m_markerColorOnDarkBackground;
}

QColor VqTestPageContext::markerColorOnLightBackground() const
{
    return m_markerColorOnLightBackground;
}

int VqTestPageContext::stylusTool() const
{
    return m_stylusTool;
}

void VqTestPageContext::setStylusTool(int tool)
{
    // Choosing the current tool again keeps the selection and emits nothing.
    if (tool == m_stylusTool)
        return;
    // As the board: a new tool ends the active page's selection, a drawing
    // tool announces its width, and the tools that move items repaint the
    // whole control view to keep their frames clean.
    if (m_activeScene)
        m_activeScene->deselectAllItems();
    // m_stylusTool still holds the previous tool here, so a slot has to use the index it is given:
    // currentToolWidth() would answer for the old tool.
    if (const int widthIndex = VqStylusToolRules::widthIndex(tool); widthIndex >= 0)
        emit lineWidthIndexChanged(widthIndex);
    const int previous = m_stylusTool;
    m_stylusTool = tool;
    if (m_controlView) {
        const bool handlesItems = VqStylusToolRules::handlesItems(tool);
        m_controlView->setViewportUpdateMode(handlesItems ? QGraphicsView::FullViewportUpdate
                                                          : QGraphicsView::SmartViewportUpdate);
    }
    // Emitted last, so that slots find the new tool and update mode in place. On the first choice
    // of a tool, previous is -1.
    emit stylusToolChanged(tool, previous);
}

bool VqTestPageContext::isDrawingTool(int tool) const
{
    // -1, the default argument, stands for the current tool. As m_stylusTool also starts at -1,
    // the rules are asked about -1 until a tool is chosen.
    return VqStylusToolRules::isDrawingTool(tool == -1 ? m_stylusTool : tool);
}

double VqTestPageContext::currentToolWidth() const
{
    return VqStylusToolRules::width(m_stylusTool);
}

VqAbstractDrawRuler *VqTestPageContext::activeRuler() const
{
    // A ruler deleted in the meantime reaches ifShown() as null, because a QPointer holds it.
    return VqAbstractDrawRuler::ifShown(m_activeRuler.data());
}

void VqTestPageContext::setActiveRuler(VqAbstractDrawRuler *ruler)
{
    m_activeRuler = ruler;
}

QUndoStack *VqTestPageContext::undoStack() const
{
    return &m_undoStack;
}

bool VqTestPageContext::isSnapping() const
{
    return m_snapping;
}

bool VqTestPageContext::hasDisplayScreen() const
{
    return m_hasDisplayScreen;
}

QCursor VqTestPageContext::penCursor() const
{
    // The program's pen cursor is the cross.
    return QCursor(Qt::CrossCursor);
}

void VqTestPageContext::showApplicationMessage(const QString &message, bool)
{
    // The flag for the spinning wheel is dropped; a test sees only the text.
    m_messages.append(message);
}

std::optional<QVariant> VqTestPageContext::fontDialogAnswer(const QFont &) const
{
    return answerDialog(DialogKind::Font, QString());
}

std::optional<QVariant> VqTestPageContext::colorDialogAnswer(const QString &title, const QColor &) const
{
    return answerDialog(DialogKind::Color, title);
}

// Serves both kinds of dialog with the same stored value, so a test that meets both has to change
// the answer in between.
std::optional<QVariant> VqTestPageContext::answerDialog(DialogKind kind, const QString &title) const
{
    // Without an answer the request is not recorded either: askedDialogs() lists only dialogs
    // answered here.
    if (!m_dialogAnswer)
        return std::nullopt;
    m_askedDialogs.append({kind, title});
    return m_dialogAnswer;
}

QMetaObject::Connection VqTestPageContext::onZoomChanged(QObject *receiver, std::function<void(double)> slot)
{
    // receiver is the context of the connection, which ends when receiver is deleted; the returned
    // handle can end it sooner. The methods below work the same way.
    return connect(this, &VqTestPageContext::zoomChanged, receiver, std::move(slot));
}

QMetaObject::Connection VqTestPageContext::onActiveSceneChanged(QObject *receiver, std::function<void()> slot)
{
    return connect(this, &VqTestPageContext::activeSceneChanged, receiver, std::move(slot));
}

QMetaObject::Connection VqTestPageContext::onStylusToolChanged(QObject *receiver,
                                                               std::function<void(int, int)> slot)
{
    // slot gets the new tool first, then the previous one.
    return connect(this, &VqTestPageContext::stylusToolChanged, receiver, std::move(slot));
}

QMetaObject::Connection VqTestPageContext::onLineWidthIndexChanged(QObject *receiver, std::function<void(int)> slot)
{
    return connect(this, &VqTestPageContext::lineWidthIndexChanged, receiver, std::move(slot));
}

QMetaObject::Connection VqTestPageContext::onPenColorChanged(QObject *receiver, std::function<void()> slot)
{
    // The signal does not say which background's colour changed, so slot has to read the colours
    // from the context.
    return connect(this, &VqTestPageContext::penColorChanged, receiver, std::move(slot));
}
