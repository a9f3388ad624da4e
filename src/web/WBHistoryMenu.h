#pragma once
#include "web/WBModelMenu.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QUrl>

class QAction;
class QWidget;
class WBHistoryManager;
class WBHistoryMenuModel;

/// A menu of the browsing history: leading actions, up to 15 visits of the
/// newest day, then at most 7 days as sub-menus. It binds to its history the
/// first time it is shown, and again when that history is deleted.
class WBHistoryMenu final : public WBModelMenu
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryMenu)
public:
    /// history is not owned; without one the menu shows the history of the
    /// web controller's browser window.
    explicit WBHistoryMenu(QWidget *parent = nullptr, WBHistoryManager *history = nullptr);

    /// Actions shown above the history, not owned.
    void setLeadingActions(const QList<QAction *> &actions);

public Q_SLOTS:
    void showHistoryDialog();

Q_SIGNALS:
    /// A visit was chosen.
    void openUrl(const QUrl &url);

protected:
    bool beforeFill() override;
    void afterFill() override;

private Q_SLOTS:
    void handleActivated(const QModelIndex &index);

private:
    QPointer<WBHistoryManager> m_history; // not owned; null until bound
    WBHistoryMenuModel *m_historyModel = nullptr; // child; made when bound
    QList<QPointer<QAction>> m_leadingActions;     // not owned
};
