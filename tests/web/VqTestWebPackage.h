#pragma once
#include <QMap>
#include <QString>
#include <QUrl>
#include <QWebEngineLoadingInfo>

class QWebEnginePage;

/// Helpers for tests of local web pages: a temporary folder holding a page
/// folder ("package") with pages of links, and a way to follow a link the
/// way the page's user does.
namespace VqTestWebPackage {
/// Writes an HTML page at path whose links, by element id, go to the
/// addresses given; false when the file cannot be written.
bool writePage(const QString &path, const QMap<QString, QString> &links = {});

/// Clicks the link with id in page (as script, which the engine reports as a
/// link click) and waits until the navigation it starts towards target has
/// ended; the status it ended with (stopped when the page refused it,
/// started when it never ended).
QWebEngineLoadingInfo::LoadStatus followLink(QWebEnginePage *page, const QString &id, const QUrl &target);
/// Clicks the link with id in page; for links that start no navigation in it.
void clickLink(QWebEnginePage *page, const QString &id);
} // namespace VqTestWebPackage
