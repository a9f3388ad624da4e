#include "board/VqBoardController.h"

#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "board/VqStylusTool.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqItemFiles.h"
#include "scene/VqPageSizeUndoCommand.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>

VqBoardController::VqBoardController(QObject *parent)
    : VqDocumentContainer(parent)
{
}

VqBoardController::~VqBoardController() = default;

double VqBoardController::systemScaleFactor() const
{
    return m_systemScaleFactor;
}

void VqBoardController::setSystemScaleFactor(double factor)
{
    m_systemScaleFactor = factor;
}

double VqBoardController::currentZoom() const
{
    return m_currentZoom;
}

void VqBoardController::setCurrentZoom(double zoom)
{
    if (qFuzzyCompare(zoom, m_currentZoom))
        return;
    m_currentZoom = zoom;
    emit zoomChanged(zoom);
}

QGraphicsView *VqBoardController::controlView() const
{
    return m_controlView;
}

void VqBoardController::setControlView(QGraphicsView *view)
{
    m_controlView = view;
    showSnapsOfActiveScene();
}

QGraphicsView *VqBoardController::displayView() const
{
    return m_displayView;
}

void VqBoardController::setDisplayView(QGraphicsView *view)
{
    m_displayView = view;
}

QWidget *VqBoardController::controlContainer() const
{
    return m_controlContainer;
}

void VqBoardController::setControlContainer(QWidget *container)
{
    m_controlContainer = container;
}

