/*
 * Turns a download offered by a page into a listed row, or leaves it unaccepted when no path is
 * given. The path is settled first, then written to the request, and only then is the request
 * accepted and wrapped in a row. m_rowCount follows the rows added and removed and decides when
 * the label for an empty list shows.
 */
#include "web/DownloadManagerWidget.h"

#include "web/DownloadWidget.h"

#include "app/VqAnswerProvider.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QString>
#include <QWebEngineDownloadRequest>

DownloadManagerWidget::DownloadManagerWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
}

DownloadManagerWidget::~DownloadManagerWidget() = default;

void DownloadManagerWidget::handleDownloadRequest(QWebEngineDownloadRequest *download)
{
    const QString title = tr("Save as");
    const QString proposed = QDir(download->downloadDirectory()).filePath(download->downloadFileName());
    QString path;
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        path = VqAnswerProvider::pathAnswer(answers->answer(VqAnswerProvider::BoxKind::SaveFileDialog, title, proposed));
    else
        path = QFileDialog::getSaveFileName(this, title, proposed);
    if (path.isEmpty())
        return;

    const QFileInfo target(path);
    // Directory and name must be set before accept(), since the request no longer takes changes to
    // them afterwards.
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
    addRow(new DownloadWidget(download));
    show();
}

void DownloadManagerWidget::addRow(DownloadWidget *row)
{
    connect(row, &DownloadWidget::removeClicked, this, &DownloadManagerWidget::removeRow);
    // Index 0 puts the new row above the older ones.
    m_itemsLayout->insertWidget(0, row, 0, Qt::AlignTop);
    if (m_rowCount == 0)
        m_zeroItemsLabel->hide();
    ++m_rowCount;
}

void DownloadManagerWidget::removeRow(DownloadWidget *row)
{
    // A second press that arrives before the row is gone must not count twice.
    if (m_itemsLayout->indexOf(row) < 0)
        return;
    m_itemsLayout->removeWidget(row);
    row->hide();
    // Deferred, because the row's own signal leads here and its button handler is still running.
    row->deleteLater();
    --m_rowCount;
    if (m_rowCount == 0)
        m_zeroItemsLabel->show();
}
