// The board's keys, pressed as the platform delivers them, while the keyboard
// focus sits on something a click in a dock or a palette gave it.
#include "board/VqRunningBoard.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"

#include "app/VqMainWindow.h"
#include "documents/VqBoardThumbnailsView.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailScene.h"
#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "gui/VqBackgroundPalette.h"
#include "gui/VqCachePropertiesWidget.h"
#include "gui/VqLeftPalette.h"
#include "gui/VqRightPalette.h"
#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGraphicsItem>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSlider>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace tst_VqBoardKeysHelpers {
// Scene items() also lists nested children, so a polygon inside a group is found as well. Both
// types count: the answer is false only when neither a group nor a polygon is left on the page.
bool holdsStroke(const QGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    return std::any_of(items.begin(), items.end(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::StrokesGroup || item->type() == VqItemType::Polygon;
    });
}

// Selects the groups only, unlike holdsStroke, which also accepts a bare polygon. setSelected
// works on visible, selectable items and does nothing on others. A page without groups is left as
// it was.
void selectTheStrokes(QGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::StrokesGroup)
            item->setSelected(true);
    }
}

// A left click at pos (widget coordinates) through widget's window, as a user's.
void clickThroughTheWindow(QWidget *widget, const QPoint &pos)
{
    QWidget *window = widget->window();
    // The event goes to the native window, not to the widget, so Qt itself picks the receiver and
    // moves the focus as it does for a real click. The position therefore has to be in window
    // coordinates. windowHandle() is null before the native window exists, so prepare() has to run
    // first.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, pos));
}
} // namespace tst_VqBoardKeysHelpers

using namespace tst_VqBoardKeysHelpers;

class tst_VqBoardKeys final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void boardKeys_actAfterAClickOnADockOrAPalette_data();
    void boardKeys_actAfterAClickOnADockOrAPalette();
    void textField_keepsTheBoardsKeys();

private:
    /// Shows the second of three pages with its stroke selected, opens what
    /// holds the widget named clicked and returns the widget and the point
    /// (its coordinates) a click goes to; null when not found.
    QWidget *prepare(const QString &clicked, QPoint *clickAt);
    /// Opens dock to a width that shows its content.
    static void openDock(QWidget *dock);

    // Made in init() and destroyed in cleanup(), both of which run around each data row, so a page
    // deleted or added by one key never reaches the next row.
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardKeys::init()
{
    // Qt drops this setting when a test function ends, so it is set here for each run, and before
    // the board is made so that warnings from its start count too.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
}

void tst_VqBoardKeys::cleanup()
{
    m_board.reset();
}

void tst_VqBoardKeys::openDock(QWidget *dock)
{
    // A dock starts collapsed to width 0, as a drag on its tab strip opens it.
    dock->resize(300, dock->height());
}

// Brings the board to the same state for each case: three pages, index 1 shown, its stroke
// selected. Only then does it open the part that holds the widget. clickAt is written only on
// success, so a caller has to check the returned pointer before using the point.
QWidget *tst_VqBoardKeys::prepare(const QString &clicked, QPoint *clickAt)
{
    VqBoardController &board = m_board->board();
    m_board->growTo(3);
    board.setActiveDocumentScene(1);
    // The stroke goes to the page shown, so the page has to be chosen first, and selecting comes
    // last because it works on what is already there.
    m_board->drawStroke();
    selectTheStrokes(*board.activeScene());
    // QApplication::focusWidget() belongs to the active window. Without this wait the click could
    // come too early for the focus checks that follow.
    if (!QTest::qWaitForWindowActive(&m_board->window()))
        return nullptr;
    VqBoardPaletteManager &palettes = *m_board->board().paletteManager();
    QWidget *widget = nullptr;
    if (clicked == QLatin1String("page dock")) {
        openDock(palettes.leftPalette());
        auto *view = m_board->window().findChild<VqBoardThumbnailsView *>(QStringLiteral("VqBoardThumbnailsView"));
        // Being visible is not enough: the dock was just resized from width 0, and the view needs
        // a real width before a thumbnail's place in it means anything.
        if (!view || !QTest::qWaitFor([view] { return view->isVisible() && view->viewport()->width() > 100; }))
            return nullptr;
        // The thumbnail of the page shown.
        VqThumbnail *thumbnail = view->document()->thumbnailScene()->thumbnail(m_board->board().activeSceneIndex());
        // Scrolling comes before the mapping in the next statement, since mapFromScene depends on
        // the scroll position. The other way round, the point could lie outside the viewport.
        view->ensureVisible(thumbnail, 50, 50);
        *clickAt = view->viewport()->mapTo(view, view->mapFromScene(thumbnail->sceneBoundingRect().center()));
        // The view is returned, not its viewport, because a scroll area's viewport hands its focus
        // to the area. That is also why the point is mapped from viewport to view coordinates.
        return view;
    }
    if (clicked == QLatin1String("palette slider")) {
        m_board->window().actionBackgrounds->setChecked(true);
        const QList<VqBackgroundPalette *> backgrounds = m_board->window().findChildren<VqBackgroundPalette *>();
        // Anything but exactly one background palette gives null, so the test fails instead of
        // clicking a slider picked by chance.
        widget = backgrounds.size() == 1 ? backgrounds.first()->findChild<QSlider *>() : nullptr;
    } else if (clicked == QLatin1String("palette button")) {
        // The spotlight's shape buttons, in the right dock while the page has one.
        m_board->board().activeScene()->addCache();
        openDock(palettes.rightPalette());
        auto *spotlightTab = m_board->window().findChild<VqCachePropertiesWidget *>();
        // value(1) is the second button found, or null when there are fewer than two, where at(1)
        // would assert.
        widget = spotlightTab ? spotlightTab->findChildren<QAbstractButton *>().value(1) : nullptr;
    } else if (clicked == QLatin1String("palette text field")) {
        openDock(palettes.rightPalette());
        const QList<QLineEdit *> fields = palettes.rightPalette()->findChildren<QLineEdit *>();
        for (QLineEdit *field : fields) {
            // The last field that qualifies wins. isVisibleTo() asks whether the field would show
            // once the palette does, so fields on hidden tabs are passed over even while the dock
            // is still opening.
            if (field->isVisibleTo(palettes.rightPalette()))
                widget = field;
        }
    }
    if (!widget || !QTest::qWaitFor([widget] { return widget->isVisible(); }))
        return nullptr;
    *clickAt = widget->rect().center();
    return widget;
}