void VqBoardController::setCursorFromAngle(double angle, const QPoint &offset)
{
    if (!m_controlView)
        return;
    // One pixmap holds the pointer's spot and the box displaced from it; the
    // hot spot is the pointer's spot.
    const QRect box(offset, QSize(45, 30));
    const QRect canvas = box.united(QRect(0, 0, 1, 1));
    QPixmap pixmap(canvas.size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.translate(-canvas.topLeft());
    painter.setPen(Qt::black);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.drawText(box, Qt::AlignCenter, QString::number(angle, 'f', 1) + QChar(0x00B0));
    painter.end();
    m_controlView->viewport()->setCursor(QCursor(pixmap, -canvas.left(), -canvas.top()));
}

namespace {
// Where a copy lands, relative to its source, in scene units.
const QPointF duplicateOffset(20, 20);

bool isMedia(const QGraphicsItem *item)
{
    return dynamic_cast<const VqGraphicsMediaItem *>(item) != nullptr;
}

QByteArray pngData(const QPixmap &pixmap)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return png;
}

bool isImage(const QGraphicsItem *item)
{
    return item->type() == VqItemType::Pixmap || item->type() == VqItemType::Svg;
}

/// A new picture or SVG image (isImage()) on page made from source's content,
/// with its own uuid and file and one undo step; null when the file cannot be
/// stored (the page tells the user).
QGraphicsItem *insertedImageCopy(VqGraphicsScene &page, const QGraphicsItem *source)
{
    if (const auto *pixmap = dynamic_cast<const VqGraphicsPixmapItem *>(source))
        return page.addPixmap(pixmap->pixmap(), nullptr);
    const auto *svg = static_cast<const VqGraphicsSvgItem *>(source);
    return page.addSvg(svg->sourceUrl(), QPointF(), svg->fileData());
}

/// Writes the image file a copy of a picture or SVG image needs under its new
/// uuid; true for other items and without a document folder.
bool storeImageFile(const QGraphicsItem *source, const QUuid &copyUuid, const QString &documentFolder)
{
    QByteArray data;
    QString extension;
    if (const auto *pixmap = dynamic_cast<const VqGraphicsPixmapItem *>(source)) {
        data = pngData(pixmap->pixmap());
        extension = QStringLiteral("png");
    } else if (const auto *svg = dynamic_cast<const VqGraphicsSvgItem *>(source)) {
        data = svg->fileData();
        extension = QStringLiteral("svg");
    }
    if (extension.isEmpty() || documentFolder.isEmpty())
        return true;
    QString error;
    if (VqItemFiles::writeImageFile(documentFolder, copyUuid, extension, data, &error))
        return true;
    qCWarning(lcBoard) << "cannot store the image of a copy in" << documentFolder << ":" << error;
    return false;
}

QGraphicsItem *independentCopy(QGraphicsItem *source, const QString &documentFolder);

/// A new group, in no scene, of independent copies of source's members, with
/// source's parameters.
VqGraphicsGroupContainerItem *groupCopy(const VqGraphicsGroupContainerItem *source, const QString &documentFolder)
{
    // Members join while the copy is untransformed at the origin, so that they
    // keep their coordinates in the group; the group's placement follows.
    auto *copy = new VqGraphicsGroupContainerItem;
    const QList<QGraphicsItem *> members = source->childItems();
    for (QGraphicsItem *member : members) {
        if (QGraphicsItem *memberCopy = independentCopy(member, documentFolder))
            copy->addToGroup(memberCopy);
    }
    source->copyParametersTo(copy);
    return copy;
}

/// A copy of source in no scene that shares nothing with it: a new uuid, its
/// own image file in documentFolder, source's z value; a group's members are
/// copied the same way. Null for media and items that are no VqItem, and when
/// the image file cannot be written.
QGraphicsItem *independentCopy(QGraphicsItem *source, const QString &documentFolder)
{
    auto *boardItem = dynamic_cast<VqItem *>(source);
    if (!boardItem || isMedia(source))
        return nullptr;
    if (source->type() == VqItemType::GroupContainer)
        return groupCopy(static_cast<VqGraphicsGroupContainerItem *>(source), documentFolder);
    VqItem *copy = boardItem->deepCopy();
    auto *copyItem = dynamic_cast<QGraphicsItem *>(copy);
    if (!copyItem) {
        delete copy;
        return nullptr;
    }
    copy->setUuid(QUuid::createUuid());
    if (!storeImageFile(source, copy->uuid(), documentFolder)) {
        delete copy;
        return nullptr;
    }
    VqGraphicsItem::assignZValue(copyItem, source->data(VqItemDataKey::StoredZValue).toReal());
    return copyItem;
}

/// Puts copy (made by independentCopy()) on page beside source with one undo step.
void addCopy(const std::shared_ptr<VqGraphicsScene> &page, const QGraphicsItem *source, QGraphicsItem *copy)
{
    if (copy->type() == VqItemType::GroupContainer) {
        page->addGroup(static_cast<VqGraphicsGroupContainerItem *>(copy));
        return;
    }
    if (page->isToolItem(source))
        page->registerTool(copy);
    page->addItem(copy);
    page->pushUndoCommand(new VqGraphicsItemUndoCommand(page, nullptr, copy));
}
} // namespace

VqItem *VqBoardController::duplicateItem(VqItem *item)
{
    auto *source = dynamic_cast<QGraphicsItem *>(item);
    if (!source || !m_activeScene || isMedia(source))
        return nullptr;
    // Deselected first: a selected item sits at the selected z level, and its
    // copy takes its own z value.
    source->setSelected(false);

    QGraphicsItem *copy = nullptr;
    if (isImage(source)) {
        copy = insertedImageCopy(*m_activeScene, source);
        if (copy)
            item->copyParametersTo(dynamic_cast<VqItem *>(copy));
    } else {
        copy = independentCopy(source, m_activeScene->documentFolder());
        if (copy)
            addCopy(m_activeScene, source, copy);
    }
    if (!copy)
        return nullptr;
    copy->setPos(source->pos() + duplicateOffset);
    copy->setSelected(true);
    return dynamic_cast<VqItem *>(copy);
}

void VqBoardController::setCacheEnabled(bool enabled)
{
    m_cacheEnabled = enabled;
    if (enabled)
        emit cacheEnabled();
}

