/*
 * Runs a single GET and gathers its body in m_data until the reply ends. get() drops the previous
 * transfer, then connects the new reply; readyRead() appends what VqReplyBounds lets through, and
 * requestFinished() turns the end into one downloadFinished() signal. Both ways out of a transfer
 * go through releaseReply(), which disconnects before it aborts, so a replaced transfer stays
 * silent.
 */
#include "web/VqHttpGet.h"

#include "foundation/VqLog.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqReplyBounds.h"

#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVariant>

#include <utility>

namespace {
VqHttpGet::Limits s_limits;
constexpr qint64 maximumReservedBytes = qint64(64) << 20;

QString loggableUrl(const QNetworkReply *reply)
{
    return reply->url().toString().left(255);
}
} // namespace

VqHttpGet::Limits VqHttpGet::limits()
{
    return s_limits;
}

void VqHttpGet::setLimits(const Limits &limits)
{
    // Applies from the next get(): a running transfer keeps the limits it was started with.
    s_limits = limits;
}

VqHttpGet::VqHttpGet(QObject *parent)
    : QObject(parent)
{
}

VqHttpGet::~VqHttpGet()
{
    releaseReply();
}

QNetworkReply *VqHttpGet::get(const QUrl &url, QPointF pos, QSize size, bool isBackground)
{
    m_pos = pos;
    m_size = size;
    m_isBackground = isBackground;
    // Clears m_data too, so the new body does not follow the remains of the old one.
    releaseReply();

    QNetworkRequest request(url);
    // Restarted by every byte: it ends a silent server, the bounds' rate a dripping one.
    request.setTransferTimeout(s_limits.idleTimeoutMs);
    m_reply = VqNetworkAccessManager::instance()->get(request);
    m_reply->setParent(this);
    // Made first, so that a body announced too long is refused before any reservation.
    m_bounds = new VqReplyBounds(
        m_reply, {s_limits.maximumBodyBytes, s_limits.rateWindowMs, s_limits.minimumBytesPerWindow});
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        // One buffer filled once; a server announcing much cannot claim memory before sending it.
        if (announced.isValid())
            m_data.reserve(qMin(announced.toLongLong(), maximumReservedBytes));
    });
    connect(m_reply, &QNetworkReply::finished, this, &VqHttpGet::requestFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &VqHttpGet::readyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &VqHttpGet::downloadProgressed);
    return m_reply;
}

void VqHttpGet::abort()
{
    // The connections stay in place, unlike in releaseReply(), so requestFinished() runs and
    // reports the failure.
    if (m_reply)
        m_reply->abort();
}

void VqHttpGet::readyRead()
{
    if (m_reply)
        m_data += m_bounds->read();
}

void VqHttpGet::requestFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    // Must precede the refusal check, since this last read can refuse: with a limit of 100 bytes,
    // 90 read and 20 waiting, the body is too long although the reply had no error.
    if (reply->error() == QNetworkReply::NoError)
        readyRead();
    const QString refusal = m_bounds->refusal();
    if (refusal.isEmpty() && reply->error() == QNetworkReply::NoError) {
        qCDebug(lcWeb).noquote() << loggableUrl(reply) << "http get finished ...";
        // Body and header are taken out before the release clears m_data, and the release precedes
        // the signal, so a receiver may call get() from its slot.
        const QByteArray data = std::exchange(m_data, QByteArray());
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        releaseReply();
        emit downloadFinished(true, reply->url(), contentType, data, m_pos, m_size, m_isBackground);
        return;
    }
    qCWarning(lcWeb).noquote() << loggableUrl(reply) << "get finished with error :"
                               << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    // After a refusal the reply's own text would tell only of a cancelled operation.
    const QString reason = refusal.isEmpty() ? reply->errorString() : refusal;
    releaseReply();
    emit downloadFinished(false, reply->url(), reason, QByteArray(), m_pos, m_size, m_isBackground);
}

void VqHttpGet::downloadProgressed(qint64 bytesReceived, qint64 bytesTotal)
{
    // The network layer gives -1 when the total is unknown.
    if (bytesTotal != -1)
        emit downloadProgress(bytesReceived, bytesTotal);
}

// Drops the transfer and its body; the reply goes once its own signal has returned.
void VqHttpGet::releaseReply()
{
    m_data.clear();
    if (!m_reply)
        return;
    m_bounds = nullptr;
    // The member is null before the abort, so nothing called from there finds the old transfer.
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}
