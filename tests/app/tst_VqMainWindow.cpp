// The main form's actions, texts, shortcuts and tool bars, and the main window's mode widgets, close handling and message boxes.
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "app/VqAnswerProvider.h"
#include "app/VqMainWindow.h"

#include <QTest>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <functional>
#include <memory>

namespace {

// The order counts: actionsInFormOrder() compares it with the window's children in the order they
// were created. An action added to the form must be entered here at the same position.
const QStringList kActionNames = {
    "actionStylus", "actionBackgrounds", "actionUndo", "actionRedo", "actionBack", "actionForward",
    "actionDocument", "actionWeb", "actionLineSmall", "actionLineMedium", "actionLineLarge", "actionQuit",
    "actionEraserSmall", "actionEraserMedium", "actionEraserLarge", "actionColor0", "actionColor1",
    "actionColor2", "actionColor3", "actionColor4", "actionWebBack", "actionWebForward", "actionWebReload",
    "actionHome", "actionBookmarks", "actionAddBookmark", "actionBoard", "actionErase", "actionPreferences",
    "actionLibrary", "actionMenu", "actionDesktop", "actionWebBigger", "actionWebSmaller", "actionNewFolder",
    "actionNewDocument", "actionImport", "actionExport", "actionOpen", "actionDuplicate", "actionDelete",
    "actionAddToWorkingDocument", "actionDocumentAdd", "actionRename", "actionDocumentTools", "actionWebTools",
    "actionMultiScreen", "actionWidePageSize", "actionRegularPageSize", "actionCustomPageSize",
    "actionStopLoading", "actionCut", "actionCopy", "actionPaste", "actionSleep", "actionVirtualKeyboard",
    "actionPlainLightBackground", "actionCrossedLightBackground", "actionRuledLightBackground",
    "actionSeyesRuledLightBackground", "actionPlainDarkBackground", "actionCrossedDarkBackground",
    "actionRuledDarkBackground", "actionSeyesRuledDarkBackground", "actionPodcast", "actionPodcastRecord",
    "actionEraseItems", "actionEraseAnnotations", "actionClearPage", "actionAdd", "actionPen", "actionEraser",
    "actionMarker", "actionSelector", "actionHand", "actionZoomIn", "actionZoomOut", "actionPointer", "actionLine",
    "actionText", "actionCapture", "actionAddItemToCurrentPage", "actionAddItemToNewPage",
    "actionAddItemToLibrary", "actionPages", "actionNewPage", "actionDuplicatePage", "actionImportPage",
    "actionPodcastPause", "actionPodcastConfig", "actionCaptureWebContent", "actionWebTrap",
    "actionWebCustomCapture", "actionWebWindowCapture", "actionWebOEmbed", "actionWebShowHideOnDisplay",
    "actionEraseDesktopAnnotations", "actionCheckUpdate", "actionHideApplication", "actionPlay",
    "actionEraseBackground", "actionOpenTutorial", "actionDefaultGridSize", "actionDrawIntermediateGridLines",
    "actionAddDocumentToFavorites", "actionHintsAndTips", "actionSnap"};

// The form's 30 shortcuts and the window's own two.
const QMap<QString, QString> kShortcuts = {
    {"actionStylus", "Ctrl+T"}, {"actionUndo", "Ctrl+Z"}, {"actionRedo", "Ctrl+Y"}, {"actionBack", "PgUp"},
    {"actionForward", "PgDown"}, {"actionDocument", "Ctrl+D"}, {"actionWeb", "Ctrl+W"}, {"actionColor0", "1"},
    {"actionColor1", "2"}, {"actionColor2", "3"}, {"actionColor3", "4"}, {"actionColor4", "5"},
    {"actionWebBack", "Left"}, {"actionWebForward", "Right"}, {"actionBoard", "Ctrl+B"},
    {"actionLibrary", "Ctrl+L"}, {"actionDesktop", "Ctrl+Shift+H"}, {"actionWebBigger", "Ctrl++"},
    {"actionWebSmaller", "Ctrl+-"}, {"actionOpen", "Ctrl+O"}, {"actionDelete", "Del"}, {"actionPen", "Ctrl+P"},
    {"actionEraser", "Ctrl+E"}, {"actionMarker", "Ctrl+M"}, {"actionSelector", "Ctrl+F"},
    {"actionPointer", "Ctrl+G"}, {"actionLine", "Ctrl+J"}, {"actionText", "Ctrl+K"},
    {"actionHideApplication", "Ctrl+H"}, {"actionSnap", "Ctrl+S"}, {"actionPreferences", "Alt+Return"},
    {"actionQuit", "Alt+F4"}};

// Separators are actions too, but the form gives them no name worth comparing, so "|" marks their
// place and the expected tool bar contents can show the groups.
QStringList objectNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return names;
}

