// The desktop mode's pen, marker and eraser palettes: a pick applies the value
// to the drawing state, stored in the settings file, and closes the palette.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "desktop/VqDesktopEraserPalette.h"
#include "desktop/VqDesktopMarkerPalette.h"
#include "desktop/VqDesktopPenPalette.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "board/VqDrawingController.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "gui/VqActionPaletteButton.h"
#include "gui/VqToolbarButtonGroup.h"

#include <QAction>
#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <memory>

// The tests share one main window, whose actions the palettes offer, and the settings singleton.
// Each test therefore starts from a fresh parent, and cleanup() removes the width indexes a pick
// may have stored.
class tst_VqDesktopPropertyPalettes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void markerWidthPickIsStoredAndClosesBothPalettes();
    void eraserRowStartsAtTheStoredIndex_data();
    void eraserRowStartsAtTheStoredIndex();
    void eraserSizePickIsStoredAndCloses();
    void eraseAnnotationsClosesTheEraserPalette();
    void rowsKeepClearOfTheRightDock();

private:
    VqMainWindow *window() { return m_window->window(); }

    std::unique_ptr<VqTestMainWindow> m_window;
    std::unique_ptr<QWidget> m_parent;
};

namespace tst_VqDesktopPropertyPalettesHelpers {
// Saves first, so that the value comes from the file and not just from memory. The key is given
// without its group: "MarkerLineWidthIndex" is read as "Board/MarkerLineWidthIndex".
QVariant fileValue(const char *key)
{
    VqSettings::instance()->save();
    return VqTestSettings::userFileValue(QLatin1String("Board/") + QLatin1String(key));
}

// The name begins with the "desktop" prefix the tests pass to the palette constructors and ends
// with the place in the row. findChild() gives one match, or null, so a palette with several rows
// needs findChildren() instead.
QToolButton *rowButton(QWidget *palette, const char *place)
{
    return palette->findChild<QToolButton *>(QLatin1String("desktop-vqButtonGroup") + QLatin1String(place));
}

QToolButton *centerButton(QWidget *palette)
{
    return rowButton(palette, "Center");
}
} // namespace tst_VqDesktopPropertyPalettesHelpers

using namespace tst_VqDesktopPropertyPalettesHelpers;

void tst_VqDesktopPropertyPalettes::initTestCase()
{
    m_window = std::make_unique<VqTestMainWindow>();
    VqApplication::mainWindow = m_window->window();
}

void tst_VqDesktopPropertyPalettes::cleanupTestCase()
{
    // Cleared while the window still exists, so the global pointer never outlives it.
    VqApplication::mainWindow = nullptr;
    m_window.reset();
}

void tst_VqDesktopPropertyPalettes::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(1200, 900);
    m_parent->show();
}

void tst_VqDesktopPropertyPalettes::cleanup()
{
    m_parent.reset();
    VqSettings *settings = VqSettings::instance();
    // A stored index would carry over into the next test, and the "nothing stored" row needs its
    // key to be absent. Saving takes the keys out of the file as well.
    for (const char *key : {"MarkerLineWidthIndex", "PenLineWidthIndex", "EraserCircleWidthIndex"})
        settings->removeSetting(QLatin1String("Board/") + QLatin1String(key));
    settings->save();
}

void tst_VqDesktopPropertyPalettes::markerWidthPickIsStoredAndClosesBothPalettes()
{
    // The marker is made the current tool before the pick, whose result is then looked up under
    // the marker's key.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Marker));
    // Both palettes belong to the parent, which deletes them in cleanup().
    auto *pen = new VqDesktopPenPalette(m_parent.get(), nullptr, QStringLiteral("desktop"));
    auto *marker = new VqDesktopMarkerPalette(m_parent.get(), nullptr, QStringLiteral("desktop"));
    pen->show();
    marker->show();
    QSignalSpy closed(marker, &VqActionPalette::closed);
    // The width row is the second: its buttons are the last "Left", "Center" and "Right" of the palette.
    const QList<QToolButton *> rights = marker->findChildren<QToolButton *>(QStringLiteral("desktop-vqButtonGroupRight"));
    // Two rows give two "Right" buttons. The count is checked first because constLast() needs a
    // list that isn't empty.
    QCOMPARE(rights.size(), 2);
    QCOMPARE(rights.constLast()->defaultAction(), window()->actionLineLarge);

    QTest::mouseClick(rights.constLast(), Qt::LeftButton);

    // Left, Center and Right stand for the indexes 0, 1 and 2.
    QCOMPARE(fileValue("MarkerLineWidthIndex").toInt(), 2);
    QVERIFY(window()->actionLineLarge->isChecked());
    QVERIFY(!marker->isVisible());
    // Only a lower bound: the test does not fix how often the signal comes for one pick.
    QVERIFY(closed.count() >= 1);
    QVERIFY(!pen->isVisible()); // it follows the same change
}

