/*
 * Sets up one shared network manager and answers the questions its requests raise. instance()
 * creates it and adds the cookie jar; the constructor picks proxy, cache and redirect policy and
 * connects the three question signals to the slots below. Those slots must answer before they
 * return, because the network layer reads the authenticator or the ignore flag right after the
 * signal, so the dialogs they open are modal. Accepted SSL hosts and the count of proxy questions
 * last as long as the manager.
 */
#include "web/VqNetworkAccessManager.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "foundation/VqSettings.h"
#include "web/VqCookieJar.h"
#include "web/VqPasswordDialog.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCoreApplication>
#include <QMessageBox>
#include <QNetworkDiskCache>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <memory>

namespace {
VqNetworkAccessManager *sharedManager = nullptr;

/// The user name and password the user gives for url, or an empty list when cancelled.
QStringList askCredentials(const QUrl &url)
{
    // Escaped because the dialog shows its text as rich text.
    const QString address = url.toString().toHtmlEscaped();
    // Both places are filled by one arg() call: with two chained calls, a percent sequence in the
    // address could be taken for a place marker.
    return VqPasswordDialog::credentials(
        QApplication::activeWindow(),
        QCoreApplication::translate("PasswordDialog", "<qt>Enter username and password for \"%1\" at %2</qt>")
            .arg(address, address));
}

/// Whether the user chooses to ignore the SSL errors of url.
bool askIgnoreSslErrors(const QUrl &url, const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &error : errors)
        texts.append(error.errorString());
    const QString title = QCoreApplication::applicationName();
    const QString text = VqNetworkAccessManager::tr(
                             "SSL Errors:\n\n%1\n\n%2\n\nDo you want to ignore these errors for this host?")
                             .arg(url.toString(), texts.join(QLatin1Char('\n')));
    // An answer that does not convert to true, an invalid one included, leaves the errors in
    // force.
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return answers->answer(VqAnswerProvider::BoxKind::Question, title, text).toBool();

    QMessageBox box;
    // The Dialog flag is needed: setParent() without flags would make the box a plain child widget
    // inside the window.
    box.setParent(QApplication::activeWindow(), Qt::Dialog);
    box.setWindowTitle(title);
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    QPushButton *yes = box.addButton(VqNetworkAccessManager::tr("Yes"), QMessageBox::YesRole);
    box.addButton(VqNetworkAccessManager::tr("No"), QMessageBox::NoRole);
    box.exec();
    // Closing the box without a choice counts as No.
    return box.clickedButton() == yes;
}
} // namespace

VqNetworkAccessManager *VqNetworkAccessManager::instance()
{
    if (!sharedManager) {
        sharedManager = new VqNetworkAccessManager(QCoreApplication::instance());
        sharedManager->setCookieJar(new VqCookieJar(sharedManager));
        // The application object deletes the manager; without this reset a later call would return
        // a dangling pointer instead of making a new one.
        connect(sharedManager, &QObject::destroyed, [] { sharedManager = nullptr; });
    }
    return sharedManager;
}

VqNetworkAccessManager::VqNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{
    connect(this, &QNetworkAccessManager::authenticationRequired, this,
            &VqNetworkAccessManager::authenticationRequired);
    connect(this, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &VqNetworkAccessManager::proxyAuthenticationRequired);
    connect(this, &QNetworkAccessManager::sslErrors, this, &VqNetworkAccessManager::sslErrors);

    // Without a proxy in the settings, the system's configuration is switched on for the whole
    // application, not for this manager alone.
    if (const std::unique_ptr<QNetworkProxy> proxy = VqSettings::instance()->httpProxy())
        setProxy(*proxy);
    else
        QNetworkProxyFactory::setUseSystemConfiguration(true);

    auto *cache = new QNetworkDiskCache(this);
    cache->setCacheDirectory(VqSettings::userDataDirectory() + QStringLiteral("/web-cache"));
    setCache(cache);
    setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QNetworkReply *VqNetworkAccessManager::get(const QNetworkRequest &request)
{
    // The base class's get() is not virtual. This one hides it and can be overridden, but a call
    // through a QNetworkAccessManager pointer does not reach it.
    return QNetworkAccessManager::get(request);
}

QNetworkReply *VqNetworkAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                     QIODevice *outgoingData)
{
    // The network layer's own limit is far higher; a longer chain is a failure.
    QNetworkRequest limited(request);
    // Only lowers the limit: a request allowing 3 redirects keeps 3, one allowing 50 gets 10.
    limited.setMaximumRedirectsAllowed(qMin(request.maximumRedirectsAllowed(), maximumRedirects));
    return QNetworkAccessManager::createRequest(op, limited, outgoingData);
}

void VqNetworkAccessManager::authenticationRequired(QNetworkReply *reply, QAuthenticator *auth)
{
    // A request without the attribute yields an invalid variant, hence false, and the user is
    // asked.
    if (reply->request().attribute(refuseAuthenticationAttribute).toBool())
        return;
    const QStringList credentials = askCredentials(reply->url());
    // Leaving auth untouched makes the request fail with an authentication error. The test also
    // covers an answer provider's list of another length.
    if (credentials.size() != 2)
        return;
    auth->setUser(credentials.at(0));
    auth->setPassword(credentials.at(1));
}

void VqNetworkAccessManager::proxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *auth)
{
    VqSettings *settings = VqSettings::instance();
    // The stored credentials are for the configured proxy only, never for one
    // the system's configuration names.
    const std::unique_ptr<QNetworkProxy> configured = settings->httpProxy();
    if (configured && configured->hostName() == proxy.hostName() && configured->port() == proxy.port()) {
        const QString user = settings->proxyUsername();
        const QString password = settings->proxyPassword();
        // One of the two is enough, so a user name with an empty password is still sent.
        if (!user.isEmpty() || !password.isEmpty()) {
            auth->setUser(user);
            auth->setPassword(password);
        }
    }
    // Compares the count before the increment: calls one and two see 0 and 1, the third sees 2,
    // shows the message and disconnects. Later proxy questions get no answer, which ends a loop of
    // rejected credentials.
    if (m_proxyAuthenticationCount++ == 2) {
        VqApplication::showMessage(tr("Failed to log to Proxy"));
        disconnect(this, &QNetworkAccessManager::proxyAuthenticationRequired, this,
                   &VqNetworkAccessManager::proxyAuthenticationRequired);
    }
}

void VqNetworkAccessManager::sslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    const QUrl url = reply->url();
    // port() is -1 when the URL names none, so host h gives "h:-1", while an explicit 443 gives
    // "h:443" and is asked about separately.
    const QString key = url.host(QUrl::FullyDecoded) + QLatin1Char(':') + QString::number(url.port());
    if (m_acceptedSslHosts.contains(key)) {
        reply->ignoreSslErrors();
        return;
    }
    // Without ignoreSslErrors() the connection fails. A refusal is not remembered, so the next
    // request to the host asks again.
    if (!askIgnoreSslErrors(url, errors))
        return;
    reply->ignoreSslErrors();
    m_acceptedSslHosts.append(key);
}
