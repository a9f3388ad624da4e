// The controls of a web widget on a page: its menu freezes it and makes it a
// tool, its frame resizes a resizable widget, its inspector entry inspects
// its page, and its removal tells the page first.
#include "board/VqShellTestBoard.h"
#include "support/VqTestBoard.h"
#include "support/VqTestFiles.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestRunner.h"
#include "web/VqTestWebPackage.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqGraphicsWidgetItemDelegate.h"
#include "widgets/VqW3CWidgetAPI.h"
#include "widgets/VqWebEngineView.h"

#include "delegates/DelegateButton.h"
#include "delegates/VqGraphicsDelegateFrame.h"

#include "gui/VqToolWidget.h"

#include "scene/VqGraphicsScene.h"

#include "app/VqApplication.h"
#include "web/VqWebController.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>

namespace VqWidgetDelegateTest {

const QString frozenText = QStringLiteral("Frozen");
// The trailing space belongs to the entry's text. menuEntriesFollowThePackage compares the full
// list of texts exactly, so trimming it here makes the rows that expect the tool entry fail.
const QString toolText = QStringLiteral("Transform as Tool ");
const QString webInspectorText = QStringLiteral("Web Inspector");


} // namespace VqWidgetDelegateTest

// Each test puts a fresh widget on the board's page with addWidget, works its delegate through the
// menu (onMenu) or a button click, and then reads the result from the widget, its web view or the
// board. init and cleanup rebuild the whole environment around each data row, so nothing but the
// package counter carries over.
class tst_VqGraphicsWidgetItemDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menuEntriesFollowThePackage_data();
    void menuEntriesFollowThePackage();
    void frozenEntryFollowsAndTogglesTheFrozenState_data();
    void frozenEntryFollowsAndTogglesTheFrozenState();
    void frameOfAResizableWidgetResizesIt_data();
    void frameOfAResizableWidgetResizesIt();
    void webInspectorEntryInspectsTheWidgetsPage();
    void toolEntryMovesTheWidgetIntoAToolWindow();
    void closeButtonTellsThePageFirstAndClosesTheInspector();

private:
    /// A selected widget of a package whose config.xml root carries attributes.
    VqGraphicsW3CWidgetItem *addWidget(const QString &attributes = QString());
    /// Opens the menu of widget's delegate and runs act on it.
    void onMenu(VqGraphicsW3CWidgetItem *widget, std::function<void(QMenu *)> act);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<VqWebController> m_webController; // its profile outlives the board's pages
    std::unique_ptr<VqShellTestBoard> m_shell;
    VqTestBoard *m_board = nullptr; // the shell's
    // Raised before each use and not reset between tests, so the packages are named widget1.wgt,
    // widget2.wgt and so on, and a test that adds several widgets gets a folder for each.
    int m_packages = 0;
};

void tst_VqGraphicsWidgetItemDelegate::initTestCase()
{
    // Runs once for the class, before init creates the first web controller.
    VqTestWebEngine::start();
}

void tst_VqGraphicsWidgetItemDelegate::init()
{
    // Qt drops these patterns when a test function ends, so they have to be set again for each
    // one.
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_webController = std::make_unique<VqWebController>(nullptr);
    // The static pointer is set before the shell is built and cleared after the shell is gone, so
    // it is valid for as long as board, pages and widgets can look it up.
    VqApplication::webController = m_webController.get();
    m_shell = std::make_unique<VqShellTestBoard>();
    m_board = &m_shell->testBoard();
}

void tst_VqGraphicsWidgetItemDelegate::cleanup()
{
    // A pinned widget's tool window goes with the control view.
    m_board = nullptr;
    m_shell.reset();
    // Objects released with deleteLater go only when this event is delivered, and no event loop is
    // running here. Without this call, web pages could still be alive when the controller takes
    // their profile away below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VqApplication::webController = nullptr;
    m_webController.reset();
    m_folder.reset();
}