// Keeps the order of the given actions, so the expected lists in startStates() must follow the
// form's order as well.
QStringList namesWhere(const QList<QAction *> &actions, const std::function<bool(const QAction *)> &holds)
{
    QStringList names;
    for (const QAction *action : actions) {
        if (holds(action))
            names << action->objectName();
    }
    return names;
}

/// The box's button showing text; null when it has none.
QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

/// Hands the next modal box to answer once it is shown (the box's own event
/// loop runs the single shot). A missing box fails the test without hanging it.
void whenBoxShows(const std::function<void(QMessageBox *)> &answer)
{
    // The function is copied into the lambda, because the caller's temporary is gone by the time
    // the timer fires. Call this before the code that opens the box, as that code does not return
    // until the box is closed.
    QTimer::singleShot(0, [answer] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box)
            answer(box);
        else if (modal)
            modal->close();
        // Tests the pointer for null and does not touch the box, which the answer may already have
        // closed. A failure returns from the lambda alone, and the test function carries on.
        QVERIFY2(box, "no message box was shown");
    });
}

/// What a shown box looked like.
struct SeenBox
{
    // Copies, so they can still be compared once the box is closed. The parent pointer is kept for
    // comparison.
    QString title;
    QString text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QSize pixmapSize;
    QWidget *parent = nullptr;
    Qt::WindowType windowType = Qt::Widget;
};

SeenBox look(QMessageBox *box)
{
    SeenBox seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    const QList<QAbstractButton *> buttons = box->buttons();
    for (const QAbstractButton *button : buttons)
        seen.buttons << button->text();
    // The order of the buttons depends on the platform's style. Sorted, a question gives "No",
    // "Yes" everywhere, so expected lists must be alphabetical.
    seen.buttons.sort();
    seen.icon = box->icon();
    // Empty when the box shows no picture, which is how questionIcon() notices that the standard
    // one is missing.
    seen.pixmapSize = box->iconPixmap().size();
    seen.parent = box->parentWidget();
    seen.windowType = box->windowType();
    return seen;
}

} // namespace

// Every test function and row gets a new window from init(), so enabled states, added widgets and
// visibility cannot leak between them. The first group compares what the form sets up with fixed
// lists, the second drives the window's own functions. The box tests queue their answer through
// whenBoxShows() before they make the call that blocks.
class tst_VqMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void actionsInFormOrder();
    void startStates();
    void shortcutsAfterConstruction();
    void sharedAndTrickyTexts_data();
    void sharedAndTrickyTexts();
    void windowName_data();
    void windowName();
    void windowLooks();
    void toolBars_data();
    void toolBars();
    void noContextMenu();
    void everyPictureLoads();

    void modeWidgetsAreAddedOnce();
    void switchingToMissingModeKeepsPage();
    void closeRequestIsHandedOn();
    void exportDoneEnablesDocumentActions_data();
    void exportDoneEnablesDocumentActions();
    void toolTipsAreBlackOnLightYellow();
    void downloadWindow();

    void yesNoQuestion_data();
    void yesNoQuestion();
    void questionIcon_data();
    void questionIcon();
    void notices_data();
    void notices();
    void answerProvider_answersInsteadOfTheBoxes();

