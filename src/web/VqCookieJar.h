#pragma once
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>

/// The shared network manager's cookies, in memory only: nothing is read from
/// or written to disk. The web mode keeps it in step with the web engine's cookies.
class VqCookieJar final : public QNetworkCookieJar
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqCookieJar)
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    QList<QNetworkCookie> allCookies() const;
};
