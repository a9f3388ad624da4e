// The documents and web tool palettes (the keyboard button only where the platform has the keyboard)
// and the frameless property palette.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqDocumentToolsPalette.h"
#include "gui/VqPropertyPalette.h"
#include "gui/VqWebToolsPalette.h"

#include "app/VqApplication.h"

#include "foundation/VqPlatformUtils.h"

#include <QAction>
#include <QBoxLayout>
#include <QColor>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <memory>

// One main window serves the whole class, while the parent widget of the palettes is made anew for
// each data row.
class tst_VqModeToolPalettes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void modePaletteActions_data();
    void modePaletteActions();
    void propertyPaletteHasNoFrameRing_data();
    void propertyPaletteHasNoFrameRing();

private:
    // Owns the window that VqApplication::mainWindow points to between initTestCase() and
    // cleanupTestCase().
    std::unique_ptr<VqTestMainWindow> m_window;
    // Parent of the palettes under test; the palettes are locals of the test functions and die
    // before it does.
    std::unique_ptr<QWidget> m_board;
};

void tst_VqModeToolPalettes::initTestCase()
{
    m_window = std::make_unique<VqTestMainWindow>();
    VqApplication::mainWindow = m_window->window();
}

void tst_VqModeToolPalettes::cleanupTestCase()
{
    // Cleared before the window is destroyed, so that the global pointer does not dangle.
    VqApplication::mainWindow = nullptr;
    m_window.reset();
}

void tst_VqModeToolPalettes::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<QWidget>();
    m_board->resize(1200, 900);
}

void tst_VqModeToolPalettes::cleanup()
{
    m_board.reset();
    // Layouts built by a keyboard row would otherwise last into the following rows, where a
    // palette without the keyboard button may be expected.
    VqPlatformUtils::freeKeyboardLayouts();
}

void tst_VqModeToolPalettes::modePaletteActions_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<QStringList>("actions");

    const QStringList webTools{QStringLiteral("actionCaptureWebContent"), QStringLiteral("actionWebCustomCapture"),
                               QStringLiteral("actionWebWindowCapture"), QStringLiteral("actionWebShowHideOnDisplay")};
    const QString keyboard = QStringLiteral("actionVirtualKeyboard");
    QTest::newRow("documents, no keyboard: no button") << false << false << QStringList();
    QTest::newRow("documents with keyboard") << false << true << QStringList{keyboard};
    QTest::newRow("web, no keyboard") << true << false << webTools;
    // The keyboard action comes last: four web actions, then the keyboard, makes five.
    QTest::newRow("web with keyboard") << true << true << (webTools + QStringList{keyboard});
}

void tst_VqModeToolPalettes::modePaletteActions()
{
    QFETCH(bool, web);
    QFETCH(bool, keyboard);
    QFETCH(QStringList, actions);
    // The layouts have to exist before the palette is constructed, because its actions are read
    // straight afterwards.
    if (keyboard)
        VqPlatformUtils::buildKeyboardLayouts();

    std::unique_ptr<VqActionPalette> palette;
    if (web)
        palette = std::make_unique<VqWebToolsPalette>(m_board.get());
    else
        palette = std::make_unique<VqDocumentToolsPalette>(m_board.get());

    // Names are collected in the palette's own order, so the comparison covers the order of the
    // actions as well as their presence.
    QStringList names;
    for (const QAction *action : palette->actions())
        names.append(action->objectName());
    QCOMPARE(names, actions);
    // One layout item per action and nothing else, which means an empty layout for the first row.
    QCOMPARE(palette->layout()->count(), actions.size());
    QVERIFY(qobject_cast<QVBoxLayout *>(palette->layout()));
    QCOMPARE(palette->buttonIconSize(), QSize(42, 42));
}

void tst_VqModeToolPalettes::propertyPaletteHasNoFrameRing_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("name");

    QTest::newRow("by orientation") << false << QString();
    QTest::newRow("by name") << true << QStringLiteral("penPropertyPalette");
}

void tst_VqModeToolPalettes::propertyPaletteHasNoFrameRing()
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
    // Starting from full transparency, an alpha of 0 later means that nothing was painted at that
    // pixel.
    image.fill(Qt::transparent);

    // DrawWindowBackground is left out of the flags, so the widget background is not filled in and
    // the image holds what the palette and its children paint.
    palette->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);

    QCOMPARE(palette->objectName(), name);
    // Two pixels from the left edge at half height is where a frame ring would show. The centre
    // pixel checked next proves that the palette did paint, so an empty image cannot pass.
    QCOMPARE(image.pixelColor(2, 50).alpha(), 0);
    QVERIFY(image.pixelColor(50, 50).alpha() > 0);
}

VQ_TEST_CLASS(tst_VqModeToolPalettes)
#include "tst_VqModeToolPalettes.moc"
