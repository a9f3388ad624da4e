/*
 * Builds the main window around a stack of three mode widgets (board, web, documents) and provides
 * message boxes and a download window. Each mode widget is registered once through its add method,
 * after which its switch method brings it to the front; switching earlier does nothing. Questions
 * and notices go to the installed VqAnswerProvider if there is one, otherwise to a modal box that
 * blocks until it is closed. A close request is ignored and handed on as a signal.
 */
#include "app/VqMainWindow.h"

#include "app/VqAnswerProvider.h"
#include "app/VqShortcutManager.h"

#include "gui/VqDownloadWidget.h"

#include "foundation/VqLog.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QToolTip>

#include <memory>

VqMainWindow::VqMainWindow(QWidget *parent, Qt::WindowFlags flags, VqShortcutManager *shortcutManager)
    : QMainWindow(parent, flags)
    , m_shortcutManager(shortcutManager ? shortcutManager : VqShortcutManager::instance())
{
    // Must come first: it creates the form's actions that get their shortcuts below.
    setupUi(this);

    m_downloadWidget = new VqDownloadWidget(nullptr, "VqDownloadWidget");
    m_downloadWidget->setWindowModality(Qt::ApplicationModal);

    // QToolTip's palette is shared by the whole program, so this colours the tool tips of other
    // windows too. Base and text are set together, since a dark theme's light text would be hard
    // to read on the pale yellow.
    QPalette toolTipPalette = QToolTip::palette();
    toolTipPalette.setColor(QPalette::All, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
    toolTipPalette.setColor(QPalette::All, QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(toolTipPalette);

    auto *modeWidgets = new QWidget(this);
    m_stackedLayout = new QStackedLayout(modeWidgets);
    setCentralWidget(modeWidgets); // disposes of the form's centralwidget

    // Before the shortcut manager runs, so that these become the recorded defaults.
    actionPreferences->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Return));
    actionQuit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    m_shortcutManager->addMainActions(this);
}

VqMainWindow::~VqMainWindow()
{
    // Created with a null parent, so the clean-up of this window's children does not reach it.
    delete m_downloadWidget;
    m_downloadWidget = nullptr;
}

// The shortcut manager gets the widget only if addModeWidget() accepted it; a null or second
// widget is ignored.
void VqMainWindow::addBoardWidget(QWidget *widget)
{
    // It shows exactly while the board does: the board's one-key shortcuts act there only.
    if (addModeWidget(m_boardWidget, widget))
        m_shortcutManager->addBoardWidget(widget);
}

void VqMainWindow::switchToBoardWidget()
{
    switchToModeWidget(m_boardWidget);
}

void VqMainWindow::addWebWidget(QWidget *widget)
{
    addModeWidget(m_webWidget, widget);
}

void VqMainWindow::switchToWebWidget()
{
    // switchToModeWidget() ignores null itself, but the log line dereferences the widget before
    // that.
    if (!m_webWidget)
        return;
    qCDebug(lcApp) << "popped out from StackedLayout size height: " << m_webWidget->height()
                   << " width: " << m_webWidget->width();
    switchToModeWidget(m_webWidget);
}

void VqMainWindow::addDocumentsWidget(QWidget *widget)
{
    addModeWidget(m_documentsWidget, widget);
}

void VqMainWindow::switchToDocumentsWidget()
{
    switchToModeWidget(m_documentsWidget);
}

bool VqMainWindow::yesNoQuestion(const QString &windowTitle, const QString &text, const QPixmap &iconPixmap,
                                 QMessageBox::Icon icon)
{
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return answers->answer(VqAnswerProvider::BoxKind::Question, windowTitle, text).toBool();
    // The box is a child of this window. Deleting it on return keeps used boxes from piling up
    // until the window is destroyed.
    const std::unique_ptr<QMessageBox> box(createMessageBox(windowTitle, text));
    const QPushButton *yes = box->addButton(tr("Yes"), QMessageBox::YesRole);
    box->addButton(tr("No"), QMessageBox::NoRole);
    if (iconPixmap.isNull())
        box->setIcon(icon);
    else
        box->setIconPixmap(iconPixmap);
    box->exec();
    // Escape triggers the No button, as the only one with NoRole, so dismissing the box counts as
    // no.
    return box->clickedButton() == yes;
}