private:
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
};

void tst_VqMainWindow::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_mainWindow = std::make_unique<VqTestMainWindow>();
}

// Destroys the window while the application still exists. downloadWindow() may have done so
// already, in which case this does nothing.
void tst_VqMainWindow::cleanup()
{
    m_mainWindow.reset();
}

void tst_VqMainWindow::actionsInFormOrder()
{
    // Direct children only: a tool bar owns actions as well, such as its show and hide action, and
    // those do not belong to the form.
    const QList<QAction *> actions = m_mainWindow->window()->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(objectNames(actions), kActionNames);
}

// Lists all exceptions, so an action missing from the first list must start unchecked and one
// missing from the second must start enabled.
void tst_VqMainWindow::startStates()
{
    const QList<QAction *> actions = m_mainWindow->window()->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(namesWhere(actions, [](const QAction *action) { return action->isChecked(); }),
             QStringList({"actionStylus", "actionLineSmall", "actionEraserMedium", "actionMultiScreen", "actionPen"}));
    QCOMPARE(namesWhere(actions, [](const QAction *action) { return !action->isEnabled(); }),
             QStringList({"actionCustomPageSize", "actionPodcastPause", "actionWebOEmbed"}));
}

void tst_VqMainWindow::shortcutsAfterConstruction()
{
    const QList<QAction *> actions = m_mainWindow->window()->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QAction *action : actions) {
        QStringList shortcuts;
        const QList<QKeySequence> sequences = action->shortcuts();
        for (const QKeySequence &sequence : sequences)
            shortcuts << sequence.toString(QKeySequence::PortableText);
        // An action without an entry must have no shortcut at all, and one with an entry exactly
        // that one; a second key for the same action fails too.
        const QStringList expected = kShortcuts.contains(action->objectName())
            ? QStringList{kShortcuts.value(action->objectName())}
            : QStringList();
        QVERIFY2(shortcuts == expected, qPrintable(action->objectName() + ": " + shortcuts.join(", ")));
    }
    // Cut has no key in kShortcuts, so the loop says nothing about its context and it is checked
    // separately.
    QCOMPARE(m_mainWindow->window()->actionCut->shortcutContext(), Qt::ApplicationShortcut);
}

// Picks the actions whose texts are easily mixed up or tidied by mistake. They are compared letter
// by letter, so a change to such a text in the form needs the same change here.
void tst_VqMainWindow::sharedAndTrickyTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");
    QTest::addColumn<QString>("toolTip");
    // The blank at the end of the tool tip is part of the expected text, so trimming it in the
    // form fails this row.
    QTest::newRow("trailing blank") << "actionMarker" << "Marker" << "Marker" << "Highlight ";
    QTest::newRow("misspelt") << "actionEraseBackground" << "Erase Background" << "Erase Background"
                              << "Remove the backgound";
    // "Previous Page" is the tool tip of two actions, this one for the board and the next for the
    // web; text and icon text tell them apart.
    QTest::newRow("board back") << "actionBack" << "Previous" << "Previous" << "Previous Page";
    QTest::newRow("web back") << "actionWebBack" << "Back" << "Back" << "Previous Page";
    QTest::newRow("own icon text") << "actionDesktop" << "Show Desktop" << "Desktop" << "Desktop Mode";
    // QAction gives its text as the tool tip when none is set, so all three columns are equal.
    QTest::newRow("no tool tip: the text") << "actionZoomIn" << "Zoom In" << "Zoom In" << "Zoom In";
    // Two actions show the text "Line", one for a width and one for a tool. They are found by
    // object name, which is why the name is the key of each row.
    QTest::newRow("shared text 1") << "actionLineSmall" << "Line" << "Line" << "Small Line";
    QTest::newRow("shared text 2") << "actionLine" << "Line" << "Line" << "Draw Lines";
    // The icon text is the short caption under a tool button, while text and tool tip keep the
    // full name.
    QTest::newRow("light background") << "actionRuledLightBackground" << "Ruled Light Background" << "Light"
                                      << "Ruled Light Background";
}

