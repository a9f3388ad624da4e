#include "gui/VqToolbarButtonGroup.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

VqToolbarButtonGroup::VqToolbarButtonGroup(QToolBar *parent, const QList<QAction *> &actions, const QString &caption)
    : QWidget(parent)
    , m_actions(actions)
    , m_actionGroup(new QActionGroup(this))
    , m_caption(new QLabel(caption, this))
{
    m_actionGroup->setExclusive(true);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    rows->addLayout(buttonRow);
    rows->addWidget(m_caption, 0, Qt::AlignHCenter);
    for (int index = 0; index < m_actions.size(); ++index) {
        QAction *action = m_actions.at(index);
        action->setCheckable(true);
        m_actionGroup->addAction(action);
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        buttonRow->addWidget(button);
        m_buttons.append(button);
        connect(action, &QAction::triggered, this, [this, index] {
            m_currentIndex = index;
            emit activated(index);
        });
    }
}

VqToolbarButtonGroup::~VqToolbarButtonGroup() = default;

void VqToolbarButtonGroup::setLabel(const QString &caption)
{
    m_caption->setText(caption);
}

int VqToolbarButtonGroup::currentIndex() const
{
    return m_currentIndex;
}

void VqToolbarButtonGroup::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_actions.size())
        return;
    m_currentIndex = index;
    m_actions.at(index)->setChecked(true);
}

void VqToolbarButtonGroup::displayText(const QVariant &show)
{
    m_caption->setVisible(show.toBool());
}

void VqToolbarButtonGroup::colorPaletteChanged()
{
    for (QToolButton *button : std::as_const(m_buttons))
        button->update();
}
