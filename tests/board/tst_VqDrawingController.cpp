// The drawing controller: line widths and the indexes a tool choice announces.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "board/VqDrawingController.h"
#include "board/VqStylusTool.h"

#include "foundation/VqSettings.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_VqDrawingController final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void setLineWidthIndex_storesForToolAndAnnounces_data();
    void setLineWidthIndex_storesForToolAndAnnounces();
    void setStylusTool_announcesIndexesOfDrawingTools_data();
    void setStylusTool_announcesIndexesOfDrawingTools();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
};

void tst_VqDrawingController::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    VqSettings *settings = VqSettings::instance();
    settings->setPenWidthIndex(0);
    settings->setMarkerWidthIndex(0);
}

void tst_VqDrawingController::cleanup()
{
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_environment.reset();
}

void tst_VqDrawingController::setLineWidthIndex_storesForToolAndAnnounces_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("penWidthIndex");
    QTest::addColumn<int>("markerWidthIndex");
    QTest::addColumn<int>("toolAfter");

    QTest::newRow("marker keeps its own width") << int(VqStylusTool::Marker) << 0 << 2 << int(VqStylusTool::Marker);
    QTest::newRow("eraser switches to the pen") << int(VqStylusTool::Eraser) << 2 << 0 << int(VqStylusTool::Pen);
    QTest::newRow("line stays") << int(VqStylusTool::Line) << 2 << 0 << int(VqStylusTool::Line);
    QTest::newRow("selector stays") << int(VqStylusTool::Selector) << 2 << 0 << int(VqStylusTool::Selector);
}

void tst_VqDrawingController::setLineWidthIndex_storesForToolAndAnnounces()
{
    QFETCH(int, tool);
    QFETCH(int, penWidthIndex);
    QFETCH(int, markerWidthIndex);
    QFETCH(int, toolAfter);
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setStylusTool(tool);
    QSignalSpy announced(drawing, &VqDrawingController::lineWidthIndexChanged);

    drawing->setLineWidthIndex(2);

    QCOMPARE(VqSettings::instance()->penWidthIndex(), penWidthIndex);
    QCOMPARE(VqSettings::instance()->markerWidthIndex(), markerWidthIndex);
    QCOMPARE(drawing->stylusTool(), toolAfter);
    QCOMPARE(announced.count() > 0 ? announced.last().first().toInt() : -1, 2);
}

void tst_VqDrawingController::setStylusTool_announcesIndexesOfDrawingTools_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QList<int>>("widthIndexes");

    QTest::newRow("pen") << int(VqStylusTool::Pen) << QList<int>{1};
    QTest::newRow("line") << int(VqStylusTool::Line) << QList<int>{1};
    QTest::newRow("marker") << int(VqStylusTool::Marker) << QList<int>{2};
    QTest::newRow("eraser") << int(VqStylusTool::Eraser) << QList<int>{};
}

void tst_VqDrawingController::setStylusTool_announcesIndexesOfDrawingTools()
{
    QFETCH(int, tool);
    QFETCH(QList<int>, widthIndexes);
    VqSettings::instance()->setPenWidthIndex(1);
    VqSettings::instance()->setMarkerWidthIndex(2);
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setStylusTool(int(VqStylusTool::Selector));
    QSignalSpy widths(drawing, &VqDrawingController::lineWidthIndexChanged);
    QSignalSpy colours(drawing, &VqDrawingController::colorIndexChanged);

    drawing->setStylusTool(tool);

    QList<int> announced;
    for (const QList<QVariant> &emission : std::as_const(widths))
        announced.append(emission.first().toInt());
    QCOMPARE(announced, widthIndexes);
    QCOMPARE(colours.count(), widthIndexes.size());
}

VQ_TEST_CLASS(tst_VqDrawingController)
#include "tst_VqDrawingController.moc"
