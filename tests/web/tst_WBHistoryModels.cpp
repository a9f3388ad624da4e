// The history's models: one row per visit, one per URL, and the visits by
// day, which stay in step with the history as rows are removed.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "web/WBHistoryCompletionModel.h"
#include "web/WBHistoryFilterModel.h"
#include "web/WBHistoryManager.h"
#include "web/WBHistoryModel.h"
#include "web/WBHistoryTreeModel.h"
#include "web/WBTreeProxyModel.h"

#include "foundation/VqSettings.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <QUrl>

#include <memory>
#include <utility>

namespace tst_WBHistoryModelsFiles {
QDateTime onDay(int daysAgo, int minute)
{
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(0, minute));
}

/// Writes the history file with visits given oldest first as (url, time).
bool writeHistory(const QList<std::pair<QString, QDateTime>> &visits)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    for (const auto &[url, visitedAt] : visits) {
        // Each visit goes into a buffer of its own first: writing a QByteArray to the outer stream
        // puts its length in front, which keeps the records apart. The fields must be written in
        // this order, and both streams need the fixed version so that the encoding does not change
        // with the Qt in use.
        QByteArray body;
        QDataStream fields(&body, QIODevice::WriteOnly);
        fields.setVersion(QDataStream::Qt_6_4);
        fields << quint32(23) << url << visitedAt << QString();
        out << body;
    }
    return VqTestFiles::writeFile(VqSettings::userDataDirectory() + QStringLiteral("/history"), bytes);
}

/// Three days: three visits today, one yesterday, two three days ago.
bool writeThreeDays()
{
    // Written oldest first but shown newest first, so the models list t3, t2, t1, y1, o2, o1 as
    // rows 0 to 5. No visit lies two days back, which leaves a gap between the days.
    return writeHistory({{QStringLiteral("http://o1.test/"), onDay(3, 1)},
                         {QStringLiteral("http://o2.test/"), onDay(3, 2)},
                         {QStringLiteral("http://y1.test/"), onDay(1, 1)},
                         {QStringLiteral("http://t1.test/"), onDay(0, 1)},
                         {QStringLiteral("http://t2.test/"), onDay(0, 2)},
                         {QStringLiteral("http://t3.test/"), onDay(0, 3)}});
}

QString dayLabel(int daysAgo)
{
    return QLocale::c().toString(QDate::currentDate().addDays(-daysAgo), QStringLiteral("dddd, MMMM d, yyyy"));
}

/// Each day as "label, count: address address ...".
QStringList days(const QAbstractItemModel *tree)
{
    QStringList result;
    for (int day = 0; day < tree->rowCount(); ++day) {
        const QModelIndex dayIndex = tree->index(day, 0);
        // Column 1 means two things in the tree: on a day it is the count, such as "3 items", and
        // on a visit below it the address.
        QString line = dayIndex.data().toString() + QStringLiteral(", ") + tree->index(day, 1).data().toString()
            + QLatin1Char(':');
        for (int visit = 0; visit < tree->rowCount(dayIndex); ++visit)
            line += QLatin1Char(' ') + tree->index(visit, 1, dayIndex).data().toString();
        result << line;
    }
    return result;
}

QStringList column(const QAbstractItemModel *model, int column, int role = Qt::DisplayRole)
{
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result << model->index(row, column).data(role).toString();
    return result;
}
} // namespace tst_WBHistoryModelsFiles

using namespace tst_WBHistoryModelsFiles;

// init() writes six visits to the history file and a new manager loads them, so each test starts
// from data that went through the file. The models are stacked: the filter model reads the table
// and the tree reads the filter. A change made in one of them therefore has to reach the others,
// which the tests check by comparing plain string lists from days() and column().
class tst_WBHistoryModels final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tree_groupsVisitsByDay();
    void removingRows_keepsTheDayTreeInStep_data();
    void removingRows_keepsTheDayTreeInStep();
    void filter_showsTheNewestVisitOfEachUrl();
    void newVisit_comesFirstInEveryModel();
    void table_namesUntitledVisitsByTheirPage();
    void completion_givesTheAddresses();
    void treeProxy_filtersVisitsButNotDays();

private:
    std::unique_ptr<WBHistoryManager> m_history;
};

