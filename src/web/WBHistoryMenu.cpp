#include "web/WBHistoryMenu.h"

#include "web/BrowserWindow.h"
#include "web/VqWebController.h"
#include "web/WBHistoryManager.h"
#include "web/WBHistoryMenuModel.h"
#include "web/WBHistoryModel.h"

#include "app/VqApplication.h"

#include <QAction>
#include <QUrl>
#include <QWidget>

#include <utility>

WBHistoryMenu::WBHistoryMenu(QWidget *parent, WBHistoryManager *history)
    : WBModelMenu(parent)
    , m_history(history)
{
    connect(this, &WBModelMenu::activated, this, &WBHistoryMenu::handleActivated);
    setStatusRole(WBHistoryModel::AddressTextRole);
}

void WBHistoryMenu::setLeadingActions(const QList<QAction *> &actions)
{
    m_leadingActions.clear();
    for (QAction *action : actions)
        m_leadingActions.append(action);
    addActions(actions);
}

void WBHistoryMenu::showHistoryDialog()
{
}

bool WBHistoryMenu::beforeFill()
{
    if (m_historyModel && !m_history) {
        // The history went with its browser window: its models are gone too.
        setItemModel(nullptr);
        delete m_historyModel;
        m_historyModel = nullptr;
    }
    if (!m_historyModel) {
        // Before the web mode was first shown there is no browser window and so
        // no history: the menu shows only its leading actions and tries again at its next show.
        if (!m_history && VqApplication::webController) {
            if (BrowserWindow *browser = VqApplication::webController->browserWindow())
                m_history = browser->historyManager();
        }
        if (m_history) {
            m_historyModel = new WBHistoryMenuModel(m_history->treeModel(), this);
            setItemModel(m_historyModel);
        }
    }
    bool anyLeading = false;
    for (const QPointer<QAction> &action : std::as_const(m_leadingActions)) {
        if (action) {
            addAction(action);
            anyLeading = true;
        }
    }
    if (anyLeading)
        addSeparator();
    setSeparatorAfterRow(m_historyModel ? m_historyModel->promotedRowCount() : -1);
    return false;
}

void WBHistoryMenu::afterFill()
{
}

void WBHistoryMenu::handleActivated(const QModelIndex &index)
{
    Q_EMIT openUrl(index.data(WBHistoryModel::AddressRole).toUrl());
}
