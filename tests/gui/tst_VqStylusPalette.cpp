// The stylus palette: the board's tools numbered as stylus tools, keyboard and snap beside them,
// placed by the tool-bar orientation, a double click reporting the checked tool.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqActionPaletteButton.h"
#include "gui/VqStylusPalette.h"

#include "app/VqApplication.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_VqStylusPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void buttonsAndIds_data();
    void buttonsAndIds();
    void checkingSnapKeepsTheTool();
    void doubleClickReportsTheCheckedTool_data();
    void doubleClickReportsTheCheckedTool();
    void placeInParent_data();
    void placeInParent();

private:
    VqMainWindow *window() { return m_window->window(); }

    std::unique_ptr<VqTestMainWindow> m_window;
    std::unique_ptr<QWidget> m_board;
};

void tst_VqStylusPalette::initTestCase()
{
    m_window = std::make_unique<VqTestMainWindow>();
    VqApplication::mainWindow = m_window->window();
}

void tst_VqStylusPalette::cleanupTestCase()
{
    VqApplication::mainWindow = nullptr;
    m_window.reset();
}

void tst_VqStylusPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    VqPlatformUtils::freeKeyboardLayouts();
    VqSettings::instance()->appToolBarOrientationVertical->set(false);
    m_board = std::make_unique<QWidget>();
    m_board->resize(1200, 900);
    m_board->show();
}

void tst_VqStylusPalette::cleanup()
{
    m_board.reset();
    VqPlatformUtils::freeKeyboardLayouts();
}

void tst_VqStylusPalette::buttonsAndIds_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("snapId");

    QTest::newRow("without the on-screen keyboard") << false << 13 << 12;
    QTest::newRow("with the on-screen keyboard") << true << 14 << 13;
}

void tst_VqStylusPalette::buttonsAndIds()
{
    QFETCH(bool, keyboard);
    QFETCH(int, buttons);
    QFETCH(int, snapId);
    if (keyboard)
        VqPlatformUtils::buildKeyboardLayouts();

    VqStylusPalette palette(m_board.get(), Qt::Vertical);

    QCOMPARE(palette.layout()->count(), buttons);
    const QList<QAction *> tools{window()->actionPen, window()->actionEraser, window()->actionMarker,
                                 window()->actionSelector, window()->actionPlay, window()->actionHand,
                                 window()->actionZoomIn, window()->actionZoomOut, window()->actionPointer,
                                 window()->actionLine, window()->actionText, window()->actionCapture};
    for (int id = 0; id < tools.size(); ++id)
        QCOMPARE(tools.at(id)->property("id").toInt(), id);
    QCOMPARE(window()->actionSnap->property("id").toInt(), snapId);
    QCOMPARE(palette.buttonForAction(window()->actionVirtualKeyboard) != nullptr, keyboard);
    if (keyboard)
        QCOMPARE(window()->actionVirtualKeyboard->property("id").toInt(), 12);
}

void tst_VqStylusPalette::checkingSnapKeepsTheTool()
{
    VqStylusPalette palette(m_board.get(), Qt::Horizontal);
    palette.show();
    QTest::mouseClick(palette.buttonForAction(window()->actionMarker), Qt::LeftButton);

    QTest::mouseClick(palette.buttonForAction(window()->actionSnap), Qt::LeftButton);

    QVERIFY(window()->actionSnap->isChecked());
    QVERIFY(window()->actionMarker->isChecked());
    window()->actionSnap->setChecked(false);
}

void tst_VqStylusPalette::doubleClickReportsTheCheckedTool_data()
{
    QTest::addColumn<QString>("clicked"); // object name of the action clicked, then double-clicked
    QTest::addColumn<bool>("noToolChecked");
    QTest::addColumn<QList<int>>("reported");

    QTest::newRow("pen after the marker: the click checks the pen") << QStringLiteral("actionPen") << false
                                                                   << QList<int>{0};
    QTest::newRow("snap reports the tool, not itself") << QStringLiteral("actionSnap") << false << QList<int>{2};
    QTest::newRow("no tool checked: nothing") << QStringLiteral("actionSnap") << true << QList<int>{};
}

void tst_VqStylusPalette::doubleClickReportsTheCheckedTool()
{
    QFETCH(QString, clicked);
    QFETCH(bool, noToolChecked);
    QFETCH(QList<int>, reported);
    VqStylusPalette palette(m_board.get(), Qt::Horizontal);
    palette.show();
    window()->actionMarker->setChecked(true);
    if (noToolChecked)
        window()->actionMarker->setChecked(false);
    VqActionPaletteButton *button = palette.buttonForAction(window()->findChild<QAction *>(clicked));
    QSignalSpy doubleClicks(&palette, qOverload<int>(&VqStylusPalette::stylusToolDoubleClicked));

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);

    QList<int> tools;
    for (const QList<QVariant> &arguments : std::as_const(doubleClicks))
        tools.append(arguments.first().toInt());
    QCOMPARE(tools, reported);
    window()->actionSnap->setChecked(false);
}

void tst_VqStylusPalette::placeInParent_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("boardSize");
    QTest::addColumn<QString>("where");

    QTest::newRow("bottom centre") << false << QSize(1200, 900) << QStringLiteral("bottom centre");
    QTest::newRow("left middle") << true << QSize(1200, 900) << QStringLiteral("left middle");
    QTest::newRow("left, board shorter than the palette") << true << QSize(1200, 300) << QStringLiteral("left top");
}

void tst_VqStylusPalette::placeInParent()
{
    QFETCH(bool, vertical);
    QFETCH(QSize, boardSize);
    QFETCH(QString, where);
    VqSettings::instance()->appToolBarOrientationVertical->set(vertical);
    m_board->resize(boardSize);

    VqStylusPalette palette(m_board.get(), vertical ? Qt::Vertical : Qt::Horizontal);

    const QPoint expected = where == QLatin1String("bottom centre")
        ? QPoint(600 - palette.width() / 2, boardSize.height() - 5 - palette.height())
        : QPoint(5, where == QLatin1String("left middle") ? 450 - palette.height() / 2 : 5);
    QCOMPARE(palette.pos(), expected);
    QVERIFY(palette.isUserPositioned());
}

VQ_TEST_CLASS(tst_VqStylusPalette)
#include "tst_VqStylusPalette.moc"
