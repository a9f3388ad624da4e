// The tool-bar button group: one current button, the user's choice signalled,
// colour swatches for the drawing tools, the caption on demand.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqToolbarButtonGroup.h"

#include "board/VqDrawingController.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPixmap>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace tst_VqToolbarButtonGroupHelpers {
// A colour no palette offers, for icons that must stay as they were.
const QColor untouched(1, 2, 3);

// The pixmap has the 12 by 12 size that iconColor() asks for, so the colour comes back without any
// scaling.
QIcon filled(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Reads the middle of the icon, so an outline drawn along the edge of a swatch would not be taken
// for its colour. The alpha is kept, which lets translucent colours be compared too.
QRgb iconColor(const QAction *action)
{
    return action->icon().pixmap(12, 12).toImage().pixelColor(6, 6).rgba();
}

// What a translucent colour reads as after a round trip through a premultiplied pixmap.
QRgb asStored(const QColor &color)
{
    // Premultiplied channels are rounded to whole numbers, so a translucent colour can come back
    // changed: a red of 100 at alpha 10 is stored as 4 and read as 102. An opaque colour returns
    // as it was.
    return qUnpremultiply(qPremultiply(color.rgba()));
}

// Paints what the group draws itself, without its buttons, so two such images differ only if the
// group's own painting does.
QImage captionOnly(VqToolbarButtonGroup *group)
{
    QImage image(group->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill two renderings could differ by chance.
    image.fill(Qt::white);
    // Empty flags replace the defaults, which would also draw the window background and the child
    // widgets.
    group->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}
} // namespace tst_VqToolbarButtonGroupHelpers

using namespace tst_VqToolbarButtonGroupHelpers;

// Every test starts with a new tool bar that holds one group of three actions, built by init().
// Tests that need another number of actions or a name call addGroup() again; m_actions then
// belongs to the newer group, while m_group still points to the first.
class tst_VqToolbarButtonGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void buttonNames_data();
    void buttonNames();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void click_reportsTheNewIndexThenTheChoice();
    void sharedAction_activatesEachGroupOnce();
    void colorPaletteChanged_data();
    void colorPaletteChanged();
    void displayText_data();
    void displayText();

private:
    VqToolbarButtonGroup *addGroup(int actionCount, const QString &name = QString());

    // Owns the groups and the actions through Qt parenthood, so resetting it frees them all.
    std::unique_ptr<QToolBar> m_toolBar;
    QList<QAction *> m_actions;          // of the last group added
    VqToolbarButtonGroup *m_group = nullptr; // child of the tool bar
};

void tst_VqToolbarButtonGroup::init()
{
    // The patterns given to failOnWarning() last for one test function, which is why they are set
    // here and not once for the class.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_toolBar = std::make_unique<QToolBar>();
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The tool bar's own first button, whose font and style the caption borrows.
    m_toolBar->addAction(filled(Qt::gray), QStringLiteral("Stylus"));
    m_group = addGroup(3);
    // Showing the bar lays it out, which gives the buttons and the group the real geometry that
    // the clicks and displayText() work with.
    m_toolBar->show();
}

void tst_VqToolbarButtonGroup::cleanup()
{
    // Deletes the groups and actions as well. m_group and m_actions are left dangling until the
    // next init() sets them again, so nothing may use them in between.
    m_toolBar.reset();
}

// Builds new actions labelled "action 0", "action 1" and so on, each with the untouched icon, and
// puts a group for them on the bar. The actions are children of the bar, so those of an earlier
// group stay alive when m_actions is cleared. The caller decides whether the result becomes
// m_group.
VqToolbarButtonGroup *tst_VqToolbarButtonGroup::addGroup(int actionCount, const QString &name)
{
    m_actions.clear();
    for (int index = 0; index < actionCount; ++index)
        m_actions.append(new QAction(filled(untouched), QStringLiteral("action %1").arg(index), m_toolBar.get()));
    auto *group = new VqToolbarButtonGroup(m_toolBar.get(), m_actions, name);
    m_toolBar->addWidget(group);
    return group;
}

// A lone button counts as the left one, a second is the right one, and a centre appears with
// three. A group name goes in front, joined by a hyphen.
void tst_VqToolbarButtonGroup::buttonNames_data()
{
    QTest::addColumn<int>("actionCount");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("buttonNames");

    QTest::newRow("one action") << 1 << QString() << QStringList{"vqButtonGroupLeft"};
    QTest::newRow("two actions") << 2 << QString() << QStringList{"vqButtonGroupLeft", "vqButtonGroupRight"};
    QTest::newRow("named group of three")
        << 3 << QStringLiteral("desktop")
        << QStringList{"desktop-vqButtonGroupLeft", "desktop-vqButtonGroupCenter", "desktop-vqButtonGroupRight"};
}

