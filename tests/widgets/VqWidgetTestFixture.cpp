/*
 * Runs a board together with a web controller that is published through VqApplication, writes W3C
 * widget packages into a temporary folder, puts them on the active scene and drives their pages by
 * script. evaluate() turns the asynchronous script answer into a return value by running the event
 * loop while it waits. waitForPellam() and callFromPage() poll through it, and placeWidget() hands
 * out an item once its page has passed that wait.
 */
#include "widgets/VqWidgetTestFixture.h"

#include "support/VqTestFiles.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "scene/VqGraphicsScene.h"
#include "web/VqWebController.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqWebEngineView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

VqWidgetTestFixture::VqWidgetTestFixture()
    : m_webController(std::make_unique<VqWebController>(nullptr))
{
    // The controller stays owned here; VqApplication holds a plain pointer. It is set before the
    // board is built, so that code run by the board's constructor already finds it.
    VqApplication::webController = m_webController.get();
    m_running = std::make_unique<VqRunningBoard>();
}

VqWidgetTestFixture::~VqWidgetTestFixture()
{
    // Widget pages live on the web controller's profile: they go first.
    m_running.reset();
    // Objects given to deleteLater() while the board went down would otherwise wait for an event
    // loop. Sending the events here destroys them while the controller still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VqApplication::webController = nullptr;
    m_webController.reset();
}

bool VqWidgetTestFixture::isReady() const
{
    return m_folder.isValid() && m_running->isReady();
}

VqRunningBoard &VqWidgetTestFixture::running()
{
    return *m_running;
}

std::shared_ptr<VqGraphicsScene> VqWidgetTestFixture::page() const
{
    return m_running->board().activeScene();
}

QString VqWidgetTestFixture::folder() const
{
    return m_folder.path();
}

QByteArray VqWidgetTestFixture::probePage()
{
    return "<html><head><script>\n"
           "window.received = [];\n"
           "document.addEventListener('pellamready', function () {\n"
           "    widget.messages = { onmessage: function (message, topic) { window.received.push([message, topic]); } };\n"
           "});\n"
           "</script></head><body>probe</body></html>\n";
}

QString VqWidgetTestFixture::writeWidget(const QString &name, const QByteArray &startPage, const QString &contentSrc)
{
    const QString widgetFolder = m_folder.filePath(name + QStringLiteral(".wgt"));
    const QByteArray config = "<widget xmlns='http://www.w3.org/ns/widgets' width='200' height='150'>\n"
                              "  <name>" + name.toUtf8() + "</name>\n"
                              "  <preference name='color' value='red'/>\n"
                              "  <preference name='mode' value='plain' readonly='true'/>\n"
                              "  <content src='" + contentSrc.toUtf8() + "'/>\n"
                              "</widget>\n";
    if (!VqTestFiles::writeFile(widgetFolder + QStringLiteral("/config.xml"), config)
        || !VqTestFiles::writeFile(widgetFolder + QStringLiteral("/index.html"), startPage))
        return QString();
    return widgetFolder;
}

VqGraphicsW3CWidgetItem *VqWidgetTestFixture::placeWidget(const QString &widgetFolder)
{
    auto *item = static_cast<VqGraphicsW3CWidgetItem *>(
        page()->addW3CWidget(QUrl::fromLocalFile(widgetFolder), QPointF(0, 0)));
    // A null item passes through webPage() as a null page and ends as null here. An item whose
    // page did not bind in time stays on the scene, though the caller gets null.
    return waitForPellam(webPage(item)) ? item : nullptr;
}

bool VqWidgetTestFixture::waitForPellam(QWebEnginePage *page)
{
    return page
           && QTest::qWaitFor([page] { return evaluate(page, QStringLiteral("window.pellamReady === true")).toBool(); },
                              10000);
}

QWebEnginePage *VqWidgetTestFixture::webPage(const VqGraphicsW3CWidgetItem *item)
{
    return item && item->webView() ? item->webView()->page() : nullptr;
}

QVariant VqWidgetTestFixture::evaluate(QWebEnginePage *page, const QString &script)
{
    // The callback may come after a timed-out wait: it writes into shared state.
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
    if (!QTest::qWaitFor([result] { return result->first; }, 5000))
        return QVariant();
    return result->second;
}

QVariant VqWidgetTestFixture::callFromPage(QWebEnginePage *page, const QString &method, const QString &arguments)
{
    const QString callback = QStringLiteral("function (r) { window.answer = r; window.answered = true; }");
    // With "pellam.setPreference" and "'color', 'blue'" the script calls
    // pellam.setPreference('color', 'blue', function (r) ...). Without arguments the comma is left
    // out too. The closing "true" gives evaluate() a plain value to return.
    evaluate(page, QStringLiteral("window.answered = false; %1(%2%3%4); true")
                       .arg(method, arguments, arguments.isEmpty() ? QString() : QStringLiteral(", "), callback));
    // The separate flag marks the arrival, so an answer that is itself false, empty or undefined
    // still ends the wait.
    if (!QTest::qWaitFor([page] { return evaluate(page, QStringLiteral("window.answered")).toBool(); }, 5000))
        return QVariant();
    return evaluate(page, QStringLiteral("window.answer"));
}
