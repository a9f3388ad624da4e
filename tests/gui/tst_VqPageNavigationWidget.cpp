// The page navigation tab: the page label and a clock without seconds.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqPageNavigationWidget.h"

#include "documents/VqBoardThumbnailsView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTime>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace tst_VqPageNavigationWidgetLabels {
// The label row below the thumbnails: the page label, then the clock.
QLabel *labelInRow(const VqPageNavigationWidget &tab, int index)
{
    // Item 1 of the outer layout is itself a layout. layout() gives null if a widget stands there
    // instead, and the helper then returns null as well.
    QLayout *row = tab.layout()->itemAt(1)->layout();
    return row ? qobject_cast<QLabel *>(row->itemAt(index)->widget()) : nullptr;
}
} // namespace tst_VqPageNavigationWidgetLabels

using namespace tst_VqPageNavigationWidgetLabels;

// The tab is never shown and no real timer is awaited: labels are read from the layout, and the
// clock is driven by an event sent by hand.
class tst_VqPageNavigationWidget final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void pageLabel_showsCurrentOverCount();
    void timeFormatWithoutSeconds_data();
    void timeFormatWithoutSeconds();
    void clock_showsTheTimeAtEachTick();
};

void tst_VqPageNavigationWidget::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqPageNavigationWidget::pageLabel_showsCurrentOverCount()
{
    VqPageNavigationWidget tab(nullptr, "VqPageNavigationWidget");
    QLabel *pageLabel = labelInRow(tab, 0);
    QVERIFY(pageLabel);
    // The thumbnails view fills item 0, above the label row that labelInRow() relies on.
    QCOMPARE(tab.layout()->itemAt(0)->widget(), tab.findChild<VqBoardThumbnailsView *>("VqBoardThumbnailsView"));
    // The page label has a text from the start, whereas the clock stays empty until its first
    // tick.
    QCOMPARE(pageLabel->text(), QStringLiteral("0 / 0"));
    QVERIFY(labelInRow(tab, 1)->text().isEmpty());

    tab.setPageNumber(3, 5);

    QCOMPARE(pageLabel->text(), QStringLiteral("3 / 5"));
}

void tst_VqPageNavigationWidget::timeFormatWithoutSeconds_data()
{
    QTest::addColumn<QString>("localeFormat");
    QTest::addColumn<QString>("shown");

    QTest::newRow("two-digit seconds") << "HH:mm:ss" << "HH:mm";
    // The seconds go together with the colon before them, and the day period after them keeps its
    // space: "h:mm:ss AP" becomes "h:mm AP".
    QTest::newRow("seconds before the day period") << "h:mm:ss AP" << "h:mm AP";
    QTest::newRow("one-digit seconds") << "H:mm:s" << "H:mm";
    // A format without seconds must come back untouched, not lose its minutes.
    QTest::newRow("no seconds: unchanged") << "HH:mm" << "HH:mm";
}

void tst_VqPageNavigationWidget::timeFormatWithoutSeconds()
{
    QFETCH(QString, localeFormat);
    QFETCH(QString, shown);

    QCOMPARE(VqPageNavigationWidget::timeFormatWithoutSeconds(localeFormat), shown);
}

void tst_VqPageNavigationWidget::clock_showsTheTimeAtEachTick()
{
    VqPageNavigationWidget tab(nullptr, "VqPageNavigationWidget");
    const QLocale locale = QLocale::system();
    // The expected format is derived from the system locale, so the test does not depend on the
    // machine's settings.
    const QString format =
        VqPageNavigationWidget::timeFormatWithoutSeconds(locale.timeFormat(QLocale::ShortFormat));
    // Carries id 0 instead of the id of a timer read from the tab, and the clock has to be set all
    // the same.
    QTimerEvent tick(0);

    // One reading before and one after the tick bracket the time that the tab reads itself. If
    // 10:59 turns into 11:00 in between, either text is accepted.
    const QTime before = QTime::currentTime();
    QCoreApplication::sendEvent(&tab, &tick);
    const QTime after = QTime::currentTime();

    const QString shown = labelInRow(tab, 1)->text();
    QVERIFY(!shown.isEmpty());
    // A minute may begin between the two readings.
    QVERIFY2(shown == locale.toString(before, format) || shown == locale.toString(after, format), qPrintable(shown));
}

VQ_TEST_CLASS(tst_VqPageNavigationWidget)
#include "tst_VqPageNavigationWidget.moc"
