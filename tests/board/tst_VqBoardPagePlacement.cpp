// Every page the board shows is fitted into the control view and centred,
// whichever way it came: the Pages button, a PDF or a document archive opened
// by the program, and the Previous and Next buttons afterwards. Runs under an
// X server: clicks and strokes go through it as the user's do.
#include "support/VqTestMainWindow.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"
#include "support/VqXServerPointer.h"

#include "adaptors/VqDocumentManager.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUndoStack>

#include <algorithm>
#include <memory>

namespace tst_VqBoardPagePlacementDetail {
enum class Way { PagesButton, PdfAtStart, PdfWhileRunning, DocumentArchive };

/// An empty wide page of a document archive; number tells the pages apart.
QByteArray widePageSvg(int number)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\""
                          " xmlns:vq=\"%1\" vq:version=\"4.8.0\" vq:uuid=\"0a1b2c3d-0000-4000-8000-00000000000%2\""
                          " width=\"1696\" height=\"960\"/>\n")
        .arg(VqSettings::documentNamespaceUri)
        .arg(number)
        .toUtf8();
}
const QByteArray metadataRdf = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:vq=\"%1\"><Description><dc:title>Archived</dc:title>"
    "<vq:version>4.8.0</vq:version><vq:size>1696x960</vq:size></Description></RDF>\n")
    .arg(VqSettings::documentNamespaceUri).toUtf8();

QString text(const QRectF &rect)
{
    return QStringLiteral("(%1, %2 %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

/// The page's nominal rectangle in scene coordinates: centred on the origin.
QRectF pageRect(VqGraphicsScene &page)
{
    const QSizeF size = page.nominalSize();
    return QRectF(QPointF(-size.width() / 2, -size.height() / 2), size);
}

QList<QGraphicsItem *> strokesOn(const VqGraphicsScene &page)
{
    QList<QGraphicsItem *> strokes = page.items();
    strokes.erase(std::remove_if(strokes.begin(), strokes.end(),
                                 [](const QGraphicsItem *item) { return item->type() != VqItemType::StrokesGroup; }),
                  strokes.end());
    return strokes;
}

/// Counts the mouse events a widget receives.
class MouseRecorder final : public QObject
{
public:
    explicit MouseRecorder(QWidget *widget) { widget->installEventFilter(this); }
    int events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
            ++events;
        return false;
    }
};
} // namespace tst_VqBoardPagePlacementDetail

using namespace tst_VqBoardPagePlacementDetail;

class tst_VqBoardPagePlacement final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void shownPage_isFittedAndCentred_data();
    void shownPage_isFittedAndCentred();

private:
    /// Opens a page as the user would; false when it did not open.
    bool open(Way way);
    /// Opens the file as the program opens one named on its command line;
    /// false when its pages were not all made in time.
    bool importFile(const QString &path);
    /// Shows the main window as the program's start does.
    bool showBoard();
    /// Clicks the tool-bar button of action and waits until the board shows page index.
    bool clickAndWaitForPage(QAction *action, int index);
    /// Whether the page shown fits the control view (or its part above the
    /// stylus palette) at zoom 1 and is centred in it within 2 pixels.
    bool isFittedAndCentred(QString *why) const;
    /// A pen stroke through the view's centre, drawn through the X server;
    /// false when no stroke appeared or it lies outside the page.
    bool strokeAtViewCentreLandsOnPage(QString *why);

    std::unique_ptr<QTemporaryDir> m_files;
    std::unique_ptr<QUndoStack> m_undoStack;
    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    VqBoardController *m_board = nullptr;                   // deleted by VqApplication::cleanup()
    VqApplicationController *m_applicationController = nullptr; // deleted by VqApplication::cleanup()
};

void tst_VqBoardPagePlacement::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

