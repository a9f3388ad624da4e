/*
 * Builds a working board for a test and takes it down again. The constructor puts its members into
 * the static pointers of VqApplication and VqPageContext before init() runs, and the destructor
 * clears those pointers around the deletion of the board. growTo() and drawStroke() work through
 * the live board controller, whereas repositoryFolders() and pageHoldsStroke() read the disk and
 * so see only what has been written there.
 */
#include "board/VqRunningBoard.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"

#include "scene/VqGraphicsScene.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include "app/VqApplication.h"
#include "web/VqDownloadManager.h"
#include "scene/VqPageContext.h"

#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QList>
#include <QTest>

VqRunningBoard::VqRunningBoard()
{
    VqApplication::undoStack = &m_undoStack;
    VqApplication::mainWindow = m_window.window();
    VqApplication::applicationController = &m_applicationController;
    // The drawing controller follows the tool actions of the window it first sees.
    VqDrawingController::destroy();
    m_board = new VqBoardController(m_window.window());
    VqApplication::boardController = m_board;
    VqPageContext::set(m_board);
    m_board->init();
    m_window.window()->resize(1024, 768);
    m_window.window()->show();
    // A constructor cannot report a test failure through QVERIFY, so the result is kept for
    // isReady(), which a test should check before it uses the board.
    m_exposed = QTest::qWaitForWindowExposed(m_window.window());
}

VqRunningBoard::~VqRunningBoard()
{
    // Content a test asked for never reaches a later test's board.
    VqDownloadManager::instance()->cancelDownloads();
    // Drops the undo commands while the board and its pages still exist.
    m_undoStack.clear();
    VqApplication::boardController = nullptr;
    VqPageContext::set(nullptr);
    // Deleted by hand, since the window would otherwise delete its child only after this body,
    // when the statics are already null. If the board has gone before, the QPointer is null and
    // this does nothing.
    delete m_board;
    VqDrawingController::destroy();
    VqApplication::applicationController = nullptr;
    VqApplication::mainWindow = nullptr;
    VqApplication::undoStack = nullptr;
    // Writes what is queued: the next test starts from what is on disk.
    VqPersistenceManager::destroy();
}

bool VqRunningBoard::isReady() const
{
    return m_exposed && m_board && m_board->activeScene();
}

VqBoardController &VqRunningBoard::board()
{
    return *m_board;
}

VqMainWindow &VqRunningBoard::window()
{
    return *m_window.window();
}

QUndoStack &VqRunningBoard::undoStack()
{
    return m_undoStack;
}

VqApplicationController &VqRunningBoard::applicationController()
{
    return m_applicationController;
}

std::shared_ptr<VqDocumentProxy> VqRunningBoard::document() const
{
    return m_board->selectedDocument();
}

void VqRunningBoard::growTo(int count)
{
    // Remembered because adding pages can change the one shown. From one page, growTo(2) adds a
    // second and returns to index 0; a count already reached adds nothing.
    const int shown = m_board->activeSceneIndex();
    while (document()->pageCount() < count)
        m_board->addScene();
    m_board->setActiveDocumentScene(shown);
}

void VqRunningBoard::drawStroke()
{
    // The pen stays the chosen tool after the stroke.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
    const auto page = m_board->activeScene();
    page->inputDevicePress(QPointF(-600, -400));
    page->inputDeviceMove(QPointF(0, 0));
    page->inputDeviceMove(QPointF(600, 400));
    page->inputDeviceRelease();
}

QList<VqGraphicsW3CWidgetItem *> VqRunningBoard::widgetsOnThePage() const
{
    QList<VqGraphicsW3CWidgetItem *> widgets;
    const QList<QGraphicsItem *> items = m_board->activeScene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *widget = dynamic_cast<VqGraphicsW3CWidgetItem *>(item))
            widgets << widget;
    }
    return widgets;
}

QStringList VqRunningBoard::repositoryFolders()
{
    return QDir(VqSettings::userDocumentDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

bool VqRunningBoard::pageHoldsStroke(const QString &documentFolder, int pageIndex)
{
    QFile page(VqSvgSubsetAdaptor::pageFilePath(documentFolder, pageIndex));
    // A file that is absent or cannot be opened counts as holding no stroke. Otherwise the first
    // polygon element in the text is enough.
    return page.open(QIODevice::ReadOnly) && page.readAll().contains("<polygon");
}