void tst_VqMainWindow::sharedAndTrickyTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, iconText);
    QFETCH(QString, toolTip);
    const auto *action = m_mainWindow->window()->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->iconText(), iconText);
    QCOMPARE(action->toolTip(), toolTip);
}

// The form names a window that has no name yet, but must leave a name given earlier alone.
void tst_VqMainWindow::windowName_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QString() << "MainWindow";
    QTest::newRow("preset") << "presenterWindow" << "presenterWindow";
}

void tst_VqMainWindow::windowName()
{
    QFETCH(QString, preset);
    QFETCH(QString, expected);
    // A plain window is used, since the name has to be set before setupUi() runs and the main
    // window calls that in its own constructor.
    QMainWindow window;
    window.setObjectName(preset);
    Ui::MainWindow form;
    form.setupUi(&window);
    QCOMPARE(window.objectName(), expected);
}

void tst_VqMainWindow::windowLooks()
{
    QCOMPARE(m_mainWindow->window()->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(m_mainWindow->window()->windowTitle(), QStringLiteral("Veltro"));
    QCOMPARE(m_mainWindow->window()->iconSize(), QSize(32, 32));
    QCOMPARE(m_mainWindow->window()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Asks for a real picture, as an icon can be set and still have nothing to draw.
    QVERIFY(!m_mainWindow->window()->windowIcon().pixmap(32).isNull());
    // The form's central widget made way for the one holding the mode widgets.
    QVERIFY(m_mainWindow->window()->centralWidget());
    QVERIFY(m_mainWindow->window()->centralWidget()->objectName() != QLatin1String("centralwidget"));
    // The mode tests cast this layout in the same way and use it without a null check, so they
    // depend on its type.
    QVERIFY(qobject_cast<QStackedLayout *>(m_mainWindow->window()->centralWidget()->layout()));
}

void tst_VqMainWindow::toolBars_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("startsRow");
    QTest::addColumn<QStringList>("contents"); // "|" for a separator
    // The same ending for every bar, so switching modes leaves the mode buttons at hand. It starts
    // with a separator that sets them apart from the bar's own actions.
    const QStringList modes = {"|", "actionBoard", "actionWeb", "actionDocument", "actionDesktop", "actionMenu"};
    // The plus binds tighter than the stream operator, so the common ending is joined to the list
    // before the row receives it. The board bar opens the first row of bars and needs no break
    // before it; the other two begin rows of their own.
    QTest::newRow("board") << "boardToolBar" << "Board" << false
                           << QStringList({"actionStylus", "actionBackgrounds", "|", "actionUndo", "actionRedo", "|",
                                           "actionPages", "actionBack", "actionForward", "|", "actionErase"})
            + modes;
    QTest::newRow("web") << "webToolBar" << "Web" << true
                         << QStringList({"actionWebTools", "|", "actionWebBack", "actionWebForward",
                                         "actionWebReload", "actionStopLoading", "actionHome", "|",
                                         "actionWebBigger", "actionWebSmaller"})
            + modes;
    QTest::newRow("documents") << "documentToolBar" << "Documents" << true
                               << QStringList({"actionNewDocument", "actionNewFolder", "|", "actionImport",
                                               "actionExport", "actionRename", "actionAddDocumentToFavorites", "|",
                                               "actionDuplicate", "actionDelete", "|", "actionOpen",
                                               "actionAddToWorkingDocument", "actionDocumentAdd"})
            + modes;
}

void tst_VqMainWindow::toolBars()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(bool, startsRow);
    QFETCH(QStringList, contents);
    const QList<QToolBar *> toolBars = m_mainWindow->window()->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    // Catches an extra tool bar, which looking up the three by name would not notice.
    QCOMPARE(toolBars.size(), 3);
    auto *toolBar = m_mainWindow->window()->findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(toolBar);
    QCOMPARE(toolBar->windowTitle(), title);
    QCOMPARE(m_mainWindow->window()->toolBarArea(toolBar), Qt::TopToolBarArea);
    QCOMPARE(m_mainWindow->window()->toolBarBreak(toolBar), startsRow);
    QCOMPARE(toolBar->allowedAreas(), Qt::TopToolBarArea | Qt::BottomToolBarArea);
    // Together with the missing context menu this keeps the bars where they are: the user can
    // neither drag, detach nor hide them.
    QVERIFY(!toolBar->isMovable());
    QVERIFY(!toolBar->isFloatable());
    QCOMPARE(toolBar->contextMenuPolicy(), Qt::PreventContextMenu);
    QCOMPARE(toolBar->iconSize(), QSize(32, 32));
    QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // The size is given in points, so it is compared with pointSize() and not with a pixel height.
    QCOMPARE(toolBar->font().pointSize(), 9);
    // Object names are unique in the window, so equal names mean the same mode actions on every bar.
    QCOMPARE(objectNames(toolBar->actions()), contents);
}

