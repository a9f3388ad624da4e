#pragma once
#include "board/VqRunningBoard.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

class QWebEnginePage;
class VqGraphicsScene;
class VqGraphicsW3CWidgetItem;
class VqWebController;

/// The running board with the web controller, and W3C widget folders to put
/// on the page shown. Widget folders declare the preferences "color" (red)
/// and read-only "mode" (plain). Destroy it before the next test starts.
class VqWidgetTestFixture final
{
public:
    VqWidgetTestFixture();
    ~VqWidgetTestFixture();
    Q_DISABLE_COPY_MOVE(VqWidgetTestFixture)

    bool isReady() const;
    VqRunningBoard &running();
    std::shared_ptr<VqGraphicsScene> page() const;
    QString folder() const;

    /// A start page that records the messages it receives in window.received.
    static QByteArray probePage();
    /// Writes "<name>.wgt" holding config.xml whose content is contentSrc and
    /// index.html holding startPage; the folder's path.
    QString writeWidget(const QString &name, const QByteArray &startPage = probePage(),
                        const QString &contentSrc = QStringLiteral("index.html"));
    /// The widget of folder on the page shown, once its page has bound "pellam"; null when it never did.
    VqGraphicsW3CWidgetItem *placeWidget(const QString &widgetFolder);

    static QWebEnginePage *webPage(const VqGraphicsW3CWidgetItem *item);
    /// Whether page bound "pellam" within 10 s.
    static bool waitForPellam(QWebEnginePage *page);
    /// The result of script in page; an invalid variant when it gave none within 5 s.
    static QVariant evaluate(QWebEnginePage *page, const QString &script);
    /// Calls object.method(arguments) from page's script and waits for its answer
    /// through the channel; the result, or an invalid variant when none came.
    static QVariant callFromPage(QWebEnginePage *page, const QString &method, const QString &arguments = QString());

private:
    QTemporaryDir m_folder;
    std::unique_ptr<VqWebController> m_webController;
    std::unique_ptr<VqRunningBoard> m_running;
};
