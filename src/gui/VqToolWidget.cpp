/*
 * Shows a web widget in a small frameless window of its own, lifted off the page it stood on. The
 * constructor first builds the view and starts loading, then connects the script objects, which
 * need the view's page. Mouse handling shares m_moving and m_mousePressPos: a press starts a drag,
 * moves shift the window, and the release ends the drag before it checks the close and unpin
 * images. Those two actions go to the board controller, while remove() lets go of the item without
 * deleting it.
 */
#include "gui/VqToolWidget.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "web/VqWebController.h"
#include "web/WebPage.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqGraphicsWidgetItem.h"
#include "widgets/VqW3CWidgetAPI.h"
#include "widgets/VqWebEngineView.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineSettings>

QPixmap *VqToolWidget::sClosePixmap = nullptr;
QPixmap *VqToolWidget::sUnpinPixmap = nullptr;

VqToolWidget::VqToolWidget(VqGraphicsWidgetItem *widget, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_graphicsWidget(widget)
{
    initialize();
    registerAPI();
}

VqToolWidget::~VqToolWidget()
{
    // A widget still pinned here belongs to no page.
    delete m_graphicsWidget;
}

void VqToolWidget::initialize()
{
    // Shared by every tool window for the whole run.
    if (!sClosePixmap) {
        // One test covers both images, as they are made together. They are created on first use
        // because a QPixmap needs a running GUI application, which static objects can't count on.
        sClosePixmap = new QPixmap(QStringLiteral(":/images/close.svg"));
        sUnpinPixmap = new QPixmap(QStringLiteral(":/images/unpin.svg"));
    }

    // A pinned widget is no longer part of any page.
    if (std::shared_ptr<VqGraphicsScene> page = m_graphicsWidget->sharedScene()) {
        page->removeFromOwnedItems(m_graphicsWidget);
        page->removeItem(m_graphicsWidget);
    }

    m_webView = new VqWebEngineView;
    // The page may reach the board through "pellam": it stays in the package.
    auto *page = new WebPage(VqWebController::widgetProfile(), m_webView);
    page->setLocalFolder(QFileInfo(m_graphicsWidget->widgetUrl().toLocalFile()).absoluteFilePath());
    m_webView->setPage(page);
    m_webView->setAttribute(Qt::WA_TranslucentBackground);
    page->setBackgroundColor(Qt::transparent);
    m_webView->installEventFilter(this);

    m_frameWidth = VqSettings::itemFrameWidth;
    // The margin holds the frame plus half the close image, and the window adds it on both sides
    // so that the view keeps the item's size. With a frame of 10 and an image 48 wide it is 10 +
    // 24 = 34, and an item of 200 x 100 gets a window of 268 x 168.
    m_contentMargin = m_frameWidth + sClosePixmap->width() / 2;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_contentMargin, m_contentMargin, m_contentMargin, m_contentMargin);
    layout->addWidget(m_webView);

    const QRectF bounds = m_graphicsWidget->boundingRect();
    setFixedSize(int(bounds.width() + 2 * m_contentMargin), int(bounds.height() + 2 * m_contentMargin));

    m_webView->load(m_graphicsWidget->mainHtml());
    m_webView->setAcceptDrops(false);
    m_webView->setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void VqToolWidget::registerAPI()
{
    VqWebController::injectScripts(m_webView);
    auto *channel = new QWebChannel(this);
    m_webView->page()->setWebChannel(channel);

    VqBoardController *board = VqApplication::boardController;
    m_pellam = new VqWidgetOrbelleAPI(board->activeScene(), m_graphicsWidget);
    m_pellam->setParent(this);
    m_pellam->setPackagePage(m_webView->page(), m_graphicsWidget->packageFolder());
    channel->registerObject(QStringLiteral("pellam"), m_pellam);
    // For other kinds of widget m_widgetAPI stays null, which is why enterEvent() and leaveEvent()
    // test it.
    if (auto *w3cWidget = dynamic_cast<VqGraphicsW3CWidgetItem *>(m_graphicsWidget)) {
        m_widgetAPI = new VqW3CWidgetAPI(w3cWidget, this);
        channel->registerObject(QStringLiteral("widget"), m_widgetAPI);
    }
    // The board API of a pinned widget acts on the page shown.
    connect(board, &VqBoardController::activeSceneChanged, this,
            [this, board] { m_pellam->setScene(board->activeScene()); });
}

void VqToolWidget::centerOn(const QPoint &point)
{
    // A window of 268 x 168 centred on (500, 400) moves to (366, 316).
    move(point - QPoint(width() / 2, height() / 2));
}

VqGraphicsWidgetItem *VqToolWidget::graphicsWidget() const
{
    return m_graphicsWidget;
}

void VqToolWidget::remove()
{
    // Clearing the pointer first keeps the destructor from deleting the item, which from here on
    // belongs to someone else. A caller that still wants it must fetch it with graphicsWidget()
    // before this call.
    m_graphicsWidget = nullptr;
    m_webView->closeInspector();
    hide();
    // Deferred deletion keeps the object valid until a handler of this window that is still on the
    // stack has returned.
    deleteLater();
}

bool VqToolWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Moves that reach the web view during a drag are taken from the page and mapped to window
    // coordinates, which dragTo() expects.
    if (m_moving && event->type() == QEvent::MouseMove) {
        auto *move = static_cast<QMouseEvent *>(event);
        if (move->buttons() & Qt::LeftButton) {
            dragTo(m_webView->mapTo(this, move->position().toPoint()));
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VqToolWidget::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // QWidget's own handler ignores the press, so a left button press starts a drag. Accepting it
    // afterwards keeps the press from travelling on to the parent.
    m_moving = !event->isAccepted() && (event->buttons() & Qt::LeftButton);
    m_mousePressPos = event->position().toPoint();
    event->accept();
    update();
}

void VqToolWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_moving && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position().toPoint());
        event->accept();
    }
    QWidget::mouseMoveEvent(event);
}

