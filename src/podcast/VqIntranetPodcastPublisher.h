#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

class VqServerXMLHttpRequest;

/// Publishes the description of one recorded video to the intranet server of
/// IntranetPodcast/PublishingUrl: asks the user for title, description and
/// author, fills the metadata template of the etc folder with them and facts
/// about the file, and POSTs the document as "application/xml" (the video
/// itself is not uploaded). Progress and outcome go to the application's
/// message area. Deletes itself once done or cancelled. GUI thread.
class VqIntranetPodcastPublisher final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqIntranetPodcastPublisher)
public:
    explicit VqIntranetPodcastPublisher(QObject *parent = nullptr);
    ~VqIntranetPodcastPublisher() override;

public Q_SLOTS:
    /// Runs the modal dialog; on acceptance posts the request, on cancel sends nothing.
    void publishVideo(const QString &videoFilePath, long durationInMs);
    void postVideoPublishingRequest();
    void postVideoPublishingResponse(bool success, const QByteArray &pPayload);
    void progress(qint64 bytesSent, qint64 bytesTotal);

private:
    /// The template with every placeholder replaced by its XML-escaped value.
    QString videoMetadata() const;

    QString m_videoFilePath;
    QString m_title;
    QString m_description;
    QString m_author;
    qint64 m_durationMs = 0;
    VqServerXMLHttpRequest *m_request = nullptr; // deletes itself after its report
};