bool VqBoardController::isCacheEnabled() const
{
    return m_cacheEnabled;
}

void VqBoardController::notifyActiveSceneChanged()
{
    emit activeSceneChanged();
}

std::shared_ptr<VqGraphicsScene> VqBoardController::activeScene() const
{
    return m_activeScene;
}

int VqBoardController::activeSceneIndex() const
{
    return m_activeSceneIndex;
}

void VqBoardController::setActiveScene(const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex)
{
    m_activeSceneIndex = scene ? pageIndex : -1;
    if (scene == m_activeScene)
        return;
    m_activeScene = scene;
    showSnapsOfActiveScene();
    emit activeSceneChanged();
}

void VqBoardController::showSnapsOfActiveScene()
{
    disconnect(m_snapIndicatorConnection);
    auto *view = qobject_cast<VqBoardView *>(m_controlView.data());
    if (!view || !m_activeScene)
        return;
    m_snapIndicatorConnection = connect(m_activeScene.get(), &VqGraphicsScene::rectSnapped, view,
                                        [view](Qt::Corner corner, const QPointF &scenePoint) {
                                            view->updateSnapIndicator(corner, scenePoint, 0);
                                        });
}

bool VqBoardController::changePageSize(const QSize &size)
{
    if (!m_activeScene || size == m_activeScene->nominalSize())
        return false;
    m_activeScene->setNominalSize(size);
    m_activeScene->setDocumentUpdated();
    VqSettings::instance()->boardDefaultPageSize->set(size);
    return true;
}

void VqBoardController::setColorIndex(int index)
{
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setColorIndex(index);
    const auto toolIs = [drawing](VqStylusTool tool) { return drawing->stylusTool() == int(tool); };
    if (!toolIs(VqStylusTool::Marker) && !toolIs(VqStylusTool::Line) && !toolIs(VqStylusTool::Text)
        && !toolIs(VqStylusTool::Selector))
        drawing->setStylusTool(int(VqStylusTool::Pen));
    if (toolIs(VqStylusTool::Marker))
        return;
    // The pen colours are read from the settings at the index just stored.
    const VqApplicationController *application = VqApplication::applicationController;
    if (toolIs(VqStylusTool::Selector) && application
        && application->displayMode() == int(VqApplicationController::MainMode::Board))
        drawing->setStylusTool(int(VqStylusTool::Pen));
    emit penColorChanged();
}

QColor VqBoardController::penColorOnDarkBackground() const
{
    return VqSettings::instance()->penColor(true);
}

QColor VqBoardController::penColorOnLightBackground() const
{
    return VqSettings::instance()->penColor(false);
}

QColor VqBoardController::markerColorOnDarkBackground() const
{
    return VqSettings::instance()->markerColor(true);
}

QColor VqBoardController::markerColorOnLightBackground() const
{
    return VqSettings::instance()->markerColor(false);
}

void VqBoardController::freezeW3CWidget(QGraphicsItem *item, bool freeze)
{
    if (item && item->type() == VqItemType::Widget)
        static_cast<VqGraphicsWidgetItem *>(item)->setFrozen(freeze);
}

void VqBoardController::moveGraphicsWidgetToControlView(VqGraphicsWidgetItem *item)
{
    if (auto *page = qobject_cast<VqGraphicsScene *>(item->scene()))
        page->removeItem(item);
}

VqBoardController::VqBoardController(VqMainWindow *mainWindow)
    : VqDocumentContainer(mainWindow->centralWidget())
    , m_mainWindow(mainWindow)
{
}

void VqBoardController::init()
{
    setupViews();
    setupToolBars();
}

