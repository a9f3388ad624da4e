#include "library/VqFeaturesWebView.h"

#include "library/VqFeature.h"

#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "web/VqWebController.h"
#include "widgets/VqGraphicsWidgetItem.h"
#include "widgets/VqWidgetOrbelleAPI.h"
#include "foundation/VqFileSystemUtils.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

VqFeaturesWebView::VqFeaturesWebView(QWidget *parent, const char *name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));

    m_layout = new QVBoxLayout(this);
    setLayout(m_layout);
    m_webView = new QWebEngineView(this);
    m_webView->setObjectName(QStringLiteral("SearchEngineView"));

    // The object keeps the page the board shows now; its board slots act only while that page is shown.
    VqBoardController *board = VqApplication::boardController;
    m_api = new VqWidgetOrbelleAPI(board ? board->activeScene() : nullptr, nullptr);
    auto *channel = new QWebChannel(this);
    m_webView->page()->setWebChannel(channel, 0);
    channel->registerObject(QStringLiteral("pellam"), m_api);
    VqWebController::injectScripts(m_webView);

    m_layout->addWidget(m_webView);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

VqFeaturesWebView::~VqFeaturesWebView()
{
    // Without a page the object has no parent; with one, the page may have deleted it already.
    delete m_api.data();
}

void VqFeaturesWebView::displayElement(const VqFeature &element)
{
    const QString path = element.fullPath().toLocalFile();
    QString startFile;
    QDomDocument document;
    if (VqGraphicsWidgetItem::readDescription(path, QStringLiteral("config.xml"), &document)) {
        for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
            const QDomElement child = node.toElement();
            if (child.tagName() == QStringLiteral("content")) {
                startFile = child.attribute(QStringLiteral("src"));
                break;
            }
        }
    }
    // Metadata sent through "pellam" counts only from the widget's own files.
    if (m_api)
        m_api->setPackagePage(m_webView->page(), path);
    m_webView->load(QUrl::fromLocalFile(QStringLiteral("%1/%2").arg(path, startFile)));
}
