// The board's palettes: where the modes put the docks, short clicks and long
// presses on the erase and pages buttons, the add-item palette's place and
// its library action, and the downloads tab.
#include "VqRunningBoard.h"

#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqBoardView.h"

#include "scene/VqGraphicsScene.h"

#include "document/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqMainWindow.h"

#include "desktop/VqDesktopAnnotationController.h"
#include "documents/VqDocumentController.h"

#include "gui/VqActionPalette.h"
#include "gui/VqStylusPalette.h"
#include "gui/VqTabDockPalette.h"

#include "web/VqDownloadManager.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTime>
#include <QToolBar>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace tst_VqBoardPaletteManagerPrivate {
// The action palette of the container that offers action.
VqActionPalette *paletteOffering(QWidget *container, QAction *action)
{
    const QList<VqActionPalette *> palettes = container->findChildren<VqActionPalette *>();
    for (VqActionPalette *palette : palettes) {
        if (palette->actions().contains(action))
            return palette;
    }
    return nullptr;
}

bool offersTab(const VqDockPalette *palette, const QString &objectName)
{
    const QList<VqDockPaletteWidget *> tabs = palette->tabWidgets();
    return std::count_if(tabs.begin(), tabs.end(),
                         [&](const VqDockPaletteWidget *tab) { return tab->objectName() == objectName; })
        == 1;
}

QStringList picturesInLibrary()
{
    return QDir(VqSettings::userImageDirectory()).entryList(QDir::Files);
}
} // namespace tst_VqBoardPaletteManagerPrivate

using namespace tst_VqBoardPaletteManagerPrivate;

class tst_VqBoardPaletteManager final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void changeMode_movesTheDocksToTheModesWindow_data();
    void changeMode_movesTheDocksToTheModesWindow();
    void toolButton_shortClickActsLongPressOpensThePalette_data();
    void toolButton_shortClickActsLongPressOpensThePalette();
    void addItem_placesThePaletteCentredAFifthDown();
    void addItemToLibrary_storesTheScaledPictureAsPng_data();
    void addItemToLibrary_storesTheScaledPictureAsPng();
    void addItemToLibrary_withoutDataShowsTheError();
    void downloadTab_isShownWhileDownloadsRun();
    void toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility_data();
    void toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility();

private:
    VqBoardPaletteManager &manager() { return *m_board->board().paletteManager(); }
    QWidget &container() { return *m_board->board().controlContainer(); }

    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqBoardPaletteManager::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    for (const QString &picture : picturesInLibrary())
        QFile::remove(VqSettings::userImageDirectory() + QLatin1Char('/') + picture);
}

void tst_VqBoardPaletteManager::cleanup()
{
    m_board.reset();
    VqSettings::instance()->appToolBarOrientationVertical->reset();
}

void tst_VqBoardPaletteManager::changeMode_movesTheDocksToTheModesWindow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tabOffset");

    QTest::newRow("board: the board's container") << int(VqBoardPaletteManager::BoardMode) << 0;
    QTest::newRow("documents: the documents widget") << int(VqBoardPaletteManager::DocumentsMode) << 0;
    QTest::newRow("desktop: the drawing view, tabs 30 lower")
        << int(VqBoardPaletteManager::DesktopMode) << 30;
}

void tst_VqBoardPaletteManager::changeMode_movesTheDocksToTheModesWindow()
{
    QFETCH(int, mode);
    QFETCH(int, tabOffset);
    VqBoardController &board = m_board->board();
    VqDocumentController documents(&m_board->window());
    VqApplicationController application(board.controlView(), board.displayView(), &m_board->window(), nullptr,
                                        manager().rightPalette());
    VqApplication::documentController = &documents;
    VqApplication::applicationController = &application;
    const auto restore = qScopeGuard([this] {
        manager().changeMode(VqBoardPaletteManager::BoardMode);
        VqApplication::documentController = nullptr;
        VqApplication::applicationController = &m_board->applicationController();
    });
    const QWidget *windowOfMode[] = {&container(), nullptr, documents.controlWidget(),
                                     application.desktopAnnotationController()->drawingView()};
    VqRightPalette *right = manager().rightPalette();
    manager().changeMode(VqBoardPaletteManager::BoardMode);
    const int boardTabTop = right->tabStrip()->y();

    manager().changeMode(mode);

    QCOMPARE(manager().leftPalette()->parentWidget(), windowOfMode[mode]);
    QCOMPARE(right->parentWidget(), windowOfMode[mode]);
    QCOMPARE(right->tabStrip()->parentWidget(), windowOfMode[mode]);
    QCOMPARE(right->tabStrip()->y() - boardTabTop, tabOffset);
}

