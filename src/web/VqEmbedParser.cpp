/*
 * Finds the embeddable contents of a page in its HTML text: iframes are read straight from their
 * tags, while oEmbed links lead to descriptions that are fetched over the network and read as JSON
 * or XML. parse() starts the work and parseResult ends it, once the last fetch has ended or the
 * deadline shared by the fetches has passed. In between, the pending count tells how many fetches
 * are still to end, and the parsing flag whether a parse is waiting for them. A parse replaced by
 * a newer one, or cut short by the destructor, emits no parseResult.
 */
#include "web/VqEmbedParser.h"

#include "foundation/VqLog.h"
#include "foundation/VqXmlDocumentTypeGuard.h"
#include "web/VqNetworkAccessManager.h"
#include "web/VqReplyBounds.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <functional>
#include <utility>

namespace {
// Shared by all parsers. A change applies from the next parse() that has to wait; a timer already
// running keeps its interval.
int s_deadlineMs = 10 * 1000;
const QString iframeStart = QStringLiteral("<iframe");

/// A tag as found in the page, possibly escaped as text inside a script,
/// made a self-closing tag.
QString normalisedTag(const QString &found)
{
    QString tag = found.trimmed();
    // The escaped quote is replaced before the backslashes go, because its pattern includes one.
    // For example, link href=\&quot;a\&quot;&gt;text ends up as link href="a" with the text cut
    // off.
    tag.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("\\&quot;"), QLatin1String("\""))
        .remove(QLatin1Char('\\'));
    const qsizetype end = tag.indexOf(QLatin1Char('>'));
    // The match stops before a literal closing bracket, so one found here was escaped, and what
    // follows it is page text that ran into the match.
    if (end >= 0)
        tag.truncate(end);
    if (!tag.endsWith(QLatin1Char('/')))
        tag += QLatin1Char('/');
    return tag + QLatin1Char('>');
}

/// The description address of an oEmbed discovery link, empty for any other tag.
QString descriptionAddress(const QString &tag)
{
    QDomDocument document;
    // The tag is parsed as a complete XML document, which is why it had to be self-closing. One
    // that is not well-formed XML, say with an unquoted attribute value, gives no address.
    if (!document.setContent(tag, false))
        return {};
    const QDomElement link = document.documentElement();
    return link.attribute(QStringLiteral("type")).contains(QLatin1String("oembed"))
               ? link.attribute(QStringLiteral("href"))
               : QString();
}

/// The addresses come from any page visited: only web addresses are fetched.
bool isFetchable(const QUrl &url)
{
    // QUrl holds the scheme in lower case, so HTTPS passes too. An empty or relative address has
    // no scheme and is refused.
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

using TextOf = std::function<QString(const QString &key)>;
using NumberOf = std::function<int(const QString &key)>;

/// The record a description of the given version and fields gives.
VqEmbedContent describedContent(const QString &version, const QString &type, const TextOf &text,
                                const NumberOf &number)
{
    if (version != QLatin1String("1.0")) {
        qCDebug(lcWeb) << "Unknown oEmbed version" << version;
        return {};
    }
    VqEmbedContent content;
    content.setType(VqEmbedContent::typeFromText(type));
    content.setTitle(text(QStringLiteral("title")));
    content.setAuthorName(text(QStringLiteral("author_name")));
    content.setAuthorUrl(QUrl(text(QStringLiteral("author_url"))));
    content.setProviderName(text(QStringLiteral("provider_name")));
    content.setProviderUrl(QUrl(text(QStringLiteral("provider_url"))));
    content.setThumbnailUrl(QUrl(text(QStringLiteral("thumbnail_url"))));
    content.setThumbnailWidth(number(QStringLiteral("thumbnail_width")));
    content.setThumbnailHeight(number(QStringLiteral("thumbnail_height")));
    content.setWidth(number(QStringLiteral("width")));
    content.setHeight(number(QStringLiteral("height")));
    content.setHtml(text(QStringLiteral("html")));
    content.setUrl(QUrl(text(QStringLiteral("url"))));
    return content;
}

/// A size attribute of an iframe; a frame of one pixel or less is hidden.
int iframeSize(const QString &value, VqEmbedContent &content)
{
    bool valid = false;
    const int size = value.toInt(&valid);
    // Type 0 makes parse() leave the frame out. A width of "1" does so; "640" is kept as 640;
    // "100%" is no number, so it gives size 0 but leaves the type alone.
    if (valid && size <= 1)
        content.setType(0);
    return size;
}
} // namespace

int VqEmbedParser::deadlineMs()
{
    return s_deadlineMs;
}

void VqEmbedParser::setDeadlineMs(int deadlineMs)
{
    s_deadlineMs = deadlineMs;
}

VqEmbedParser::VqEmbedParser(QObject *parent, const char *name)
    : QObject(parent)
    , m_deadline(new QTimer(this))
{
    setObjectName(QString::fromLatin1(name));
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &VqEmbedParser::deadlinePassed);
    qCDebug(lcWeb) << "Created VqOEmbedParser";
}

