/*
 * Runs one HTTP exchange at a time and reports its end with a single signal. The four public calls
 * pass through begin(), which claims the object, and request(), which adds the extra headers, and
 * then hand over to start(). That keeps operation, request and payload in members, so send() can
 * issue them again without the caller when finished() meets a redirect. Body bytes gather in
 * m_data through readyRead() until finished() either sends anew or emits the result and schedules
 * the object's deletion.
 */
#include "web/VqServerXMLHttpRequest.h"

#include "foundation/VqLog.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqReplyBounds.h"

#include <QNetworkRequest>
#include <QUrl>

#include <utility>

namespace {
const QByteArray xmlType = QByteArrayLiteral("application/xml");

// A reply without an HTTP status reads as 0 here and so is no redirect; neither are other 3xx
// answers such as 304.
bool isRedirect(int httpStatus)
{
    return httpStatus == 301 || httpStatus == 302 || httpStatus == 303 || httpStatus == 307 || httpStatus == 308;
}
} // namespace

// The manager becomes the parent, so it owns this object until deleteLater() at the end of the
// exchange takes effect. It must not be null, since send() uses it unchecked.
VqServerXMLHttpRequest::VqServerXMLHttpRequest(VqNetworkAccessManager *networkManager, const QString &contentType)
    : QObject(networkManager)
    , m_contentType(contentType)
    , m_networkManager(networkManager)
{
}

// The guarded pointer reads null when the manager deleted the reply first or finished() has let go
// of it, so nothing is deleted twice.
VqServerXMLHttpRequest::~VqServerXMLHttpRequest()
{
    delete m_reply.data();
}

// Only start() reads the value, so a change during an exchange does not touch that exchange or its
// redirects.
void VqServerXMLHttpRequest::setTimeoutMs(int timeoutMs)
{
    m_timeoutMs = timeoutMs;
}

void VqServerXMLHttpRequest::addHeader(const QString &name, const QString &value)
{
    m_headers.insert(name, value);
}

void VqServerXMLHttpRequest::setVerbose(bool verbose)
{
    m_verbose = verbose;
}

// A refused call leaves the running exchange untouched and the public methods return silently, so
// no finished signal will come for it. An accepted one drops the body and error of an earlier
// exchange.
bool VqServerXMLHttpRequest::begin()
{
    if (m_isRunning) {
        qCDebug(lcWeb) << this << "already running ...";
        return false;
    }
    m_isRunning = true;
    m_data.clear();
    m_hasError = false;
    return true;
}

// The extra headers go in first. Raw header names compare without regard to case, so what the
// callers set afterwards, such as the content type, replaces an extra header of the same name.
QNetworkRequest VqServerXMLHttpRequest::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    for (auto header = m_headers.cbegin(); header != m_headers.cend(); ++header)
        request.setRawHeader(header.key().toUtf8(), header.value().toUtf8());
    return request;
}

void VqServerXMLHttpRequest::post(const QUrl &url, const QByteArray &payload)
{
    if (!begin())
        return;
    QNetworkRequest posted = request(url);
    posted.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
    posted.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    if (m_verbose) {
        for (auto header = m_headers.cbegin(); header != m_headers.cend(); ++header)
            qCDebug(lcWeb) << header.key() << ":" << QString(header.value()).remove(QLatin1Char(' '));
        // Whole kilobytes only: a payload of 1000 bytes shows as 0 KB, so the exact count follows.
        qCDebug(lcWeb) << "posting" << payload.size() / 1024 << "KB of data to " << url;
        qCDebug(lcWeb) << "posting" << payload.size() << "B of data to " << url;
        qCDebug(lcWeb) << "posting -------------------------------------\n";
        qCDebug(lcWeb) << QString::fromUtf8(payload);
    }
    start(QNetworkAccessManager::PostOperation, posted, payload);
    // start() returns before the transfer is done, so this line marks the hand-over and not the
    // end of the upload.
    if (m_verbose)
        qCDebug(lcWeb) << "posted --------------------------------------\n";
}