void VqBoardController::setupViews()
{
    auto *container = new QWidget(m_mainWindow->centralWidget());
    container->setObjectName(QStringLiteral("vqBoardControlContainer"));
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *controlView = new VqBoardView(container);
    controlView->setObjectName(QStringLiteral("ControlView"));
    controlView->setInteractive(true);
    controlView->setMouseTracking(true);
    controlView->grabGesture(Qt::SwipeGesture);
    controlView->setTransformationAnchor(QGraphicsView::NoAnchor);
    layout->addWidget(controlView);
    setControlView(controlView);
    setControlContainer(container);
    m_mainWindow->addBoardWidget(container);

    m_ownedDisplayView = std::make_unique<VqBoardView>();
    m_ownedDisplayView->setInteractive(false);
    m_ownedDisplayView->setTransformationAnchor(QGraphicsView::NoAnchor);
    setDisplayView(m_ownedDisplayView.get());

    m_paletteManager = new VqBoardPaletteManager(container, this);
    connect(this, &VqBoardController::activeSceneChanged, m_paletteManager,
            &VqBoardPaletteManager::activeSceneChanged);
}

void VqBoardController::setupToolBars()
{
    VqApplication::addToolbarSpacer(m_mainWindow->boardToolBar, m_mainWindow->actionBoard, -1);
    VqApplication::attachMainMenu(m_mainWindow->actionMenu);
    m_mainWindow->actionBoard->setVisible(false);
    m_mainWindow->webToolBar->hide();
    m_mainWindow->documentToolBar->hide();
    if (VqApplication::app)
        VqApplication::app->toolBarDisplayTextChanged(VqSettings::instance()->appToolBarDisplayText->get());
}

void VqBoardController::setupLayout()
{
    if (m_paletteManager)
        m_paletteManager->setupLayout();
}

VqBoardPaletteManager *VqBoardController::paletteManager() const
{
    return m_paletteManager;
}

void VqBoardController::closing()
{
    if (VqApplication::undoStack)
        VqApplication::undoStack->clear();
}

void VqBoardController::setWidePageSize(bool checked)
{
    Q_UNUSED(checked)
    changeActivePageSize(VqSettings::instance()->documentSizes.value(VqDocumentSizeRatio::Ratio16_9));
}

void VqBoardController::setRegularPageSize(bool checked)
{
    Q_UNUSED(checked)
    changeActivePageSize(VqSettings::instance()->documentSizes.value(VqDocumentSizeRatio::Ratio4_3));
}

void VqBoardController::changeActivePageSize(const QSize &size)
{
    if (!m_activeScene || size == m_activeScene->nominalSize())
        return;
    // The command skips its first redo; changePageSize() below makes the change.
    if (VqApplication::undoStack)
        VqApplication::undoStack->push(new VqPageSizeUndoCommand(m_activeScene, m_activeScene->nominalSize(), size));
    changePageSize(size);
}

void VqBoardController::freezeW3CWidgets(bool freeze)
{
    if (!m_activeScene)
        return;
    const QList<QGraphicsItem *> items = m_activeScene->items();
    for (QGraphicsItem *item : items)
        freezeW3CWidget(item, freeze);
}

void VqBoardController::cut()
{
}

void VqBoardController::copy()
{
}

void VqBoardController::paste()
{
}

void VqBoardController::appMainModeChanged(VqApplicationController::MainMode mode)
{
    Q_UNUSED(mode)
}

std::shared_ptr<VqGraphicsScene> VqBoardController::setActiveDocumentScene(std::shared_ptr<VqDocumentProxy> document,
                                                                           int sceneIndex, bool forceReload,
                                                                           bool onImport)
{
    return nullptr;
}

void VqBoardController::persistCurrentScene(bool isAutomaticBackup, bool forceImmediateSaving)
{
}

void VqBoardController::adaptToolbarsToWidth()
{
}

void VqBoardController::setLetterboxMargins(const QRect &displayRect)
{
}

void VqBoardController::hide()
{
}

void VqBoardController::show()
{
}

void VqBoardController::adjustDisplayViews()
{
}

void VqBoardController::showMessage(const QString &message, bool showSpinningWheel)
{
}

void VqBoardController::hideMessage()
{
}
