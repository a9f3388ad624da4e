/*
 * Shows one engine download as a row that redraws itself from the request. The byte and state
 * signals all lead to updateWidget(), which reads every value anew, so the order in which they
 * arrive does not matter. One button has two uses: it cancels while the download runs and
 * otherwise emits removeClicked, leaving the removal to the receiver. The request is held by a
 * QPointer, so the row can outlive it and then keeps its last texts.
 */
#include "web/DownloadWidget.h"

#include <QIcon>
#include <QPushButton>
#include <QProgressBar>
#include <QUrl>
#include <QWebEngineDownloadRequest>

#include <cmath>

DownloadWidget::DownloadWidget(QWebEngineDownloadRequest *download, QWidget *parent)
    : QFrame(parent)
    , m_download(download)
{
    // Started before updateWidget() is called below, which reads it; the rate counts from this
    // moment.
    m_addedTimer.start();
    setupUi(this);
    m_dstName->setText(download->downloadFileName());
    m_srcUrl->setText(download->url().toDisplayString());

    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        // Cancelling keeps the row, and a further press then removes it. A request that is already
        // deleted counts as ended, so its row can still be removed.
        if (m_download && m_download->state() == QWebEngineDownloadRequest::DownloadInProgress)
            m_download->cancel();
        else
            Q_EMIT removeClicked(this);
    });
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadWidget::updateWidget);
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this, &DownloadWidget::updateWidget);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadWidget::updateWidget);

    static const QIcon openIcon(QStringLiteral(":images/toolbar/export.png"));
    m_openButton->setIcon(openIcon);
    m_openButton->setToolTip(tr("Open file"));
    m_openButton->setEnabled(false);

    // The signals report only later changes, so the first display is filled in here.
    updateWidget();
}

DownloadWidget::~DownloadWidget() = default;

// Each limit belongs to the next unit: 1023 still reads as B, 1024 as 1.00 KiB, and 1536 gives
// 1536 / 1024 = 1.50 KiB.
QString DownloadWidget::formatBytes(double bytes)
{
    // Written so that not a number fails every comparison and reads as GiB.
    if (bytes < 1024)
        return tr("%L1 B").arg(bytes, 0, 'g', -1);
    if (bytes < 1024 * 1024)
        return tr("%L1 KiB").arg(bytes / 1024, 0, 'f', 2);
    if (bytes < 1024 * 1024 * 1024)
        return tr("%L1 MiB").arg(bytes / (1024 * 1024), 0, 'f', 2);
    return tr("%L1 GiB").arg(bytes / (1024 * 1024 * 1024), 0, 'f', 2);
}

void DownloadWidget::updateWidget()
{
    if (!m_download)
        return;
    // Held as double so that the percentage and the rate below keep their fractions.
    const double total = m_download->totalBytes();
    const double received = m_download->receivedBytes();
    // Before a whole millisecond has passed the rate would divide by zero.
    const qint64 elapsedMs = m_addedTimer.elapsed();
    // An average since the row was made, not the momentary speed: 2000000 bytes after 4000 ms give
    // 500000 bytes per second.
    const double rate = elapsedMs > 0 ? received / elapsedMs * 1000 : 0;

    const QWebEngineDownloadRequest::DownloadState state = m_download->state();
    switch (state) {
    case QWebEngineDownloadRequest::DownloadRequested:
        break;
    case QWebEngineDownloadRequest::DownloadInProgress:
        // The engine reports an unknown size as 0 once the download runs
        // (-1 only before), so 0 reads as unknown too.
        if (total > 0) {
            // Rounded to the nearest whole: 2 of 3 bytes give 66.67 and show as 67.
            m_progressBar->setValue(int(std::lround(100 * received / total)));
            m_progressBar->setDisabled(false);
            // The progress bar itself fills in %p; arg() replaces only the numbered places.
            m_progressBar->setFormat(tr("%p% - %1 of %2 downloaded - %3/s")
                                         .arg(formatBytes(received), formatBytes(total), formatBytes(rate)));
        } else {
            m_progressBar->setValue(0);
            m_progressBar->setDisabled(false);
            m_progressBar->setFormat(
                tr("unknown size - %1 downloaded - %2/s").arg(formatBytes(received), formatBytes(rate)));
        }
        break;
    case QWebEngineDownloadRequest::DownloadCompleted:
        // Set outright, since with an unknown size the bar has stood at 0 until now.
        m_progressBar->setValue(100);
        m_progressBar->setDisabled(true);
        m_progressBar->setFormat(
            tr("completed - %1 downloaded - %2/s").arg(formatBytes(received), formatBytes(rate)));
        m_openButton->setEnabled(true);
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        m_progressBar->setValue(0);
        m_progressBar->setDisabled(true);
        m_progressBar->setFormat(
            tr("cancelled - %1 downloaded - %2/s").arg(formatBytes(received), formatBytes(rate)));
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        m_progressBar->setValue(0);
        m_progressBar->setDisabled(true);
        m_progressBar->setFormat(tr("interrupted: %1").arg(m_download->interruptReasonString()));
        break;
    }

    static const QIcon stopIcon(QStringLiteral(":webbrowser/process-stop.png"));
    static const QIcon clearIcon(QStringLiteral(":webbrowser/edit-clear.png"));
    // The same test as in the button's handler, so that icon and tool tip match what a press does.
    if (state == QWebEngineDownloadRequest::DownloadInProgress) {
        m_cancelButton->setIcon(stopIcon);
        m_cancelButton->setToolTip(tr("Stop downloading"));
    } else {
        m_cancelButton->setIcon(clearIcon);
        m_cancelButton->setToolTip(tr("Remove from list"));
    }
}
