/*
 * Makes the base class's protected cookie list readable by other classes.
 */
#include "web/VqCookieJar.h"

QList<QNetworkCookie> VqCookieJar::allCookies() const
{
    return QNetworkCookieJar::allCookies();
}