void tst_VqBoardPaletteManager::toolButton_shortClickActsLongPressOpensThePalette_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shortAction");
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("longPress");

    const QString erase = QStringLiteral("actionErase");
    const QString clear = QStringLiteral("actionClearPage");
    const QString pages = QStringLiteral("actionPages");
    const QString newPage = QStringLiteral("actionNewPage");
    QTest::newRow("erase released after 200 ms clears the page") << erase << clear << 200 << false << false;
    QTest::newRow("erase released after 300 ms opens the palette") << erase << clear << 300 << false << true;
    QTest::newRow("erase held 350 ms opens the palette") << erase << clear << 350 << true << true;
    QTest::newRow("pages released after 200 ms adds a page") << pages << newPage << 200 << false << false;
    QTest::newRow("pages released after 300 ms opens a new palette") << pages << newPage << 300 << false << true;
    QTest::newRow("pages held 350 ms opens a new palette") << pages << newPage << 350 << true << true;
}

void tst_VqBoardPaletteManager::toolButton_shortClickActsLongPressOpensThePalette()
{
    QFETCH(QString, button);
    QFETCH(QString, shortAction);
    QFETCH(int, elapsed);
    QFETCH(bool, held);
    QFETCH(bool, longPress);
    VqMainWindow &window = m_board->window();
    m_board->drawStroke();
    auto *action = window.findChild<QAction *>(button);
    auto *shortcut = window.findChild<QAction *>(shortAction);
    QVERIFY(action && shortcut && action->isEnabled());
    QWidget *toolButton = window.boardToolBar->widgetForAction(action);
    QVERIFY(toolButton);
    const QPointer<VqActionPalette> paletteBefore = paletteOffering(&container(), shortcut);
    const QTime pressTime(10, 0);
    QTime now = pressTime;
    manager().setClock([&now] { return now; });
    const int pagesBefore = m_board->document()->pageCount();
    QSignalSpy shortActions(shortcut, &QAction::triggered);

    QTest::mousePress(toolButton, Qt::LeftButton);
    now = pressTime.addMSecs(elapsed);
    if (held)
        QTRY_VERIFY(paletteOffering(&container(), shortcut) && paletteOffering(&container(), shortcut)->isVisible());
    QTest::mouseRelease(toolButton, Qt::LeftButton);

    QCOMPARE(shortActions.count(), longPress ? 0 : 1);
    const VqActionPalette *palette = paletteOffering(&container(), shortcut);
    QVERIFY(palette);
    QCOMPARE(palette->isVisible(), longPress);
    if (button == QLatin1String("actionErase"))
        QCOMPARE(m_board->board().activeScene()->isEmpty(), !longPress);
    else
        QCOMPARE(m_board->document()->pageCount(), pagesBefore + (longPress ? 0 : 1));
    if (button == QLatin1String("actionPages"))
        QCOMPARE(paletteBefore.isNull(), longPress);
}

void tst_VqBoardPaletteManager::addItem_placesThePaletteCentredAFifthDown()
{
    container().setFixedSize(1000, 800);
    VqActionPalette *palette = paletteOffering(&container(), m_board->window().actionAddItemToLibrary);
    QVERIFY(palette);
    palette->setFixedSize(400, 300);

    manager().addItem(QPixmap(20, 10));

    QVERIFY(palette->isVisible());
    QCOMPARE(container().size(), QSize(1000, 800));
    QCOMPARE(palette->pos(), QPoint(300, 100));
}