void tst_VqMainWindow::noContextMenu()
{
    // QMainWindow would build a menu for hiding tool bars here. None is returned, so there is
    // nothing to delete either.
    QVERIFY(!m_mainWindow->window()->createPopupMenu());
    m_mainWindow->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow->window()));
    const QPoint onBoardBar = m_mainWindow->window()->boardToolBar->geometry().center();
    // Sent straight to the window with a position over the board bar, which tests the window's own
    // handling whatever the bar's policy is.
    QContextMenuEvent event(QContextMenuEvent::Mouse, onBoardBar, m_mainWindow->window()->mapToGlobal(onBoardBar));
    QApplication::sendEvent(m_mainWindow->window(), &event);
    // A menu would be open as a popup by now, because sendEvent() returns only after the event has
    // been handled.
    QVERIFY(!QApplication::activePopupWidget());
}

void tst_VqMainWindow::everyPictureLoads()
{
    const QList<QAction *> actions = m_mainWindow->window()->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QAction *action : actions) {
        // An icon made from a file name is not null even if the file is missing. The next line
        // asks for the pixmap, which needs the file to be read.
        QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
        QVERIFY2(!action->icon().pixmap(32).isNull(), qPrintable(action->objectName()));
    }
    // Pictures outside the form: the blackout screen's icon and the page size menu's.
    QImageReader blackoutIcon(QStringLiteral(":/images/bigVeltro.png"));
    // Reads the size before the picture is decoded; read() then proves that the rest of the data
    // is good too.
    QCOMPARE(blackoutIcon.size(), QSize(512, 512));
    QVERIFY2(!blackoutIcon.read().isNull(), qPrintable(blackoutIcon.errorString()));
    QImageReader pageSize(QStringLiteral(":/images/toolbar/pageSize.png"));
    QVERIFY2(!pageSize.read().isNull(), qPrintable(pageSize.errorString()));
}

void tst_VqMainWindow::modeWidgetsAreAddedOnce()
{
    auto *layout = qobject_cast<QStackedLayout *>(m_mainWindow->window()->centralWidget()->layout());
    // The widgets live on the stack, but the layout makes them children of the window's central
    // widget. They must be gone before cleanup() destroys the window, which would otherwise delete
    // them as its children.
    QWidget board;
    QWidget otherBoard;
    QWidget documents;
    QWidget web;
    m_mainWindow->window()->addBoardWidget(&board);
    // The second board widget is ignored: the count below is 2, not 3, and position 0 still holds
    // the first one.
    m_mainWindow->window()->addBoardWidget(&otherBoard);
    m_mainWindow->window()->addDocumentsWidget(&documents);
    QCOMPARE(layout->count(), 2);
    QCOMPARE(layout->widget(0), &board);
    QCOMPARE(layout->widget(1), &documents);

    m_mainWindow->window()->switchToDocumentsWidget();
    QCOMPARE(layout->currentWidget(), &documents);
    m_mainWindow->window()->switchToBoardWidget();
    QCOMPARE(layout->currentWidget(), &board);

    // The web widget comes last, when the browser is first shown.
    m_mainWindow->window()->addWebWidget(&web);
    m_mainWindow->window()->switchToWebWidget();
    QCOMPARE(layout->currentWidget(), &web);
    // Position 2 shows that the late widget was appended and did not shift the other two.
    QCOMPARE(layout->indexOf(&web), 2);
    // The layout does not own the mode widgets; they leave it before this scope ends.
    for (QWidget *widget : {&board, &documents, &web})
        layout->removeWidget(widget);
}

