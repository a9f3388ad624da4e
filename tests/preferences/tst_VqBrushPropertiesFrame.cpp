// A pen or marker page built into its host frame: the two colour rows, their
// pickers and the colours they start on.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "preferences/VqBrushPropertiesFrame.h"
#include "gui/VqColorPicker.h"

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QSlider>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_VqBrushPropertiesFrameHelpers {
QList<QColor> colors(const QStringList &names)
{
    QList<QColor> list;
    for (const QString &name : names)
        list.append(QColor::fromString(name));
    return list;
}

// Ten colours, indexes 0 to 9, against nine in the dark list, 0 to 8. No colour occurs twice
// within a list, so comparing colours is as strict as comparing indexes. Tests below rely on these
// positions.
const QList<QColor> penLight = colors(
    {"#000000", "#FF0000", "#004080", "#008000", "#FFDD00", "#C87400", "#800040", "#008080", "#5F2D0A", "#FFFFFF"});
const QList<QColor> penDark
    = colors({"#FFFFFF", "#FF3400", "#66C0FF", "#81FF5C", "#FFFF00", "#B68360", "#FF497E", "#8D69FF", "#000000"});

QColor shownColor(const VqColorPicker *picker, const QList<QColor> &list)
{
    // An index outside the list, such as -1 for no selection, gives an invalid QColor, which
    // equals none of the listed colours.
    return list.value(picker->selectedColorIndex());
}
} // namespace tst_VqBrushPropertiesFrameHelpers

using namespace tst_VqBrushPropertiesFrameHelpers;

class tst_VqBrushPropertiesFrame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void setupUi_namesEveryControlAndLayout_data();
    void setupUi_namesEveryControlAndLayout();
    void setupUi_givesTheHostItsFrameAndKeepsItsName();
    void rows_holdFivePickersNamedAfterThePen_data();
    void rows_holdFivePickersNamedAfterThePen();
    void pickers_startOnTheSelectedColours();
    void click_movesToTheNextColourAndWraps_data();
    void click_movesToTheNextColourAndWraps();
    void firstPicker_showsOnlyTheFirstColour();
    void selectedColourMissingFromTheList_showsNothing();
    void rows_paintTheirBackground();

private:
    // Replaces the current page, so a test can call it again with other selections than those
    // init() used.
    void build(const QList<QColor> &lightSelected, const QList<QColor> &darkSelected);

    std::unique_ptr<QFrame> m_host;
    // Declared after the host, so it is also destroyed first, the order cleanup() and build()
    // keep.
    std::unique_ptr<VqBrushPropertiesFrame> m_page;
};

void tst_VqBrushPropertiesFrame::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    // The first five colours of each list become the selections, so picker i is expected to start
    // on index i.
    build(penLight.mid(0, 5), penDark.mid(0, 5));
}

void tst_VqBrushPropertiesFrame::cleanup()
{
    m_page.reset();
    m_host.reset();
}

void tst_VqBrushPropertiesFrame::build(const QList<QColor> &lightSelected, const QList<QColor> &darkSelected)
{
    // The old page has to go before its host, which the next line replaces and so deletes.
    m_page.reset();
    m_host = std::make_unique<QFrame>();
    // Named before the page is built, because the page takes the prefix of its picker names from
    // it: "penFrame" leads to "penLightBackgroundColor1".
    m_host->setObjectName(QStringLiteral("penFrame"));
    m_page = std::make_unique<VqBrushPropertiesFrame>(m_host.get(), penLight, penDark, lightSelected, darkSelected,
                                                      nullptr);
}

