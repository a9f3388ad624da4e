// The widget mirror: a live copy of its source, children included.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqWidgetMirror.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <memory>

// The tests tell source and mirror apart by plain colours: each source is filled with one, and
// single pixels of the grabbed mirror show what was copied. Widgets live in the test functions, so
// no cleanup is needed.
class tst_VqWidgetMirror : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showsItsSourceWithChildren();
    void showsANewSource();
    void repaintsOnceWhenItsSourceRepaints();
    void outlivesItsSource();
};

namespace tst_VqWidgetMirrorHelpers {
// A child widget does not paint its palette's window colour by itself, so the automatic background
// fill has to be switched on.
void fill(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

/// Counts the paint events its object receives.
class PaintCounter final : public QObject
{
public:
    int paints = 0;
    // Passes on the base class result, which is false, so the watched widget still receives the
    // event and really paints.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace tst_VqWidgetMirrorHelpers

using namespace tst_VqWidgetMirrorHelpers;

void tst_VqWidgetMirror::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqWidgetMirror::showsItsSourceWithChildren()
{
    QWidget source;
    source.resize(100, 60);
    fill(source, Qt::red);
    auto *child = new QWidget(&source);
    // The child covers the right half, x from 50 to 99. The samples at 25 and 75 thus lie in the
    // middle of the source's own half and of the child's.
    child->setGeometry(50, 0, 50, 60);
    fill(*child, Qt::green);
    VqWidgetMirror mirror(&source);
    mirror.resize(100, 60);

    const QImage shown = mirror.grab().toImage();

    QCOMPARE(shown.pixelColor(25, 30), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(75, 30), QColor(Qt::green));
}

void tst_VqWidgetMirror::showsANewSource()
{
    QWidget red;
    fill(red, Qt::red);
    QWidget blue;
    fill(blue, Qt::blue);
    VqWidgetMirror mirror(&red);
    mirror.resize(40, 40);

    // The mirror must drop the red source given to its constructor; the grab then paints it
    // afresh.
    mirror.setSourceWidget(&blue);

    QCOMPARE(mirror.grab().toImage().pixelColor(20, 20), QColor(Qt::blue));
}

void tst_VqWidgetMirror::repaintsOnceWhenItsSourceRepaints()
{
    QWidget window;
    window.resize(200, 100);
    auto *source = new QWidget(&window);
    source->setGeometry(0, 0, 100, 100);
    fill(*source, Qt::red);
    auto *mirror = new VqWidgetMirror(source, &window);
    mirror->setGeometry(100, 0, 100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Delivers what showing the window left posted before the counter is installed, so those
    // paints are not counted.
    QCoreApplication::sendPostedEvents();
    PaintCounter counter;
    mirror->installEventFilter(&counter);

    source->update();
    QCoreApplication::sendPostedEvents();
    // A second pass gives a repaint requested during the first one the chance to arrive and be
    // counted.
    QCoreApplication::sendPostedEvents();

    // Drawing the source into the mirror must not ask for yet another paint.
    QCOMPARE(counter.paints, 1);
}

void tst_VqWidgetMirror::outlivesItsSource()
{
    auto source = std::make_unique<QWidget>();
    VqWidgetMirror mirror(source.get());
    mirror.resize(40, 40);

    // The source goes while the mirror still refers to it. The grab below makes the mirror paint
    // with no source.
    source.reset();

    QVERIFY(!mirror.grab().isNull());
}

VQ_TEST_CLASS(tst_VqWidgetMirror)
#include "tst_VqWidgetMirror.moc"
