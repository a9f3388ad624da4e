/*
 * Passes on the results of VqHttpGet, which carry no id, under the id given at construction.
 */
#include "web/VqDownloadHttpFile.h"

VqDownloadHttpFile::VqDownloadHttpFile(int id, QObject *parent)
    : VqHttpGet(parent)
    , m_id(id)
{
    // Both signal names are overloaded here with an id in front; qOverload picks the base class's
    // versions, which the slots then emit again with m_id.
    connect(this, qOverload<qint64, qint64>(&VqHttpGet::downloadProgress), this,
            &VqDownloadHttpFile::onDownloadProgress);
    connect(this, qOverload<bool, QUrl, QString, QByteArray, QPointF, QSize, bool>(&VqHttpGet::downloadFinished),
            this, &VqDownloadHttpFile::onDownloadFinished);
}

void VqDownloadHttpFile::onDownloadProgress(qint64 received, qint64 total)
{
    emit downloadProgress(m_id, received, total);
}

void VqDownloadHttpFile::onDownloadFinished(bool pSuccess, QUrl url, QString pContentTypeHeader, QByteArray pData,
                                            QPointF pPos, QSize pSize, bool isBackground)
{
    emit downloadFinished(m_id, pSuccess, url, url, pContentTypeHeader, pData, pPos, pSize, isBackground);
}