void tst_VqBrushPropertiesFrame::setupUi_namesEveryControlAndLayout_data()
{
    // One row per object, so a missing or renamed control is reported by its own name while the
    // other rows still run.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("gridLayout") << QStringLiteral("gridLayout") << QByteArray("QGridLayout");
    QTest::newRow("pressureFrame") << QStringLiteral("pressureFrame") << QByteArray("QFrame");
    QTest::newRow("horizontalLayout_4") << QStringLiteral("horizontalLayout_4") << QByteArray("QHBoxLayout");
    QTest::newRow("pressureSensitiveCheckBox") << QStringLiteral("pressureSensitiveCheckBox") << QByteArray("QCheckBox");
    QTest::newRow("opacityFrame") << QStringLiteral("opacityFrame") << QByteArray("QFrame");
    QTest::newRow("horizontalLayout") << QStringLiteral("horizontalLayout") << QByteArray("QHBoxLayout");
    QTest::newRow("opacityLabel") << QStringLiteral("opacityLabel") << QByteArray("QLabel");
    QTest::newRow("opacitySlider") << QStringLiteral("opacitySlider") << QByteArray("QSlider");
    QTest::newRow("colorFrame") << QStringLiteral("colorFrame") << QByteArray("QFrame");
    QTest::newRow("verticalLayout") << QStringLiteral("verticalLayout") << QByteArray("QVBoxLayout");
    QTest::newRow("lightBackgroundFrame") << QStringLiteral("lightBackgroundFrame") << QByteArray("QFrame");
    QTest::newRow("lightBackgroundLayout") << QStringLiteral("lightBackgroundLayout") << QByteArray("QHBoxLayout");
    QTest::newRow("lightBackgroundLabel") << QStringLiteral("lightBackgroundLabel") << QByteArray("QLabel");
    QTest::newRow("lightBackgroundColorPicker0") << QStringLiteral("lightBackgroundColorPicker0") << QByteArray("VqColorPicker");
    QTest::newRow("darkBackgroundFrame") << QStringLiteral("darkBackgroundFrame") << QByteArray("QFrame");
    QTest::newRow("darkBackgroundLayout") << QStringLiteral("darkBackgroundLayout") << QByteArray("QHBoxLayout");
    QTest::newRow("darkBackgroundLabel") << QStringLiteral("darkBackgroundLabel") << QByteArray("QLabel");
    QTest::newRow("darkBackgroundColorPicker0") << QStringLiteral("darkBackgroundColorPicker0") << QByteArray("VqColorPicker");
    QTest::newRow("lineWidthGroupBox") << QStringLiteral("lineWidthGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_2") << QStringLiteral("gridLayout_2") << QByteArray("QGridLayout");
    QTest::newRow("fineSlider") << QStringLiteral("fineSlider") << QByteArray("QSlider");
    QTest::newRow("mediumLabel") << QStringLiteral("mediumLabel") << QByteArray("QLabel");
    QTest::newRow("mediumSlider") << QStringLiteral("mediumSlider") << QByteArray("QSlider");
    QTest::newRow("strongLabel") << QStringLiteral("strongLabel") << QByteArray("QLabel");
    QTest::newRow("strongSlider") << QStringLiteral("strongSlider") << QByteArray("QSlider");
    QTest::newRow("fineDisplayFrame") << QStringLiteral("fineDisplayFrame") << QByteArray("VqCircleFrame");
    QTest::newRow("mediumDisplayFrame") << QStringLiteral("mediumDisplayFrame") << QByteArray("VqCircleFrame");
    QTest::newRow("strongDisplayFrame") << QStringLiteral("strongDisplayFrame") << QByteArray("VqCircleFrame");
    QTest::newRow("fineLabel") << QStringLiteral("fineLabel") << QByteArray("QLabel");
    QTest::newRow("circleFrame") << QStringLiteral("circleFrame") << QByteArray("QFrame");
    QTest::newRow("horizontalLayout_5") << QStringLiteral("horizontalLayout_5") << QByteArray("QHBoxLayout");
    QTest::newRow("circleCheckBox") << QStringLiteral("circleCheckBox") << QByteArray("QCheckBox");
    QTest::newRow("circleSpinBox") << QStringLiteral("circleSpinBox") << QByteArray("QSpinBox");
    QTest::newRow("pxlabel") << QStringLiteral("pxlabel") << QByteArray("QLabel");
}

void tst_VqBrushPropertiesFrame::setupUi_namesEveryControlAndLayout()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    // Searches as QObject, since layouts are not widgets, and through all levels below the host.
    // Asking for the whole list instead of the first match also catches a name used twice.
    const QList<QObject *> found = m_host->findChildren<QObject *>(name);
    QCOMPARE(found.size(), 1);
    // The class name is the object's own, not a base's, so a plain QFrame in place of a
    // VqCircleFrame fails even though it would pass a cast to QFrame.
    QCOMPARE(QByteArray(found.first()->metaObject()->className()), className);
}

void tst_VqBrushPropertiesFrame::setupUi_givesTheHostItsFrameAndKeepsItsName()
{
    QCOMPARE(m_host->objectName(), QStringLiteral("penFrame"));
    QCOMPARE(m_host->size(), QSize(605, 808));
    QCOMPARE(m_host->frameShape(), QFrame::NoFrame);
    QCOMPARE(m_host->frameShadow(), QFrame::Plain);
    QCOMPARE(m_page->pressureSensitiveCheckBox->text(), QStringLiteral("Pen is Pressure Sensitive"));
    for (QSlider *slider : {m_page->fineSlider, m_page->mediumSlider, m_page->strongSlider}) {
        QCOMPARE(slider->minimum(), 5);
        QCOMPARE(slider->maximum(), 500);
        // The sliders start at the bottom of their range, as no width has been loaded into them.
        QCOMPARE(slider->value(), 5);
    }

    // A host without a name takes the form's, while the named host above kept "penFrame".
    QFrame unnamed;
    Ui::brushProperties form;
    form.setupUi(&unnamed);
    QCOMPARE(unnamed.objectName(), QStringLiteral("brushProperties"));
}

void tst_VqBrushPropertiesFrame::rows_holdFivePickersNamedAfterThePen_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("names");
    // Only the first picker of a row has a fixed name from the form. The other four carry the
    // pen's prefix, the row and their position, so their names differ between pages.
    QTest::newRow("light") << false
                           << QStringList({"lightBackgroundColorPicker0", "penLightBackgroundColor1",
                                           "penLightBackgroundColor2", "penLightBackgroundColor3",
                                           "penLightBackgroundColor4"});
    QTest::newRow("dark") << true
                          << QStringList({"darkBackgroundColorPicker0", "penDarkBackgroundColor1",
                                          "penDarkBackgroundColor2", "penDarkBackgroundColor3",
                                          "penDarkBackgroundColor4"});
}