void VqServerXMLHttpRequest::put(const QUrl &url, const QByteArray &payload)
{
    if (!begin())
        return;
    QNetworkRequest putRequest = request(url);
    putRequest.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
    putRequest.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
    putRequest.setRawHeader("ACCEPT", xmlType);
    if (m_verbose)
        qCDebug(lcWeb) << "putting" << payload.size() / 1024 << "KB of data to " << url;
    start(QNetworkAccessManager::PutOperation, putRequest, payload);
}

void VqServerXMLHttpRequest::get(const QUrl &url)
{
    if (!begin())
        return;
    QNetworkRequest getRequest = request(url);
    getRequest.setRawHeader("ACCEPT", xmlType);
    if (m_verbose)
        qCDebug(lcWeb) << "getting from" << url;
    start(QNetworkAccessManager::GetOperation, getRequest);
}

// Goes out as a POST with a placeholder body. A redirect repeats it as a POST too, and the
// override header stays in m_request, so the target still sees a delete.
void VqServerXMLHttpRequest::deleteResource(const QUrl &url)
{
    if (!begin())
        return;
    QNetworkRequest deleteRequest = request(url);
    deleteRequest.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
    deleteRequest.setRawHeader("ACCEPT", xmlType);
    deleteRequest.setRawHeader("X_HTTP_METHOD_OVERRIDE", "delete");
    if (m_verbose)
        qCDebug(lcWeb) << "deleting to" << url;
    start(QNetworkAccessManager::PostOperation, deleteRequest, QByteArrayLiteral("<fake/>"));
}

// Sets up what stays the same over the whole exchange. The redirect count restarts here and not in
// send(), which would otherwise reset it with each hop and leave the chain unbounded.
void VqServerXMLHttpRequest::start(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
                                   const QByteArray &payload)
{
    m_operation = operation;
    m_request = request;
    // The network layer re-sends a redirected POST or PUT as a bodiless GET.
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Restarted by every byte sent or received: a long upload is no silent server.
    m_request.setTransferTimeout(m_timeoutMs);
    m_payload = payload;
    m_redirects = 0;
    send();
}

void VqServerXMLHttpRequest::send()
{
    switch (m_operation) {
    case QNetworkAccessManager::PutOperation:
        m_reply = m_networkManager->put(m_request, m_payload);
        break;
    case QNetworkAccessManager::PostOperation:
        m_reply = m_networkManager->post(m_request, m_payload);
        break;
    // start() is called with PUT, POST or GET only, so this branch is the GET.
    default:
        m_reply = m_networkManager->get(m_request);
        break;
    }
    connectReply();
}

bool VqServerXMLHttpRequest::followRedirect(const QNetworkReply *reply)
{
    const QUrl from = reply->url();
    const QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    // A relative target is resolved against the address that answered: from the path /a/b, the
    // target "c" becomes /a/c. An absolute target is taken as it is.
    const QUrl target = from.resolved(location);
    const QString scheme = target.scheme();
    // The network manager's own rules: http or https only, never from https to
    // http, a bounded chain.
    const bool safe = !location.isEmpty() && target.isValid()
                      && (scheme == QLatin1String("https")
                          || (scheme == QLatin1String("http") && from.scheme() == QLatin1String("http")));
    // The count rises only for an acceptable target. The redirect that brings it to
    // maximumRedirects is still followed, the next one is refused.
    if (!safe || ++m_redirects > VqNetworkAccessManager::maximumRedirects) {
        qCWarning(lcWeb) << "redirect not followed from" << from << "to" << location;
        return false;
    }
    if (m_verbose)
        qCDebug(lcWeb) << "redirected to" << target;
    m_request.setUrl(target);
    // The body of the redirect answer must go, or the final body would be appended to it.
    m_data.clear();
    send();
    return true;
}

