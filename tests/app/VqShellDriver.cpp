// Runs the program as main() does and triggers actionQuit once the main window
// (or, for the desktop, the drawing layer) is shown, so tests see the whole
// start-up and closing sequence.
//
// Then it prints two lines to standard output:
// "mode=<display mode> board=<0|1> web=<0|1> documents=<0|1> desktop=<0|1>"
// (whether the window shows each of the three tool bars, and whether the
// desktop is shown), then "created=" and the names of the display manager, the
// main window and the controllers in the order the program created them. With
// the environment variable VELTRO_DRIVER_TOOLBARS_BOTTOM set to "1" it then
// moves the board tool bar to the bottom area, as a user would.
//
// With VELTRO_DRIVER_DRAW_STROKE set to "1" it draws a pen stroke across the
// control view with the mouse before quitting; set to "lifted", the stroke
// ends without a release, as a pen that leaves the tablet's proximity. With VELTRO_DRIVER_FIND_DOCUMENT
// set to a document folder's name it prints a third line
// "found=<0|1> strokes=<n> shown=<n>": whether the repository holds that
// document, the strokes groups of its first page, and those of the page the
// board shows once it opened the document there.
//
// With VELTRO_DRIVER_PLACE_WIDGETS set to widget package folders separated by
// ":", it drops each on the board, waits until the start pages of those on the
// page have loaded and prints "widgets=<on the page> tools=<tool windows>"
// before quitting.
//
// With VELTRO_DRIVER_OPEN_WEB set to a URL, it then opens that URL in a tab
// of the web mode, waits until it has loaded and prints "tabs=<n>" before
// quitting.
//
// With VELTRO_DRIVER_REPORT_IMPORT set, it prints "importing=<0|1>" as it
// quits: whether an import was still making pages then.
//
// With VELTRO_DRIVER_HIDE_UNTIL_RAISED set, it hides the main window through
// actionHideApplication, prints "minimised=<0|1>", waits until something brings
// the window back, prints "minimised=0" and quits.
//
// With VELTRO_DRIVER_DURING_IMPORT set to a file's path, it waits for the
// import of the file given on the command line and, while that runs, hands the
// path over as a second start would and closes the main window; it then quits
// through that close only.
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "app/VqProgramEntry.h"

#include "adaptors/VqDocumentManager.h"

#include "board/VqBoardController.h"
#include "document/VqPersistenceManager.h"
#include "documents/VqDocumentController.h"
#include "documents/VqDocumentTreeModel.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "preferences/VqPreferencesController.h"
#include "gui/VqToolWidget.h"
#include "widgets/VqGraphicsWidgetItem.h"
#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebController.h"
#include "web/WebView.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QList>
#include <QMouseEvent>
#include <QMutex>
#include <QPointingDevice>
#include <QStringList>
#include <QTabletEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

// Qt's object-creation hook, the one debugging tools use; Qt installs no
// public header for it.
extern quintptr qtHookData[];

