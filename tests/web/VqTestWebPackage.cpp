/*
 * Writes small HTML pages of links and clicks those links by script, so that a test can start a
 * navigation from inside a page and learn the status it ended with.
 */
#include "web/VqTestWebPackage.h"

#include "support/VqTestFiles.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

namespace VqTestWebPackage {

bool writePage(const QString &path, const QMap<QString, QString> &links)
{
    QByteArray html("<html><body>");
    // Names and addresses go into the markup unescaped between single quotes, so neither may hold
    // one.
    for (auto link = links.cbegin(); link != links.cend(); ++link)
        html += "<p><a id='" + link.key().toUtf8() + "' href='" + link.value().toUtf8() + "'>" + link.key().toUtf8() + "</a></p>";
    html += "</body></html>";
    return VqTestFiles::writeFile(path, html);
}

void clickLink(QWebEnginePage *page, const QString &id)
{
    page->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
}

QWebEngineLoadingInfo::LoadStatus followLink(QWebEnginePage *page, const QString &id, const QUrl &target)
{
    // Started doubles as "not ended yet": the filter below never stores it, so any other value
    // means the end.
    QWebEngineLoadingInfo::LoadStatus status = QWebEngineLoadingInfo::LoadStartedStatus;
    // Connected before the click, so that no status is missed.
    const QMetaObject::Connection watch =
        QObject::connect(page, &QWebEnginePage::loadingChanged, page, [&](const QWebEngineLoadingInfo &info) {
            if (info.url() == target && info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                status = info.status();
        });
    clickLink(page, id);
    if (!QTest::qWaitFor([&status] { return status != QWebEngineLoadingInfo::LoadStartedStatus; }, 20000))
        qWarning("the navigation to %s never ended", qPrintable(target.toString()));
    QObject::disconnect(watch);
    return status;
}

} // namespace VqTestWebPackage
