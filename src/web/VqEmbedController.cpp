#include "web/VqEmbedController.h"

#include <QWidget>

VqEmbedController::VqEmbedController(QWidget *parent)
    : QObject(parent)
    , m_embeddedContentList{tr("Whole page")}
{
}

QString VqEmbedController::pageTitle() const
{
    return m_pageTitle;
}

QUrl VqEmbedController::pageUrl() const
{
    return m_pageUrl;
}

bool VqEmbedController::isEmbedDialogShown() const
{
    return m_embedDialogShown;
}

QStringList VqEmbedController::embeddedContentList() const
{
    return m_embeddedContentList;
}

void VqEmbedController::updateEmbeddedContentList(const QStringList &contents)
{
    m_embeddedContentList = QStringList{tr("Whole page")} + contents;
}

void VqEmbedController::pageTitleChanged(const QString &title)
{
    m_pageTitle = title;
}

void VqEmbedController::pageUrlChanged(const QUrl &url)
{
    m_pageUrl = url;
}

void VqEmbedController::showEmbedDialog()
{
    m_embedDialogShown = true;
}
