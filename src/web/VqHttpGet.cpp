#include "web/VqHttpGet.h"

#include "foundation/VqLog.h"
#include "web/VqNetworkAccessManager.h"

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
    releaseReply();
    m_refusal.clear();

    QNetworkRequest request(url);
    // Restarted by every byte that moves: a silent server fails, a slow one does not.
    request.setTransferTimeout(s_limits.idleTimeoutMs);
    m_reply = VqNetworkAccessManager::instance()->get(request);
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid() || refuseLargerThan(announced.toLongLong()))
            return;
        // One buffer filled once; a server announcing much cannot claim memory before sending it.
        m_data.reserve(qMin(announced.toLongLong(), maximumReservedBytes));
    });
    connect(m_reply, &QNetworkReply::finished, this, &VqHttpGet::requestFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &VqHttpGet::readyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &VqHttpGet::downloadProgressed);
    return m_reply;
}

void VqHttpGet::abort()
{
    if (m_reply)
        m_reply->abort();
}

void VqHttpGet::readyRead()
{
    if (!m_reply || refuseLargerThan(m_data.size() + m_reply->bytesAvailable()))
        return;
    m_data += m_reply->readAll();
}

bool VqHttpGet::refuseLargerThan(qint64 bytes)
{
    if (bytes <= s_limits.maximumBodyBytes || !m_refusal.isEmpty())
        return !m_refusal.isEmpty();
    m_refusal = tr("The content is larger than %1 bytes").arg(s_limits.maximumBodyBytes);
    // The reply reports its end from within abort().
    m_reply->abort();
    return true;
}

void VqHttpGet::requestFinished()
{
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != m_reply)
        return;
    if (m_refusal.isEmpty() && reply->error() == QNetworkReply::NoError) {
        qCDebug(lcWeb).noquote() << loggableUrl(reply) << "http get finished ...";
        m_data += reply->readAll();
        const QByteArray data = std::exchange(m_data, QByteArray());
        const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        releaseReply();
        emit downloadFinished(true, reply->url(), contentType, data, m_pos, m_size, m_isBackground);
        return;
    }
    qCWarning(lcWeb).noquote() << loggableUrl(reply) << "get finished with error :"
                               << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    const QString reason = m_refusal.isEmpty() ? reply->errorString() : m_refusal;
    releaseReply();
    emit downloadFinished(false, reply->url(), reason, QByteArray(), m_pos, m_size, m_isBackground);
}

void VqHttpGet::downloadProgressed(qint64 bytesReceived, qint64 bytesTotal)
{
    if (bytesTotal != -1)
        emit downloadProgress(bytesReceived, bytesTotal);
}

// Drops the transfer and its body; the reply goes once its own signal has returned.
void VqHttpGet::releaseReply()
{
    m_data.clear();
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}