VqEmbedParser::~VqEmbedParser()
{
    // Ends the running fetches while the members that onFinished() uses still exist.
    abandonParse();
}

QList<VqEmbedContent> VqEmbedParser::embeddedContent() const
{
    return m_contents;
}

bool VqEmbedParser::hasEmbeddedContent() const
{
    return !m_contents.isEmpty();
}

void VqEmbedParser::parse(const QString &html)
{
    if (m_parsing) {
        qCDebug(lcWeb) << "abort oembed parsing";
        abandonParse();
    }
    qCDebug(lcWeb) << "parse" << html.size() << "bytes";
    m_parsing = true;
    m_contents.clear();
    m_foundTitles.clear();

    // Accepts the opening bracket literal or escaped, as in markup held by a script, and runs up
    // to the next literal closing bracket. Case matters.
    static const QRegularExpression tagExpression(QStringLiteral("(<|&lt;)(link|iframe)([^>]*)"));
    QList<QUrl> descriptions;
    for (const QRegularExpressionMatch &match : tagExpression.globalMatch(html)) {
        const QString tag = normalisedTag(match.captured(0));
        if (tag.startsWith(iframeStart)) {
            const VqEmbedContent iframe = readIframe(tag);
            if (iframe.type() == VqEmbedContent::IFRAME)
                m_contents.append(iframe);
            continue;
        }
        const QString address = descriptionAddress(tag);
        const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::TolerantMode);
        if (isFetchable(url))
            descriptions.append(url);
        else if (!address.isEmpty())
            qCDebug(lcWeb) << "oEmbed description not fetched:" << address;
    }

    // Trimmed before counting, since each counted description must also be fetched for the count
    // to return to zero.
    if (descriptions.size() > maximumFetches) {
        qCWarning(lcWeb) << "The page links" << descriptions.size() << "oEmbed descriptions; only the first"
                         << maximumFetches << "are fetched";
        descriptions.resize(maximumFetches);
    }
    // Added rather than assigned: an abandoned fetch that had already failed may still have its
    // end on the way, and that end counts down too. With one such fetch and three new ones the
    // count is 4; set to 3, the parse would finish with one new description missing.
    m_pendingCount += int(descriptions.size());
    qCDebug(lcWeb) << "VqEmbedParser.parse, pending =" << m_pendingCount;
    // Here parseResult is emitted before parse() returns, so receivers must be connected
    // beforehand.
    if (m_pendingCount == 0) {
        finishParse();
        return;
    }
    m_deadline->start(s_deadlineMs);
    for (const QUrl &url : std::as_const(descriptions))
        fetchOEmbed(url);
}

void VqEmbedParser::deadlinePassed()
{
    qCWarning(lcWeb) << "oEmbed descriptions not received within" << s_deadlineMs << "ms are dropped";
    // Contents gathered so far survive this, so the iframes and the descriptions that arrived in
    // time are still reported.
    abandonParse();
    emit parseResult(hasEmbeddedContent());
}

// Ends the parse without reporting a result; the caller decides whether one is due.
void VqEmbedParser::abandonParse()
{
    // Cleared first: the aborted fetches end within cancelled() and must not
    // complete the abandoned parse.
    m_parsing = false;
    m_deadline->stop();
    emit cancelled();
}

void VqEmbedParser::fetchOEmbed(const QUrl &url)
{
    // Any page names these addresses: no cookies go with the request or come
    // back from it, and a server asking authentication gets no answer, so no
    // credential reaches a host a page chose.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(VqNetworkAccessManager::refuseAuthenticationAttribute, true);
    QNetworkReply *reply = VqNetworkAccessManager::instance()->get(request);
    auto *bounds = new VqReplyBounds(reply, {maximumDescriptionBytes});
    bounds->keepBody();
    // With the parser as context, the handler cannot run once the parser is gone. The cancelling
    // connection below has the reply as context, so it ends with the reply.
    connect(reply, &QNetworkReply::finished, this, [this, reply, bounds] { onFinished(reply, bounds); });
    // A reply that failed already has its end on the way: aborting it would
    // report a second error.
    connect(this, &VqEmbedParser::cancelled, reply, [reply] {
        if (reply->error() == QNetworkReply::NoError)
            reply->abort();
    });
}

void VqEmbedParser::onFinished(QNetworkReply *reply, VqReplyBounds *bounds)
{
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray body = bounds->body();
        if (bounds->refusal().isEmpty())
            readDescription(reply, body);
    }
    // Failed, aborted and refused fetches count down as well; otherwise the parse would wait for
    // its deadline.
    --m_pendingCount;
    qCDebug(lcWeb) << "Remaining pending" << m_pendingCount;
    if (m_parsing && m_pendingCount == 0)
        finishParse();
    // Deferred because this runs inside the reply's own finished signal.
    reply->deleteLater();
}