namespace {
constexpr int pollIntervalMs = 10;
enum HookIndex { HookDataSize = 1, AddQObject = 3 };

QMutex s_createdMutex;
std::vector<QObject *> s_created; // every QObject in order of creation

void recordCreation(QObject *object)
{
    QMutexLocker lock(&s_createdMutex);
    s_created.push_back(object);
}

/// The names of the program's main objects, in the order they were created.
QString creationOrder(VqMainWindow *window)
{
    const std::vector<std::pair<QString, QObject *>> objects{
        {QStringLiteral("display"), VqApplication::displayManager},
        {QStringLiteral("window"), window},
        {QStringLiteral("board"), VqApplication::boardController},
        {QStringLiteral("web"), VqApplication::webController},
        {QStringLiteral("documents"), VqApplication::documentController},
        {QStringLiteral("application"), VqApplication::applicationController},
        {QStringLiteral("preferences"), window->findChild<VqPreferencesController *>()}};
    QMutexLocker lock(&s_createdMutex);
    std::vector<std::pair<std::ptrdiff_t, QString>> byCreation;
    for (const auto &[name, object] : objects) {
        // The last record at an address is the object living there now.
        const auto found = std::find(s_created.rbegin(), s_created.rend(), object);
        byCreation.emplace_back(object ? std::distance(found, s_created.rend()) : 0, name);
    }
    std::sort(byCreation.begin(), byCreation.end());
    QStringList names;
    for (const auto &entry : byCreation)
        names.append(entry.second);
    return names.join(QLatin1Char(','));
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &position, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

/// A left-button press and ten moves across the middle of the control view,
/// then a release or, for a lifted pen, the application's leave-proximity event.
void drawStroke(bool lifted)
{
    QGraphicsView *view = VqApplication::boardController->controlView();
    QWidget *viewport = view->viewport();
    const QPoint start = viewport->rect().center() - QPoint(100, 0);
    const QPoint end = start + QPoint(200, 20);
    sendMouse(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step)
        sendMouse(viewport, QEvent::MouseMove, start + QPoint(20 * step, 2 * step), Qt::LeftButton);
    if (!lifted) {
        sendMouse(viewport, QEvent::MouseButtonRelease, end, Qt::NoButton);
        return;
    }
    // Qt sends proximity events to the application object, not to a widget.
    QTabletEvent leave(QEvent::TabletLeaveProximity, QPointingDevice::primaryPointingDevice(), QPointF(end),
                       QPointF(viewport->mapToGlobal(end)), 0, 0, 0, 0, 0, 0, Qt::NoModifier, Qt::NoButton,
                       Qt::NoButton);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &leave);
}

int itemsOfTypeOn(const std::shared_ptr<VqGraphicsScene> &page, int type)
{
    if (!page)
        return 0;
    const QList<QGraphicsItem *> items = page->items();
    return int(std::count_if(items.cbegin(), items.cend(), [type](const QGraphicsItem *item) { return item->type() == type; }));
}

int strokesGroupsOn(const std::shared_ptr<VqGraphicsScene> &page)
{
    return itemsOfTypeOn(page, VqItemType::StrokesGroup);
}

QList<VqGraphicsWidgetItem *> widgetsOn(const std::shared_ptr<VqGraphicsScene> &page)
{
    QList<VqGraphicsWidgetItem *> widgets;
    const QList<QGraphicsItem *> items = page ? page->items() : QList<QGraphicsItem *>();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Widget)
            widgets.append(static_cast<VqGraphicsWidgetItem *>(item));
    }
    return widgets;
}

void reportDocument(const QString &folderName)
{
    VqPersistenceManager *repository = VqPersistenceManager::instance();
    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentTreeModel::repositoryTree()->findDocumentByFolderName(folderName);
    int stored = 0;
    int shown = 0;
    if (document) {
        stored = strokesGroupsOn(repository->loadDocumentScene(document, 0, false));
        shown = strokesGroupsOn(VqApplication::boardController->setActiveDocumentScene(document, 0));
    }
    const int widgets = document ? itemsOfTypeOn(VqApplication::boardController->activeScene(), VqItemType::Widget) : 0;
    std::printf("found=%d strokes=%d shown=%d widgets=%d\n", int(bool(document)), stored, shown, widgets);
}

/// Quits once the web mode's current tab has loaded what it was given.
void reportTabsAndQuit(VqMainWindow *window)
{
    const BrowserWindow *browser = VqApplication::webController->browserWindow();
    const WebView *view = browser ? browser->currentWebView() : nullptr;
    if (!view || view->url().toString() != qEnvironmentVariable("VELTRO_DRIVER_OPEN_WEB") || view->loadProgress() != 100) {
        QTimer::singleShot(pollIntervalMs, window, [window] { reportTabsAndQuit(window); });
        return;
    }
    std::printf("tabs=%d\n", browser->tabWidget()->count());
    std::fflush(stdout);
    window->actionQuit->trigger();
}

/// Opens the web mode's URL to load, when there is one, or quits.
void openWebOrQuit(VqMainWindow *window)
{
    if (!qEnvironmentVariableIsSet("VELTRO_DRIVER_OPEN_WEB")) {
        window->actionQuit->trigger();
        return;
    }
    VqApplication::webController->loadUrl(QUrl(qEnvironmentVariable("VELTRO_DRIVER_OPEN_WEB")));
    QTimer::singleShot(0, window, [window] { reportTabsAndQuit(window); });
}

/// Quits once the start pages of the widgets on the page shown have loaded.
void reportWidgetsAndQuit(VqMainWindow *window)
{
    const QList<VqGraphicsWidgetItem *> widgets = widgetsOn(VqApplication::boardController->activeScene());
    if (!std::all_of(widgets.cbegin(), widgets.cend(), [](const VqGraphicsWidgetItem *widget) { return widget->loadSucceeded(); })) {
        QTimer::singleShot(pollIntervalMs, window, [window] { reportWidgetsAndQuit(window); });
        return;
    }
    const int tools = int(VqApplication::boardController->controlView()->findChildren<VqToolWidget *>().size());
    std::printf("widgets=%d tools=%d\n", int(widgets.size()), tools);
    std::fflush(stdout);
    openWebOrQuit(window);
}