void tst_VqMainWindow::switchingToMissingModeKeepsPage()
{
    auto *layout = qobject_cast<QStackedLayout *>(m_mainWindow->window()->centralWidget()->layout());
    QWidget board;
    m_mainWindow->window()->addBoardWidget(&board);
    // No documents or web widget was added, so both switches must do nothing and leave the board
    // in front instead of an empty page.
    m_mainWindow->window()->switchToDocumentsWidget();
    m_mainWindow->window()->switchToWebWidget();
    QCOMPARE(layout->currentWidget(), &board);
    layout->removeWidget(&board);
}

void tst_VqMainWindow::closeRequestIsHandedOn()
{
    m_mainWindow->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mainWindow->window()));
    // One entry per signal, so the final comparison checks the number of signals as well as the
    // state of the event.
    QList<bool> acceptedAtSignal;
    // Sender and receiver share a thread, so the lambda runs during the signal, while the event
    // still exists. The pointer must not be kept for later.
    connect(m_mainWindow->window(), &VqMainWindow::closeEvent_Signal, this,
            [&acceptedAtSignal](QCloseEvent *event) { acceptedAtSignal << event->isAccepted(); });
    // close() reports false because the event was left ignored. The window does not close by
    // itself; whoever receives the signal has to decide.
    QVERIFY(!m_mainWindow->window()->close());
    QVERIFY(m_mainWindow->window()->isVisible());
    // The event must already be ignored when the signal goes out, so a receiver that does nothing
    // keeps the window open.
    QCOMPARE(acceptedAtSignal, QList<bool>{false});
}

void tst_VqMainWindow::exportDoneEnablesDocumentActions_data()
{
    QTest::addColumn<bool>("disabledBefore");
    QTest::newRow("all disabled before") << true;
    // Starting from enabled actions shows that they are switched on and not merely toggled.
    QTest::newRow("none disabled before") << false;
}

void tst_VqMainWindow::exportDoneEnablesDocumentActions()
{
    QFETCH(bool, disabledBefore);
    const QList<QAction *> documentActions = {m_mainWindow->window()->actionExport, m_mainWindow->window()->actionNewDocument,
                                              m_mainWindow->window()->actionRename,  m_mainWindow->window()->actionDuplicate,
                                              m_mainWindow->window()->actionDelete,  m_mainWindow->window()->actionOpen,
                                              m_mainWindow->window()->actionDocumentAdd};
    for (QAction *action : documentActions)
        action->setEnabled(!disabledBefore);
    // Import is switched off in both rows and must stay off: the end of an export is no reason to
    // enable it.
    m_mainWindow->window()->actionImport->setEnabled(false);
    m_mainWindow->window()->onExportDone();
    for (const QAction *action : documentActions)
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    QVERIFY(!m_mainWindow->window()->actionImport->isEnabled());
}

// The palette belongs to the whole application, so it is read from QToolTip and not from the
// window that init() has built.
void tst_VqMainWindow::toolTipsAreBlackOnLightYellow()
{
    const QPalette palette = QToolTip::palette();
    // Each colour group is set on its own; one left out would show the platform's colours when the
    // window is inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(palette.color(group, QPalette::ToolTipBase), QColor(QStringLiteral("#FFFFDC")));
        QCOMPARE(palette.color(group, QPalette::ToolTipText), QColor(Qt::black));
    }
}

