// The history menu: the newest day's visits at the top, older days as
// sub-menus filled when they open, and the model menu it is built on.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "app/VqApplication.h"
#include "foundation/VqSettings.h"
#include "web/BrowserWindow.h"
#include "web/VqWebController.h"
#include "web/WBHistoryItem.h"
#include "web/WBHistoryManager.h"
#include "web/WBHistoryMenu.h"
#include "web/WBHistoryMenuModel.h"
#include "web/WBModelMenu.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QList>
#include <QLocale>
#include <QMenu>
#include <QPoint>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>
#include <QTest>
#include <QTime>
#include <QUrl>

#include <memory>

namespace tst_WBHistoryMenuFiles {
// The history is kept in this file, so init() and cleanup() both delete it; one left over would be
// loaded by the next manager to be created.
QString historyFile()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/history");
}

QString visitTitle(int daysAgo, int visit)
{
    return QStringLiteral("d%1 v%2").arg(daysAgo).arg(visit);
}

QString visitUrl(int daysAgo, int visit)
{
    return QStringLiteral("http://d%1v%2.test/").arg(daysAgo).arg(visit);
}

/// visitsPerDay[n] visits n days ago, titled "dN vK"; visit K at minute K.
QList<WBHistoryItem> dayVisits(const QList<int> &visitsPerDay)
{
    QList<WBHistoryItem> result;
    for (int day = 0; day < visitsPerDay.size(); ++day) {
        // Counting down puts the latest visit first, so the whole list runs from newest to oldest:
        // {2, 1} gives d0 v2, d0 v1, d1 v1. A count of 0 adds nothing for its day. The visit
        // number is also the minute, so a day can hold at most 59.
        for (int visit = visitsPerDay.at(day); visit >= 1; --visit)
            result << WBHistoryItem(visitUrl(day, visit),
                                    QDateTime(QDate::currentDate().addDays(-day), QTime(0, visit)),
                                    visitTitle(day, visit));
    }
    return result;
}

/// The titles of visits from down to to of a day.
QStringList visitTitles(int daysAgo, int from, int to)
{
    QStringList result;
    // Both ends are included and from has to be the higher number: (0, 5, 1) gives five titles, v5
    // down to v1, while a from below to gives an empty list.
    for (int visit = from; visit >= to; --visit)
        result << visitTitle(daysAgo, visit);
    return result;
}

// The result starts with the ">" that menuLayout() puts before a sub-menu, so it can stand in an
// expected layout as it is. Where the bare title is needed, as for subMenuNamed(), callers cut the
// sign off with mid(1).
QString dayMenu(int daysAgo)
{
    if (daysAgo == 0)
        return QStringLiteral(">Earlier Today");
    return QLatin1Char('>')
        + QLocale::c().toString(QDate::currentDate().addDays(-daysAgo), QStringLiteral("dddd, MMMM d, yyyy"));
}

/// Each entry of menu: an action's text, "-" for a separator, ">title" for a sub-menu.
QStringList menuLayout(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            result << QStringLiteral("-");
        else if (action->menu())
            result << QLatin1Char('>') + action->text();
        else
            result << action->text();
    }
    return result;
}

/// Opens menu as a user would, which fills it, and closes it again.
QStringList shownLayout(QMenu *menu)
{
    // popup() emits aboutToShow() and returns at once, where exec() would block until the menu is
    // closed. Hiding it again lets the next call count as a new showing.
    menu->popup(QPoint(0, 0));
    menu->hide();
    return menuLayout(menu);
}

// Looks through the direct entries only and returns null when none has this title. Showing the
// parent builds its entries anew, so look the sub-menu up again afterwards instead of keeping the
// pointer.
QMenu *subMenuNamed(const QMenu *menu, const QString &title)
{
    for (const QAction *action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}
} // namespace tst_WBHistoryMenuFiles

using namespace tst_WBHistoryMenuFiles;