// Writes an unpacked package of 200 x 100, where the .wgt name is that of a folder holding
// config.xml and index.html, and puts a widget for it on the page. Attributes go verbatim into the
// root element, so they may use the vq prefix declared there. The scene owns the returned item.
// The result is null when a file can't be written, so callers verify it before use.
VqGraphicsW3CWidgetItem *tst_VqGraphicsWidgetItemDelegate::addWidget(const QString &attributes)
{
    const QString package = m_folder->filePath(QStringLiteral("widget%1.wgt").arg(++m_packages));
    const QString config = QStringLiteral("<widget xmlns='http://www.w3.org/ns/widgets' "
                                          "xmlns:vq='http://schemas.kestrix.net/veltro/widget' "
                                          "width='200' height='100' %1><name>Clock</name>"
                                          "<content src='index.html'/></widget>")
                               .arg(attributes);
    if (!VqTestFiles::writeFile(package + QStringLiteral("/config.xml"), config.toUtf8())
        || !VqTestWebPackage::writePage(package + QStringLiteral("/index.html")))
        return nullptr;
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(package));
    // A graphics item without this flag ignores being selected, so the flag has to come before the
    // select call below.
    widget->setFlag(QGraphicsItem::ItemIsSelectable);
    m_board->page().addItem(widget);
    m_board->select({widget});
    return widget;
}

// Expects the widget to be on the page and selected, as addWidget leaves it. The results of act
// are to be carried out through captured variables and checked after the call.
void tst_VqGraphicsWidgetItemDelegate::onMenu(VqGraphicsW3CWidgetItem *widget, std::function<void(QMenu *)> act)
{
    const VqGraphicsItemDelegate *delegate = widget->delegate();
    // Close, duplicate, then the menu button.
    DelegateButton *menuButton = delegate->buttons().at(2);
    // Registered before the click, because the click is what opens the menu.
    m_board->whenMenuOpens(std::move(act));
    m_board->clickButton(menuButton);
}

// The attributes column goes to addWidget as it stands. An empty string gives a package that
// states neither freezability nor roles, which makes that row the check of the defaults.
void tst_VqGraphicsWidgetItemDelegate::menuEntriesFollowThePackage_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("frozenEnabled");
    QTest::addColumn<bool>("toolEntry");

    QTest::newRow("defaults: freezable, content and tool") << QString() << true << true;
    QTest::newRow("not freezable") << QStringLiteral("vq:freezable='false'") << false << true;
    QTest::newRow("content only") << QStringLiteral("vq:roles='content'") << true << false;
}

// Compares texts, order and number of entries with one list, so an added, missing or moved entry
// fails. A package that isn't freezable keeps its entry but disabled, while one without the tool
// role has no tool entry.
void tst_VqGraphicsWidgetItemDelegate::menuEntriesFollowThePackage()
{
    using namespace VqWidgetDelegateTest;
    QFETCH(QString, attributes);
    QFETCH(bool, frozenEnabled);
    QFETCH(bool, toolEntry);
    VqGraphicsW3CWidgetItem *widget = addWidget(attributes);
    QVERIFY(widget);
    QVERIFY(dynamic_cast<VqGraphicsWidgetItemDelegate *>(widget->delegate()));

    QStringList shown;
    // Both flags start as false, so a menu that never opens can't pass for one with the right
    // entries.
    bool enabled = false;
    bool withIcons = false;
    onMenu(widget, [&](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions)
            shown.append(action->text());
        const QAction *frozen = VqTestBoard::menuEntry(menu, frozenText);
        const QAction *tool = VqTestBoard::menuEntry(menu, toolText);
        enabled = frozen && frozen->isEnabled();
        // A missing tool entry is accepted here, as the comparison of the texts decides whether it
        // should exist. In the "content only" row the flag therefore rests on the frozen entry
        // alone.
        withIcons = frozen && !frozen->icon().isNull() && frozen->isCheckable() && (!tool || !tool->icon().isNull());
    });

    QStringList expected{QStringLiteral("Locked"), QStringLiteral("Visible on Extended Screen"),
                         QStringLiteral("Hide on Extended Screen when selected"), webInspectorText, frozenText};
    if (toolEntry)
        expected.append(toolText);
    QCOMPARE(shown, expected);
    QCOMPARE(enabled, frozenEnabled);
    QVERIFY(withIcons);
}

void tst_VqGraphicsWidgetItemDelegate::frozenEntryFollowsAndTogglesTheFrozenState_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::newRow("frozen: unchecking brings the page back") << true;
    QTest::newRow("live: checking freezes") << false;
}

// One trigger covers both directions. In the frozen row the entry is found checked and the page
// ends live; in the live row it is found unchecked and the page ends frozen.
void tst_VqGraphicsWidgetItemDelegate::frozenEntryFollowsAndTogglesTheFrozenState()
{
    
    QFETCH(bool, frozen);
    VqGraphicsW3CWidgetItem *widget = addWidget();
    QVERIFY(widget);
    if (frozen)
        widget->freeze();

    // Starts as the opposite of the expected value, so the comparison below fails if the menu
    // never opens. For the frozen row it goes from false to true inside the menu.
    bool checked = !frozen;
    onMenu(widget, [&checked](QMenu *menu) {
        QAction *action = VqTestBoard::menuEntry(menu, VqWidgetDelegateTest::frozenText);
        // A failure here leaves just the lambda, not the test. The comparisons after the menu
        // still run, and fail because checked kept its starting value.
        QVERIFY(action);
        checked = action->isChecked();
        action->trigger();
    });

    QCOMPARE(checked, frozen);
    QCOMPARE(widget->isFrozen(), !frozen);
}