void VqEmbedParser::readDescription(const QNetworkReply *reply, const QByteArray &body)
{
    const qsizetype nul = body.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? body.left(nul) : body);
    qCDebug(lcWeb) << "Received oEmbed" << text;
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    VqEmbedContent content;
    // The header alone picks the reader, so "text/xml; charset=utf-8" goes to the XML one. With
    // neither word in it, the content stays as constructed.
    if (contentType.contains(QLatin1String("xml")))
        content = readXmlDescription(text);
    else if (contentType.contains(QLatin1String("json")))
        content = readJsonDescription(text);
    // A description needs a title, and the first to arrive with a given title wins. Iframe titles
    // are not recorded in this list, so an iframe and a description may share one.
    if (!content.title().isEmpty() && !m_foundTitles.contains(content.title())) {
        qCDebug(lcWeb) << "Found" << content.title();
        m_foundTitles.append(content.title());
        m_contents.append(content);
    }
}

void VqEmbedParser::finishParse()
{
    // Timer and flag are reset before the signal, so a slot may call parse() again without
    // abandoning anything.
    m_deadline->stop();
    m_parsing = false;
    emit parseResult(hasEmbeddedContent());
}

VqEmbedContent VqEmbedParser::readJsonDescription(const QString &text)
{
    // Text that is not a JSON object gives an empty one, whose missing version makes
    // describedContent() refuse it.
    const QJsonObject description = QJsonDocument::fromJson(text.toUtf8()).object();
    return describedContent(
        description.value(QStringLiteral("version")).toString(), description.value(QStringLiteral("type")).toString(),
        [&description](const QString &key) { return description.value(key).toString(); },
        [&description](const QString &key) { return description.value(key).toInt(); });
}

VqEmbedContent VqEmbedParser::readXmlDescription(const QString &text)
{
    // A later field of a name overwrites an earlier one, but the version and
    // type are the first of their names.
    QHash<QString, QString> fields;
    QHash<QString, QString> firstFields;
    // Read as a stream with a depth bound: a DOM of a deeply nested
    // description takes time quadratic in its depth.
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    // Refused before the reader takes up the document type, whose entities it would expand on this thread.
    QString refusal;
    // Raising the error before the first read keeps the loop from running, and the check after it
    // returns an empty record.
    if (!VqXmlDocumentTypeGuard::allows(text, &refusal))
        xml.raiseError(refusal);
    int depth = 0;
    QString field;
    QString value;
    while (!xml.atEnd() && !xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root element is at depth 1 and the fields at depth 2.
            if (++depth > maximumXmlDepth) {
                qCWarning(lcWeb) << "oEmbed description nested deeper than" << maximumXmlDepth << "levels is ignored";
                return {};
            }
            if (depth == 2) {
                field = xml.qualifiedName().toString();
                value.clear();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (--depth == 1) {
                fields.insert(field, value);
                // Puts back the value already held, if there is one. With version 1.0 followed by
                // version 2.0, this table keeps 1.0 while the other ends with 2.0.
                firstFields.insert(field, firstFields.value(field, value));
            }
            break;
        case QXmlStreamReader::Characters:
            // Text between the fields is skipped, while text in elements nested inside a field is
            // joined to that field's value.
            if (depth >= 2)
                value += xml.text();
            break;
        default:
            break;
        }
    }
    // Malformed or truncated XML discards the whole description, including fields already read.
    if (xml.hasError())
        return {};
    return describedContent(
        firstFields.value(QStringLiteral("version")), firstFields.value(QStringLiteral("type")),
        [&fields](const QString &key) { return fields.value(key); },
        [&fields](const QString &key) { return fields.value(key).toInt(); });
}

VqEmbedContent VqEmbedParser::readIframe(const QString &tag)
{
    qCDebug(lcWeb) << "Found iframe" << tag;
    VqEmbedContent content;
    // Set once, before the attributes are read: any of them may reset it to 0 and none sets it
    // back, so their order does not matter.
    content.setType(VqEmbedContent::IFRAME);
    // Takes double-quoted values only. The name includes hyphens, so data-src is not mistaken for
    // src.
    static const QRegularExpression attributeExpression(QStringLiteral("([\\w-]+)=\"([^\"]*)\""));
    for (const QRegularExpressionMatch &attribute : attributeExpression.globalMatch(tag, iframeStart.size())) {
        const QString name = attribute.captured(1);
        const QString value = attribute.captured(2);
        if (name == QLatin1String("title") || name == QLatin1String("subject")) {
            content.setTitle(value);
        } else if (name == QLatin1String("height")) {
            content.setHeight(iframeSize(value, content));
        } else if (name == QLatin1String("width")) {
            content.setWidth(iframeSize(value, content));
        } else if (name == QLatin1String("src")) {
            if (value.startsWith(QLatin1String("http")))
                content.setUrl(QUrl(value));
            else
                content.setType(0);
        } else if ((name == QLatin1String("aria-hidden") && value == QLatin1String("true"))
                   || (name == QLatin1String("style")
                       && QString(value).remove(QLatin1Char(' ')).contains(QLatin1String("display:none")))) {
            content.setType(0);
        }
    }
    content.setHtml(tag);
    return content;
}