// The file has to be there before the manager is created, since it reads the visits on
// construction. A failed write ends the test here rather than letting it run on an empty history.
void tst_WBHistoryModels::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QSettings().remove(QStringLiteral("history"));
    QVERIFY(writeThreeDays());
    m_history = std::make_unique<WBHistoryManager>();
}

void tst_WBHistoryModels::cleanup()
{
    m_history.reset();
    QFile::remove(VqSettings::userDataDirectory() + QStringLiteral("/history"));
}

void tst_WBHistoryModels::tree_groupsVisitsByDay()
{
    // A day without visits has no row, so yesterday is followed directly by the day three days
    // back. The count keeps its plural for one visit, as in "1 items".
    QCOMPARE(days(m_history->treeModel()),
             (QStringList{QStringLiteral("Earlier Today, 3 items: http://t3.test/ http://t2.test/ http://t1.test/"),
                          dayLabel(1) + QStringLiteral(", 1 items: http://y1.test/"),
                          dayLabel(3) + QStringLiteral(", 2 items: http://o2.test/ http://o1.test/")}));
    QCOMPARE(m_history->treeModel()->index(1, 0).data(WBHistoryModel::VisitDateRole).toDate(),
             QDate::currentDate().addDays(-1));
}

void tst_WBHistoryModels::removingRows_keepsTheDayTreeInStep_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("day"); // -1: rows at the top level
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("two days at the end")
        << "tree" << -1 << 1 << 2 << QStringList{"http://t3.test/", "http://t2.test/", "http://t1.test/"};
    QTest::newRow("two days at the top") << "tree" << -1 << 0 << 2 << QStringList{"http://o2.test/", "http://o1.test/"};
    QTest::newRow("visits of a day") << "tree" << 0 << 1 << 2
                                     << QStringList{"http://t3.test/", "http://y1.test/", "http://o2.test/",
                                                    "http://o1.test/"};
    // The last address of one day and the one address of the next.
    QTest::newRow("addresses across two days")
        << "filter" << -1 << 2 << 2
        << QStringList{"http://t3.test/", "http://t2.test/", "http://o2.test/", "http://o1.test/"};
    // Table rows 3 and 4 are y1 and o2: yesterday loses its only visit and must vanish, while the
    // day three days back shrinks to o1.
    QTest::newRow("visits across two days")
        << "table" << -1 << 3 << 2 << QStringList{"http://t3.test/", "http://t2.test/", "http://t1.test/", "http://o1.test/"};
}

void tst_WBHistoryModels::removingRows_keepsTheDayTreeInStep()
{
    QFETCH(QString, model);
    QFETCH(int, day);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QStringList, left);
    WBHistoryTreeModel *tree = m_history->treeModel();
    const QMap<QString, QAbstractItemModel *> models{
        {QStringLiteral("table"), m_history->tableModel()},
        {QStringLiteral("filter"), m_history->filterModel()},
        {QStringLiteral("tree"), tree}};
    // All three models are watched whichever one the rows are removed from, since the change must
    // pass through the others too. Each tester is a child of its model and so is deleted with it.
    for (QAbstractItemModel *checked : models)
        new QAbstractItemModelTester(checked, QAbstractItemModelTester::FailureReportingMode::QtTest, checked);
    QAbstractItemModel *target = models.value(model);
    const QModelIndex parent = day < 0 ? QModelIndex() : tree->index(day, 0);

    QVERIFY(target->removeRows(row, count, parent));

    QCOMPARE(column(m_history->tableModel(), 1), left);
    // A filter and a tree built anew from the same table show what the days should be. Comparing
    // with them finds an update that left the live tree out of step, even where the table is
    // right.
    WBHistoryFilterModel freshFilter(m_history->tableModel());
    const WBHistoryTreeModel freshTree(&freshFilter);
    QCOMPARE(days(tree), days(&freshTree));
    m_history->save();
    // A second manager reads the saved file, so the removal is checked on disk as well. It is a
    // temporary that lives until column() has copied the strings.
    QCOMPARE(column(WBHistoryManager().tableModel(), 1), left);
}

