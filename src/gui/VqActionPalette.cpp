/*
 * Shows a list of actions as a row or column of buttons in a floating palette, with an optional
 * close image painted in its top left corner. Buttons and actions are kept in two parallel lists,
 * paired by index, and a change in an action runs through the whole pair of lists to update which
 * buttons are visible. The constructors set the defaults and install the layout first, because
 * adding actions and computing margins both need them. A click on the close image, or on a button
 * when auto-close is on, ends in close(), which announces the closing whether or not the palette
 * hides itself.
 */
#include "gui/VqActionPalette.h"

#include "gui/VqActionPaletteButton.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QEvent>
#include <QLayout>
#include <QLayoutItem>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QVariant>

namespace {
const QString closeImagePath = QStringLiteral(":/images/close.svg");

// position is in the palette's coordinates, where the image is painted at 0, 0. The right and
// bottom edges are exclusive, and an image that fails to load has size 0, so nothing hits it.
bool isOnCloseImage(const QPointF &position)
{
    const QSize size = QPixmap(closeImagePath).size();
    return position.x() >= 0 && position.x() < size.width() && position.y() >= 0 && position.y() < size.height();
}
} // namespace

VqActionPalette::VqActionPalette(const QList<QAction *> &actions, Qt::Orientation orientation, QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, orientation)
{
    setActions(actions);
}

VqActionPalette::VqActionPalette(Qt::Orientation orientation, QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, orientation)
{
}

VqActionPalette::VqActionPalette(eMinimizedLocation location, QWidget *parent, Qt::Orientation orientation)
    : VqFloatingPalette(location, parent)
{
    initLayout(orientation);
}

VqActionPalette::VqActionPalette(QWidget *parent)
    : VqActionPalette(eMinimizedLocation_Left, parent, Qt::Vertical)
{
}

VqActionPalette::~VqActionPalette()
{
    // Deleting a button takes it out of its parent's children, so the base destructor, which runs
    // later, does not delete it again.
    qDeleteAll(m_buttons);
    m_buttons.clear();
}

void VqActionPalette::initLayout(Qt::Orientation orientation)
{
    m_customCloseProcessing = false;
    m_buttonIconSize = QSize(32, 32);
    m_closeButtonVisible = false;
    m_autoClose = false;
    m_actionGroup = nullptr;
    m_buttonStyle = Qt::ToolButtonIconOnly;
    m_buttons.clear();
    if (orientation == Qt::Horizontal)
        new QHBoxLayout(this);
    else
        new QVBoxLayout(this);
    // Comes last because it reads the button style and close button flag set above and needs the
    // layout. The defaults give 5 + 6 = 11 pixels on each side.
    updateMargins();
}

void VqActionPalette::updateMargins()
{
    const int margin = borderWidth() + (m_buttonStyle == Qt::ToolButtonIconOnly ? 6 : 12);
    layout()->setContentsMargins(margin, margin, margin, margin);
    update();
}

void VqActionPalette::setButtonIconSize(const QSize &size)
{
    for (VqActionPaletteButton *button : std::as_const(m_buttons))
        button->setIconSize(size);
    // Kept for the buttons created later.
    m_buttonIconSize = size;
}

void VqActionPalette::setButtonStyle(Qt::ToolButtonStyle style)
{
    for (VqActionPaletteButton *button : std::as_const(m_buttons))
        button->setToolButtonStyle(style);
    m_buttonStyle = style;
    updateMargins();
}

void VqActionPalette::setCloseButtonVisible(bool visible)
{
    m_closeButtonVisible = visible;
    updateMargins();
}

void VqActionPalette::setAutoClose(bool autoClose)
{
    m_autoClose = autoClose;
}

void VqActionPalette::setCustomCloseProcessing(bool ownerCloses)
{
    m_customCloseProcessing = ownerCloses;
}

void VqActionPalette::setActions(const QList<QAction *> &actions)
{
    m_buttonOfAction.clear();
    for (QAction *action : actions)
        addAction(action);
    // The changed signal reports only later changes, so actions that are already hidden are
    // applied here.
    actionChanged();
}

