#include "VqApplication.h"

#include "VqApplicationController.h"
#include "VqCryptoUtils.h"
#include "VqFileSystemUtils.h"
#include "VqPlatformUtils.h"
#include "VqSettings.h"

QObject *VqApplication::staticParent = nullptr;
VqDisplayManager *VqApplication::displayManager = nullptr;
VqApplication *VqApplication::app = nullptr;
QPointer<QUndoStack> VqApplication::undoStack;
VqBoardController *VqApplication::boardController = nullptr;
VqApplicationController *VqApplication::applicationController = nullptr;
QMainWindow *VqApplication::mainWindow = nullptr;

VqApplication::VqApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    // The settings store names its files after the application, so the
    // identity must be set before the first setting is read.
    setOrganizationName(QStringLiteral("Veltro"));
    setApplicationName(QStringLiteral("Veltro"));
    setApplicationVersion(QStringLiteral("1.0.0"));
    app = this;
    staticParent = new QObject;
    VqPlatformUtils::initializePlatform();
    VqSettings::instance();
    undoStack = new QUndoStack(this);
}

VqApplication::~VqApplication()
{
    VqPlatformUtils::destroyPlatform();
    VqSettings::destroy();
    VqCryptoUtils::destroy();
    VqFileSystemUtils::deleteSessionTempDirs();
    delete staticParent;
    staticParent = nullptr;
    app = nullptr;
}

void VqApplication::showMessage(const QString &message, bool showSpinningWheel)
{
    if (applicationController)
        applicationController->showMessage(message, showSpinningWheel);
}