// init() gives each test function and data row a fresh WBHistoryManager, which the history tests
// fill and show through a menu. Menus and models are locals, so they are gone before cleanup()
// destroys the manager they read from; only deletedHistory_leavesTheLeadingActions() destroys it
// sooner, with the menu still alive. Layouts are compared as string lists, which covers order,
// separators and sub-menus in one comparison.
class tst_WBHistoryMenu final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void menu_showsTheNewestDaysVisitsThenOlderDays_data();
    void menu_showsTheNewestDaysVisitsThenOlderDays();
    void daySubMenu_isFilledOnceWithTheRestOfItsDay();
    void newVisit_isShownAtTheNextShow();
    void choosingAVisit_opensItsUrlOnce_data();
    void choosingAVisit_opensItsUrlOnce();
    void longTitle_isElidedInTheMiddle_hoverAnnouncesTheUrl();
    void leadingActions_standAboveTheHistory_data();
    void leadingActions_standAboveTheHistory();
    void deletedHistory_leavesTheLeadingActions();
    void separatorFlagRow_becomesASeparator();

private:
    std::unique_ptr<WBHistoryManager> m_history;
};

// Settings and file are cleared before the manager is created, because it loads the history as it
// is constructed. The warning pattern is set here since Qt Test forgets it after each test
// function.
void tst_WBHistoryMenu::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    QSettings().remove(QStringLiteral("history"));
    QFile::remove(historyFile());
    m_history = std::make_unique<WBHistoryManager>();
}

// The manager is destroyed before the file is deleted, so anything it writes up to its end is
// deleted too.
void tst_WBHistoryMenu::cleanup()
{
    m_history.reset();
    QFile::remove(historyFile());
}

// The rows sit around two limits: 15 visits at the top and 7 sub-menus. With 16 visits today, v16
// to v2 fill the top and v1 is left for "Earlier Today"; with 15 nothing is left, so that sub-menu
// is absent. "Earlier Today" counts as one of the seven, so 20 visits today leave room for six
// older days, and 3 visits today for seven.
void tst_WBHistoryMenu::menu_showsTheNewestDaysVisitsThenOlderDays_data()
{
    QTest::addColumn<QList<int>>("visitsPerDay"); // index: days ago
    QTest::addColumn<QStringList>("expected");

    const QString separator = QStringLiteral("-");
    // Parentheses matter: this is ten days with one visit each, where braces would make two days
    // with 10 visits and 1.
    const QList<int> tenOlderDays(10, 1);
    QTest::newRow("no visits") << QList<int>{} << QStringList{};
    QTest::newRow("3 today") << QList<int>{3} << visitTitles(0, 3, 1) + QStringList{separator};
    QTest::newRow("15 today, 1 yesterday")
        << QList<int>{15, 1} << visitTitles(0, 15, 1) + QStringList{separator, dayMenu(1)};
    QTest::newRow("16 today") << QList<int>{16} << visitTitles(0, 16, 2) + QStringList{separator, dayMenu(0)};
    QTest::newRow("20 today, 1 yesterday")
        << QList<int>{20, 1} << visitTitles(0, 20, 6) + QStringList{separator, dayMenu(0), dayMenu(1)};
    QTest::newRow("3 today, 10 older days")
        << QList<int>{3} + tenOlderDays
        << visitTitles(0, 3, 1)
            + QStringList{separator, dayMenu(1), dayMenu(2), dayMenu(3), dayMenu(4), dayMenu(5), dayMenu(6), dayMenu(7)};
    QTest::newRow("20 today, 10 older days")
        << QList<int>{20} + tenOlderDays
        << visitTitles(0, 20, 6)
            + QStringList{separator, dayMenu(0), dayMenu(1), dayMenu(2), dayMenu(3), dayMenu(4), dayMenu(5), dayMenu(6)};
    // The newest day is promoted, whichever day it is.
    QTest::newRow("none today, 2 yesterday, 1 the day before")
        << QList<int>{0, 2, 1} << visitTitles(1, 2, 1) + QStringList{separator, dayMenu(2)};
}

void tst_WBHistoryMenu::menu_showsTheNewestDaysVisitsThenOlderDays()
{
    QFETCH(QList<int>, visitsPerDay);
    QFETCH(QStringList, expected);
    m_history->replaceEntries(dayVisits(visitsPerDay), true);
    WBHistoryMenuModel model(m_history->treeModel());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    WBHistoryMenu menu(nullptr, m_history.get());

    QCOMPARE(shownLayout(&menu), expected);
    // Shown again, the menu is built anew, not added to.
    QCOMPARE(shownLayout(&menu), expected);
}

