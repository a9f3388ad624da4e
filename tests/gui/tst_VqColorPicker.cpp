// The colour picker: each left press moves on to the next colour, wrapping,
// and the frame shows the selected colour.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqColorPicker.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqColorPickerHelpers {
// Presses a colour picker and judges it by what it paints: the widget is drawn into an image and
// the centre pixel counts as the shown colour. Each data row gives the colours, a starting index
// and a mouse button, and the test compares the colour before the press, the signal sent and the
// colour after it. A second test swaps the colour list under a fixed index.
QColor shownColor(QWidget *picker)
{
    QImage image(picker->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // render() draws the window background by default. The empty flags switch that off, so a
    // picker that paints no colour leaves the white fill, which the rows expect as nothing.
    picker->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.pixelColor(picker->width() / 2, picker->height() / 2);
}
} // namespace tst_VqColorPickerHelpers

using namespace tst_VqColorPickerHelpers;

class tst_VqColorPicker : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void press_selectsTheNextColour_data();
    void press_selectsTheNextColour();
    void newColours_keepTheSelectedIndex();

private:
    std::unique_ptr<QWidget> m_parent;
};

void tst_VqColorPicker::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(100, 100);
    m_parent->show();
}

void tst_VqColorPicker::cleanup()
{
    m_parent.reset();
}

void tst_VqColorPicker::press_selectsTheNextColour_data()
{
    QTest::addColumn<QList<QColor>>("colors");
    QTest::addColumn<int>("selectedIndex");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QColor>("shownBefore");
    QTest::addColumn<QColor>("emitted"); // invalid for no signal
    QTest::addColumn<QColor>("shownAfter");

    const QList<QColor> three{Qt::red, Qt::green, Qt::blue};
    const QColor nothing(Qt::white);
    QTest::newRow("first moves to second") << three << 0 << Qt::LeftButton << QColor(Qt::red) << QColor(Qt::green)
                                           << QColor(Qt::green);
    QTest::newRow("last wraps to first") << three << 2 << Qt::LeftButton << QColor(Qt::blue) << QColor(Qt::red)
                                         << QColor(Qt::red);
    QTest::newRow("right press changes nothing")
        << three << 2 << Qt::RightButton << QColor(Qt::blue) << QColor() << QColor(Qt::blue);
    QTest::newRow("no colours: nothing shown, nothing selected")
        << QList<QColor>() << 0 << Qt::LeftButton << nothing << QColor() << nothing;
    // Index 7 picks no colour out of three, so white shows at first. Plain modulo arithmetic would
    // go on to (7 + 1) % 3 = 2, blue; the row demands a fresh start at index 0, red.
    QTest::newRow("index beyond the list wraps to first")
        << three << 7 << Qt::LeftButton << nothing << QColor(Qt::red) << QColor(Qt::red);
    QTest::newRow("negative index wraps to first")
        << three << -4 << Qt::LeftButton << nothing << QColor(Qt::red) << QColor(Qt::red);
}

void tst_VqColorPicker::press_selectsTheNextColour()
{
    QFETCH(QList<QColor>, colors);
    QFETCH(int, selectedIndex);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QColor, shownBefore);
    QFETCH(QColor, emitted);
    QFETCH(QColor, shownAfter);
    // A stack object despite its parent: it is destroyed when the test returns and leaves the
    // parent's child list before cleanup() deletes the parent.
    VqColorPicker picker(m_parent.get(), colors, selectedIndex);
    picker.resize(40, 20);
    picker.show();
    QSignalSpy selections(&picker, &VqColorPicker::colorSelected);
    QCOMPARE(shownColor(&picker), shownBefore);

    QTest::mousePress(&picker, button);

    // An invalid colour in the row means that no signal may be sent.
    QCOMPARE(selections.size(), emitted.isValid() ? 1 : 0);
    if (emitted.isValid())
        QCOMPARE(selections.first().first().value<QColor>(), emitted);
    QCOMPARE(shownColor(&picker), shownAfter);
}

void tst_VqColorPicker::newColours_keepTheSelectedIndex()
{
    VqColorPicker picker(m_parent.get());
    picker.resize(40, 20);
    picker.show();
    picker.setColors({Qt::red, Qt::green});
    picker.setSelectedColorIndex(1);
    QCOMPARE(shownColor(&picker), QColor(Qt::green));
    // Index 1 must survive the new list, so the picker turns from green to yellow without another
    // selection.
    picker.setColors({Qt::blue, Qt::yellow});
    QCOMPARE(picker.selectedColorIndex(), 1);
    QCOMPARE(shownColor(&picker), QColor(Qt::yellow));
}

VQ_TEST_CLASS(tst_VqColorPicker)
#include "tst_VqColorPicker.moc"
