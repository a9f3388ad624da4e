// The documents mode's tree of 2,000 documents in 20 folders, sorted by name
// and shown expanded in the real tree view (tree model, sort proxy, view with
// its item delegate), until the view has painted; against a QStandardItemModel
// of the same rows behind a QSortFilterProxyModel in a QTreeView. The ratio of
// the medians must stay under 2.
// Run it on demand: build/bench/bench_document_tree [runs]
#include "bench/VqBenchSupport.h"

#include "documents/VqDocumentTreeItemDelegate.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeView.h"
#include "documents/VqSortFilterProxyModel.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QApplication>
#include <QList>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QString>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {
constexpr int documentCount = 2000;
constexpr int folderCount = 20;
constexpr double maximumRatio = 2.0;

QString documentName(int number)
{
    // Names out of order, so that sorting has work to do.
    return QStringLiteral("Document %1").arg((number * 7919) % documentCount, 4, 10, QLatin1Char('0'));
}

QList<std::shared_ptr<VqDocumentProxy>> makeRecords()
{
    QList<std::shared_ptr<VqDocumentProxy>> records;
    for (int number = 0; number < documentCount; ++number) {
        auto record = std::make_shared<VqDocumentProxy>();
        record->setMetaData(VqSettings::documentNameKey, documentName(number));
        record->setMetaData(VqSettings::documentGroupNameKey,
                            QStringLiteral("MyDocuments/Folder %1").arg(number % folderCount));
        records.append(record);
    }
    return records;
}

// Shown until painted: the view's own layout and paint of the visible rows.
void showAndPaint(QTreeView &view)
{
    view.resize(400, 800);
    view.expandAll();
    view.show();
    view.grab();
}

double programTreeMs(int runs, const QList<std::shared_ptr<VqDocumentProxy>> &records)
{
    return VqBenchSupport::medianMs(runs, [&] {
        VqDocumentTreeModel tree;
        tree.addDocuments(records);
        VqSortFilterProxyModel proxy;
        proxy.setSourceModel(&tree);
        proxy.setSortRole(Qt::DisplayRole);
        proxy.sort(VqDocumentTreeModel::NameColumn, Qt::AscendingOrder);
        VqDocumentTreeView view;
        view.setModel(&proxy);
        view.setItemDelegate(new VqDocumentTreeItemDelegate(&view));
        view.hideColumn(VqDocumentTreeModel::CreationDateColumn);
        view.hideColumn(VqDocumentTreeModel::UpdateDateColumn);
        showAndPaint(view);
    });
}

double plainTreeMs(int runs)
{
    return VqBenchSupport::medianMs(runs, [] {
        QStandardItemModel model;
        model.setColumnCount(3);
        auto *myDocuments = new QStandardItem(QStringLiteral("My documents"));
        model.appendRow(myDocuments);
        model.appendRow(new QStandardItem(QStringLiteral("Trash")));
        QMap<int, QStandardItem *> folders;
        for (int number = 0; number < folderCount; ++number) {
            auto *folder = new QStandardItem(QStringLiteral("Folder %1").arg(number));
            myDocuments->appendRow(folder);
            folders.insert(number, folder);
        }
        for (int number = 0; number < documentCount; ++number) {
            folders.value(number % folderCount)
                ->appendRow({new QStandardItem(documentName(number)), new QStandardItem(), new QStandardItem()});
        }
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.sort(0, Qt::AscendingOrder);
        QTreeView view;
        view.setModel(&proxy);
        view.hideColumn(1);
        view.hideColumn(2);
        showAndPaint(view);
    });
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    VqBenchSupport::useFreshUserFolders(root);
    const std::unique_ptr<QApplication> app = VqBenchSupport::application(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 7;
    const QList<std::shared_ptr<VqDocumentProxy>> records = makeRecords();

    const double plainMs = plainTreeMs(runs);
    const double programMs = programTreeMs(runs, records);
    const double ratio = programMs / plainMs;
    std::printf("tree of %d documents sorted by name and shown: documents tree %.1f ms, plain Qt %.1f ms, "
                "ratio %.2f (bound %.1f)%s\n",
                documentCount, programMs, plainMs, ratio, maximumRatio, ratio > maximumRatio ? "  OVER" : "");
    return ratio <= maximumRatio ? 0 : 1;
}