void tst_WBHistoryMenu::daySubMenu_isFilledOnceWithTheRestOfItsDay()
{
    m_history->replaceEntries(dayVisits({20, 2}), true);
    WBHistoryMenu menu(nullptr, m_history.get());
    shownLayout(&menu);
    QMenu *today = subMenuNamed(&menu, QStringLiteral("Earlier Today"));
    QMenu *yesterday = subMenuNamed(&menu, dayMenu(1).mid(1));
    QVERIFY(today && yesterday);
    QVERIFY(today->actions().isEmpty()); // filled when it opens

    // The top took v20 to v6, so v5 to v1 remain. The second opening must give the same five, not
    // ten.
    QCOMPARE(shownLayout(today), visitTitles(0, 5, 1));
    QCOMPARE(shownLayout(today), visitTitles(0, 5, 1));
    QCOMPARE(shownLayout(yesterday), visitTitles(1, 2, 1));
}

void tst_WBHistoryMenu::newVisit_isShownAtTheNextShow()
{
    m_history->replaceEntries(dayVisits({15}), true);
    WBHistoryMenuModel model(m_history->treeModel());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    WBHistoryMenu menu(nullptr, m_history.get());
    QCOMPARE(shownLayout(&menu), visitTitles(0, 15, 1) + QStringList{QStringLiteral("-")});

    // dayVisits() lists the newest visit first, so first() is v16, the one visit that the 15
    // already in the history do not include.
    m_history->addEntry(dayVisits({16}).first());
    // The new visit takes the first place and pushes v1 out of the top 15 into "Earlier Today".
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(shownLayout(&menu), (visitTitles(0, 16, 2) + QStringList{QStringLiteral("-"), dayMenu(0)}));
    QCOMPARE(shownLayout(subMenuNamed(&menu, QStringLiteral("Earlier Today"))), visitTitles(0, 1, 1));
}

void tst_WBHistoryMenu::choosingAVisit_opensItsUrlOnce_data()
{
    QTest::addColumn<QString>("dayMenu"); // empty: the visit is at the top
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("visit");

    QTest::newRow("a visit of today at the top") << QString() << 0 << 20;
    QTest::newRow("an earlier visit of today") << dayMenu(0).mid(1) << 0 << 3;
    QTest::newRow("a visit of yesterday") << dayMenu(1).mid(1) << 1 << 1;
}

void tst_WBHistoryMenu::choosingAVisit_opensItsUrlOnce()
{
    QFETCH(QString, dayMenu);
    QFETCH(int, daysAgo);
    QFETCH(int, visit);
    m_history->replaceEntries(dayVisits({20, 2}), true);
    WBHistoryMenu menu(nullptr, m_history.get());
    shownLayout(&menu);
    QMenu *holder = &menu;
    if (!dayMenu.isEmpty()) {
        holder = subMenuNamed(&menu, dayMenu);
        QVERIFY(holder);
        shownLayout(holder);
    }
    QAction *chosen = actionNamed(holder, visitTitle(daysAgo, visit));
    QVERIFY(chosen);
    // Listens on the top menu even when the visit sits in a sub-menu. QMenu passes a triggered
    // action up to its parent menus, so the count of 1 also rules out one choice being announced
    // by both levels.
    QSignalSpy opened(&menu, &WBHistoryMenu::openUrl);

    chosen->trigger();
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toUrl(), QUrl(visitUrl(daysAgo, visit)));
}

