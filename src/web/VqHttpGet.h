#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>

class QNetworkReply;
class VqReplyBounds;

/// One HTTP GET at a time through the shared network manager, its whole body
/// kept in memory, so bounded in bytes and in how slowly it may arrive. The page position, size and background flag given to get()
/// come back unchanged with the result, which is reported once per get() that
/// is neither replaced by another get() nor ended by the destructor.
/// Redirects are followed by the network layer (see VqNetworkAccessManager).
/// GUI thread.
class VqHttpGet : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqHttpGet)
public:
    /// Bounds of every transfer; tests lower them.
    struct Limits
    {
        int idleTimeoutMs = 60 * 1000;                 ///< no byte for this long fails the transfer
        qint64 maximumBodyBytes = qint64(256) << 20; ///< a longer body fails before more is read
        /// Fewer bytes than this in any window fails the transfer, however often they come.
        int rateWindowMs = 60 * 1000;
        qint64 minimumBytesPerWindow = 16 * 1024;
    };
    static Limits limits();
    static void setLimits(const Limits &limits);

    explicit VqHttpGet(QObject *parent = nullptr);
    /// Ends a transfer under way without a result.
    ~VqHttpGet() override;

    /// Starts fetching url in place of the transfer under way and returns the
    /// reply, owned by this object.
    QNetworkReply *get(const QUrl &url, QPointF pos = QPointF(), QSize size = QSize(), bool isBackground = false);
    /// Ends the transfer under way, which reports its failure from within this call.
    void abort();

Q_SIGNALS:
    /// Only reports that carry a total.
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    /// On failure, contentType carries the error text and data is empty.
    void downloadFinished(bool pSuccess, QUrl sourceUrl, QString pContentTypeHeader, QByteArray pData, QPointF pPos,
                          QSize pSize, bool isBackground);

private Q_SLOTS:
    void readyRead();
    void requestFinished();
    void downloadProgressed(qint64 bytesReceived, qint64 bytesTotal);

private:
    void releaseReply();

    QByteArray m_data;
    QNetworkReply *m_reply = nullptr; // owned; the transfer under way
    VqReplyBounds *m_bounds = nullptr; // the child of m_reply that reads its body
    QPointF m_pos;
    QSize m_size;
    bool m_isBackground = false;
};
