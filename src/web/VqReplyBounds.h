#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;
class QTimer;

/// Bounds the body of one reply while it arrives: the network layer holds at
/// most a small buffer of it, and the reply is aborted (its finished() comes
/// from within the abort) once the body passes maximumBytes, or when fewer
/// than minimumBytesPerWindow bytes arrive in any window of windowMs counted
/// from the request's start, which no byte restarts. A child of the reply;
/// its owner takes the body through read() or, kept, through body().
class VqReplyBounds final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqReplyBounds)
public:
    struct Limits
    {
        qint64 maximumBytes = 0;
        int windowMs = 0;                 ///< 0: no rate is asked
        qint64 minimumBytesPerWindow = 0;
    };

    VqReplyBounds(QNetworkReply *reply, const Limits &limits);

    /// The bytes arrived since the last call; none once the body is refused.
    QByteArray read();
    /// Reads the body as it arrives and keeps it, for body().
    void keepBody();
    /// The body kept with the rest read; empty once refused.
    QByteArray body();
    /// Why the reply was aborted, empty while it was not.
    QString refusal() const;

private:
    void checkAnnouncedLength();
    void checkRate();
    void refuseTooLong();
    /// Aborts the reply for reason, once.
    void refuse(const QString &reason);

    QNetworkReply *m_reply; // the parent
    const Limits m_limits;
    qint64 m_bytesRead = 0;
    qint64 m_bytesAtWindowStart = 0;
    QTimer *m_window = nullptr; // child; null without a rate
    QByteArray m_body; // with keepBody()
    QString m_refusal;
};
