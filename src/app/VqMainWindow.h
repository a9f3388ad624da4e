#pragma once
#include "ui_MainWindow.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>

class QCloseEvent;
class QKeyEvent;
class QMenu;
class QStackedLayout;
class QToolButton;
class VqDownloadWidget;
class VqShortcutManager;

/// The application's one top-level window. It carries the main form (every
/// action and the three tool bars are public members through Ui::MainWindow),
/// swaps the board, web and documents widgets in a stacked layout, owns the
/// modal download window and offers the standard message boxes. It never closes
/// by itself: a close request becomes closeEvent_Signal(), and the application
/// object decides.
class VqMainWindow final : public QMainWindow, public Ui::MainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqMainWindow)
public:
    /// Registers the form's actions with shortcutManager (not owned;
    /// VqShortcutManager::instance() when null, tests hand in their own), so
    /// the user's stored shortcuts apply. Also sets the application's tool-tip
    /// colours.
    explicit VqMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {},
                          VqShortcutManager *shortcutManager = nullptr);
    /// Deletes the download window; the rest goes with the Qt parent chain.
    ~VqMainWindow() override;

    // Each mode widget is added once (a second call is ignored; the widget is
    // not owned) and stays in the stacked layout for the window's lifetime.
    // Switching to a mode whose widget was never added changes nothing.
    /// The board's widget also carries the board's shortcuts on keys without
    /// Ctrl, Alt or Meta (VqShortcutManager::addBoardWidget).
    void addBoardWidget(QWidget *widget);
    void switchToBoardWidget();
    void addWebWidget(QWidget *widget);
    void switchToWebWidget();
    void addDocumentsWidget(QWidget *widget);
    void switchToDocumentsWidget();

    /// The tool buttons that show action and have no menu yet, each made a
    /// menu button ("vqButtonMenu", opening at a press) for the caller to give
    /// its menu.
    static QList<QToolButton *> menuButtonsFor(const QAction *action);

    // While a VqAnswerProvider is installed, the boxes below show nothing and
    // it answers instead.

    /// Modal question over this window with the buttons "Yes" and "No"; the
    /// pixmap replaces the standard icon when not null. True only for "Yes";
    /// Escape and the close button count as "No".
    bool yesNoQuestion(const QString &windowTitle, const QString &text, const QPixmap &iconPixmap = QPixmap(),
                       QMessageBox::Icon icon = QMessageBox::Question);
    /// Modal box with the warning icon and one button "Ok".
    void warning(const QString &windowTitle, const QString &text);
    /// Modal box with the information icon and one button "Ok".
    void information(const QString &windowTitle, const QString &text);

    void showDownloadWidget();
    void hideDownloadWidget();

    /// boardToolBar, webToolBar and documentToolBar, in this order (that of
    /// VqApplicationController::MainMode).
    QList<QToolBar *> modeToolBars() const;

    /// Always null: right-clicking a tool bar or the frame offers no menu.
    QMenu *createPopupMenu() override;

public Q_SLOTS:
    /// Enables actionExport, actionNewDocument, actionRename, actionDuplicate,
    /// actionDelete, actionOpen and actionDocumentAdd.
    void onExportDone();

Q_SIGNALS:
    /// Emitted once per close request, with the (ignored) event.
    void closeEvent_Signal(QCloseEvent *event);

protected:
    /// Handed to QMainWindow unchanged: the window binds no key of its own.
    void keyPressEvent(QKeyEvent *event) override;
    /// Ignores the event and emits closeEvent_Signal().
    void closeEvent(QCloseEvent *event) override;

private:
    /// The one- or two-button box both question and notices use, parented to
    /// this window as a dialog; the caller deletes it once answered.
    QMessageBox *createMessageBox(const QString &windowTitle, const QString &text);
    /// A modal box with icon and one button "Ok".
    void showNotice(const QString &windowTitle, const QString &text, QMessageBox::Icon icon);
    /// Puts widget in the empty slot; whether it did.
    bool addModeWidget(QWidget *&slot, QWidget *widget);
    void switchToModeWidget(QWidget *widget);

    VqShortcutManager *const m_shortcutManager; // not owned
    QStackedLayout *m_stackedLayout = nullptr; // owned by the central widget
    QWidget *m_boardWidget = nullptr;          // not owned
    QWidget *m_webWidget = nullptr;            // not owned
    QWidget *m_documentsWidget = nullptr;      // not owned
    VqDownloadWidget *m_downloadWidget = nullptr; // owned; a top-level window
};
