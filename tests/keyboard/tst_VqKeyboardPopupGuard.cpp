// Where a pop-up goes so as to leave the keyboard palette free: lists keep
// their place and give up height, other pop-ups move beside the palette.
#include "support/VqTestRunner.h"

#include "keyboard/VqKeyboardPopupGuard.h"

#include <QRect>
#include <QTest>

// Checks a pure calculation on rectangles, so no widget or real screen is needed.
class tst_VqKeyboardPopupGuard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeApart_data();
    void placeApart();
};

void tst_VqKeyboardPopupGuard::placeApart_data()
{
    QTest::addColumn<QRect>("popup");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QRect>("placed");

    // The palette stands at (400, 400) to (879, 588) on a 1280 x 1024 screen.
    QTest::newRow("apart stays") << QRect(100, 100, 200, 200) << false << QRect(100, 100, 200, 200);
    // QRect counts its last row in: top 200 and height 200 end at row 399, just above the
    // palette's first row, 400.
    QTest::newRow("ending just above stays") << QRect(400, 200, 200, 200) << false << QRect(400, 200, 200, 200);
    QTest::newRow("overlapping one row moves up") << QRect(400, 201, 200, 200) << false << QRect(400, 200, 200, 200);
    // A list keeps its top at 201 and is cut to the 199 rows from 201 to 399.
    QTest::newRow("list overlapping one row loses it") << QRect(400, 201, 200, 200) << true << QRect(400, 201, 200, 199);
    // The list covers rows 500 to 899; rows 589 to 899 lie below the palette, which leaves 311.
    QTest::newRow("list keeps the taller part below") << QRect(400, 500, 200, 400) << true
                                                      << QRect(400, 589, 200, 311);
    // Only rows 350 to 399 are free, 50 of 200, so the list moves like a menu. Going up takes 150
    // pixels, less than any other side.
    QTest::newRow("list with less than half outside moves whole") << QRect(500, 350, 200, 200) << true
                                                                 << QRect(500, 200, 200, 200);
    // Moving right takes 80 pixels, against 139 down, 150 up and 550 to the left.
    QTest::newRow("menu moves to the nearest side") << QRect(800, 450, 150, 100) << false
                                                    << QRect(880, 450, 150, 100);
    // The bands above and below are 400 and 435 high, and those at the sides 400 wide, so a 700 x
    // 700 pop-up fits nowhere whole.
    QTest::newRow("too tall for every side: cut into the taller band")
        << QRect(300, 300, 700, 700) << false << QRect(300, 589, 700, 435);
}

void tst_VqKeyboardPopupGuard::placeApart()
{
    QFETCH(QRect, popup);
    QFETCH(bool, scrolls);
    QFETCH(QRect, placed);
    const QRect palette(400, 400, 480, 189);
    const QRect screen(0, 0, 1280, 1024);

    const QRect place = VqKeyboardPopupGuard::placeApart(popup, palette, screen, scrolls);

    QCOMPARE(place, placed);
    // Holds for each row whatever the expected rectangle says, so a wrong row cannot hide an
    // overlap.
    QVERIFY(!place.intersects(palette));
}

VQ_TEST_CLASS(tst_VqKeyboardPopupGuard)
#include "tst_VqKeyboardPopupGuard.moc"
