/*
 * Builds menu entries from model rows and turns clicks and hovers on them back into model indexes.
 * Each show of the top menu empties it, deletes the sub-menus of the last fill and runs
 * beforeFill(), fillMenu() and afterFill() in that order. A row with children gets an empty
 * sub-menu whose own aboutToShow comes back to the same slot, which then fills it. The row's index
 * travels in the action's data, which ties the filling and the signals together.
 */
#include "web/WBModelMenu.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFontMetrics>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

WBModelMenu::WBModelMenu(QWidget *parent)
    : QMenu(parent)
{
    connect(this, &QMenu::aboutToShow, this, &WBModelMenu::handleAboutToShow);
}

WBModelMenu::~WBModelMenu() = default;

void WBModelMenu::setItemModel(QAbstractItemModel *model)
{
    m_itemModel = model;
}

QAbstractItemModel *WBModelMenu::itemModel() const
{
    return m_itemModel;
}

void WBModelMenu::setRowLimit(int limit)
{
    m_rowLimit = limit;
}

int WBModelMenu::rowLimit() const
{
    return m_rowLimit;
}

void WBModelMenu::setSeparatorAfterRow(int row)
{
    m_separatorAfterRow = row;
}

int WBModelMenu::separatorAfterRow() const
{
    return m_separatorAfterRow;
}

void WBModelMenu::setRootItem(const QModelIndex &index)
{
    // Kept as a persistent index, so it follows its row when others move; if the row is removed it
    // becomes invalid and the menu shows the model's top level.
    m_rootItem = index;
}

QModelIndex WBModelMenu::rootItem() const
{
    return m_rootItem;
}

void WBModelMenu::setStatusRole(int role)
{
    m_statusRole = role;
}

int WBModelMenu::statusRole() const
{
    return m_statusRole;
}

void WBModelMenu::setSeparatorFlagRole(int role)
{
    m_separatorFlagRole = role;
}

int WBModelMenu::separatorFlagRole() const
{
    return m_separatorFlagRole;
}

bool WBModelMenu::beforeFill()
{
    return false;
}

void WBModelMenu::afterFill()
{
}

void WBModelMenu::handleAboutToShow()
{
    // The sender tells the two uses apart: a sub-menu opening is filled here, anything else
    // rebuilds the top level.
    if (auto *subMenu = qobject_cast<QMenu *>(sender()); subMenu && subMenu != this) {
        const QModelIndex parent = indexOf(subMenu->menuAction());
        if (parent.isValid()) {
            fillMenu(parent, -1, subMenu, subMenu);
            // A filled sub-menu must not be filled again at its next opening, which would add its
            // rows twice.
            disconnect(subMenu, &QMenu::aboutToShow, this, &WBModelMenu::handleAboutToShow);
        }
        return;
    }
    clear();
    // The sub-menus of the last fill show rows of an older state of the model.
    for (const QPointer<QMenu> &subMenu : std::as_const(m_subMenus))
        delete subMenu.data();
    m_subMenus.clear();
    if (beforeFill())
        addSeparator();
    int maxRows = m_rowLimit;
    // The limit counts the rows after the separator; none is -1 or 0.
    if (maxRows != -1)
        maxRows += std::max(0, m_separatorAfterRow);
    fillMenu(m_rootItem, maxRows, this, this);
    afterFill();
}

void WBModelMenu::fillMenu(const QModelIndex &parent, int maxRows, QMenu *parentMenu, QMenu *menu)
{
    if (!m_itemModel)
        return;
    // The sub-menu stays empty for now, so a deep tree costs only the levels that are opened.
    if (!menu) {
        auto *subMenu = new QMenu(parent.data().toString(), this);
        subMenu->setIcon(parent.data(Qt::DecorationRole).value<QIcon>());
        parentMenu->addMenu(subMenu);
        // handleAboutToShow() reads this index back to learn which rows to fill in.
        subMenu->menuAction()->setData(QVariant::fromValue(QModelIndex(parent)));
        connect(subMenu, &QMenu::aboutToShow, this, &WBModelMenu::handleAboutToShow);
        m_subMenus.append(subMenu);
        return;
    }
    int rows = m_itemModel->rowCount(parent);
    if (maxRows != -1)
        rows = std::min(rows, maxRows);
    // Unique: the top level is filled again at every show.
    connect(menu, &QMenu::triggered, this, &WBModelMenu::handleTriggered, Qt::UniqueConnection);
    connect(menu, &QMenu::hovered, this, &WBModelMenu::handleHovered, Qt::UniqueConnection);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = m_itemModel->index(row, 0, parent);
        // Children are checked first, so a row with children becomes a sub-menu even if its
        // separator flag is set.
        if (m_itemModel->hasChildren(index))
            fillMenu(index, -1, menu, nullptr);
        else if (m_separatorFlagRole != 0 && index.data(m_separatorFlagRole).toBool())
            menu->addSeparator();
        else
            menu->addAction(actionForIndex(index, menu));
        // Rows count from 0: a value of 5 puts the separator after row 4. With 0 or -1 the
        // compared row is negative and never matches. Sub-menus get none.
        if (menu == this && row == m_separatorAfterRow - 1)
            addSeparator();
    }
}

QAction *WBModelMenu::actionForIndex(const QModelIndex &index, QObject *owner)
{
    QAction *action = makeElidedAction(index.data(Qt::DecorationRole).value<QIcon>(), index.data().toString(), owner);
    action->setData(QVariant::fromValue(index));
    return action;
}

QAction *WBModelMenu::makeElidedAction(const QIcon &icon, const QString &text, QObject *owner)
{
    const QFontMetrics metrics(font());
    // Measured once and kept; longer texts lose their middle, so that both ends stay readable.
    if (m_textWidth == -1)
        m_textWidth = 30 * metrics.horizontalAdvance(QLatin1Char('m'));
    return new QAction(icon, metrics.elidedText(text, Qt::ElideMiddle, m_textWidth), owner);
}

QModelIndex WBModelMenu::indexOf(const QAction *action)
{
    const QVariant data = action ? action->data() : QVariant();
    return data.canConvert<QModelIndex>() ? data.value<QModelIndex>() : QModelIndex();
}

void WBModelMenu::handleTriggered(QAction *action)
{
    // A sub-menu's choice also reaches the menus above it: only the action's own menu answers.
    if (!action || !action->associatedObjects().contains(sender()))
        return;
    const QModelIndex index = indexOf(action);
    if (index.isValid())
        Q_EMIT activated(index);
}

void WBModelMenu::handleHovered(QAction *action)
{
    // As with triggered, a hover in a sub-menu also reaches its parent menus, and without this
    // check it would be reported more than once.
    if (!action || !action->associatedObjects().contains(sender()))
        return;
    const QModelIndex index = indexOf(action);
    if (!index.isValid())
        return;
    const QString text = index.data(m_statusRole).toString();
    if (!text.isEmpty())
        Q_EMIT hovered(text);
}