void tst_VqDesktopPropertyPalettes::eraserRowStartsAtTheStoredIndex_data()
{
    // The column is a QVariant because an invalid one can stand for "nothing stored", which no int
    // could do.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("current");

    QTest::newRow("nothing stored: medium") << QVariant() << 1;
    QTest::newRow("stored fine") << QVariant(0) << 0;
    QTest::newRow("stored strong") << QVariant(2) << 2;
}

void tst_VqDesktopPropertyPalettes::eraserRowStartsAtTheStoredIndex()
{
    QFETCH(QVariant, stored);
    QFETCH(int, current);
    // Stored before the palette is built, since its row is checked straight after construction.
    if (stored.isValid())
        VqSettings::instance()->setEraserWidthIndex(stored.toInt());

    VqDesktopEraserPalette palette(m_parent.get(), nullptr, QStringLiteral("desktop"));

    QCOMPARE(palette.findChild<VqToolbarButtonGroup *>()->currentIndex(), current);
    // Listed in index order, so a stored 2 must have checked actionEraserLarge.
    const QList<QAction *> sizes{window()->actionEraserSmall, window()->actionEraserMedium,
                                 window()->actionEraserLarge};
    QVERIFY(sizes.at(current)->isChecked());
}

void tst_VqDesktopPropertyPalettes::eraserSizePickIsStoredAndCloses()
{
    // Starts from another tool, so that the eraser found after the click can only come from the
    // pick.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    VqDesktopEraserPalette palette(m_parent.get(), nullptr, QStringLiteral("desktop"));
    palette.show();

    QTest::mouseClick(rowButton(&palette, "Left"), Qt::LeftButton);

    QCOMPARE(fileValue("EraserCircleWidthIndex").toInt(), 0);
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Eraser));
    QVERIFY(!palette.isVisible());
}

void tst_VqDesktopPropertyPalettes::eraseAnnotationsClosesTheEraserPalette()
{
    VqDesktopEraserPalette palette(m_parent.get(), nullptr, QStringLiteral("desktop"));
    palette.show();
    // The spy watches the main window's own action, so the count shows that the palette's button
    // triggers that very action, once.
    QSignalSpy erased(window()->actionEraseDesktopAnnotations, &QAction::triggered);
    VqActionPaletteButton *button = palette.buttonForAction(window()->actionEraseDesktopAnnotations);
    QVERIFY(button);
    QCOMPARE(button->toolTip(), QStringLiteral("Erase all Annotations"));

    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(erased.count(), 1);
    QVERIFY(!palette.isVisible());
}

void tst_VqDesktopPropertyPalettes::rowsKeepClearOfTheRightDock()
{
    // The dock is declared before the palette and so outlives it, and both go before the parent.
    // It is never moved to the right edge: the check reckons with its width alone.
    QWidget dock(m_parent.get());
    dock.resize(250, m_parent->height());
    VqDesktopPenPalette palette(m_parent.get(), &dock, QStringLiteral("desktop"));
    palette.setUserPositioned(true);
    palette.show();

    // Asks for x 1200, wholly outside the parent. With a dock 250 wide the limit is 950, so the
    // last pixel column may be 949 at most.
    palette.clampToParent(QPoint(m_parent->width(), 100));

    QVERIFY(palette.geometry().right() < m_parent->width() - dock.width());
}

VQ_TEST_CLASS(tst_VqDesktopPropertyPalettes)
#include "tst_VqDesktopPropertyPalettes.moc"