void VqServerXMLHttpRequest::connectReply()
{
    if (!m_reply)
        return;
    // No rate is asked: the server answers once the upload, which may take long, is done.
    m_bounds = new VqReplyBounds(m_reply, {maximumResponseBytes});
    // finished names both the signal with two arguments and the slot without any, so the overload
    // must be picked.
    connect(m_reply, &QNetworkReply::finished, this, qOverload<>(&VqServerXMLHttpRequest::finished));
    connect(m_reply, &QNetworkReply::errorOccurred, this, &VqServerXMLHttpRequest::error);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &VqServerXMLHttpRequest::downloadProgress);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &VqServerXMLHttpRequest::uploadProgress);
    // readyRead() uses m_bounds unchecked, so the bounds must exist before this connection can
    // deliver.
    connect(m_reply, &QNetworkReply::readyRead, this, &VqServerXMLHttpRequest::readyRead);
}

// finished() reads nothing more from the reply, so the reported body is what these calls gathered.
void VqServerXMLHttpRequest::readyRead()
{
    m_data += m_bounds->read();
    if (m_verbose)
        qCDebug(lcWeb) << "reply has been read";
}

// Qt gives -1 for an unknown total; the test keeps that and 0 out of the division. With 512000 of
// 2048000 bytes the log shows 25% and 500/2000KB. The signal is emitted whatever the total, so
// receivers must cope with -1.
void VqServerXMLHttpRequest::downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    if (m_verbose && bytesTotal > 1024)
        qCDebug(lcWeb) << "downloadProgress" << bytesReceived * 100 / bytesTotal << "% (" << bytesReceived / 1024
                       << "/" << bytesTotal / 1024 << "KB)";
    emit progress(bytesReceived, bytesTotal);
}

void VqServerXMLHttpRequest::uploadProgress(qlonglong bytesSent, qlonglong bytesTotal)
{
    if (m_verbose && bytesTotal > 0) {
        qCDebug(lcWeb) << "receive data";
        qCDebug(lcWeb) << "uploadProgress" << bytesSent * 100 / bytesTotal << "% (" << bytesSent / 1024 << "/"
                       << bytesTotal / 1024 << "KB)";
    }
    emit progress(bytesSent, bytesTotal);
}

// Only notes the failure. The reply's finished signal follows, and finished() reports the end, so
// it is reported once.
void VqServerXMLHttpRequest::error(QNetworkReply::NetworkError code)
{
    if (m_verbose)
        qCDebug(lcWeb) << "receive error";
    if (code != QNetworkReply::NoError)
        m_hasError = true;
}

void VqServerXMLHttpRequest::finished()
{
    QNetworkReply *reply = m_reply.data();
    // Cleared before a redirect can store its own reply here. The old one is only scheduled for
    // deletion, because its signal is still being delivered and its attributes are read below.
    m_reply = nullptr;
    reply->deleteLater();
    // The bounds are a child of the reply and go with it, so the pointer is reset as it is read
    // for the last time. A refused body is incomplete and is dropped.
    if (!std::exchange(m_bounds, nullptr)->refusal().isEmpty())
        m_data.clear();
    if (!m_hasError && isRedirect(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())) {
        // The exchange goes on with a new reply: m_isRunning stays set and nothing is emitted yet.
        if (followRedirect(reply))
            return;
        // Qt does not count an unfollowed redirect as a network error, so the failure has to be
        // set here.
        m_hasError = true;
    }
    if (m_verbose) {
        if (m_data.size() >= 1024)
            qCDebug(lcWeb) << "processed" << m_data.size() / 1024 << "KB";
        else
            qCDebug(lcWeb) << m_data;
    }
    m_isRunning = false;
    emit finished(!m_hasError, m_data);
    // Deferred, so the object and the body it passed by reference outlast the slots called by the
    // signal.
    deleteLater();
}