void tst_VqGraphicsWidgetItemDelegate::frameOfAResizableWidgetResizesIt_data()
{
    QTest::addColumn<QString>("attributes");
    // The mode travels as an int, which a test column takes without a metatype declaration for the
    // enum.
    QTest::addColumn<int>("resizeMode");
    using Mode = VqGraphicsDelegateFrame::ResizeMode;
    QTest::newRow("resizable") << QStringLiteral("vq:resizable='true'") << int(Mode::Resizing);
    QTest::newRow("not resizable") << QString() << int(Mode::Scaling);
}

void tst_VqGraphicsWidgetItemDelegate::frameOfAResizableWidgetResizesIt()
{
    QFETCH(QString, attributes);
    QFETCH(int, resizeMode);

    VqGraphicsW3CWidgetItem *widget = addWidget(attributes);

    // The frame is checked for null together with the widget, since the next line dereferences
    // both.
    QVERIFY(widget && widget->delegate()->frame());
    QCOMPARE(widget->delegate()->frame()->resizeMode(), resizeMode);
}

void tst_VqGraphicsWidgetItemDelegate::webInspectorEntryInspectsTheWidgetsPage()
{
    VqGraphicsW3CWidgetItem *widget = addWidget();
    QVERIFY(widget);
    // An item source in the web would be opened in the web mode by other items.
    widget->setSourceUrl(QUrl(QStringLiteral("https://example.org/clock/")));

    onMenu(widget, VqTestBoard::chooseMenuEntry(VqWidgetDelegateTest::webInspectorText));

    // A QPointer turns null when its window is destroyed, which lets the end of the test tell a
    // deleted inspector from a hidden one.
    QPointer<QMainWindow> inspector = widget->webView()->inspector();
    QVERIFY(inspector);
    QVERIFY(widget->webView()->page()->devToolsPage());
    widget->closeInspector();
    // Delivers the pending deletion of the window, which would otherwise still exist at the check
    // below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!inspector);
}

void tst_VqGraphicsWidgetItemDelegate::toolEntryMovesTheWidgetIntoAToolWindow()
{
    VqGraphicsW3CWidgetItem *widget = addWidget();
    QVERIFY(widget);

    onMenu(widget, VqTestBoard::chooseMenuEntry(VqWidgetDelegateTest::toolText));

    // The tool window is looked up as a descendant of the control view, which also ties its
    // lifetime to that view. Besides the visible window, the widget must have left the scene, so
    // it isn't shown in two places.
    const QList<VqToolWidget *> windows = m_board->view().findChildren<VqToolWidget *>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.constFirst()->isVisible());
    QVERIFY(!widget->scene());
}

void tst_VqGraphicsWidgetItemDelegate::closeButtonTellsThePageFirstAndClosesTheInspector()
{
    VqGraphicsW3CWidgetItem *widget = addWidget();
    QVERIFY(widget && widget->widgetApi());
    widget->inspectPage();
    QPointer<QMainWindow> inspector = widget->webView()->inspector();
    QVERIFY(inspector);
    // Gets one entry for each onremove signal, telling whether the widget was still on the page at
    // that moment. Comparing with {true} demands exactly one signal, sent before the removal: a
    // late one would give {false}, a repeated one a second entry.
    QList<bool> onPageWhenTold;
    connect(widget->widgetApi(), &VqW3CWidgetAPI::onremove, this,
            [&] { onPageWhenTold.append(widget->scene() == &m_board->page()); });

    // The close button is the first.
    m_board->clickButton(widget->delegate()->buttons().constFirst());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(onPageWhenTold, QList<bool>{true});
    // The widget is still read after its removal: the close button takes the item off the scene
    // without deleting it, so its view and page can be asked whether the inspection ended.
    QVERIFY(!widget->scene());
    QVERIFY(!inspector);
    QVERIFY(!widget->webView()->page()->devToolsPage());
}

VQ_TEST_CLASS(tst_VqGraphicsWidgetItemDelegate)
#include "tst_VqGraphicsWidgetItemDelegate.moc"
