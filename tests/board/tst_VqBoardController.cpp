// The board controller: page size and pen colours.
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSize>
#include <QTest>

#include <memory>

class tst_VqBoardController final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void changePageSize_resizesActivePageAndKeepsSizeForNewPages_data();
    void changePageSize_resizesActivePageAndKeepsSizeForNewPages();
    void setColorIndex_storesForToolAndAnnouncesPenColour_data();
    void setColorIndex_storesForToolAndAnnouncesPenColour();
    void activeSceneIndex_followsThePageShown_data();
    void activeSceneIndex_followsThePageShown();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
};

void tst_VqBoardController::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_environment = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqBoardController::cleanup()
{
    m_environment.reset();
}

void tst_VqBoardController::changePageSize_resizesActivePageAndKeepsSizeForNewPages_data()
{
    QTest::addColumn<bool>("withActivePage");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("changed");
    QTest::newRow("new size") << true << QSize(1600, 1200) << true;
    QTest::newRow("same size") << true << QSize(1024, 768) << false;
    QTest::newRow("no active page") << false << QSize(1600, 1200) << false;
}

void tst_VqBoardController::changePageSize_resizesActivePageAndKeepsSizeForNewPages()
{
    QFETCH(bool, withActivePage);
    QFETCH(QSize, size);
    QFETCH(bool, changed);
    VqSetting *defaultPageSize = VqSettings::instance()->boardDefaultPageSize;
    const QSize storedDefault = defaultPageSize->get().toSize();
    const auto restoreDefault = qScopeGuard([&] { defaultPageSize->set(storedDefault); });
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage();
    page->setNominalSize(QSize(1024, 768));
    if (withActivePage)
        m_environment->board().setActiveScene(page);

    QCOMPARE(m_environment->board().changePageSize(size), changed);

    QCOMPARE(page->nominalSize(), changed ? size : QSize(1024, 768));
    QCOMPARE(defaultPageSize->get().toSize(), changed ? size : storedDefault);
    QCOMPARE(page->document()->allMetaData().contains(QStringLiteral("UpdatedAt")), changed);
}

void tst_VqBoardController::setColorIndex_storesForToolAndAnnouncesPenColour_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<int>("penColorIndex");
    QTest::addColumn<int>("markerColorIndex");
    QTest::addColumn<int>("toolAfter");
    QTest::addColumn<bool>("penColourAnnounced");

    QTest::newRow("eraser switches to the pen")
        << int(VqStylusTool::Eraser) << 1 << 0 << int(VqStylusTool::Pen) << true;
    QTest::newRow("line stays") << int(VqStylusTool::Line) << 1 << 0 << int(VqStylusTool::Line) << true;
    QTest::newRow("selector on the board switches to the pen")
        << int(VqStylusTool::Selector) << 1 << 0 << int(VqStylusTool::Pen) << true;
    QTest::newRow("marker keeps the pen colours")
        << int(VqStylusTool::Marker) << 0 << 1 << int(VqStylusTool::Marker) << false;
}

void tst_VqBoardController::setColorIndex_storesForToolAndAnnouncesPenColour()
{
    QFETCH(int, tool);
    QFETCH(int, penColorIndex);
    QFETCH(int, markerColorIndex);
    QFETCH(int, toolAfter);
    QFETCH(bool, penColourAnnounced);
    VqSettings *settings = VqSettings::instance();
    settings->setPenColorIndex(0);
    settings->setMarkerColorIndex(0);
    VqDrawingController *drawing = VqDrawingController::instance();
    drawing->setStylusTool(tool);
    const auto resetTool = qScopeGuard([drawing] { drawing->setStylusTool(int(VqStylusTool::Selector)); });
    VqBoardController &board = m_environment->board();
    QSignalSpy announced(&board, &VqBoardController::penColorChanged);

    board.setColorIndex(1);

    QCOMPARE(settings->penColorIndex(), penColorIndex);
    QCOMPARE(settings->markerColorIndex(), markerColorIndex);
    QCOMPARE(drawing->stylusTool(), toolAfter);
    QCOMPARE(announced.count(), penColourAnnounced ? 1 : 0);
    QCOMPARE(board.penColorOnLightBackground(), settings->penColors(false).value(penColorIndex));
}

void tst_VqBoardController::activeSceneIndex_followsThePageShown_data()
{
    QTest::addColumn<bool>("showPage");
    QTest::addColumn<int>("pageIndex");
    QTest::addColumn<int>("activeIndex");
    QTest::newRow("page 3 shown") << true << 3 << 3;
    QTest::newRow("first page shown") << true << 0 << 0;
    QTest::newRow("no page shown") << false << 3 << -1;
}

void tst_VqBoardController::activeSceneIndex_followsThePageShown()
{
    QFETCH(bool, showPage);
    QFETCH(int, pageIndex);
    QFETCH(int, activeIndex);
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    VqBoardController &board = m_environment->board();
    QCOMPARE(board.activeSceneIndex(), -1);
    board.setActiveScene(document.newPage(), 1);

    board.setActiveScene(showPage ? document.newPage() : nullptr, pageIndex);

    QCOMPARE(board.activeSceneIndex(), activeIndex);
}

VQ_TEST_CLASS(tst_VqBoardController)
#include "tst_VqBoardController.moc"