void tst_VqToolbarButtonGroup::buttonNames()
{
    QFETCH(int, actionCount);
    QFETCH(QString, name);
    QFETCH(QStringList, buttonNames);

    const VqToolbarButtonGroup *group = addGroup(actionCount, name);

    QStringList names;
    // The search starts at the new group, so the buttons init() made are not found. Children are
    // listed in the order they were created, so the comparison covers the order of the names too.
    for (const QToolButton *button : group->findChildren<QToolButton *>())
        names.append(button->objectName());
    QCOMPARE(names, buttonNames);
}

// Each row sets the indexes one after another. The column "announced" is the full sequence of
// currentIndexChanged values, so a missing or an extra signal fails the row.
void tst_VqToolbarButtonGroup::setCurrentIndex_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<bool>>("checked");
    QTest::addColumn<QList<int>>("announced");

    QTest::newRow("first") << QList<int>{0} << 0 << QList<bool>{true, false, false} << QList<int>{0};
    QTest::newRow("another unchecks the first")
        << QList<int>{0, 2} << 2 << QList<bool>{false, false, true} << QList<int>{0, 2};
    // Two calls with index 1 give a single announcement.
    QTest::newRow("the current index again is silent")
        << QList<int>{1, 1} << 1 << QList<bool>{false, true, false} << QList<int>{1};
    QTest::newRow("minus one unchecks every button")
        << QList<int>{1, -1} << -1 << QList<bool>{false, false, false} << QList<int>{1, -1};
    // The row has indexes 0 to 2. An index of 3 is kept and announced as it is, neither clamped
    // nor turned into -1.
    QTest::newRow("outside the row unchecks every button")
        << QList<int>{1, 3} << 3 << QList<bool>{false, false, false} << QList<int>{1, 3};
}

void tst_VqToolbarButtonGroup::setCurrentIndex()
{
    QFETCH(QList<int>, indexes);
    QFETCH(int, current);
    QFETCH(QList<bool>, checked);
    QFETCH(QList<int>, announced);
    QSignalSpy changes(m_group, &VqToolbarButtonGroup::currentIndexChanged);
    QSignalSpy activations(m_group, &VqToolbarButtonGroup::activated);

    for (int index : std::as_const(indexes))
        m_group->setCurrentIndex(index);

    QCOMPARE(m_group->currentIndex(), current);
    const QList<QToolButton *> buttons = m_group->findChildren<QToolButton *>();
    // Button i belongs to action i. Both are checked, because the two states have to agree after a
    // change made from code.
    for (int i = 0; i < buttons.size(); ++i) {
        QCOMPARE(buttons.at(i)->isChecked(), checked.at(i));
        QCOMPARE(m_actions.at(i)->isChecked(), checked.at(i));
    }
    QList<int> changed;
    for (const QList<QVariant> &change : std::as_const(changes))
        changed.append(change.first().toInt());
    QCOMPARE(changed, announced);
    // activated stands for the user's choice, so setting the index from code must not emit it.
    QCOMPARE(activations.size(), 0);
}

// Both signals write to the same list, which records their order relative to each other; two
// separate spies would only give the counts.
void tst_VqToolbarButtonGroup::click_reportsTheNewIndexThenTheChoice()
{
    QStringList heard;
    connect(m_group, &VqToolbarButtonGroup::currentIndexChanged, this,
            [&heard](int index) { heard.append(QStringLiteral("changed %1").arg(index)); });
    connect(m_group, &VqToolbarButtonGroup::activated, this,
            [&heard](int index) { heard.append(QStringLiteral("activated %1").arg(index)); });
    const QList<QToolButton *> buttons = m_group->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 3);

    QTest::mouseClick(buttons.at(2), Qt::LeftButton);

    QCOMPARE(heard, QStringList({"changed 2", "activated 2"}));
    QCOMPARE(m_group->currentIndex(), 2);
    QVERIFY(buttons.at(2)->isChecked());
    QVERIFY(m_actions.at(2)->isChecked());
}

// Both groups hold the same QAction objects, so a click in the first must also move the second to
// index 1. The second group is built by hand because addGroup() would create actions of its own.
void tst_VqToolbarButtonGroup::sharedAction_activatesEachGroupOnce()
{
    const QList<QAction *> shared = m_actions;
    auto *second = new VqToolbarButtonGroup(m_toolBar.get(), shared, QStringLiteral("desktop"));
    m_toolBar->addWidget(second);
    QSignalSpy firstActivations(m_group, &VqToolbarButtonGroup::activated);
    QSignalSpy secondActivations(second, &VqToolbarButtonGroup::activated);

    QTest::mouseClick(m_group->findChildren<QToolButton *>().at(1), Qt::LeftButton);

    QCOMPARE(firstActivations.size(), 1);
    QCOMPARE(secondActivations.size(), 1);
    QCOMPARE(second->currentIndex(), 1);
}