void VqMainWindow::warning(const QString &windowTitle, const QString &text)
{
    showNotice(windowTitle, text, QMessageBox::Warning);
}

void VqMainWindow::information(const QString &windowTitle, const QString &text)
{
    showNotice(windowTitle, text, QMessageBox::Information);
}

void VqMainWindow::showDownloadWidget()
{
    if (m_downloadWidget)
        m_downloadWidget->show();
}

void VqMainWindow::hideDownloadWidget()
{
    if (m_downloadWidget)
        m_downloadWidget->hide();
}

QList<QToolBar *> VqMainWindow::modeToolBars() const
{
    return {boardToolBar, webToolBar, documentToolBar};
}

QMenu *VqMainWindow::createPopupMenu()
{
    // QMainWindow's own version offers a context menu for hiding toolbars and dock widgets; null
    // suppresses it.
    return nullptr;
}

void VqMainWindow::onExportDone()
{
    // Enabled unconditionally, whatever state each action had before the export.
    const QList<QAction *> actions = {actionExport, actionNewDocument, actionRename, actionDuplicate,
                                      actionDelete, actionOpen, actionDocumentAdd};
    for (QAction *action : actions)
        action->setEnabled(true);
}

void VqMainWindow::keyPressEvent(QKeyEvent *event)
{
    QMainWindow::keyPressEvent(event);
}

void VqMainWindow::closeEvent(QCloseEvent *event)
{
    // Ignored before the signal is emitted, so the window stays open unless a directly connected
    // receiver accepts the event. The pointer is valid only during delivery and must not be kept.
    event->ignore();
    emit closeEvent_Signal(event);
}

// Returns a box without buttons or icon; the caller adds them, runs it and deletes it.
QMessageBox *VqMainWindow::createMessageBox(const QString &windowTitle, const QString &text)
{
    auto *box = new QMessageBox;
    // Re-parenting turns a dialog into a child widget; the flags make it a
    // dialog window again, centred over this window.
    box->setParent(this);
    box->setWindowFlags(Qt::Dialog);
    box->setWindowTitle(windowTitle);
    box->setText(text);
    return box;
}

void VqMainWindow::showNotice(const QString &windowTitle, const QString &text, QMessageBox::Icon icon)
{
    if (VqAnswerProvider *answers = VqAnswerProvider::installed()) {
        // Any icon other than Warning is reported as Information.
        const auto kind = icon == QMessageBox::Warning ? VqAnswerProvider::BoxKind::Warning
                                                       : VqAnswerProvider::BoxKind::Information;
        answers->acknowledge(kind, windowTitle, text);
        return;
    }
    const std::unique_ptr<QMessageBox> box(createMessageBox(windowTitle, text));
    box->addButton(tr("Ok"), QMessageBox::YesRole);
    box->setIcon(icon);
    box->exec();
}

// slot refers to the member for one mode, so the first widget stays registered: a second call
// returns false and leaves the stack unchanged.
bool VqMainWindow::addModeWidget(QWidget *&slot, QWidget *widget)
{
    if (slot || !widget)
        return false;
    slot = widget;
    // The layout makes the widget a child of the central widget, which then owns it. The first one
    // added becomes the current page without a switch call.
    m_stackedLayout->addWidget(widget);
    return true;
}

void VqMainWindow::switchToModeWidget(QWidget *widget)
{
    if (widget)
        m_stackedLayout->setCurrentWidget(widget);
}

// Prepares the tool buttons that show the action to open a menu on a plain press; attaching the
// menu is left to the caller. Buttons that already have a menu are skipped, so they are not
// returned again by a later call.
QList<QToolButton *> VqMainWindow::menuButtonsFor(const QAction *action)
{
    QList<QToolButton *> buttons;
    const QList<QObject *> shownBy = action->associatedObjects();
    for (QObject *object : shownBy) {
        // An action is also associated with the menus and toolbars it was added to; the cast
        // filters those out.
        auto *button = qobject_cast<QToolButton *>(object);
        if (!button || button->menu())
            continue;
        button->setObjectName(QStringLiteral("vqButtonMenu"));
        button->setPopupMode(QToolButton::InstantPopup);
        buttons.append(button);
    }
    return buttons;
}