void tst_VqMainWindow::downloadWindow()
{
    // Searches again on every call, so the same lambda can show that one window exists at first
    // and none at the end.
    const auto downloadWindows = [] {
        QList<QWidget *> found;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->objectName() == QLatin1String("VqDownloadWidget"))
                found << window;
        }
        return found;
    };
    // The window exists, hidden, as soon as the main window does; showDownloadWidget() only has to
    // show it.
    QCOMPARE(downloadWindows().size(), 1);
    QWidget *download = downloadWindows().first();
    // While visible it blocks input to all other windows of the application.
    QCOMPARE(download->windowModality(), Qt::ApplicationModal);
    QVERIFY(!download->isVisible());
    m_mainWindow->window()->showDownloadWidget();
    QVERIFY(download->isVisible());
    m_mainWindow->window()->hideDownloadWidget();
    QVERIFY(!download->isVisible());
    // Destroys the main window early to show that the download window goes with it at once,
    // without an event loop. The pointer above is not used after this.
    m_mainWindow.reset();
    QVERIFY(downloadWindows().isEmpty());
}

// Every way out of the box except "Yes" must count as no, so closing it can never confirm a
// deletion.
void tst_VqMainWindow::yesNoQuestion_data()
{
    QTest::addColumn<QString>("answer"); // a button text, "Escape" or "close"
    QTest::addColumn<bool>("result");
    QTest::newRow("yes") << "Yes" << true;
    QTest::newRow("no") << "No" << false;
    QTest::newRow("escape") << "Escape" << false;
    QTest::newRow("close button") << "close" << false;
}

