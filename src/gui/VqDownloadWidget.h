#pragma once
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class VqDownloadProgressDelegate;

/// The list of the download manager's downloads with its Cancel button, used
/// as a dock tab and as the main window's application-modal download window.
/// Each running download has a name row (with a close icon in column 1) and a
/// progress row; the queued ones follow, one name row each. The list is
/// rebuilt when a download is queued or finishes; progress only updates the
/// bars.
class VqDownloadWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadWidget)
public:
    /// name becomes the object name.
    VqDownloadWidget(QWidget *parent, const char *name);
    ~VqDownloadWidget() override;

private Q_SLOTS:
    void onFileAddedToDownload();
    /// Sizes in bytes.
    void onDownloadUpdated(int id, qint64 crnt, qint64 total);
    void onDownloadFinished(int id);
    void onCancelClicked();
    /// A click on the close column of a name row cancels that download.
    void onItemClicked(QTreeWidgetItem *pItem, int col);

private:
    void rebuildList();
    void addCurrentDownloads();
    void addPendingDownloads();
    QTreeWidgetItem *addNameRow(const QString &name, int id);

    QVBoxLayout *m_layout;
    QHBoxLayout *m_buttonRow;
    QTreeWidget *m_tree;
    QPushButton *m_cancelButton;
    VqDownloadProgressDelegate *m_progressDelegate; // child of the tree, which outlives its use
};
