#pragma once
#include <QList>
#include <QMenu>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>

class QAbstractItemModel;
class QAction;
class QIcon;
class QObject;
class QWidget;

/// A menu of an item model's rows: a row without children becomes an action,
/// a row with children a sub-menu filled the first time it opens. The top
/// level is rebuilt each time the menu is about to be shown. Designed for
/// derivation through beforeFill() and afterFill().
class WBModelMenu : public QMenu
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBModelMenu)
public:
    explicit WBModelMenu(QWidget *parent = nullptr);
    ~WBModelMenu() override;

    /// model is not owned; null shows no rows.
    void setItemModel(QAbstractItemModel *model);
    QAbstractItemModel *itemModel() const;
    /// Top-level rows shown beyond the first separatorAfterRow() rows; -1: all.
    void setRowLimit(int limit);
    int rowLimit() const;
    /// A separator follows this many top-level rows; -1 or 0: none.
    void setSeparatorAfterRow(int row);
    int separatorAfterRow() const;
    /// The rows under index fill the menu; invalid: the model's top level.
    void setRootItem(const QModelIndex &index);
    QModelIndex rootItem() const;
    /// The role whose text hovered(QString) carries.
    void setStatusRole(int role);
    int statusRole() const;
    /// The role whose true value makes a row a separator; 0: none does.
    void setSeparatorFlagRole(int role);
    int separatorFlagRole() const;

Q_SIGNALS:
    /// An action made from the row index was chosen.
    void activated(const QModelIndex &index);
    /// An action made from a row was hovered; text is its statusRole() text, never empty.
    void hovered(const QString &text);

protected:
    /// Runs before the top level is filled; true adds a separator first.
    virtual bool beforeFill();
    /// Runs after the top level is filled.
    virtual void afterFill();

private Q_SLOTS:
    void handleAboutToShow();
    void handleTriggered(QAction *action);
    void handleHovered(QAction *action);

private:
    /// Without menu, adds to parentMenu a sub-menu for the row parent, filled
    /// when it first opens; otherwise adds to menu up to maxRows (-1: all) rows under parent.
    void fillMenu(const QModelIndex &parent, int maxRows, QMenu *parentMenu, QMenu *menu);
    /// A new action for the row index, owned by owner.
    QAction *actionForIndex(const QModelIndex &index, QObject *owner);
    QAction *makeElidedAction(const QIcon &icon, const QString &text, QObject *owner);
    /// The row index of the action's data; invalid when it holds none.
    static QModelIndex indexOf(const QAction *action);

    int m_rowLimit = 7;
    int m_separatorAfterRow = -1;
    int m_textWidth = -1;             // pixels; computed on first use
    int m_statusRole = Qt::DisplayRole;
    int m_separatorFlagRole = 0;
    QPointer<QAbstractItemModel> m_itemModel; // not owned
    QPersistentModelIndex m_rootItem;
    QList<QPointer<QMenu>> m_subMenus; // children made by the last fill
};