void tst_VqMainWindow::yesNoQuestion()
{
    QFETCH(QString, answer);
    QFETCH(bool, result);
    m_mainWindow->window()->show();
    SeenBox seen;
    // Set up before the question, which blocks until the box is closed. The result is written by
    // reference, which is fine because "seen" outlives that call, and the answer is copied.
    whenBoxShows([&seen, answer](QMessageBox *box) {
        seen = look(box);
        if (answer == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (answer == QLatin1String("close"))
            box->close();
        else if (QAbstractButton *button = buttonWithText(box, answer))
            button->click();
    });
    // By the time this returns the lambda has run, so the comparisons below look at a filled
    // record.
    QCOMPARE(m_mainWindow->window()->yesNoQuestion(QStringLiteral("Delete"), QStringLiteral("Delete the page?")), result);
    QCOMPARE(seen.title, QStringLiteral("Delete"));
    QCOMPARE(seen.text, QStringLiteral("Delete the page?"));
    QCOMPARE(seen.buttons, QStringList({"No", "Yes"}));
    // With the window as its parent, the box stays in front of it and belongs to it.
    QCOMPARE(seen.parent, m_mainWindow->window());
    QCOMPARE(seen.windowType, Qt::Dialog);
}

// An invalid size stands for "no picture given". In the last row a picture and the question icon
// are both passed; the picture wins, so the box reports no standard icon.
void tst_VqMainWindow::questionIcon_data()
{
    QTest::addColumn<QSize>("pixmapSize");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("shownIcon");
    QTest::newRow("standard question") << QSize() << int(QMessageBox::Question) << int(QMessageBox::Question);
    QTest::newRow("standard warning") << QSize() << int(QMessageBox::Warning) << int(QMessageBox::Warning);
    QTest::newRow("own picture") << QSize(24, 24) << int(QMessageBox::Question) << int(QMessageBox::NoIcon);
}

void tst_VqMainWindow::questionIcon()
{
    QFETCH(QSize, pixmapSize);
    QFETCH(int, icon);
    QFETCH(int, shownIcon);
    QPixmap picture;
    if (pixmapSize.isValid()) {
        picture = QPixmap(pixmapSize);
        // A new pixmap has undefined contents, so it is filled before use.
        picture.fill(Qt::red);
    }
    SeenBox seen;
    // Closing is enough here, as this test looks at the picture and not at the answer.
    whenBoxShows([&seen](QMessageBox *box) {
        seen = look(box);
        box->close();
    });
    // The result is not checked; yesNoQuestion() covers the answers.
    m_mainWindow->window()->yesNoQuestion(QStringLiteral("Title"), QStringLiteral("Text"), picture, QMessageBox::Icon(icon));
    QCOMPARE(int(seen.icon), shownIcon);
    if (pixmapSize.isValid())
        QCOMPARE(seen.pixmapSize, pixmapSize);
    else
        QVERIFY(!seen.pixmapSize.isEmpty()); // the standard picture
}

void tst_VqMainWindow::notices_data()
{
    QTest::addColumn<bool>("isWarning");
    QTest::addColumn<int>("icon");
    QTest::newRow("warning") << true << int(QMessageBox::Warning);
    QTest::newRow("information") << false << int(QMessageBox::Information);
}

// Warning and information share one test because they differ in the icon alone; title, text, the
// single button and the parent must be the same for both.
void tst_VqMainWindow::notices()
{
    QFETCH(bool, isWarning);
    QFETCH(int, icon);
    SeenBox seen;
    whenBoxShows([&seen](QMessageBox *box) {
        seen = look(box);
        // "Ok" is both looked up and clicked, so the box ends the way a user would end it.
        if (QAbstractButton *ok = buttonWithText(box, QStringLiteral("Ok")))
            ok->click();
    });
    const QString title = QStringLiteral("Documents");
    const QString text = QStringLiteral("The document folder is gone.");
    if (isWarning)
        m_mainWindow->window()->warning(title, text);
    else
        m_mainWindow->window()->information(title, text);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    // One button only: a notice gives no choice, and the functions return no answer.
    QCOMPARE(seen.buttons, QStringList{"Ok"});
    QCOMPARE(int(seen.icon), icon);
    QCOMPARE(seen.parent, m_mainWindow->window());
    QCOMPARE(seen.windowType, Qt::Dialog);
}

void tst_VqMainWindow::answerProvider_answersInsteadOfTheBoxes()
{
    using BoxKind = VqAnswerProvider::BoxKind;
    // The provider is never handed to the window; that it exists is enough for its answers to
    // replace the boxes. No whenBoxShows() is set up here, so a real box would wait for a click.
    VqAnswerProvider answers(false);
    // One answer for two questions: the first takes the queued yes, the second finds the queue
    // empty and gets no.
    answers.queueAnswers({true});

    QVERIFY(m_mainWindow->window()->yesNoQuestion(QStringLiteral("Delete"), QStringLiteral("Delete the page?")));
    QVERIFY(!m_mainWindow->window()->yesNoQuestion(QStringLiteral("Delete"), QStringLiteral("Delete the document?")));
    m_mainWindow->window()->warning(QStringLiteral("Export"), QStringLiteral("Export failed"));
    m_mainWindow->window()->information(QStringLiteral("Export"), QStringLiteral("Export done"));

    // Notices are recorded along with the questions, so four calls give four entries, in the order
    // they were made.
    const QList<VqAnswerProvider::AskedBox> asked = answers.askedBoxes();
    QCOMPARE(asked.size(), 4);
    const QList<BoxKind> kinds = {BoxKind::Question, BoxKind::Question, BoxKind::Warning, BoxKind::Information};
    const QStringList texts = {"Delete the page?", "Delete the document?", "Export failed", "Export done"};
    for (qsizetype i = 0; i < asked.size(); ++i) {
        QCOMPARE(asked.at(i).kind, kinds.at(i));
        QCOMPARE(asked.at(i).text, texts.at(i));
    }
    QCOMPARE(asked.last().title, QStringLiteral("Export"));
    // Confirms that no box was built and merely left unshown as a child of the window.
    QVERIFY(m_mainWindow->window()->findChildren<QMessageBox *>().isEmpty());
}

VQ_TEST_CLASS(tst_VqMainWindow)
#include "tst_VqMainWindow.moc"
