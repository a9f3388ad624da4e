// The drawing controller: line widths and the indexes a tool choice announces.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "board/VqDrawingController.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QColor>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Drives the drawing controller through its public setters and checks three things: the values
// that reach the settings, the tool that ends up current, and the signals sent on the way. The
// controller is a singleton and the settings are shared, so init() replaces the controller and
// zeroes two width indexes before a test or data row runs. Tests bring the controller to a known
// tool first and attach their signal spies afterwards, so the counts cover just the call under
// test. Values changed beyond that starting state are put back by the test itself where a later
// one could notice them.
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
    void latestDrawingTool_isTheDrawingToolLeftLast_data();
    void latestDrawingTool_isTheDrawingToolLeftLast();
    void setStylusTool_announcesPaletteUnlessSelector_data();
    void setStylusTool_announcesPaletteUnlessSelector();
    void setEraserWidthIndex_switchesToTheEraserFirst();
    void setMarkerAlpha_changesEveryMarkerListOnce();
    void toolColor_ofToolsWithoutColour_contrastsWithBackground_data();
    void toolColor_ofToolsWithoutColour_contrastsWithBackground();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
};

// Runs ahead of each test function and each data row, so rows cannot inherit a tool or a
// remembered drawing tool from one another.
void tst_VqDrawingController::init()
{
    // The pattern matches every text, so a single warning logged during a test makes it fail.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    // Drops the controller left by the previous test; the next instance() call then starts without
    // its history. The "no drawing tool left" row depends on this, because cleanup() itself
    // switches tools.
    VqDrawingController::destroy();
    VqSettings *settings = VqSettings::instance();
    // Zero differs from the index 2 that the width test sets, so an index that was wrongly left
    // alone or wrongly written shows up.
    settings->setPenWidthIndex(0);
    settings->setMarkerWidthIndex(0);
}

void tst_VqDrawingController::cleanup()
{
    // The tool is changed while the environment still exists; resetting the environment first
    // would run this switch without it.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_environment.reset();
}

void tst_VqDrawingController::setLineWidthIndex_storesForToolAndAnnounces_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("penWidthIndex");
    QTest::addColumn<int>("markerWidthIndex");
    QTest::addColumn<int>("toolAfter");

    // The columns after the tool are the pen index, the marker index and the tool expected after
    // setting width 2. With the marker current, the pen index stays at the 0 from init() and the
    // marker index becomes 2.
    QTest::newRow("marker keeps its own width") << int(VqStylusTool::Marker) << 0 << 2 << int(VqStylusTool::Marker);
    // The eraser has no line width of its own here: the value goes to the pen index and the pen
    // becomes the current tool.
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
    // Attached after the tool choice, which can announce a width index of its own.
    QSignalSpy announced(drawing, &VqDrawingController::lineWidthIndexChanged);

    drawing->setLineWidthIndex(2);

    QCOMPARE(VqSettings::instance()->penWidthIndex(), penWidthIndex);
    QCOMPARE(VqSettings::instance()->markerWidthIndex(), markerWidthIndex);
    QCOMPARE(drawing->stylusTool(), toolAfter);
    // Compares the last announcement, since a switch from eraser to pen may announce an index
    // before the new one is stored. Without an emission the value is -1, which fails the
    // comparison instead of reading from an empty list.
    QCOMPARE(announced.count() > 0 ? announced.last().first().toInt() : -1, 2);
}

void tst_VqDrawingController::setStylusTool_announcesIndexesOfDrawingTools_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QList<int>>("widthIndexes");

    QTest::newRow("pen") << int(VqStylusTool::Pen) << QList<int>{1};
    QTest::newRow("line") << int(VqStylusTool::Line) << QList<int>{1};
    QTest::newRow("marker") << int(VqStylusTool::Marker) << QList<int>{2};
    // An empty list means that choosing the eraser announces neither a width nor a colour index.
    QTest::newRow("eraser") << int(VqStylusTool::Eraser) << QList<int>{};
}

void tst_VqDrawingController::setStylusTool_announcesIndexesOfDrawingTools()
{
    QFETCH(int, tool);
    QFETCH(QList<int>, widthIndexes);
    // The two indexes differ so that the announced number tells which setting was read: 1 for pen
    // and line, 2 for the marker.
    VqSettings::instance()->setPenWidthIndex(1);
    VqSettings::instance()->setMarkerWidthIndex(2);
    VqDrawingController *drawing = VqDrawingController::instance();
    // Starting from the selector makes the later choice a real change of tool; choosing the
    // current tool again sends no change.
    drawing->setStylusTool(int(VqStylusTool::Selector));
    QSignalSpy widths(drawing, &VqDrawingController::lineWidthIndexChanged);
    QSignalSpy colours(drawing, &VqDrawingController::colorIndexChanged);

    drawing->setStylusTool(tool);

    QList<int> announced;
    for (const QList<QVariant> &emission : std::as_const(widths))
        announced.append(emission.first().toInt());
    QCOMPARE(announced, widthIndexes);
    // Colour announcements are only counted, not compared by value: one for pen, line and marker,
    // none for the eraser.
    QCOMPARE(colours.count(), widthIndexes.size());
}

