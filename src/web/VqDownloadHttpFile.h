#pragma once
#include "web/VqHttpGet.h"

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QUrl>

/// An HTTP GET that reports under the download manager's id of its download.
class VqDownloadHttpFile final : public VqHttpGet
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDownloadHttpFile)
public:
    VqDownloadHttpFile(int id, QObject *parent);

Q_SIGNALS:
    void downloadProgress(int id, qint64 current, qint64 total);
    /// The fetched address is both sourceUrl and contentUrl.
    void downloadFinished(int id, bool pSuccess, QUrl sourceUrl, QUrl contentUrl, QString pContentTypeHeader,
                          QByteArray pData, QPointF pPos, QSize pSize, bool isBackground);

private Q_SLOTS:
    void onDownloadProgress(qint64 received, qint64 total);
    void onDownloadFinished(bool pSuccess, QUrl url, QString pContentTypeHeader, QByteArray pData, QPointF pPos,
                            QSize pSize, bool isBackground);

private:
    int m_id;
};
