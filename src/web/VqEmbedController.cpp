#include "web/VqEmbedController.h"

#include <QWidget>

VqEmbedController::VqEmbedController(QWidget *parent)
    : QObject(parent)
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

QList<VqEmbedContent> VqEmbedController::embeddedContents() const
{
    return m_contents;
}

void VqEmbedController::updateEmbeddedContentList(const QList<VqEmbedContent> &contents)
{
    m_contents = contents;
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