void tst_VqBrushPropertiesFrame::rows_holdFivePickersNamedAfterThePen()
{
    QFETCH(bool, dark);
    QFETCH(QStringList, names);
    const QList<VqColorPicker *> &pickers
        = dark ? m_page->darkBackgroundColorPickers : m_page->lightBackgroundColorPickers;
    QStringList found;
    for (const VqColorPicker *picker : pickers)
        found << picker->objectName();
    QCOMPARE(found, names);
    // Two rows of five. Counting under the host shows that the lists hold all the pickers there
    // are, with no stray one left out of them.
    QCOMPARE(m_host->findChildren<VqColorPicker *>().size(), 10);
}

void tst_VqBrushPropertiesFrame::pickers_startOnTheSelectedColours()
{
    // Starts at 1 because the first picker works on a list of one colour, which
    // firstPicker_showsOnlyTheFirstColour() covers.
    for (int i = 1; i < 5; ++i) {
        QCOMPARE(shownColor(m_page->lightBackgroundColorPickers.at(i), penLight), penLight.at(i));
        QCOMPARE(shownColor(m_page->darkBackgroundColorPickers.at(i), penDark), penDark.at(i));
    }
}

void tst_VqBrushPropertiesFrame::click_movesToTheNextColourAndWraps_data()
{
    QTest::addColumn<int>("startIndex");
    QTest::addColumn<QColor>("after");
    // From index 2, #004080, a click leads to index 3, #008000. From index 9, the last of ten, the
    // next index would be 10, so it goes back to 0, #000000.
    QTest::newRow("next") << 2 << QColor::fromString("#008000");
    QTest::newRow("last wraps to first") << 9 << QColor::fromString("#000000");
}

void tst_VqBrushPropertiesFrame::click_movesToTheNextColourAndWraps()
{
    QFETCH(int, startIndex);
    QFETCH(QColor, after);
    VqColorPicker *picker = m_page->lightBackgroundColorPickers.at(2);
    // Set before the spy is attached, so the single signal counted below can only come from the
    // click.
    picker->setSelectedColorIndex(startIndex);
    QSignalSpy selected(picker, &VqColorPicker::colorSelected);
    QTest::mouseClick(picker, Qt::LeftButton);
    QCOMPARE(selected.size(), 1);
    // The signal carries the colour just moved to, and the picker's own index has to agree with
    // it.
    QCOMPARE(selected.first().first().value<QColor>(), after);
    QCOMPARE(shownColor(picker, penLight), after);
}

void tst_VqBrushPropertiesFrame::firstPicker_showsOnlyTheFirstColour()
{
    VqColorPicker *picker = m_page->darkBackgroundColorPickers.first();
    QTest::mouseClick(picker, Qt::LeftButton);
    // With one colour to choose from, the next index wraps straight back to 0, so clicks leave the
    // selection where it was.
    QCOMPARE(picker->selectedColorIndex(), 0);
    // Looked up in a list cut to one entry, where an index other than 0 would give an invalid
    // colour and fail.
    QCOMPARE(shownColor(picker, penDark.mid(0, 1)), penDark.first());
    QTest::mouseClick(picker, Qt::LeftButton);
    QCOMPARE(picker->selectedColorIndex(), 0);
}

void tst_VqBrushPropertiesFrame::selectedColourMissingFromTheList_showsNothing()
{
    QList<QColor> lightSelected = penLight.mid(0, 5);
    // Not among the ten light colours, so the page cannot find an index for it.
    lightSelected[3] = QColor::fromString("#123456");
    // Replaces the page init() built, whose selections were all in the list.
    build(lightSelected, penDark.mid(0, 5));
    QCOMPARE(m_page->lightBackgroundColorPickers.at(3)->selectedColorIndex(), -1);
    // The miss stays with its own picker: the one after it still finds its colour at index 4.
    QCOMPARE(m_page->lightBackgroundColorPickers.at(4)->selectedColorIndex(), 4);
}

void tst_VqBrushPropertiesFrame::rows_paintTheirBackground()
{
    QCOMPARE(m_page->lightBackgroundFrame->palette().color(QPalette::Window), QColor(Qt::white));
    // The palette colour alone is not enough, because a plain child widget does not fill its
    // background with it unless this is on.
    QVERIFY(m_page->lightBackgroundFrame->autoFillBackground());
    QCOMPARE(m_page->darkBackgroundFrame->palette().color(QPalette::Window), QColor(Qt::black));
    QVERIFY(m_page->darkBackgroundFrame->autoFillBackground());
    // The label sits on the black row, where dark text could not be read.
    QCOMPARE(m_page->darkBackgroundLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
}

VQ_TEST_CLASS(tst_VqBrushPropertiesFrame)
#include "tst_VqBrushPropertiesFrame.moc"
