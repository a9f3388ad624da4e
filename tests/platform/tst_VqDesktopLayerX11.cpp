// The desktop drawing layer on a real X server: its window, clicks through
// where it takes no input, pen strokes, the keyboard's activation, the
// screen capture without its palettes, the chooser an area capture brings and
// the word that no compositing manager runs.
#include "support/VqCaptureWindowUser.h"
#include "support/VqRunningApplication.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqXServerPointer.h"

#include "desktop/VqCustomCaptureWindow.h"
#include "desktop/VqDesktopAnnotationController.h"
#include "desktop/VqDesktopPalette.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"
#include "gui/VqActionPalette.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QAction>
#include <QColor>
#include <QEvent>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSignalSpy>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <memory>

namespace tst_VqDesktopLayerX11Detail {
struct WindowState
{
    bool viewable = false;
    bool overrideRedirect = false;
    int depth = 0;
    QRect geometry;
};
/// The window's attributes as the X server has them.
WindowState windowState(WId window);

/// Watches a window's structure from a second X connection (the
/// application's own event mask on it stays as Qt set it).
class StructureWatch final
{
public:
    explicit StructureWatch(WId window);
    ~StructureWatch();
    /// Whether the window was unmapped since the watch began.
    bool sawUnmap();

private:
    void *m_display = nullptr;
    WId m_window;
};

class PressRecorder final : public QObject
{
public:
    explicit PressRecorder(QWidget &widget) { widget.installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        presses += event->type() == QEvent::MouseButtonPress ? 1 : 0;
        return false;
    }
};
} // namespace tst_VqDesktopLayerX11Detail

using namespace tst_VqDesktopLayerX11Detail;

// Run under an X server with the xcb platform.
class tst_VqDesktopLayerX11 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void init()
    {
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
        m_answers = std::make_unique<VqAnswerProvider>();
        m_app = std::make_unique<VqRunningApplication>();

        m_below = std::make_unique<QWidget>();
        m_below->setGeometry(600, 500, 400, 300);
        m_below->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_below.get()));
        m_app->controller().showDesktop(true);
        QVERIFY(QTest::qWaitForWindowExposed(view()));
        QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    }

    void cleanup()
    {
        m_below.reset();
        m_app.reset();
        m_answers.reset();
    }

    // The private X server runs no compositing manager; init() showed the layer once.
    void missingCompositingManagerIsToldOnTheFirstShowOnly()
    {
        m_app->controller().hideDesktop();
        m_app->controller().showDesktop(true);
        QVERIFY(QTest::qWaitForWindowExposed(view()));

        const QList<VqAnswerProvider::AskedBox> asked = m_answers->askedBoxes();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, VqAnswerProvider::BoxKind::Information);
        QVERIFY2(asked.first().text.contains(QStringLiteral("compositing manager")), qPrintable(asked.first().text));
    }

    void layerIsAnOverrideRedirectArgbWindowOverTheScreen()
    {
        const WindowState state = windowState(view()->winId());
        QVERIFY(state.viewable);
        QVERIFY(state.overrideRedirect);
        QCOMPARE(state.depth, 32);
        QCOMPARE(state.geometry, QGuiApplication::primaryScreen()->geometry());
    }

    void selectorLetsAClickReachTheWindowBelow()
    {
        PressRecorder recorder(*m_below);
        const QPoint target = m_below->geometry().center();
        QTRY_VERIFY(!desktop()->inputMask().contains(view()->mapFromGlobal(target)));
        QVERIFY(VqXServerPointer::clickAt(target));
        QTRY_COMPARE(recorder.presses, 1);
    }

    void penDragDrawsOnTheDesktopScene()
    {
        VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
        PressRecorder recorder(*m_below);
        const QPoint from = m_below->geometry().center();
        QTRY_VERIFY(desktop()->inputMask().contains(view()->mapFromGlobal(from)));
        QVERIFY(VqXServerPointer::moveTo(from));
        QVERIFY(VqXServerPointer::press());
        for (int dx = 10; dx <= 100; dx += 10)
            QVERIFY(VqXServerPointer::moveTo(from + QPoint(dx, dx / 2)));
        QVERIFY(VqXServerPointer::release());
        QTRY_VERIFY(polygonCount() > 0);
        QCOMPARE(recorder.presses, 0);
    }

    void keyboardActivationNeverUnmapsTheLayer()
    {
        StructureWatch watch(view()->winId());
        for (const bool active : {true, false, true, false})
            view()->virtualKeyboardActivated(active);
        QTest::qWait(0);
        QVERIFY(!watch.sawUnmap());
        QVERIFY(windowState(view()->winId()).viewable);
    }

    void screenCaptureLeavesThePalettesOut()
    {
        VqDesktopPalette *palette = desktop()->desktopPalette();
        QTRY_VERIFY(desktop()->inputMask().contains(palette->geometry().center()));
        const QPoint paletteAt = view()->mapToGlobal(palette->geometry().center());
        // With the palette shown the screen has its grey there.
        const QImage before = m_app->displays().grabScreen(VqDisplayManager::ScreenRole::Control, QRect(0, 0, -1, -1))
                                  .toImage();
        QSignalSpy captured(desktop(), &VqDesktopAnnotationController::imageCaptured);
        desktop()->screenCapture();
        QCOMPARE(captured.size(), 1);
        const QImage picture = captured.first().first().value<QPixmap>().toImage();
        QVERIFY(picture.pixelColor(paletteAt) != before.pixelColor(paletteAt));
        QVERIFY(palette->isVisible());
    }

    // Qt paints nothing of a window outside its mask: the chooser the board
    // shows after an area capture, and the desktop palette shown again, are
    // drawn once the mask takes them in.
    void areaCaptureDrawsTheChooserAndThePalette()
    {
        VqCaptureWindowUser user([](VqCustomCaptureWindow &window) {
            QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(100, 100));
            QTest::mouseMove(&window, QPoint(200, 180));
            QTest::mouseMove(&window, QPoint(300, 250));
            QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(300, 250));
        });
        desktop()->customCapture();

        VqActionPalette *chooser = nullptr;
        for (VqActionPalette *palette : view()->findChildren<VqActionPalette *>(Qt::FindDirectChildrenOnly)) {
            if (palette->actions().contains(VqApplication::mainWindow->actionAddItemToCurrentPage))
                chooser = palette;
        }
        QVERIFY(chooser);
        QVERIFY(chooser->isVisible());
        for (QWidget *widget : {static_cast<QWidget *>(chooser), static_cast<QWidget *>(desktop()->desktopPalette())})
            QTRY_VERIFY2(isDrawnOnTheScreen(*widget), widget->metaObject()->className());
    }