void tst_VqDrawingController::latestDrawingTool_isTheDrawingToolLeftLast_data()
{
    QTest::addColumn<QList<int>>("tools");
    QTest::addColumn<int>("latest");
    using Tool = VqStylusTool;
    // The pen is left when the eraser is chosen. Leaving the eraser for the hand does not replace
    // it, so the pen remains the answer.
    QTest::newRow("pen, eraser, hand") << QList<int>{int(Tool::Pen), int(Tool::Eraser), int(Tool::Hand)}
                                       << int(Tool::Pen);
    QTest::newRow("marker, selector") << QList<int>{int(Tool::Marker), int(Tool::Selector)} << int(Tool::Marker);
    // Two drawing tools are left in turn, line and then marker, and the later one counts.
    QTest::newRow("line, marker, text") << QList<int>{int(Tool::Line), int(Tool::Marker), int(Tool::Text)}
                                        << int(Tool::Marker);
    // The pen is current at the end but has not been left, so it does not count yet and the result
    // is -1.
    QTest::newRow("no drawing tool left") << QList<int>{int(Tool::Eraser), int(Tool::Pen)} << -1;
}

void tst_VqDrawingController::latestDrawingTool_isTheDrawingToolLeftLast()
{
    QFETCH(QList<int>, tools);
    QFETCH(int, latest);
    VqDrawingController *drawing = VqDrawingController::instance();
    for (int tool : std::as_const(tools))
        drawing->setStylusTool(tool);
    QCOMPARE(drawing->latestDrawingTool(), latest);
}

void tst_VqDrawingController::setStylusTool_announcesPaletteUnlessSelector_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("paletteChanges");
    // Switching from pen to selector still changes the tool once, but the palette signal is left
    // out.
    QTest::newRow("selector") << int(VqStylusTool::Selector) << 0;
    QTest::newRow("play") << int(VqStylusTool::Play) << 1;
    // The test starts with the pen, so this row chooses the same tool twice and expects neither
    // signal.
    QTest::newRow("the tool already current") << int(VqStylusTool::Pen) << 0;
}

void tst_VqDrawingController::setStylusTool_announcesPaletteUnlessSelector()
{
    QFETCH(int, tool);
    QFETCH(int, paletteChanges);
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setStylusTool(int(VqStylusTool::Pen));
    QSignalSpy toolChanges(drawing, &VqDrawingController::stylusToolChanged);
    QSignalSpy palettes(drawing, &VqDrawingController::colorPaletteChanged);

    drawing->setStylusTool(tool);

    QCOMPARE(toolChanges.count(), tool == int(VqStylusTool::Pen) ? 0 : 1);
    QCOMPARE(palettes.count(), paletteChanges);
}

void tst_VqDrawingController::setEraserWidthIndex_switchesToTheEraserFirst()
{
    VqSettings *settings = VqSettings::instance();
    settings->setEraserWidthIndex(0);
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setStylusTool(int(VqStylusTool::Pen));
    QList<int> widthIndexWhenToolChanged;
    // Records the stored eraser width at the moment the tool change is signalled, which reveals
    // the order of the two steps inside setEraserWidthIndex().
    connect(drawing, &VqDrawingController::stylusToolChanged, this,
            [&] { widthIndexWhenToolChanged.append(VqSettings::instance()->eraserWidthIndex()); });

    drawing->setEraserWidthIndex(2);

    QCOMPARE(drawing->stylusTool(), int(VqStylusTool::Eraser));
    // A single 0 proves two things: the tool changed once, and it did so while the old width was
    // still stored. Storing first would have recorded 2.
    QCOMPARE(widthIndexWhenToolChanged, QList<int>{0});
    QCOMPARE(settings->eraserWidthIndex(), 2);
    // The lambda writes to a local list, and cleanup() changes the tool again, so the connection
    // is cut before the list goes away.
    disconnect(drawing, nullptr, this, nullptr);
}

void tst_VqDrawingController::setMarkerAlpha_changesEveryMarkerListOnce()
{
    VqSettings *settings = VqSettings::instance();
    const double storedAlpha = settings->boardMarkerAlpha->get().toDouble();
    VqDrawingController *drawing = VqDrawingController::instance();
    // Puts the stored opacity back when the function is left, also when a failed comparison
    // returns early.
    const auto restore = qScopeGuard([=] { drawing->setMarkerAlpha(storedAlpha); });
    QSignalSpy palettes(drawing, &VqDrawingController::colorPaletteChanged);

    drawing->setMarkerAlpha(0.3);

    // One call changes the marker colours for dark and light pages, yet listeners are told once.
    QCOMPARE(palettes.count(), 1);
    QCOMPARE(settings->boardMarkerAlpha->get().toDouble(), 0.3);
    for (bool dark : {true, false}) {
        // QColor keeps alpha as an integer, so 0.3 does not come back exactly; rounding to whole
        // percent gives 30.
        for (const QColor &colour : settings->markerColors(dark))
            QCOMPARE(qRound(colour.alphaF() * 100), 30);
    }
    // The pen colours are separate from the marker lists and must stay opaque.
    QCOMPARE(qRound(settings->penColor(false).alphaF() * 100), 100);
}

void tst_VqDrawingController::toolColor_ofToolsWithoutColour_contrastsWithBackground_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("colour");
    // The eraser has no colour to report, so the controller answers with white on a dark page and
    // black on a light one.
    QTest::newRow("dark page") << true << QColor(Qt::white);
    QTest::newRow("light page") << false << QColor(Qt::black);
}

void tst_VqDrawingController::toolColor_ofToolsWithoutColour_contrastsWithBackground()
{
    QFETCH(bool, dark);
    QFETCH(QColor, colour);
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setStylusTool(int(VqStylusTool::Eraser));
    QCOMPARE(drawing->toolColor(dark), colour);
    // -1 stands for "no index" for a tool that has neither a colour nor a width choice.
    QCOMPARE(drawing->currentToolColorIndex(), -1);
    QCOMPARE(drawing->currentToolWidthIndex(), -1);
}

VQ_TEST_CLASS(tst_VqDrawingController)
#include "tst_VqDrawingController.moc"
