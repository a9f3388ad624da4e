/*
 * Takes one finished recording from the dialog to the server's answer. publishVideo collects the
 * user's texts, postVideoPublishingRequest builds the XML description from them and posts it, and
 * postVideoPublishingResponse reports the outcome. The object must live on the heap and serves a
 * single video: cancelling, a missing URL and the server's answer each end in deleteLater, so a
 * caller must not use it afterwards. The texts and the file's path and duration pass between the
 * steps in members, which videoMetadata reads when the request is about to leave.
 */
#include "podcast/VqIntranetPodcastPublisher.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "podcast/VqIntranetPodcastPublishingDialog.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqServerXMLHttpRequest.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Fit for element text and for attribute values in either quote.
QString xmlEscaped(const QString &value)
{
    // toHtmlEscaped handles the angle brackets, the ampersand and the double quote but leaves the
    // apostrophe alone. That one is replaced afterwards, so the ampersand of its entity is not
    // escaped a second time.
    return value.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&apos;"));
}
} // namespace

VqIntranetPodcastPublisher::VqIntranetPodcastPublisher(QObject *parent)
    : QObject(parent)
{
}

VqIntranetPodcastPublisher::~VqIntranetPodcastPublisher() = default;

void VqIntranetPodcastPublisher::publishVideo(const QString &videoFilePath, long durationInMs)
{
    m_videoFilePath = videoFilePath;
    m_durationMs = durationInMs;
    VqSettings *settings = VqSettings::instance();

    VqIntranetPodcastPublishingDialog dialog(videoFilePath, VqApplication::mainWindow);
    // completeBaseName drops just the last suffix: lesson.part1.wmv proposes lesson.part1.
    dialog.title->setText(QFileInfo(videoFilePath).completeBaseName());
    dialog.author->setText(settings->intranetPodcastAuthor->get().toString());
    if (dialog.exec() != QDialog::Accepted) {
        deleteLater();
        return;
    }
    m_title = dialog.title->text();
    m_description = dialog.description->toPlainText();
    m_author = dialog.author->text();
    // Stored after acceptance only, so a cancelled dialog leaves the remembered author as it was.
    settings->intranetPodcastAuthor->set(m_author);
    postVideoPublishingRequest();
}

void VqIntranetPodcastPublisher::postVideoPublishingRequest()
{
    VqSetting *urlSetting = VqSettings::instance()->intranetPodcastPublishingUrl;
    const QString target = urlSetting->get().toString();
    if (target.isEmpty()) {
        VqApplication::showMessage(
            QStringLiteral("Publishing video to the intranet failed, the target URL is not set ( %1 )")
                .arg(urlSetting->path()),
            false);
        deleteLater();
        return;
    }
    const QUrl url(target, QUrl::TolerantMode);
    VqApplication::showMessage(QStringLiteral("Publishing video to the intranet"), true);

    m_request = new VqServerXMLHttpRequest(VqNetworkAccessManager::instance(), QStringLiteral("application/xml"));
    // Both signals are connected before the post, so no early report is lost.
    connect(m_request, &VqServerXMLHttpRequest::progress, this, &VqIntranetPodcastPublisher::progress);
    connect(m_request, qOverload<bool, const QByteArray &>(&VqServerXMLHttpRequest::finished), this,
            &VqIntranetPodcastPublisher::postVideoPublishingResponse);
    m_request->setVerbose(true);
    m_request->post(url, videoMetadata().toUtf8());
}

void VqIntranetPodcastPublisher::postVideoPublishingResponse(bool success, const QByteArray &pPayload)
{
    // Released later rather than at once, because this slot runs inside a signal of that very
    // object.
    if (m_request) {
        m_request->deleteLater();
        m_request = nullptr;
    }
    if (success) {
        VqApplication::showMessage(QStringLiteral("The video has been published to the intranet"), false);
    } else {
        const QString payload = QString::fromUtf8(pPayload);
        qCWarning(lcPodcast).noquote() << "error publishing video to intranet" << payload;
        VqApplication::showMessage(tr("Error while publishing video to intranet (%1)").arg(payload), false);
    }
    deleteLater();
}

void VqIntranetPodcastPublisher::progress(qint64 bytesSent, qint64 bytesTotal)
{
    // Nothing to tell before the size is known.
    if (bytesTotal <= 0)
        return;
    // Cut down to a whole number: 999 of 1000 bytes show as 99, and the flag passed to showMessage
    // turns false only once the full size is reached.
    const int percent = int(double(bytesSent) / double(bytesTotal) * 100);
    VqApplication::showMessage(tr("Publishing to Intranet in progress %1 %").arg(percent), percent < 100);
}

// The duration goes out as whole seconds plus one, so 2500 ms become 3.
QString VqIntranetPodcastPublisher::videoMetadata() const
{
    const QString metadataTemplate = VqFileSystemUtils::readTextFile(
        VqPlatformUtils::applicationTemplateDirectory() + QStringLiteral("/intranet-podcast-metadata.template"));
    const QFileInfo video(m_videoFilePath);
    const QHash<QString, QString> values = {
        {QStringLiteral("title"), m_title},
        {QStringLiteral("description"), m_description},
        {QStringLiteral("author"), m_author},
        {QStringLiteral("publicationISODateTime"), VqTextUtils::utcIsoDateTime(QDateTime::currentDateTimeUtc())},
        {QStringLiteral("duration"), QString::number(m_durationMs / 1000 + 1)},
        {QStringLiteral("fileName"), video.fileName()},
        {QStringLiteral("computerName"), VqPlatformUtils::computerName()},
        {QStringLiteral("fileSize"), QString::number(video.size())},
        {QStringLiteral("filePath"), m_videoFilePath},
    };
    // One pass over the template: an inserted value is never scanned again,
    // so text typed by the user cannot fill in or forge other fields.
    static const QRegularExpression placeholder(QStringLiteral(
        "\\{(title|description|author|publicationISODateTime|duration|fileName|computerName|fileSize|filePath)\\}"));
    QString metadata;
    qsizetype copied = 0;
    // copied marks the end of the template text already dealt with, so each round adds the plain
    // text before a placeholder and then its value. With the template a{title}b and the title X,
    // the loop appends a and X, and the line after it adds b.
    for (auto match = placeholder.globalMatch(metadataTemplate); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        metadata += QStringView(metadataTemplate).mid(copied, found.capturedStart() - copied);
        metadata += xmlEscaped(values.value(found.captured(1)));
        copied = found.capturedEnd();
    }
    metadata += QStringView(metadataTemplate).mid(copied);
    return metadata;
}
