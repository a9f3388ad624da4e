#pragma once
#include "web/VqEmbedContent.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QWidget;

/// The web-content capture dialog's controller for one page of web content:
/// its title, its address and the embeddable contents found in it. The dialog
/// itself comes with the web browser; until then showing it only marks it shown.
class VqEmbedController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqEmbedController)
public:
    /// parent owns the controller (the board's control view).
    explicit VqEmbedController(QWidget *parent);

    QString pageTitle() const;
    QUrl pageUrl() const;
    bool isEmbedDialogShown() const;
    /// The contents listed after "Whole page".
    QList<VqEmbedContent> embeddedContents() const;
    void updateEmbeddedContentList(const QList<VqEmbedContent> &contents);

public Q_SLOTS:
    void pageTitleChanged(const QString &title);
    void pageUrlChanged(const QUrl &url);
    void showEmbedDialog();

private:
    QString m_pageTitle;
    QUrl m_pageUrl;
    QList<VqEmbedContent> m_contents;
    bool m_embedDialogShown = false;
};
