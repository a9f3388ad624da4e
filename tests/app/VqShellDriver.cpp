// Runs the program as main() does and triggers actionQuit once the main window
// is shown, so tests see the whole start-up and closing sequence.
//
// Once the main window is visible it prints two lines to standard output:
// "mode=<display mode> board=<0|1> web=<0|1> documents=<0|1> desktop=<0|1>"
// (the three tool bars' visibility and whether the desktop is shown), then
// "created=" and the names of the display manager, the main window and the
// controllers in the order the program created them. With the environment
// variable VELTRO_DRIVER_TOOLBARS_BOTTOM set to "1" it then moves the board
// tool bar to the bottom area, as a user would.
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"
#include "app/VqProgramEntry.h"

#include "board/VqBoardController.h"
#include "documents/VqDocumentController.h"
#include "preferences/VqPreferencesController.h"
#include "web/VqWebController.h"

#include <QCoreApplication>
#include <QMutex>
#include <QTimer>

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

void reportAndQuit(VqMainWindow *window)
{
    const VqApplicationController *controller = VqApplication::applicationController;
    std::printf("mode=%d board=%d web=%d documents=%d desktop=%d\n", controller->displayMode(),
                int(window->boardToolBar->isVisible()), int(window->webToolBar->isVisible()),
                int(window->documentToolBar->isVisible()), int(controller->isShowingDesktop()));
    std::printf("created=%s\n", qPrintable(creationOrder(window)));
    std::fflush(stdout);
    if (qEnvironmentVariable("VELTRO_DRIVER_TOOLBARS_BOTTOM") == QLatin1String("1"))
        window->addToolBar(Qt::BottomToolBarArea, window->boardToolBar);
    // Queued behind the program's own first-turn timer, so "main window shown" is logged first.
    QTimer::singleShot(0, window->actionQuit, &QAction::trigger);
}

void waitForMainWindow()
{
    VqMainWindow *window = VqApplication::mainWindow;
    if (window && window->isVisible())
        reportAndQuit(window);
    else
        QTimer::singleShot(pollIntervalMs, waitForMainWindow);
}

void startWaiting()
{
    if (qtHookData[HookDataSize] > AddQObject)
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&recordCreation);
    QTimer::singleShot(pollIntervalMs, waitForMainWindow);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWaiting)

int main(int argc, char *argv[])
{
    return VqProgramEntry::exec(argc, argv);
}