void VqToolWidget::dragTo(const QPoint &position)
{
    // The point that was grabbed stays under the pointer, so m_mousePressPos needs no update
    // during the drag. For a window at (100, 50) pressed at (10, 5), a pointer at (14, 8) moves it
    // to (104, 53), where the pointer is at (10, 5) again.
    move(pos() - m_mousePressPos + position);
}

void VqToolWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_moving) {
        // The web view paints its new place only once it is resized.
        const QSize size = m_webView->size();
        m_webView->resize(size + QSize(1, 1));
        m_webView->resize(size);
        m_moving = false;
    }
    const QPoint position = event->position().toPoint();
    VqBoardController *board = VqApplication::boardController;
    // The images act on release, wherever the press began. Close is tested first and wins where
    // the two rectangles overlap.
    if (closeButtonContains(position)) {
        board->removeTool(this);
        event->accept();
    } else if (unpinButtonContains(position)) {
        board->moveToolWidgetToScene(this);
        event->accept();
    } else {
        QWidget::mouseReleaseEvent(event);
    }
}

bool VqToolWidget::closeButtonContains(const QPoint &position) const
{
    return QRect(QPoint(0, 0), sClosePixmap->size()).contains(position);
}

bool VqToolWidget::unpinButtonContains(const QPoint &position) const
{
    // The offset must match the place where paintEvent() draws the unpin image.
    return m_graphicsWidget && m_graphicsWidget->canBeContent()
           && QRect(QPoint(m_contentMargin, 0), sUnpinPixmap->size()).contains(position);
}

void VqToolWidget::enterEvent(QEnterEvent *event)
{
    const auto tool = VqStylusTool(VqDrawingController::instance()->stylusTool());
    if (m_widgetAPI && (tool == VqStylusTool::Selector || tool == VqStylusTool::Play))
        emit m_widgetAPI->onenter();
    QWidget::enterEvent(event);
}

void VqToolWidget::leaveEvent(QEvent *event)
{
    // A leave event can arrive while the pointer is still within the window's rectangle, so the
    // real cursor position decides.
    if (m_widgetAPI && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit m_widgetAPI->onleave();
    QWidget::leaveEvent(event);
}

void VqToolWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(127, 127, 127, 127));
    const QSize closeSize = sClosePixmap->size();
    // The bar starts at the centre of the close image and ends the same distance from the right
    // edge. With a 48 x 48 image and a window 268 wide it begins at (24, 24) and is 220 wide.
    painter.drawRoundedRect(QRect(closeSize.width() / 2, closeSize.height() / 2, width() - closeSize.width(),
                                  m_frameWidth),
                            m_frameWidth / 2, m_frameWidth / 2);
    painter.drawPixmap(0, 0, *sClosePixmap);
    if (m_graphicsWidget && m_graphicsWidget->canBeContent())
        painter.drawPixmap(m_contentMargin, 0, *sUnpinPixmap);
}