void VqActionPalette::addAction(QAction *action)
{
    // The button joins m_buttons inside createPaletteButton() and the action joins m_actions next,
    // which keeps their indexes equal.
    layout()->addWidget(createPaletteButton(action, this));
    m_actions.append(action);
}

VqActionPaletteButton *VqActionPalette::createPaletteButton(QAction *action, QWidget *parent)
{
    auto *button = new VqActionPaletteButton(action, parent);
    button->setIconSize(m_buttonIconSize);
    button->setToolButtonStyle(m_buttonStyle);
    // Read before the button is appended, so the first action gets 0.
    action->setProperty("id", m_buttons.size());
    if (m_actionGroup)
        m_actionGroup->addAction(action);
    m_buttons.append(button);
    m_buttonOfAction.insert(action, button);
    connect(button, &QToolButton::clicked, this, &VqActionPalette::buttonClicked);
    connect(action, &QAction::changed, this, &VqActionPalette::actionChanged);
    button->installEventFilter(this);
    return button;
}

VqActionPaletteButton *VqActionPalette::buttonForAction(QAction *action)
{
    return m_buttonOfAction.value(action);
}

void VqActionPalette::actionChanged()
{
    for (int i = 0; i < m_actions.size() && i < m_buttons.size(); ++i)
        m_buttons.at(i)->setVisible(m_actions.at(i)->isVisible());
}

void VqActionPalette::clearLayout()
{
    QLayout *layout = this->layout();
    if (!layout)
        return;
    // QLayout::isEmpty() is already true while hidden buttons are left: take items until none is.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Fetched before the item is deleted; deleting the item leaves its widget alive.
        QWidget *widget = item->widget();
        delete item;
        delete widget;
    }
    m_actions.clear();
    // Without this the destructor would delete the same buttons twice.
    m_buttons.clear();
    m_buttonOfAction.clear(); // its buttons are gone
}

void VqActionPalette::groupActions()
{
    m_actionGroup = new QActionGroup(this);
    int id = 0;
    for (QAction *action : std::as_const(m_actions)) {
        if (action->property("ungrouped").toBool())
            continue;
        // An ungrouped action uses up no number: with the second of three ungrouped, the others
        // get 0 and 1.
        action->setProperty("id", id++);
        m_actionGroup->addAction(action);
    }
    connect(m_actionGroup, &QActionGroup::triggered, this, &VqActionPalette::buttonGroupClicked);
}

void VqActionPalette::close()
{
    if (!m_customCloseProcessing)
        hide();
    emit closed();
}

void VqActionPalette::buttonClicked()
{
    if (m_autoClose)
        close();
}

int VqActionPalette::borderWidth() const
{
    return m_closeButtonVisible ? 10 : 5;
}

void VqActionPalette::paintEvent(QPaintEvent *event)
{
    VqFloatingPalette::paintEvent(event);
    if (!m_closeButtonVisible)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, QPixmap(closeImagePath));
}

bool VqActionPalette::eventFilter(QObject *watched, QEvent *event)
{
    // The first button's corner lies under the close image, which is drawn
    // through its transparent background: a click there belongs to the image.
    const QEvent::Type type = event->type();
    if (m_closeButtonVisible && m_buttons.contains(qobject_cast<VqActionPaletteButton *>(watched))
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
            || type == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The event's own position is relative to the button, so the global one is mapped to the
        // palette.
        if (isOnCloseImage(mapFromGlobal(mouse->globalPosition()))) {
            if (type == QEvent::MouseButtonRelease)
                close();
            // The press is swallowed too, so the button underneath never goes down and emits no
            // click.
            return true;
        }
    }
    return VqFloatingPalette::eventFilter(watched, event);
}

void VqActionPalette::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_closeButtonVisible && isOnCloseImage(event->position())) {
        event->accept();
        close();
    }
    // Runs after close(), so a slot called directly by closed() must not delete the palette.
    VqFloatingPalette::mouseReleaseEvent(event);
}
