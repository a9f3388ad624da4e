#pragma once
#include <QList>
#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>

/// One download as the manager lists it.
struct sDownloadFileDesc
{
    enum class Destination { Board = 0, Library = 1, Widget = 2 };

    QString name;          ///< display name, set by whoever queues the download
    int id = 0;            ///< given by the manager when queued, counting from 1
    // 64-bit: files over 2 GiB are downloaded too.
    qint64 totalSize = 0;  ///< bytes, as last reported
    qint64 currentSize = 0; ///< bytes received, as last reported
    Destination destination = Destination::Board;
    QString srcUrl;        ///< the address to fetch
    bool modal = false;    ///< queued before the others; the modal window shows it
    QPointF pos;           ///< scene point where the board places the content
    QSize size;            ///< requested size of the board item; invalid when none
    bool isBackground = false; ///< the board makes the content the page background
};

/// Queues downloads and runs at most two of them at once; the rest wait in
/// queue order. The transfers themselves report through downloadProgressed()
/// and downloadEnded(). GUI thread.
class VqDownloadManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadManager)
public:
    static constexpr int maxRunningDownloads = 2;

    /// Created on first use, owned by the application object.
    static VqDownloadManager *instance();

    /// Queues download under the next id, which it returns (modal downloads
    /// before the queued others), and emits fileAddedToDownload(); the download
    /// starts at once while a slot is free.
    int addFileToDownload(sDownloadFileDesc download);
    /// Copies, in start order and in queue order.
    QList<sDownloadFileDesc> currentDownloads() const;
    QList<sDownloadFileDesc> pendingDownloads() const;

    /// Progress of running download id: stores the sizes (a negative, unknown
    /// size as 0) and emits downloadUpdated(). Nothing for an id not running.
    void downloadProgressed(int id, qint64 received, qint64 total);
    /// Running download id ended: starts queued ones in its place, emits
    /// downloadFinished() and, when nothing is left, allDownloadsFinished().
    /// Nothing for an id not running.
    void downloadEnded(int id);

    /// Download id delivered content: for the board, emits
    /// addDownloadedFileToBoard() with the placement it was queued with; then
    /// downloadEnded(id), and downloadModalFinished() once no modal download is
    /// left. Nothing for an id not running.
    void downloadDelivered(int id, bool success, const QUrl &contentUrl, const QString &contentType,
                           const QByteArray &data);

    /// Stops running download id or drops queued download id, starts queued
    /// ones, and emits allDownloadsFinished() when nothing is left; never
    /// downloadFinished(). Nothing while no download runs.
    void cancelDownload(int id);
    /// Drops every download, starts the ids again at 1 and emits cancelAllDownloads().
    void cancelDownloads();

Q_SIGNALS:
    void fileAddedToDownload();
    void downloadUpdated(int id, qint64 crnt, qint64 total);
    void downloadFinished(int id);
    void allDownloadsFinished();
    void cancelAllDownloads();
    void addDownloadedFileToBoard(bool success, QUrl sourceUrl, QUrl contentUrl, QString contentType,
                                  QByteArray data, QPointF pos, QSize size, bool isBackground);
    void downloadModalFinished();

private Q_SLOTS:
    /// Moves queued downloads into the free slots.
    void onUpdateDownloadLists();

private:
    explicit VqDownloadManager(QObject *parent);
    /// Index of id in list; −1 when absent.
    static int indexOf(const QList<sDownloadFileDesc> &list, int id);
    void emitAllFinishedWhenEmpty();
    bool hasModalDownload() const;

    QList<sDownloadFileDesc> m_currentDownloads;
    QList<sDownloadFileDesc> m_pendingDownloads;
    int m_lastId = 0;
};
