#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>

#include <array>

/// Where a download's result goes; any other value counts as the library.
enum eDownloadTarget { eTargetBoard = 0, eTargetLibrary = 1, eTargetWidget = 2 };

/// One download: what to fetch and where its result goes.
struct sDownloadFileDesc
{
    int target = eTargetBoard; ///< an eDownloadTarget
    QString name;              ///< shown for the download
    int id = 0;                ///< given by the manager when queued, counting from 1
    // 64-bit: files over 2 GiB are reported as they are.
    qint64 totalSize = 0;   ///< bytes, as last reported
    qint64 currentSize = 0; ///< bytes received, as last reported
    QString sourceUrl;      ///< an address in text form, or a local path
    QString contentUrl;     ///< for a local copy, reported as the content's address; the source when empty
    QString contentTypeHeader; ///< set for a widget's result
    bool modal = false;     ///< queued before the others; the main window's download window shows meanwhile
    QPointF pos;            ///< scene point where the board places the content
    QSize size;             ///< requested size of the board item; invalid when none
    bool isBackground = false; ///< the board makes the content the page background
    // The drop on a widget, replayed once the dropped address is fetched.
    QPoint dropPoint;
    Qt::DropActions dropActions;
    Qt::MouseButtons dropMouseButtons;
    Qt::KeyboardModifiers dropModifiers;
};
Q_DECLARE_METATYPE(sDownloadFileDesc)

/// Runs everything fetched for the board, the library and widgets: at most two
/// downloads at once, the rest queued, modal ones first. A local file is
/// copied into the board's selected document on a thread of its own; any
/// other address is fetched by HTTP. Each result goes to its target by signal.
/// GUI thread.
class VqDownloadManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadManager)
public:
    /// Created on first use, a child of the application object.
    static VqDownloadManager *instance();
    /// Deletes the manager, ending what runs without results.
    static void destroy();

    /// Queues desc under the next id, which it returns; the download starts at
    /// once while one of the two slots is free.
    int addFileToDownload(sDownloadFileDesc desc);
    /// Copies, in start order and in queue order.
    QList<sDownloadFileDesc> currentDownloads() const;
    QList<sDownloadFileDesc> pendingDownloads() const;

    /// Ends every download without results and starts the ids again at 1.
    void cancelDownloads();
    /// Ends running download id (an HTTP one reports its failure first) or
    /// drops queued download id. Nothing while no download runs.
    void cancelDownload(int id);

Q_SIGNALS:
    void fileAddedToDownload();
    void downloadUpdated(int id, qint64 crnt, qint64 total);
    /// Download id is gone, after its result and after the next one started.
    void downloadFinished(int id);
    /// A widget's result.
    void downloadFinished(bool pSuccess, sDownloadFileDesc desc, QByteArray pData);
    void downloadModalFinished();
    /// On failure, pContentTypeHeader carries the error text and pData is empty.
    void addDownloadedFileToBoard(bool pSuccess, QUrl sourceUrl, QUrl contentUrl, QString pContentTypeHeader,
                                  QByteArray pData, QPointF pPos, QSize pSize, bool isBackground);
    void addDownloadedFileToLibrary(bool pSuccess, QUrl sourceUrl, QString pContentTypeHeader, QByteArray pData,
                                    QString pTitle);
    void cancelAllDownloads();
    void allDownloadsFinished();

private Q_SLOTS:
    /// Moves queued downloads into the free slots and starts them.
    void onUpdateDownloadLists();
    void onDownloadProgress(int id, qint64 received, qint64 total);
    void onDownloadFinished(int id, bool pSuccess, QUrl sourceUrl, QUrl contentUrl, QString pContentTypeHeader,
                            QByteArray pData, QPointF pPos, QSize pSize, bool isBackground);

private:
    explicit VqDownloadManager(QObject *parent);
    ~VqDownloadManager() override;

    void init();
    void prioritizeModalDownloads();
    /// Progress when both sizes are known; any negative value ends the download.
    void updateDownload(int id, qint64 received, qint64 total);
    void startFileDownload(const sDownloadFileDesc &desc);
    void checkModalDownloads();
    void finishDownloads(bool cancelled);
    /// Aborts an HTTP transfer or cancels a local copy.
    /// Ends an HTTP transfer (reporting its failure unless silently) or cancels a local copy.
    void stopHandle(QObject *handle, bool silently);
    void freeSlotOf(int id);

    QList<sDownloadFileDesc> m_currentList;
    QList<sDownloadFileDesc> m_pendingList;
    int m_nextId = 1;
    std::array<int, 2> m_downloadSlots{-1, -1}; ///< the id in each slot, -1 when free
    /// Per running id: its VqDownloadHttpFile or VqAsyncLocalFileDownloader, children that go once ended.
    QMap<int, QObject *> m_handles;
};
