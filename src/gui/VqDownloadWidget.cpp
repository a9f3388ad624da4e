/*
 * Lists the running and the queued downloads in a tree that is rebuilt from VqDownloadManager when
 * one is added or finishes; a progress update only changes the data of an existing row. A running
 * download takes two rows, its name and below it its progress, a queued one just the name.
 * Cancelling goes to the manager and leaves the rows alone until one of its signals arrives.
 */
#include "gui/VqDownloadWidget.h"

#include "gui/VqDownloadProgressDelegate.h"

#include "web/VqDownloadManager.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace VqDownloadWidgetPrivate {
// Column 0 data of the rows.
constexpr int idOrReceivedRole = Qt::UserRole; // name rows: the id; progress rows: bytes received
// This role and the one before it must stay the two that VqDownloadProgressDelegate reads,
// Qt::UserRole and the next.
constexpr int totalRole = Qt::UserRole + 1;    // progress rows: total bytes
// Needs a role of its own, because in progress rows the first role is taken by the byte count.
constexpr int progressIdRole = Qt::UserRole + 2; // progress rows: the id
constexpr int closeColumn = 1;
} // namespace VqDownloadWidgetPrivate

using namespace VqDownloadWidgetPrivate;

VqDownloadWidget::VqDownloadWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(tr("Downloading files"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));
    resize(400, 300);

    m_layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    // A child of the tree, since setting a delegate for a row does not pass its ownership to the
    // view.
    m_progressDelegate = new VqDownloadProgressDelegate(m_tree);
    m_tree->setRootIsDecorated(false);
    m_tree->setColumnCount(2);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_tree->resizeColumnToContents(1);
    m_tree->header()->close();
    m_layout->addWidget(m_tree, 1);

    m_buttonRow = new QHBoxLayout;
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("DockPaletteWidgetButton"));
    m_buttonRow->addStretch(1);
    m_buttonRow->addWidget(m_cancelButton, 0);
    m_layout->addLayout(m_buttonRow);

    const VqDownloadManager *downloads = VqDownloadManager::instance();
    connect(downloads, &VqDownloadManager::fileAddedToDownload, this, &VqDownloadWidget::onFileAddedToDownload);
    connect(downloads, &VqDownloadManager::downloadUpdated, this, &VqDownloadWidget::onDownloadUpdated);
    connect(downloads, qOverload<int>(&VqDownloadManager::downloadFinished), this, &VqDownloadWidget::onDownloadFinished);
    connect(m_cancelButton, &QPushButton::clicked, this, &VqDownloadWidget::onCancelClicked);
    connect(m_tree, &QTreeWidget::itemClicked, this, &VqDownloadWidget::onItemClicked);
}

VqDownloadWidget::~VqDownloadWidget() = default;

void VqDownloadWidget::onFileAddedToDownload()
{
    rebuildList();
}

void VqDownloadWidget::onDownloadFinished(int id)
{
    Q_UNUSED(id)
    rebuildList();
}

void VqDownloadWidget::rebuildList()
{
    // Deletes the old rows, so no row pointer may be kept across a rebuild. Running downloads are
    // added first and the queued ones follow them.
    m_tree->clear();
    addCurrentDownloads();
    addPendingDownloads();
}

void VqDownloadWidget::addCurrentDownloads()
{
    const QList<sDownloadFileDesc> running = VqDownloadManager::instance()->currentDownloads();
    qCDebug(lcApp) << "Actual downloads size: " << running.size();
    for (const sDownloadFileDesc &download : running) {
        QTreeWidgetItem *nameRow = addNameRow(download.name, download.id);
        nameRow->setIcon(closeColumn, QIcon(QStringLiteral(":images/close.svg")));
        // Giving the tree as parent appends the row directly below its name row: two running
        // downloads fill rows 0 to 3, with the progress in rows 1 and 3.
        auto *progressRow = new QTreeWidgetItem(m_tree);
        progressRow->setData(0, idOrReceivedRole, download.currentSize);
        progressRow->setData(0, totalRole, download.totalSize);
        progressRow->setData(0, progressIdRole, download.id);
        m_tree->setItemDelegateForRow(m_tree->indexOfTopLevelItem(progressRow), m_progressDelegate);
    }
}

void VqDownloadWidget::addPendingDownloads()
{
    const QList<sDownloadFileDesc> queued = VqDownloadManager::instance()->pendingDownloads();
    for (const sDownloadFileDesc &download : queued)
        addNameRow(download.name, download.id);
}

QTreeWidgetItem *VqDownloadWidget::addNameRow(const QString &name, int id)
{
    auto *row = new QTreeWidgetItem(m_tree);
    row->setText(0, name);
    row->setData(0, idOrReceivedRole, id);
    return row;
}

void VqDownloadWidget::onDownloadUpdated(int id, qint64 crnt, qint64 total)
{
    QAbstractItemModel *model = m_tree->model();
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QVariant rowId = index.data(progressIdRole);
        // Name rows carry no data in this role. Without the validity test their empty value would
        // convert to 0 and match a download with the id 0. An id without a progress row changes
        // nothing.
        if (rowId.isValid() && rowId.toInt() == id) {
            model->setData(index, crnt, idOrReceivedRole);
            model->setData(index, total, totalRole);
            return;
        }
    }
}

void VqDownloadWidget::onCancelClicked()
{
    VqDownloadManager::instance()->cancelDownloads();
}

void VqDownloadWidget::onItemClicked(QTreeWidgetItem *pItem, int col)
{
    // Progress rows have no text, so this test keeps their byte count, stored in the same role,
    // from being passed on as an id.
    if (col == closeColumn && !pItem->text(0).isEmpty())
        VqDownloadManager::instance()->cancelDownload(pItem->data(0, idOrReceivedRole).toInt());
}
