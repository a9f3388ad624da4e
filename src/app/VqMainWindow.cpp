#include "VqMainWindow.h"

#include "VqShortcutManager.h"

#include "VqDownloadWidget.h"

#include <QCloseEvent>
#include <QStackedLayout>

VqMainWindow::VqMainWindow(QWidget *parent, Qt::WindowFlags flags, VqShortcutManager *shortcutManager)
    : QMainWindow(parent, flags)
{
    setupUi(this);
    Q_UNUSED(shortcutManager) // to be implemented
}

VqMainWindow::~VqMainWindow()
{
    // to be implemented
}

void VqMainWindow::addBoardWidget(QWidget *widget)
{
    Q_UNUSED(widget) // to be implemented
}

void VqMainWindow::switchToBoardWidget()
{
    // to be implemented
}

void VqMainWindow::addWebWidget(QWidget *widget)
{
    Q_UNUSED(widget) // to be implemented
}

void VqMainWindow::switchToWebWidget()
{
    // to be implemented
}

void VqMainWindow::addDocumentsWidget(QWidget *widget)
{
    Q_UNUSED(widget) // to be implemented
}

void VqMainWindow::switchToDocumentsWidget()
{
    // to be implemented
}

bool VqMainWindow::yesNoQuestion(const QString &windowTitle, const QString &text, const QPixmap &iconPixmap,
                                 QMessageBox::Icon icon)
{
    Q_UNUSED(windowTitle) Q_UNUSED(text) Q_UNUSED(iconPixmap) Q_UNUSED(icon) // to be implemented
    return false;
}

void VqMainWindow::warning(const QString &windowTitle, const QString &text)
{
    Q_UNUSED(windowTitle) Q_UNUSED(text) // to be implemented
}

void VqMainWindow::information(const QString &windowTitle, const QString &text)
{
    Q_UNUSED(windowTitle) Q_UNUSED(text) // to be implemented
}

void VqMainWindow::showDownloadWidget()
{
    // to be implemented
}

void VqMainWindow::hideDownloadWidget()
{
    // to be implemented
}

QMenu *VqMainWindow::createPopupMenu()
{
    return nullptr;
}

void VqMainWindow::onExportDone()
{
    // to be implemented
}

void VqMainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
}

void VqMainWindow::closeEvent(QCloseEvent *event)
{
    Q_UNUSED(event) // to be implemented
}

QMessageBox *VqMainWindow::createMessageBox(const QString &windowTitle, const QString &text)
{
    Q_UNUSED(windowTitle) Q_UNUSED(text) // to be implemented
    return nullptr;
}

void VqMainWindow::addModeWidget(QWidget *&slot, QWidget *widget)
{
    Q_UNUSED(slot) Q_UNUSED(widget) // to be implemented
}

void VqMainWindow::switchToModeWidget(QWidget *widget)
{
    Q_UNUSED(widget) // to be implemented
}
