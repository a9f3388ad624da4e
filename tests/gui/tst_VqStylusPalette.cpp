// The stylus palette: the board's tools numbered as stylus tools, keyboard and snap beside them,
// placed by the tool-bar orientation, a double click reporting the checked tool. The documents and web
// tool palettes (the keyboard button only where the platform has the keyboard) and the frameless
// property palette.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqActionPaletteButton.h"
#include "gui/VqDocumentToolsPalette.h"
#include "gui/VqPropertyPalette.h"
#include "gui/VqStylusPalette.h"
#include "gui/VqWebToolsPalette.h"

#include "app/VqApplication.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAction>
#include <QBoxLayout>
#include <QColor>
#include <QImage>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

// The actions belong to the main window, which all tests share, and outlive the palettes. Checked
// states and ids therefore carry over from one test to the next unless they are set again.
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
    void modePaletteActions_data();
    void modePaletteActions();
    void propertyPaletteHasNoFrameRing_data();
    void propertyPaletteHasNoFrameRing();

private:
    // Valid from initTestCase() until cleanupTestCase(), while m_window exists.
    VqMainWindow *window() { return m_window->window(); }

    std::unique_ptr<VqTestMainWindow> m_window;
    // Parent of the palettes, replaced before each data row so that the size and children of one
    // row do not affect another.
    std::unique_ptr<QWidget> m_board;
};

void tst_VqStylusPalette::initTestCase()
{
    m_window = std::make_unique<VqTestMainWindow>();
    // The palettes are given a parent but no window, so the global pointer has to be set before
    // the first one is constructed.
    VqApplication::mainWindow = m_window->window();
}

void tst_VqStylusPalette::cleanupTestCase()
{
    // Reset first, so that nothing can reach the window through the global pointer while it is
    // being destroyed.
    VqApplication::mainWindow = nullptr;
    m_window.reset();
}

void tst_VqStylusPalette::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // Freed before as well as after each test, so a row without the keyboard does not depend on
    // what ran earlier.
    VqPlatformUtils::freeKeyboardLayouts();
    // placeInParent() changes this setting, so each test starts again from the horizontal tool
    // bar.
    VqSettings::instance()->appToolBarOrientationVertical->set(false);
    m_board = std::make_unique<QWidget>();
    m_board->resize(1200, 900);
    // A child widget is visible only if its parent is, and the tests click on buttons of palettes
    // inside the board.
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

    // Twelve tools take ids 0 to 11. Without the keyboard, snap gets 12 and there are 13 buttons;
    // with it, the keyboard takes 12, snap moves on to 13 and there are 14.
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
    // The order matters: the position in this list is the id expected on the action, from 0 for
    // the pen to 11 for the capture. A double click reports the same number, so reordering the
    // tools would change what listeners receive.
    const QList<QAction *> tools{window()->actionPen, window()->actionEraser, window()->actionMarker,
                                 window()->actionSelector, window()->actionPlay, window()->actionHand,
                                 window()->actionZoomIn, window()->actionZoomOut, window()->actionPointer,
                                 window()->actionLine, window()->actionText, window()->actionCapture};
    for (int id = 0; id < tools.size(); ++id)
        QCOMPARE(tools.at(id)->property("id").toInt(), id);
    QCOMPARE(window()->actionSnap->property("id").toInt(), snapId);
    // Without layouts the action still exists in the window, but the palette must have no button
    // for it.
    QCOMPARE(palette.buttonForAction(window()->actionVirtualKeyboard) != nullptr, keyboard);
    if (keyboard)
        QCOMPARE(window()->actionVirtualKeyboard->property("id").toInt(), 12);
}

void tst_VqStylusPalette::checkingSnapKeepsTheTool()
{
    VqStylusPalette palette(m_board.get(), Qt::Horizontal);
    palette.show();
    // Checks a tool first, so there is something that the click on snap could wrongly uncheck.
    QTest::mouseClick(palette.buttonForAction(window()->actionMarker), Qt::LeftButton);

    QTest::mouseClick(palette.buttonForAction(window()->actionSnap), Qt::LeftButton);

    QVERIFY(window()->actionSnap->isChecked());
    // Snap toggles independently of the tools; if it shared their exclusive choice, checking it
    // would have switched the marker off.
    QVERIFY(window()->actionMarker->isChecked());
    // The action outlives this palette, so its state is put back for the tests that follow.
    window()->actionSnap->setChecked(false);
}

void tst_VqStylusPalette::doubleClickReportsTheCheckedTool_data()
{
    QTest::addColumn<QString>("clicked"); // object name of the action clicked, then double-clicked
    QTest::addColumn<bool>("noToolChecked");
    // The ids expected from the signal, in order; an empty list means that no signal may come.
    QTest::addColumn<QList<int>>("reported");

    QTest::newRow("pen after the marker: the click checks the pen") << QStringLiteral("actionPen") << false
                                                                   << QList<int>{0};
    // The marker, id 2, is checked beforehand and stays the tool, so 2 is reported rather than
    // snap's own id.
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
    // Fixes the starting tool, whatever an earlier test left checked. Unchecking it again below is
    // how the last row gets a palette with no tool at all.
    window()->actionMarker->setChecked(true);
    if (noToolChecked)
        window()->actionMarker->setChecked(false);
    // The action is looked up in the window by object name, since the test data holds only the
    // name.
    VqActionPaletteButton *button = palette.buttonForAction(window()->findChild<QAction *>(clicked));
    // qOverload picks the signal version that carries the tool id as an int.
    QSignalSpy doubleClicks(&palette, qOverload<int>(&VqStylusPalette::stylusToolDoubleClicked));

    // A plain click comes first, as with a real mouse, and makes a clicked tool the checked one
    // before the double click is reported.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);

    QList<int> tools;
    for (const QList<QVariant> &arguments : std::as_const(doubleClicks))
        tools.append(arguments.first().toInt());
    // Comparing whole lists also catches a signal sent twice for one double click.
    QCOMPARE(tools, reported);
    // The clicks may have left snap checked, and the action is shared with later tests.
    window()->actionSnap->setChecked(false);
}

