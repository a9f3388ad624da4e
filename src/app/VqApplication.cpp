#include "VqApplication.h"

#include "VqApplicationController.h"
#include "VqLogHandler.h"
#include "VqMainWindow.h"

#include "VqCryptoUtils.h"
#include "VqFileSystemUtils.h"
#include "VqPlatformUtils.h"
#include "VqSettings.h"

VqApplication *VqApplication::app = nullptr;
QObject *VqApplication::staticParent = nullptr;
QPointer<QUndoStack> VqApplication::undoStack;
VqDisplayManager *VqApplication::displayManager = nullptr;
VqMainWindow *VqApplication::mainWindow = nullptr;
VqBoardController *VqApplication::boardController = nullptr;
VqWebController *VqApplication::webController = nullptr;
VqDocumentController *VqApplication::documentController = nullptr;
VqApplicationController *VqApplication::applicationController = nullptr;
bool VqApplication::isClosing = false;
QString VqApplication::pendingFileToOpen;
const QString VqApplication::pingMessage = QStringLiteral("__orbelle_ping");

VqApplication::VqApplication(int &argc, char **argv)
    : SingleApplication(argc, argv, true, SingleApplication::UserScope, 1000, QString())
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
    undoStack = new QUndoStack(staticParent);
    // to be implemented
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
    // to be implemented
}

int VqApplication::run(const QString &fileToOpen)
{
    Q_UNUSED(fileToOpen) // to be implemented
    return 0;
}

void VqApplication::cleanup()
{
    // to be implemented
}

bool VqApplication::isVerbose() const
{
    return m_verbose;
}

QString VqApplication::logFilePath()
{
    return QString(); // to be implemented
}

void VqApplication::showMessage(const QString &message, bool showSpinningWheel)
{
    if (applicationController)
        applicationController->showMessage(message, showSpinningWheel);
}

void VqApplication::attachMainMenu(QAction *menuAction)
{
    Q_UNUSED(menuAction) // to be implemented
}

void VqApplication::addToolbarSpacer(QToolBar *toolBar, QAction *before, int width)
{
    Q_UNUSED(toolBar) Q_UNUSED(before) Q_UNUSED(width) // to be implemented
}

QString VqApplication::sourceUrlFromHtml(const QString &html)
{
    Q_UNUSED(html) // to be implemented
    return QString();
}

bool VqApplication::isRemoteUrl(const QString &url)
{
    Q_UNUSED(url) // to be implemented
    return false;
}

QString VqApplication::availableLanguage(const QString &code, const QStringList &available)
{
    Q_UNUSED(code) Q_UNUSED(available) // to be implemented
    return QString();
}

QString VqApplication::chooseLanguage(const QStringList &arguments, const QString &preferredLanguage,
                                      const QString &systemLanguage, const QStringList &available)
{
    Q_UNUSED(arguments) Q_UNUSED(preferredLanguage) Q_UNUSED(systemLanguage) Q_UNUSED(available) // to be implemented
    return QString();
}

bool VqApplication::isImportableFile(const QString &text)
{
    Q_UNUSED(text) // to be implemented
    return false;
}

void VqApplication::showBoard()
{
    // to be implemented
}

void VqApplication::showInternet()
{
    // to be implemented
}

void VqApplication::showDocument()
{
    // to be implemented
}

void VqApplication::startScript()
{
    // to be implemented
}

void VqApplication::stopScript()
{
    // to be implemented
}

void VqApplication::toolBarPositionChanged(const QVariant &topOrBottom)
{
    Q_UNUSED(topOrBottom) // to be implemented
}

void VqApplication::toolBarDisplayTextChanged(const QVariant &display)
{
    Q_UNUSED(display) // to be implemented
}

void VqApplication::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event) // to be implemented
}

void VqApplication::handleOpenMessage(quint32 instanceId, const QByteArray &message)
{
    Q_UNUSED(instanceId) Q_UNUSED(message) // to be implemented
}

bool VqApplication::eventFilter(QObject *watched, QEvent *event)
{
    return SingleApplication::eventFilter(watched, event); // to be implemented
}

void VqApplication::closing()
{
    // to be implemented
}

void VqApplication::onScreenCountChanged(int newCount)
{
    Q_UNUSED(newCount) // to be implemented
}

void VqApplication::installTranslators(const QString &language)
{
    Q_UNUSED(language) // to be implemented
}

void VqApplication::openFile(const QString &path)
{
    Q_UNUSED(path) // to be implemented
}
