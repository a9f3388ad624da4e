// The icon button: sized by its icon, the selected picture while checked, a
// press that checks, a double click that only reports.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqIconButton.h"

#include <QButtonGroup>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqIconButtonHelpers {
QPixmap filled(const QSize &size, const QColor &color)
{
    // A new pixmap has undefined content until it is filled.
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}
} // namespace tst_VqIconButtonHelpers

using namespace tst_VqIconButtonHelpers;

// Buttons live either on the test's stack, where they go before the parent does, or on the heap as
// children that cleanup() deletes with the parent.
class tst_VqIconButton : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void minimumSizeHint_isTheIconsSize_data();
    void minimumSizeHint_isTheIconsSize();
    void paint_showsTheSelectedPictureWhileChecked_data();
    void paint_showsTheSelectedPictureWhileChecked();
    void pressInExclusiveGroup_checksAndKeepsChecked();
    void doubleClick_onlyReports();

private:
    std::unique_ptr<QWidget> m_parent;
};

void tst_VqIconButton::init()
{
    // Set for each test, because Qt Test forgets the patterns when a test function ends.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(300, 200);
    m_parent->show();
}

void tst_VqIconButton::cleanup()
{
    m_parent.reset();
}

void tst_VqIconButton::minimumSizeHint_isTheIconsSize_data()
{
    QTest::addColumn<QList<QSize>>("pixmapSizes");
    QTest::addColumn<QSize>("hint");

    // The sizes differ so that the hint must follow the largest pixmap and not the first one
    // added.
    QTest::newRow("largest pixmap 64 x 64") << QList<QSize>{{16, 16}, {64, 64}} << QSize(64, 64);
    QTest::newRow("not square") << QList<QSize>{{24, 48}} << QSize(24, 48);
    // The hint is capped at 128, so 256 x 256 gives 128 x 128.
    QTest::newRow("larger than 128 is scaled down") << QList<QSize>{{256, 256}} << QSize(128, 128);
}

void tst_VqIconButton::minimumSizeHint_isTheIconsSize()
{
    QFETCH(QList<QSize>, pixmapSizes);
    QFETCH(QSize, hint);
    QIcon icon;
    for (const QSize &size : std::as_const(pixmapSizes))
        icon.addPixmap(filled(size, Qt::red));

    const VqIconButton button(m_parent.get(), icon);

    QCOMPARE(button.minimumSizeHint(), hint);
    // The test sets nothing here, so the constructor itself must make the button checkable.
    QVERIFY(button.isCheckable());
}

void tst_VqIconButton::paint_showsTheSelectedPictureWhileChecked_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QColor>("shown");

    QTest::newRow("unchecked") << false << QColor(Qt::red);
    QTest::newRow("checked") << true << QColor(Qt::blue);
}

void tst_VqIconButton::paint_showsTheSelectedPictureWhileChecked()
{
    QFETCH(bool, checked);
    QFETCH(QColor, shown);
    // This constructor files the red pixmap under the Normal mode. Blue is added for Selected
    // only, so the colour shown tells which mode was painted.
    QIcon icon(filled({40, 40}, Qt::red));
    icon.addPixmap(filled({40, 40}, Qt::blue), QIcon::Selected);
    VqIconButton button(m_parent.get(), icon);
    // The button is larger than its 40 x 40 picture, which leaves ground to check around it. The
    // picture starts at x (100 - 40) / 2 = 30 and covers columns 30 to 69 and rows 0 to 39.
    button.resize(100, 60);
    button.setChecked(checked);

    QImage image(button.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Empty flags leave out the window background, so pixels beside the picture keep the white
    // fill.
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());

    // Centred across, at the top.
    QCOMPARE(image.pixelColor(30, 0), shown);
    // The last pixel of the picture, at its bottom right. The three white checks below take the
    // first pixel beyond its left, right and bottom sides.
    QCOMPARE(image.pixelColor(69, 39), shown);
    QCOMPARE(image.pixelColor(29, 10), QColor(Qt::white));
    QCOMPARE(image.pixelColor(70, 10), QColor(Qt::white));
    QCOMPARE(image.pixelColor(50, 40), QColor(Qt::white));
}

void tst_VqIconButton::pressInExclusiveGroup_checksAndKeepsChecked()
{
    const QIcon icon(filled({32, 32}, Qt::red));
    auto *first = new VqIconButton(m_parent.get(), icon);
    auto *second = new VqIconButton(m_parent.get(), icon);
    // Moved aside so that the two buttons do not overlap.
    second->move(100, 0);
    for (VqIconButton *button : {first, second})
        button->resize(32, 32);
    // A QButtonGroup is exclusive by default and does not own its buttons. They stay children of
    // the parent and outlive the group.
    QButtonGroup group;
    group.addButton(first);
    group.addButton(second);
    first->setChecked(true);

    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(second->isChecked());
    QVERIFY(!first->isChecked());

    // Clicking a checkable button normally toggles it. In the exclusive group the checked one must
    // stay checked, or no button would be left checked.
    QTest::mouseClick(second, Qt::LeftButton);
    QVERIFY(second->isChecked());
}

void tst_VqIconButton::doubleClick_onlyReports()
{
    VqIconButton button(m_parent.get(), QIcon(filled({32, 32}, Qt::red)));
    button.resize(32, 32);
    QSignalSpy doubleClicks(&button, &VqIconButton::doubleClicked);
    QSignalSpy toggles(&button, &VqIconButton::toggled);

    // The event is built by hand because QTest::mouseDClick() also sends presses and releases, and
    // a press would check the button.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(10, 10), button.mapToGlobal(QPointF(10, 10)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(&button, &doubleClick);

    QCOMPARE(doubleClicks.size(), 1);
    // By default a QWidget handles a double click as another press, which would check the button.
    // The button must therefore treat the event itself.
    QCOMPARE(toggles.size(), 0);
    QVERIFY(!button.isChecked());
}

VQ_TEST_CLASS(tst_VqIconButton)
#include "tst_VqIconButton.moc"
