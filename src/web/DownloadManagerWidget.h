#pragma once
#include "ui_DownloadManagerWidget.h"

#include <QObject>
#include <QWidget>

class DownloadWidget;
class QWebEngineDownloadRequest;

/// The browser's download panel: asks where each download the pages offer
/// goes and lists the accepted ones, newest first, one DownloadWidget row each.
class DownloadManagerWidget final : public QWidget, public Ui::DownloadManagerWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DownloadManagerWidget)
public:
    explicit DownloadManagerWidget(QWidget *parent = nullptr);
    ~DownloadManagerWidget() override;

    /// Asks for the target file (through the installed VqAnswerProvider when
    /// there is one); a cancelled dialog leaves download unaccepted, which the
    /// engine then cancels. An accepted download gets a row and shows the panel.
    void handleDownloadRequest(QWebEngineDownloadRequest *download);
    /// Takes ownership of row and lists it first.
    void addRow(DownloadWidget *row);
    /// Takes row out of the list and deletes it later; a row not listed is ignored.
    void removeRow(DownloadWidget *row);

private:
    int m_rowCount = 0;
};
