#pragma once
#include "web/VqEmbedContent.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkReply;
class QTimer;
class QUrl;
class VqReplyBounds;

/// Finds the contents of a web page's HTML that can be captured as widgets:
/// visible iframes, and oEmbed descriptions named by link tags, which it
/// fetches (http and https only) through the shared network manager and
/// reads as JSON or XML. Any page names these, so the fetches are bounded in
/// number, bytes and time (deadlineMs()): what has not arrived by then is
/// abandoned and the parse reports what it found. GUI thread.
class VqEmbedParser final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqEmbedParser)
public:
    /// Fetches per page; the links past them are not followed.
    static constexpr int maximumFetches = 10;
    /// Bytes of one description; a longer one is dropped.
    static constexpr qint64 maximumDescriptionBytes = 256 * 1024;
    /// Element depth of an XML description; a deeper one gives no record.
    static constexpr int maximumXmlDepth = 32;
    /// From the start of the fetches to the end of the parse; tests lower it.
    static int deadlineMs();
    static void setDeadlineMs(int deadlineMs);

    VqEmbedParser(QObject *parent, const char *name);
    /// Abandons the parse in progress: it reports no result.
    ~VqEmbedParser() override;

    /// What the last complete parse found, in the order found.
    QList<VqEmbedContent> embeddedContent() const;
    bool hasEmbeddedContent() const;

    /// One oEmbed description; a record without title when it is not one of
    /// version "1.0".
    static VqEmbedContent readJsonDescription(const QString &text);
    static VqEmbedContent readXmlDescription(const QString &text);
    /// One normalised iframe tag; its type is 0 when the frame is hidden or
    /// its source is not a web address.
    static VqEmbedContent readIframe(const QString &tag);

public Q_SLOTS:
    /// Starts a new parse, abandoning the one in progress. parseResult() comes
    /// from within this call when no description is to be fetched, else when
    /// the last fetch ends.
    void parse(const QString &html);

Q_SIGNALS:
    void parseResult(bool hasEmbeddedContent);
    /// The parse in progress is abandoned; its fetches abort.
    void cancelled();

private:
    void abandonParse();
    void fetchOEmbed(const QUrl &url);
    void onFinished(QNetworkReply *reply, VqReplyBounds *bounds);
    void readDescription(const QNetworkReply *reply, const QByteArray &body);
    void deadlinePassed();
    void finishParse();

    QList<VqEmbedContent> m_contents;
    QStringList m_foundTitles; // of the oEmbed records of the current parse
    bool m_parsing = false;
    int m_pendingCount = 0; // fetches started and not yet ended, of any parse
    QTimer *m_deadline; // child; runs while the fetches of the current parse do
};