// The program's start: the board makes its start-up page before the window shows.
void tst_VqBoardPagePlacement::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_files->isValid());
    m_undoStack = std::make_unique<QUndoStack>();
    VqApplication::undoStack = m_undoStack.get();
    m_displays = std::make_unique<VqDisplayManager>();
    VqApplication::displayManager = m_displays.get();
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    VqMainWindow *window = m_mainWindow->window();
    VqApplication::mainWindow = window;
    VqDrawingController::destroy();
    m_board = new VqBoardController(window);
    VqApplication::boardController = m_board;
    VqPageContext::set(m_board);
    m_board->init();
    m_applicationController = new VqApplicationController(m_board->controlView(), m_board->displayView(), window,
                                                           nullptr, nullptr);
    VqApplication::applicationController = m_applicationController;
    m_applicationController->initScreenLayout(false);
    m_board->setupLayout();
}

void tst_VqBoardPagePlacement::cleanup()
{
    m_undoStack->clear();
    // The window is the fixture's to delete.
    VqApplication::mainWindow = nullptr;
    VqApplication::cleanup();
    m_board = nullptr;
    m_applicationController = nullptr;
    VqDrawingController::destroy();
    m_mainWindow.reset();
    VqApplication::displayManager = nullptr;
    m_displays.reset();
    VqApplication::undoStack = nullptr;
    m_undoStack.reset();
    m_files.reset();
}

bool tst_VqBoardPagePlacement::showBoard()
{
    m_applicationController->showBoard();
    return QTest::qWaitForWindowExposed(m_mainWindow->window());
}

bool tst_VqBoardPagePlacement::clickAndWaitForPage(QAction *action, int index)
{
    QWidget *button = m_mainWindow->window()->boardToolBar->widgetForAction(action);
    if (!button || !button->isVisible())
        return false;
    return VqXServerPointer::clickAt(button->mapToGlobal(button->rect().center()))
           && QTest::qWaitFor([this, index] { return m_board->activeSceneIndex() == index; });
}

bool tst_VqBoardPagePlacement::open(Way way)
{
    switch (way) {
    case Way::PagesButton:
        return showBoard() && clickAndWaitForPage(m_mainWindow->window()->actionPages, 1);
    case Way::PdfAtStart:
    case Way::PdfWhileRunning: {
        const QString pdf = m_files->filePath(QStringLiteral("lesson.pdf"));
        if (!VqTestPdf::writeTextPdf(pdf, 2) || (way == Way::PdfWhileRunning && !showBoard()))
            return false;
        // What the program does with a file named on its command line, its own or a later start's.
        if (!importFile(pdf))
            return false;
        break;
    }
    case Way::DocumentArchive: {
        const QString archive = m_files->filePath(QStringLiteral("lesson.vqz"));
        if (!VqTestZip::writeZip(archive, {{QStringLiteral("metadata.rdf"), metadataRdf},
                                           {QStringLiteral("page000.svg"), widePageSvg(1)},
                                           {QStringLiteral("page001.svg"), widePageSvg(2)}})
            || !showBoard())
            return false;
        if (!importFile(archive))
            return false;
        break;
    }
    }
    return m_board->selectedDocument()->pageCount() == 2 && m_board->activeSceneIndex() == 0
           && QTest::qWaitForWindowExposed(m_mainWindow->window());
}

bool tst_VqBoardPagePlacement::importFile(const QString &path)
{
    // The start-up document nobody used goes once the file's takes its place.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^deleting dir with path: ")));
    m_applicationController->importFile(path);
    // The pages after the first are made while the board is in use.
    return QTest::qWaitFor([] { return !VqDocumentManager::instance()->isImporting(); });
}

bool tst_VqBoardPagePlacement::isFittedAndCentred(QString *why) const
{
    const QGraphicsView *view = m_board->controlView();
    const QRectF viewport(view->viewport()->rect());
    const QRectF shown = view->viewportTransform().mapRect(pageRect(*m_board->activeScene()));
    *why = QStringLiteral("page %1 in the viewport %2 at zoom %3")
               .arg(text(shown), text(viewport))
               .arg(m_board->currentZoom());
    const QPointF offset = shown.center() - viewport.center();
    const bool centred = qAbs(offset.x()) <= 2 && qAbs(offset.y()) <= 2;
    const bool visible = viewport.adjusted(-1, -1, 1, 1).contains(shown);
    // A page with a background ends above the stylus palette rather than under it.
    const QRect palette = m_board->paletteManager()->stylusPaletteRect(view);
    const bool clearOfPalette = !palette.isEmpty() && qAbs(shown.bottom() - palette.top()) <= 2;
    const bool fitted = qAbs(shown.width() - viewport.width()) <= 2 || qAbs(shown.height() - viewport.height()) <= 2
                        || clearOfPalette;
    return centred && visible && fitted;
}