void tst_WBHistoryModels::filter_showsTheNewestVisitOfEachUrl()
{
    // This replaces the file only after m_history has loaded its own visits, so a second manager
    // is needed to read the new ones.
    QVERIFY(writeHistory({{QStringLiteral("http://a.test/"), onDay(1, 1)},
                          {QStringLiteral("http://b.test/"), onDay(1, 2)},
                          {QStringLiteral("http://a.test/"), onDay(1, 3)}}));
    const WBHistoryManager history;
    WBHistoryFilterModel *filter = history.filterModel();

    QCOMPARE(column(filter, 1), (QStringList{"http://a.test/", "http://b.test/"}));
    QCOMPARE(filter->index(0, 0).data(WBHistoryModel::VisitDateTimeRole).toDateTime(), onDay(1, 3));
    // Table row 2 is the older visit of a.test, at minute 1; the filter kept the one at minute 3
    // and so has no row for it.
    QVERIFY(!filter->mapFromSource(history.tableModel()->index(2, 0)).isValid());
    QVERIFY(history.containsUrl(QStringLiteral("http://b.test/")));
    QVERIFY(!history.containsUrl(QStringLiteral("http://c.test/")));
}

void tst_WBHistoryModels::newVisit_comesFirstInEveryModel()
{
    WBHistoryTreeModel *tree = m_history->treeModel();
    QCOMPARE(tree->rowCount(), 3);
    QSignalSpy treeInserted(tree, &QAbstractItemModel::rowsInserted);

    m_history->recordVisit(QUrl(QStringLiteral("http://new.test/")));

    QCOMPARE(m_history->filterModel()->index(0, 1).data().toString(), QStringLiteral("http://new.test/"));
    // Today already has a row, so the visit must arrive as one insertion below that row, not as a
    // new day at the top level. The first argument of rowsInserted() is the parent.
    QCOMPARE(treeInserted.count(), 1);
    QCOMPARE(treeInserted.at(0).at(0).value<QModelIndex>(), tree->index(0, 0));
    QCOMPARE(days(tree).first(),
             QStringLiteral("Earlier Today, 4 items: http://new.test/ http://t3.test/ http://t2.test/ http://t1.test/"));
}

void tst_WBHistoryModels::table_namesUntitledVisitsByTheirPage()
{
    QVERIFY(writeHistory({{QStringLiteral("http://a.test/folder/"), onDay(0, 1)},
                          {QStringLiteral("http://a.test/folder/page%20one.html?q=1"), onDay(0, 2)}}));
    const WBHistoryManager history;
    m_history->updateTitle(QUrl(QStringLiteral("http://t1.test/")), QStringLiteral("Titled"));

    // An untitled visit takes the last part of its path, decoded and without the query:
    // "page%20one.html?q=1" becomes "page one.html". An address ending in a slash has no such part
    // and is shown whole.
    QCOMPARE(column(history.tableModel(), 0), (QStringList{"page one.html", "http://a.test/folder/"}));
    QCOMPARE(m_history->tableModel()->index(2, 0).data().toString(), QStringLiteral("Titled"));
    QCOMPARE(history.tableModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(history.tableModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Address"));
}

void tst_WBHistoryModels::completion_givesTheAddresses()
{
    WBHistoryCompletionModel completion;
    completion.setSourceModel(m_history->filterModel());

    QCOMPARE(completion.columnCount(), 1);
    const QStringList addresses{"http://t3.test/", "http://t2.test/", "http://t1.test/",
                                "http://y1.test/", "http://o2.test/", "http://o1.test/"};
    QCOMPARE(column(&completion, 0, Qt::DisplayRole), addresses);
    // QCompleter matches on EditRole by default while a list shows DisplayRole, so both have to
    // give the address.
    QCOMPARE(column(&completion, 0, Qt::EditRole), addresses);
}

void tst_WBHistoryModels::treeProxy_filtersVisitsButNotDays()
{
    WBTreeProxyModel proxy;
    proxy.setSourceModel(m_history->treeModel());
    proxy.setFilterKeyColumn(1);
    proxy.setFilterFixedString(QStringLiteral("T2.TEST"));

    // No day's count matches the text, yet all three days stay, even yesterday with no visit left.
    // The search is in capitals and still finds t2.test, so case is ignored.
    QCOMPARE(proxy.rowCount(), 3);
    QCOMPARE(proxy.rowCount(proxy.index(0, 0)), 1);
    QCOMPARE(proxy.rowCount(proxy.index(1, 0)), 0);
}

VQ_TEST_CLASS(tst_WBHistoryModels)
#include "tst_WBHistoryModels.moc"
