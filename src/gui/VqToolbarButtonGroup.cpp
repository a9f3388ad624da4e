/*
 * Puts a set of actions into a tool bar as a row of linked buttons and paints a caption for them.
 * A click arrives in selected(), which goes through setCurrentIndex() and then reports the choice;
 * a caller's setCurrentIndex() takes the same path without activated(). Colour swatches are set on
 * the actions, from which the buttons take their icons. The caption is drawn by the style as if
 * the whole group were one tool button.
 */
#include "gui/VqToolbarButtonGroup.h"

#include "board/VqDrawingController.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QHBoxLayout>
#include <QLayout>
#include <QLayoutItem>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *firstToolButton(const QToolBar *toolBar)
{
    // Null comes back for a tool bar with no layout, with no items, or whose first item is not a
    // tool button.
    const QLayout *layout = toolBar->layout();
    const QLayoutItem *first = layout ? layout->itemAt(0) : nullptr;
    return first ? qobject_cast<QToolButton *>(first->widget()) : nullptr;
}

QList<QColor> colorsForTool(int tool)
{
    VqSettings *settings = VqSettings::instance();
    const bool dark = settings->isDarkBackground();
    switch (VqStylusTool(tool)) {
    case VqStylusTool::Pen:
    case VqStylusTool::Line:
        return settings->penColors(dark);
    case VqStylusTool::Marker:
        return settings->markerColors(dark);
    default:
        // An empty list makes colorPaletteChanged() loop zero times, so the icons stay as they
        // are.
        return {};
    }
}

} // namespace

VqToolbarButtonGroup::VqToolbarButtonGroup(QToolBar *toolBar, const QList<QAction *> &actions, const QString &name)
    : QWidget(toolBar)
    , m_toolBarButton(firstToolButton(toolBar))
    , m_actions(actions)
    , m_actionGroup(new QActionGroup(this))
    , m_layout(new QVBoxLayout(this))
{
    m_actionGroup->setExclusive(true);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_layout->addStretch();
    m_layout->addLayout(row);
    m_layout->addStretch();

    for (int index = 0; index < m_actions.size(); ++index) {
        QAction *action = m_actions.at(index);
        // The buttons follow their action's checked state, which only a checkable action keeps.
        action->setCheckable(true);
        m_actionGroup->addAction(action);
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setCheckable(true);
        button->setObjectName(buttonName(name, index));
        m_buttons.append(button);
        // Only a user's trigger emits this signal; setChecked() does not, so setCurrentIndex()
        // never comes back through selected().
        connect(button, &QToolButton::triggered, this, &VqToolbarButtonGroup::selected);
        row->addWidget(button);
        m_caption = action->text();
    }
}

VqToolbarButtonGroup::~VqToolbarButtonGroup() = default;

QString VqToolbarButtonGroup::buttonName(const QString &name, int index) const
{
    QString place = QStringLiteral("vqButtonGroupCenter");
    // The first test wins, so a single button counts as left. Three buttons become left, centre
    // and right, two become left and right.
    if (index == 0)
        place = QStringLiteral("vqButtonGroupLeft");
    else if (index == m_actions.size() - 1)
        place = QStringLiteral("vqButtonGroupRight");
    return name.isEmpty() ? place : name + QLatin1Char('-') + place;
}

void VqToolbarButtonGroup::setLabel(const QString &caption)
{
    m_caption = caption;
}

int VqToolbarButtonGroup::currentIndex() const
{
    return m_currentIndex;
}

void VqToolbarButtonGroup::setCurrentIndex(int index)
{
    // This also ends the loop when two groups set each other's index through
    // currentIndexChanged().
    if (index == m_currentIndex)
        return;
    for (int position = 0; position < m_buttons.size(); ++position) {
        const bool checked = position == index;
        m_buttons.at(position)->defaultAction()->setChecked(checked);
        m_buttons.at(position)->setChecked(checked);
    }
    // Stored before the signal, so that slots calling currentIndex() get the new value.
    m_currentIndex = index;
    emit currentIndexChanged(index);
}

void VqToolbarButtonGroup::selected(QAction *action)
{
    // An action shared with another group reaches each group once, through its own button.
    const int index = int(m_actions.indexOf(action));
    if (index < 0)
        return;
    setCurrentIndex(index);
    // Emitted even when the current button is clicked again, where setCurrentIndex() stays silent.
    emit activated(index);
}

void VqToolbarButtonGroup::colorPaletteChanged()
{
    const QList<QColor> colors = colorsForTool(VqDrawingController::instance()->stylusTool());
    // With five actions and four colours, the fifth action keeps its icon; surplus colours go
    // unused.
    const qsizetype count = qMin(m_actions.size(), colors.size());
    for (int index = 0; index < count; ++index)
        setIcon(index, colors.at(index));
}

void VqToolbarButtonGroup::setIcon(int index, const QColor &color)
{
    QPixmap swatch(12, 12);
    swatch.fill(color);
    const QIcon icon(swatch);
    // Every tool button showing the action, the group's own included, gets the swatch.
    const QList<QObject *> holders = m_actions.at(index)->associatedObjects();
    for (QObject *holder : holders) {
        if (const auto *button = qobject_cast<QToolButton *>(holder)) {
            const QList<QAction *> buttonActions = button->actions();
            for (QAction *buttonAction : buttonActions)
                buttonAction->setIcon(icon);
        }
    }
}

void VqToolbarButtonGroup::displayText(const QVariant &display)
{
    m_displayText = display.toBool();
    // Stretching the space below moves the buttons up and leaves the caption its room.
    m_layout->setStretch(2, m_displayText ? 1 : 0);
    update();
}

void VqToolbarButtonGroup::paintEvent(QPaintEvent *)
{
    // The pointer clears itself if the tool bar's button is destroyed, and the group's own font
    // and state then serve instead.
    const QWidget *source = m_toolBarButton ? static_cast<QWidget *>(m_toolBarButton.data()) : this;
    QStyleOptionToolButton option;
    option.initFrom(source);
    option.text = m_caption;
    option.font = source->font();
    option.rect = rect();
    // The invisible icon holds the place of the buttons, so the style sets the text beneath them.
    // In icon-only mode nothing visible is drawn.
    QPixmap transparent(32, 32);
    transparent.fill(Qt::transparent);
    option.icon = QIcon(transparent);
    option.iconSize = QSize(32, 32);
    option.toolButtonStyle = m_displayText ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
    QPainter painter(this);
    style()->drawControl(QStyle::CE_ToolButtonLabel, &option, &painter, this);
}