bool tst_VqBoardPagePlacement::strokeAtViewCentreLandsOnPage(QString *why)
{
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    VqGraphicsScene &page = *m_board->activeScene();
    QWidget *viewport = m_board->controlView()->viewport();
    const QPoint centre = viewport->rect().center();
    const QPointF sceneCentre = m_board->controlView()->mapToScene(centre);
    const int strokesBefore = int(strokesOn(page).size());
    MouseRecorder recorder(viewport);
    // Each event is awaited, so that none is merged with the next on its way.
    int sent = 0;
    const auto arrived = [&recorder, &sent](bool posted) {
        ++sent;
        return posted && QTest::qWaitFor([&recorder, &sent] { return recorder.events >= sent; });
    };
    const auto at = [viewport, centre](int dx) { return viewport->mapToGlobal(centre + QPoint(dx, 0)); };
    bool drawn = arrived(VqXServerPointer::moveTo(at(-60))) && arrived(VqXServerPointer::press());
    for (int dx = -40; drawn && dx <= 60; dx += 20)
        drawn = arrived(VqXServerPointer::moveTo(at(dx)));
    drawn = drawn && arrived(VqXServerPointer::release());

    const QList<QGraphicsItem *> strokes = strokesOn(page);
    if (!drawn || strokes.size() != strokesBefore + 1) {
        *why = QStringLiteral("%1 of %2 mouse events arrived, %3 strokes on the page")
                   .arg(recorder.events)
                   .arg(sent)
                   .arg(strokes.size());
        return false;
    }
    const QRectF stroke = strokes.first()->sceneBoundingRect();
    *why = QStringLiteral("stroke %1 on the page %2, view centre at (%3, %4)")
               .arg(text(stroke), text(pageRect(page)))
               .arg(sceneCentre.x())
               .arg(sceneCentre.y());
    return pageRect(page).contains(stroke) && stroke.contains(sceneCentre);
}

void tst_VqBoardPagePlacement::shownPage_isFittedAndCentred_data()
{
    QTest::addColumn<Way>("way");
    QTest::newRow("new page from the Pages button") << Way::PagesButton;
    QTest::newRow("PDF named when the program starts") << Way::PdfAtStart;
    QTest::newRow("PDF handed to the running program") << Way::PdfWhileRunning;
    QTest::newRow("document archive") << Way::DocumentArchive;
}

void tst_VqBoardPagePlacement::shownPage_isFittedAndCentred()
{
    QFETCH(Way, way);
    QVERIFY(open(way));
    const int opened = m_board->activeSceneIndex();
    const int other = opened == 0 ? 1 : 0;
    QAction *towardsOther = other > opened ? m_mainWindow->window()->actionForward : m_mainWindow->window()->actionBack;
    QAction *back = other > opened ? m_mainWindow->window()->actionBack : m_mainWindow->window()->actionForward;
    QString why;

    // The window's size may still be on its way from the server: the page follows it.
    QTRY_VERIFY2(isFittedAndCentred(&why), qPrintable(why));
    QVERIFY2(strokeAtViewCentreLandsOnPage(&why), qPrintable(why));

    QVERIFY(clickAndWaitForPage(towardsOther, other));
    QVERIFY2(isFittedAndCentred(&why), qPrintable(why));
    QVERIFY(clickAndWaitForPage(back, opened));
    QVERIFY2(isFittedAndCentred(&why), qPrintable(why));
}

VQ_TEST_SCENARIO(tst_VqBoardPagePlacement)
#include "tst_VqBoardPagePlacement.moc"
#include "scene/VqPageContext.h"