void tst_WBHistoryMenu::longTitle_isElidedInTheMiddle_hoverAnnouncesTheUrl()
{
    const QString title = QStringLiteral("Start of the title ") + QString(200, QLatin1Char('x'))
        + QStringLiteral(" end of the title");
    const QString url = QStringLiteral("http://long.test/page");
    m_history->replaceEntries({WBHistoryItem(url, QDateTime::currentDateTime(), title)}, true);
    WBHistoryMenu menu(nullptr, m_history.get());
    const QStringList entries = shownLayout(&menu);
    QCOMPARE(entries.size(), 2);

    const QString text = entries.first();
    // Both ends of the title have to survive around the ellipsis U+2026, which rules out a cut at
    // either end.
    QVERIFY2(text.startsWith(QStringLiteral("Start")) && text.endsWith(QStringLiteral("title"))
                 && text.contains(QChar(0x2026)),
             qPrintable(text));
    const QFontMetrics metrics(menu.font());
    // The 236 characters must shrink to the width of 30 letters "m" in the menu's own font. The
    // limit is a width, so the number of characters kept varies with the font.
    QVERIFY(metrics.horizontalAdvance(text) <= 30 * metrics.horizontalAdvance(QLatin1Char('m')));

    QSignalSpy announced(&menu, &WBModelMenu::hovered);
    menu.actions().first()->hover();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.first().first().toString(), url);
}

void tst_WBHistoryMenu::leadingActions_standAboveTheHistory_data()
{
    QTest::addColumn<bool>("withHistory");
    QTest::addColumn<QStringList>("expected");

    // Before the web mode was first shown there is no browser window and so no history.
    QTest::newRow("no browser window") << false << QStringList{"Back", "Home", "-"};
    QTest::newRow("a history") << true << QStringList{"Back", "Home", "-", "d0 v1", "-"};
}

void tst_WBHistoryMenu::leadingActions_standAboveTheHistory()
{
    QFETCH(bool, withHistory);
    QFETCH(QStringList, expected);
    // The row with a null history relies on there being no browser window, so this is checked
    // first.
    QVERIFY(!VqApplication::webController || !VqApplication::webController->browserWindow());
    m_history->replaceEntries(dayVisits({1}), true);
    // The actions belong to the test and are declared before the menu, so they outlive it. Showing
    // the menu twice checks that a rebuild neither deletes nor doubles them.
    QAction back(QStringLiteral("Back"));
    QAction home(QStringLiteral("Home"));
    WBHistoryMenu menu(nullptr, withHistory ? m_history.get() : nullptr);
    menu.setLeadingActions({&back, &home});

    QCOMPARE(shownLayout(&menu), expected);
    QCOMPARE(shownLayout(&menu), expected);
}

void tst_WBHistoryMenu::deletedHistory_leavesTheLeadingActions()
{
    QVERIFY(!VqApplication::webController || !VqApplication::webController->browserWindow());
    m_history->replaceEntries(dayVisits({1}), true);
    QAction back(QStringLiteral("Back"));
    WBHistoryMenu menu(nullptr, m_history.get());
    menu.setLeadingActions({&back});
    QCOMPARE(shownLayout(&menu), (QStringList{"Back", "-", "d0 v1", "-"}));

    // The menu was given this manager and now has to notice that it is gone: the next show drops
    // the visit and its separator and keeps the leading part.
    m_history.reset();
    QCOMPARE(shownLayout(&menu), (QStringList{"Back", "-"}));
}

void tst_WBHistoryMenu::separatorFlagRow_becomesASeparator()
{
    const int separatorRole = Qt::UserRole + 10;
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("first")));
    auto *separatorRow = new QStandardItem(QStringLiteral("not shown"));
    separatorRow->setData(true, separatorRole);
    model.appendRow(separatorRow);
    model.appendRow(new QStandardItem(QStringLiteral("second")));
    auto *group = new QStandardItem(QStringLiteral("group"));
    group->appendRow(new QStandardItem(QStringLiteral("inside")));
    model.appendRow(group);
    WBModelMenu menu;
    menu.setItemModel(&model);
    menu.setSeparatorFlagRole(separatorRole);

    // The flagged row's text is dropped, and the row with a child becomes a sub-menu, which has to
    // be opened itself to show what it holds.
    QCOMPARE(shownLayout(&menu), (QStringList{"first", "-", "second", ">group"}));
    QCOMPARE(shownLayout(subMenuNamed(&menu, QStringLiteral("group"))), QStringList{"inside"});
}

VQ_TEST_CLASS(tst_WBHistoryMenu)
#include "tst_WBHistoryMenu.moc"
