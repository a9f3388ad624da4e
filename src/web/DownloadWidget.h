#pragma once
#include "ui_DownloadWidget.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEngineDownloadRequest>

/// One row of the download panel: the file's name and source, the amounts
/// and rate on a progress bar, a button that stops the download while it runs
/// and removes the row afterwards, and an open button enabled once completed.
class DownloadWidget final : public QFrame, public Ui::DownloadWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadWidget)
public:
    /// download is not owned; the row follows its progress.
    explicit DownloadWidget(QWebEngineDownloadRequest *download, QWidget *parent = nullptr);
    ~DownloadWidget() override;

    /// An amount of bytes in B, KiB, MiB or GiB (two decimals but for B), by
    /// the current locale; not a number reads as GiB.
    static QString formatBytes(double bytes);

public Q_SLOTS:
    /// Shows the download's state, amounts and rate.
    void updateWidget();

Q_SIGNALS:
    /// The button was pressed on a download that no longer runs.
    void removeClicked(DownloadWidget *self);

private:
    QPointer<QWebEngineDownloadRequest> m_download; // owned by its profile
    QElapsedTimer m_addedTimer;
};