private:
    /// Whether the screen shows widget as it draws itself. With no compositing
    /// manager the server shows the layer's premultiplied colours as they are.
    static bool isDrawnOnTheScreen(QWidget &widget)
    {
        const QPoint at = widget.mapToGlobal(QPoint(0, 0));
        const QImage screen = QGuiApplication::primaryScreen()
                                  ->grabWindow(0, at.x(), at.y(), widget.width(), widget.height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (screen.size() != drawn.size())
            return false;
        const auto near = [](int a, int b) { return qAbs(a - b) <= 8; };
        int differing = 0;
        for (int y = 0; y < screen.height(); ++y) {
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb shown = screen.pixel(x, y);
                const QRgb own = drawn.pixel(x, y);
                differing += near(qRed(shown), qRed(own)) && near(qGreen(shown), qGreen(own))
                        && near(qBlue(shown), qBlue(own))
                    ? 0
                    : 1;
            }
        }
        // A few edge pixels may round differently; an undrawn widget differs almost everywhere.
        return differing <= screen.width() * screen.height() / 100;
    }
    VqDesktopAnnotationController *desktop() const { return m_app->controller().desktopAnnotationController(); }
    VqBoardView *view() const { return desktop()->drawingView(); }
    int polygonCount() const
    {
        int count = 0;
        const QList<QGraphicsItem *> items = desktop()->desktopScene()->items();
        for (const QGraphicsItem *item : items)
            count += item->type() == VqItemType::Polygon ? 1 : 0;
        return count;
    }

    std::unique_ptr<VqAnswerProvider> m_answers; // answers the layer's notice in place of the user
    std::unique_ptr<VqRunningApplication> m_app;
    std::unique_ptr<QWidget> m_below;
};

VQ_TEST_SCENARIO(tst_VqDesktopLayerX11)
#include "tst_VqDesktopLayerX11.moc"

// Xlib's macros (None, Status…) clash with Qt's names: included after all Qt code.
#include <X11/Xlib.h>

namespace tst_VqDesktopLayerX11Detail {
WindowState windowState(WId window)
{
    WindowState state;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return state;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, Window(window), &attributes)) {
        state.viewable = attributes.map_state == IsViewable;
        state.overrideRedirect = attributes.override_redirect;
        state.depth = attributes.depth;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, Window(window), attributes.root, 0, 0, &x, &y, &child);
        state.geometry = QRect(x, y, attributes.width, attributes.height);
    }
    XCloseDisplay(display);
    return state;
}

StructureWatch::StructureWatch(WId window)
    : m_display(XOpenDisplay(nullptr))
    , m_window(window)
{
    if (m_display) {
        XSelectInput(static_cast<Display *>(m_display), Window(window), StructureNotifyMask);
        XSync(static_cast<Display *>(m_display), False);
    }
}

StructureWatch::~StructureWatch()
{
    if (m_display)
        XCloseDisplay(static_cast<Display *>(m_display));
}

bool StructureWatch::sawUnmap()
{
    auto *display = static_cast<Display *>(m_display);
    if (!display)
        return true;
    XSync(display, False);
    XEvent event;
    bool unmapped = false;
    while (XCheckTypedWindowEvent(display, Window(m_window), UnmapNotify, &event))
        unmapped = true;
    return unmapped;
}
} // namespace tst_VqDesktopLayerX11Detail