void tst_VqBoardKeys::boardKeys_actAfterAClickOnADockOrAPalette_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("pageShown");
    QTest::addColumn<int>("pageCount");

    // On the second of three pages, whose stroke is selected; the stroke goes
    // with the page shown or with the selection.
    struct KeyAction
    {
        const char *name;
        Qt::Key key;
        int pageShown;
        int pageCount;
    };
    // Page indexes count from 0. Delete stays on index 1 of 3, End goes to 2, and Insert puts a
    // fourth page at index 2 and shows it.
    const KeyAction actions[] = {
        {"Delete takes the selection off", Qt::Key_Delete, 1, 3},
        {"End shows the last page", Qt::Key_End, 2, 3},
        {"Home shows the first page", Qt::Key_Home, 0, 3},
        {"Space shows the next page", Qt::Key_Space, 2, 3},
        {"Insert adds a page after", Qt::Key_Insert, 2, 4},
    };
    // Each key is tried after each kind of click: 5 actions times 3 places give 15 rows.
    for (const char *clicked : {"page dock", "palette slider", "palette button"}) {
        for (const KeyAction &action : actions) {
            QTest::addRow("%s, after a click on the %s", action.name, clicked)
                << QString::fromLatin1(clicked) << int(action.key) << action.pageShown << action.pageCount;
        }
    }
}

void tst_VqBoardKeys::boardKeys_actAfterAClickOnADockOrAPalette()
{
    QFETCH(QString, clicked);
    QFETCH(int, key);
    QFETCH(int, pageShown);
    QFETCH(int, pageCount);
    QPoint clickAt;
    QWidget *widget = prepare(clicked, &clickAt);
    QVERIFY2(widget, qPrintable(clicked));

    clickThroughTheWindow(widget, clickAt);
    // Proves that the click moved the focus. If it had stayed on the board, the key would work
    // anyway and the test would show nothing.
    QCOMPARE(QApplication::focusWidget(), widget);
    // Sent to the window, so the focused widget gets the key first, as it does from a keyboard,
    // and can swallow it.
    QTest::keyClick(m_board->window().windowHandle(), Qt::Key(key));

    VqBoardController &board = m_board->board();
    QCOMPARE(board.activeSceneIndex(), pageShown);
    QCOMPARE(m_board->document()->pageCount(), pageCount);
    // The only check that can fail for Delete, whose page index and page count stay 1 and 3. For
    // the other keys it confirms that the page now shown is not the one with the stroke.
    QVERIFY(!holdsStroke(*board.activeScene()));
}

void tst_VqBoardKeys::textField_keepsTheBoardsKeys()
{
    QPoint clickAt;
    // The cast passes null through, so a field that prepare() did not find ends at the check
    // below.
    auto *field = qobject_cast<QLineEdit *>(prepare(QStringLiteral("palette text field"), &clickAt));
    QVERIFY(field);

    clickThroughTheWindow(field, clickAt);
    QCOMPARE(QApplication::focusWidget(), field);
    QWindow *window = m_board->window().windowHandle();
    // From an empty field: a and b give "ab", Home puts the cursor before the a, and Delete
    // removes it, which leaves "b".
    QTest::keyClick(window, 'a');
    QTest::keyClick(window, 'b');
    QTest::keyClick(window, Qt::Key_Home);
    QTest::keyClick(window, Qt::Key_Delete);

    QCOMPARE(field->text(), QStringLiteral("b"));
    VqBoardController &board = m_board->board();
    // Had the board taken Home, page 0 would be shown; had it taken Delete, the selected stroke
    // would be gone.
    QCOMPARE(board.activeSceneIndex(), 1);
    QCOMPARE(m_board->document()->pageCount(), 3);
    QVERIFY(holdsStroke(*board.activeScene()));
}

VQ_TEST_CLASS(tst_VqBoardKeys)
#include "tst_VqBoardKeys.moc"