void quitOnceRestored(VqMainWindow *window)
{
    if (window->isMinimized()) {
        QTimer::singleShot(pollIntervalMs, window, [window] { quitOnceRestored(window); });
        return;
    }
    std::printf("minimised=0\n");
    std::fflush(stdout);
    window->actionQuit->trigger();
}

void hideUntilRaised(VqMainWindow *window)
{
    window->actionHideApplication->trigger();
    std::printf("minimised=%d\n", int(window->isMinimized()));
    std::fflush(stdout);
    QTimer::singleShot(pollIntervalMs, window, [window] { quitOnceRestored(window); });
}

void placeWidgets(const QString &packages)
{
    const QStringList folders = packages.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &folder : folders)
        VqApplication::boardController->downloadURL(QUrl::fromLocalFile(folder));
}

void reportAndQuit(VqMainWindow *window)
{
    const VqApplicationController *controller = VqApplication::applicationController;
    std::printf("mode=%d board=%d web=%d documents=%d desktop=%d\n", controller->displayMode(),
                int(window->boardToolBar->isVisibleTo(window)), int(window->webToolBar->isVisibleTo(window)),
                int(window->documentToolBar->isVisibleTo(window)), int(controller->isShowingDesktop()));
    std::printf("created=%s\n", qPrintable(creationOrder(window)));
    const QString documentToFind = qEnvironmentVariable("VELTRO_DRIVER_FIND_DOCUMENT");
    if (!documentToFind.isEmpty())
        reportDocument(documentToFind);
    if (qEnvironmentVariableIsSet("VELTRO_DRIVER_REPORT_IMPORT"))
        std::printf("importing=%d\n", int(VqDocumentManager::instance()->isImporting()));
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("VELTRO_DRIVER_DURING_IMPORT"))
        return;
    if (qEnvironmentVariableIsSet("VELTRO_DRIVER_HIDE_UNTIL_RAISED")) {
        hideUntilRaised(window);
        return;
    }
    if (qEnvironmentVariable("VELTRO_DRIVER_TOOLBARS_BOTTOM") == QLatin1String("1"))
        window->addToolBar(Qt::BottomToolBarArea, window->boardToolBar);
    const QString stroke = qEnvironmentVariable("VELTRO_DRIVER_DRAW_STROKE");
    if (stroke == QLatin1String("1") || stroke == QLatin1String("lifted"))
        drawStroke(stroke == QLatin1String("lifted"));
    if (qEnvironmentVariableIsSet("VELTRO_DRIVER_PLACE_WIDGETS")) {
        placeWidgets(qEnvironmentVariable("VELTRO_DRIVER_PLACE_WIDGETS"));
        QTimer::singleShot(0, window, [window] { reportWidgetsAndQuit(window); });
        return;
    }
    // Queued behind the program's own first-turn timer, so "main window shown" is logged first.
    QTimer::singleShot(0, window->actionQuit, &QAction::trigger);
}

void waitForMainWindow()
{
    VqMainWindow *window = VqApplication::mainWindow;
    const VqApplicationController *controller = VqApplication::applicationController;
    if (window && (window->isVisible() || (controller && controller->isShowingDesktop())))
        reportAndQuit(window);
    else
        QTimer::singleShot(pollIntervalMs, waitForMainWindow);
}

void handOverAndCloseDuringImport()
{
    if (!VqDocumentManager::instance()->isImporting() || !VqApplication::mainWindow) {
        QTimer::singleShot(pollIntervalMs, handOverAndCloseDuringImport);
        return;
    }
    VqApplication::app->handleOpenMessage(0, qEnvironmentVariable("VELTRO_DRIVER_DURING_IMPORT").toUtf8());
    VqApplication::mainWindow->close();
}

void startWaiting()
{
    if (qtHookData[HookDataSize] > AddQObject)
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&recordCreation);
    QTimer::singleShot(pollIntervalMs, waitForMainWindow);
    if (qEnvironmentVariableIsSet("VELTRO_DRIVER_DURING_IMPORT"))
        QTimer::singleShot(pollIntervalMs, handOverAndCloseDuringImport);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWaiting)

int main(int argc, char *argv[])
{
    return VqProgramEntry::exec(argc, argv);
}