void tst_VqStylusPalette::placeInParent_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<QSize>("boardSize");
    QTest::addColumn<QString>("where");

    QTest::newRow("bottom centre") << false << QSize(1200, 900) << QStringLiteral("bottom centre");
    QTest::newRow("left middle") << true << QSize(1200, 900) << QStringLiteral("left middle");
    // Centring would put the top outside the board: a palette 600 high on a board of 300 would
    // start at 150 - 300 = -150. It must stop at the top margin instead.
    QTest::newRow("left, board shorter than the palette") << true << QSize(1200, 300) << QStringLiteral("left top");
}

void tst_VqStylusPalette::placeInParent()
{
    QFETCH(bool, vertical);
    QFETCH(QSize, boardSize);
    QFETCH(QString, where);
    // The setting and the board size have to be in place before the palette is constructed,
    // because its position is checked with no further call.
    VqSettings::instance()->appToolBarOrientationVertical->set(vertical);
    m_board->resize(boardSize);

    VqStylusPalette palette(m_board.get(), vertical ? Qt::Vertical : Qt::Horizontal);

    // 600 and 450 are half the board's width and height, and 5 is the margin to the edge. A
    // palette 60 high on the 900-high board would sit at y = 900 - 5 - 60 = 835.
    const QPoint expected = where == QLatin1String("bottom centre")
        ? QPoint(600 - palette.width() / 2, boardSize.height() - 5 - palette.height())
        : QPoint(5, where == QLatin1String("left middle") ? 450 - palette.height() / 2 : 5);
    QCOMPARE(palette.pos(), expected);
    // The palette counts as positioned by the user from the start, although the code above never
    // moved it.
    QVERIFY(palette.isUserPositioned());
}

void tst_VqStylusPalette::modePaletteActions_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QStringList>("actions");

    // The order of this list is checked too, with the keyboard action expected after it.
    const QStringList webTools{QStringLiteral("actionCaptureWebContent"), QStringLiteral("actionWebCustomCapture"),
                               QStringLiteral("actionWebWindowCapture"), QStringLiteral("actionWebShowHideOnDisplay")};
    const QString keyboard = QStringLiteral("actionVirtualKeyboard");
    QTest::newRow("documents, no keyboard: no button") << false << false << QStringList();
    QTest::newRow("documents with keyboard") << false << true << QStringList{keyboard};
    QTest::newRow("web, no keyboard") << true << false << webTools;
    QTest::newRow("web with keyboard") << true << true << (webTools + QStringList{keyboard});
}

void tst_VqStylusPalette::modePaletteActions()
{
    QFETCH(bool, web);
    QFETCH(bool, keyboard);
    QFETCH(QStringList, actions);
    // Has to come before the constructor, which decides on the keyboard button; cleanup() frees
    // the layouts again.
    if (keyboard)
        VqPlatformUtils::buildKeyboardLayouts();

    std::unique_ptr<VqActionPalette> palette;
    if (web)
        palette = std::make_unique<VqWebToolsPalette>(m_board.get());
    else
        palette = std::make_unique<VqDocumentToolsPalette>(m_board.get());

    QStringList names;
    for (const QAction *action : palette->actions())
        names.append(action->objectName());
    QCOMPARE(names, actions);
    // Catches a stray spacer or extra widget that the list of actions would not reveal.
    QCOMPARE(palette->layout()->count(), actions.size());
    // Fails if the layout is a horizontal one, since the cast then gives null.
    QVERIFY(qobject_cast<QVBoxLayout *>(palette->layout()));
    QCOMPARE(palette->buttonIconSize(), QSize(42, 42));
}

void tst_VqStylusPalette::propertyPaletteHasNoFrameRing_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("name");

    // A palette built from an orientation has no object name; one built from a name carries it as
    // its object name.
    QTest::newRow("by orientation") << false << QString();
    QTest::newRow("by name") << true << QStringLiteral("penPropertyPalette");
}

void tst_VqStylusPalette::propertyPaletteHasNoFrameRing()
{
    QFETCH(bool, named);
    QFETCH(QString, name);
    std::unique_ptr<VqPropertyPalette> palette;
    if (named)
        palette = std::make_unique<VqPropertyPalette>(m_board.get(), "penPropertyPalette");
    else
        palette = std::make_unique<VqPropertyPalette>(Qt::Vertical, m_board.get());
    palette->resize(100, 100);
    QImage image(palette->size(), QImage::Format_ARGB32);
    // A new QImage has undefined content, so it is cleared before its alpha values can mean
    // anything.
    image.fill(Qt::transparent);

    // The flags leave out DrawWindowBackground, which would fill the whole image and hide the
    // difference between margin and body.
    palette->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    QCOMPARE(palette->objectName(), name);
    // On the 100 by 100 palette this pixel is in the margin at the left edge, where a ring would
    // be drawn, and must stay untouched. The centre must be painted, which shows that rendering
    // took place.
    QCOMPARE(image.pixelColor(2, 50).alpha(), 0);
    QVERIFY(image.pixelColor(50, 50).alpha() > 0);
}

VQ_TEST_CLASS(tst_VqStylusPalette)
#include "tst_VqStylusPalette.moc"