void tst_VqBoardPaletteManager::addItemToLibrary_storesTheScaledPictureAsPng_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("stored");

    QTest::newRow("scale 0.5 halves it") << 0.5 << QSize(100, 50);
    QTest::newRow("scale 1.0 keeps it") << 1.0 << QSize(200, 100);
}

void tst_VqBoardPaletteManager::addItemToLibrary_storesTheScaledPictureAsPng()
{
    QFETCH(double, scale);
    QFETCH(QSize, stored);
    QPixmap capture(200, 100);
    capture.fill(Qt::red);
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    manager().addItem(capture, QPointF(), scale);

    // A second use of the same offer stores the same picture again, not one scaled twice.
    m_board->window().actionAddItemToLibrary->trigger();
    m_board->window().actionAddItemToLibrary->trigger();

    const QDateTime after = QDateTime::currentDateTime();
    const QStringList pictures = picturesInLibrary();
    QVERIFY(!pictures.isEmpty());
    for (const QString &name : pictures) {
        QVERIFY2(name.startsWith(QLatin1String("CapturedImage-")) && name.endsWith(QLatin1String(".png")),
                 qPrintable(name));
        const QDateTime named = QDateTime::fromString(name.mid(14, 19), QStringLiteral("dd-MM-yyyy hh-mm-ss"));
        QVERIFY2(named.isValid() && before <= named && named <= after, qPrintable(name));
        const QImage image(VqSettings::userImageDirectory() + QLatin1Char('/') + name, "png");
        QCOMPARE(image.size(), stored);
    }
    QVERIFY(!paletteOffering(&container(), m_board->window().actionAddItemToLibrary)->isVisible());
}

void tst_VqBoardPaletteManager::addItemToLibrary_withoutDataShowsTheError()
{
    manager().addItem(QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("no such picture.png"))));

    m_board->window().actionAddItemToLibrary->trigger();

    QCOMPARE(m_board->applicationController().lastMessage(), QStringLiteral("Error Adding Image to Library"));
    QVERIFY(picturesInLibrary().isEmpty());
}

void tst_VqBoardPaletteManager::downloadTab_isShownWhileDownloadsRun()
{
    VqDownloadManager *downloads = VqDownloadManager::instance();
    const auto reset = qScopeGuard([downloads] { downloads->cancelDownloads(); });
    const VqRightPalette *right = manager().rightPalette();
    const QString tab = QStringLiteral("VqDockDownloadWidget");
    QVERIFY(!offersTab(right, tab));

    const int first = downloads->addFileToDownload(sDownloadFileDesc());
    const int second = downloads->addFileToDownload(sDownloadFileDesc());
    QVERIFY(offersTab(right, tab));
    QTRY_COMPARE(downloads->currentDownloads().size(), 2);
    downloads->downloadEnded(first);
    QVERIFY(offersTab(right, tab));
    downloads->downloadEnded(second);

    QVERIFY(!right->tabWidgets().contains(right->findChild<VqDockPaletteWidget *>(tab)));
}

void tst_VqBoardPaletteManager::toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility_data()
{
    QTest::addColumn<bool>("visible");

    QTest::newRow("a visible palette stays visible") << true;
    QTest::newRow("a hidden palette stays hidden") << false;
}

void tst_VqBoardPaletteManager::toolBarOrientation_replacesTheStylusPaletteKeepingItsVisibility()
{
    QFETCH(bool, visible);
    const QList<VqStylusPalette *> before = container().findChildren<VqStylusPalette *>();
    QCOMPARE(before.size(), 1);
    before.first()->setVisible(visible);
    const QPointer<VqStylusPalette> replaced = before.first();

    VqSettings::instance()->appToolBarOrientationVertical->set(true);

    QVERIFY(replaced.isNull());
    const QList<VqStylusPalette *> after = container().findChildren<VqStylusPalette *>();
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first()->isHidden(), !visible);
}

VQ_TEST_CLASS(tst_VqBoardPaletteManager)
#include "tst_VqBoardPaletteManager.moc"
