#include "web/VqReplyBounds.h"

#include "foundation/VqLog.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVariant>

namespace {
// Enough to keep a fast transfer flowing between two turns of the event loop;
// past it the network layer stops reading the socket until the body is read.
constexpr qint64 readBufferBytes = qint64(1) << 20;
} // namespace

VqReplyBounds::VqReplyBounds(QNetworkReply *reply, const Limits &limits)
    : QObject(reply)
    , m_reply(reply)
    , m_limits(limits)
{
    // One byte past a small limit is enough to see the body pass it.
    m_reply->setReadBufferSize(qMin(readBufferBytes, m_limits.maximumBytes + 1));
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &VqReplyBounds::checkAnnouncedLength);
    if (m_limits.windowMs <= 0)
        return;
    m_window = new QTimer(this);
    m_window->setInterval(m_limits.windowMs);
    connect(m_window, &QTimer::timeout, this, &VqReplyBounds::checkRate);
    connect(m_reply, &QNetworkReply::finished, m_window, &QTimer::stop);
    m_window->start();
}

QByteArray VqReplyBounds::read()
{
    if (!m_refusal.isEmpty())
        return {};
    const qint64 allowed = m_limits.maximumBytes - m_bytesRead;
    if (m_reply->bytesAvailable() > allowed) {
        refuseTooLong();
        return {};
    }
    const QByteArray bytes = m_reply->readAll();
    m_bytesRead += bytes.size();
    return bytes;
}

void VqReplyBounds::keepBody()
{
    connect(m_reply, &QNetworkReply::readyRead, this, [this] { m_body += read(); });
}

QByteArray VqReplyBounds::body()
{
    m_body += read();
    return m_refusal.isEmpty() ? m_body : QByteArray();
}

QString VqReplyBounds::refusal() const
{
    return m_refusal;
}

void VqReplyBounds::checkAnnouncedLength()
{
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > m_limits.maximumBytes)
        refuseTooLong();
}

// Counts what arrived, read or not: a body waiting in the buffer came in time.
void VqReplyBounds::checkRate()
{
    const qint64 arrived = m_bytesRead + m_reply->bytesAvailable();
    if (arrived - m_bytesAtWindowStart < m_limits.minimumBytesPerWindow) {
        refuse(tr("The server sent fewer than %1 bytes in %2 ms")
                   .arg(m_limits.minimumBytesPerWindow)
                   .arg(m_limits.windowMs));
        return;
    }
    m_bytesAtWindowStart = arrived;
}

void VqReplyBounds::refuseTooLong()
{
    refuse(tr("The content is larger than %1 bytes").arg(m_limits.maximumBytes));
}

void VqReplyBounds::refuse(const QString &reason)
{
    if (!m_refusal.isEmpty())
        return;
    m_refusal = reason;
    if (m_window)
        m_window->stop();
    qCWarning(lcWeb).noquote() << m_reply->url().toString().left(255) << "refused:" << reason;
    m_reply->abort();
}