// "swatchCount" tells how many actions, from the first on, must show a palette colour; those after
// it must keep the untouched icon.
void tst_VqToolbarButtonGroup::colorPaletteChanged_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("darkPage");
    QTest::addColumn<int>("actionCount");
    QTest::addColumn<int>("swatchCount");

    // The light pen palette sets the counts for every row, so the marker and dark palettes must be
    // at least as long. With five colours, the row with fewer actions has 4 actions and 4
    // swatches, and the one beyond the colours has 6 actions and 5 swatches.
    const int paletteSize = int(VqSettings::instance()->penColors(false).size());
    QTest::newRow("pen on a light page") << int(VqStylusTool::Pen) << false << paletteSize << paletteSize;
    QTest::newRow("line on a dark page") << int(VqStylusTool::Line) << true << paletteSize << paletteSize;
    QTest::newRow("marker on a light page") << int(VqStylusTool::Marker) << false << paletteSize << paletteSize;
    QTest::newRow("fewer actions than colours") << int(VqStylusTool::Pen) << false << paletteSize - 1
                                                << paletteSize - 1;
    QTest::newRow("an action beyond the colours keeps its icon")
        << int(VqStylusTool::Pen) << false << paletteSize + 1 << paletteSize;
    QTest::newRow("eraser changes nothing") << int(VqStylusTool::Eraser) << false << paletteSize << 0;
}

void tst_VqToolbarButtonGroup::colorPaletteChanged()
{
    QFETCH(int, tool);
    QFETCH(bool, darkPage);
    QFETCH(int, actionCount);
    QFETCH(int, swatchCount);
    VqSettings *settings = VqSettings::instance();
    VqDrawingController *drawing = VqDrawingController::instance();
    const int previousTool = drawing->stylusTool();
    // The settings and the controller are shared instances. The guard puts them back even when a
    // failing QCOMPARE leaves the function early, so later rows do not inherit the dark page or
    // the tool.
    const auto restore = qScopeGuard([&] {
        settings->setDarkBackground(false);
        drawing->setStylusTool(previousTool);
    });
    settings->setDarkBackground(darkPage);
    drawing->setStylusTool(tool);
    VqToolbarButtonGroup *group = addGroup(actionCount);

    group->colorPaletteChanged();

    // The marker has its own palette. The eraser gets the pen colours here, but with a swatch
    // count of 0 none of them is looked up.
    const QList<QColor> colors = tool == int(VqStylusTool::Marker) ? settings->markerColors(darkPage)
                                                                   : settings->penColors(darkPage);
    for (int index = 0; index < actionCount; ++index) {
        // The test on the index also keeps at() within the list when there are more actions than
        // colours.
        const QRgb expected = index < swatchCount ? asStored(colors.at(index)) : untouched.rgb();
        QCOMPARE(iconColor(m_actions.at(index)), expected);
        QCOMPARE(iconColor(group->findChildren<QToolButton *>().at(index)->defaultAction()), expected);
    }
}

// An invalid QVariant means that displayText() is not called, so the first row checks the state
// after construction. The last row passes the text "false", which QVariant converts to the boolean
// false.
void tst_VqToolbarButtonGroup::displayText_data()
{
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<bool>("buttonsAtTop");
    QTest::addColumn<bool>("captionDrawn");

    QTest::newRow("as built: centred, caption drawn") << QVariant() << false << true;
    QTest::newRow("on") << QVariant(true) << true << true;
    QTest::newRow("off") << QVariant(false) << false << false;
    QTest::newRow("off as a settings file writes it") << QVariant(QStringLiteral("false")) << false << false;
}

void tst_VqToolbarButtonGroup::displayText()
{
    QFETCH(QVariant, display);
    QFETCH(bool, buttonsAtTop);
    QFETCH(bool, captionDrawn);
    const QToolButton *button = m_group->findChildren<QToolButton *>().first();
    // Without spare height a button at the top and a centred one would sit at nearly the same
    // place, and the position checks would prove nothing.
    QVERIFY2(m_group->height() > button->height() + 10, "the tool bar's line leaves room for a caption");

    if (display.isValid())
        m_group->displayText(display);
    // Applies the pending layout at once; otherwise the button would keep its old position until
    // the event loop ran.
    m_group->layout()->activate();

    // Centring in whole pixels can be off by one: a button 40 high in a group 61 high may start at
    // 10, which puts its centre at 29 and that of the group at 30.
    if (buttonsAtTop)
        QCOMPARE(button->y(), 0);
    else
        QVERIFY(qAbs(button->geometry().center().y() - m_group->rect().center().y()) <= 1);
    // The group is painted with its label and again with an empty one. The images differ only if
    // the label was really drawn.
    const QImage painted = captionOnly(m_group);
    m_group->setLabel(QString());
    QCOMPARE(painted != captionOnly(m_group), captionDrawn);
}

VQ_TEST_CLASS(tst_VqToolbarButtonGroup)
#include "tst_VqToolbarButtonGroup.moc"
