// A page's HTML gives the contents that can be captured as widgets: visible
// iframes at once, oEmbed descriptions after their fetch, which goes to web
// addresses only. Fetches here go to a closed port on this machine.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "app/VqAnswerProvider.h"
#include "web/VqEmbedContent.h"
#include "web/VqEmbedParser.h"
#include "web/VqNetworkAccessManager.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTest>
#include <QUrl>

// Checks how VqEmbedParser turns a page's HTML into VqEmbedContent records. Some tests call the
// static readers directly on a tag or a description text; the others hand a page to parse(), wait
// for parseResult where a fetch is involved, and then look at embeddedContent(). The bool in
// parseResult tells whether the page gave a record. Because parse() can emit that signal before it
// returns, the spies have to exist before the call. The deadline is a setting of the class, shared
// by its instances, so it is saved once at the start and put back after each test.
class tst_VqEmbedParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void visibleIframeIsFoundWithinParse();
    void iframesListed_data();
    void iframesListed();
    void descriptionGivesItsRecord_data();
    void descriptionGivesItsRecord();
    void descriptionWithoutTitle_data();
    void descriptionWithoutTitle();
    void typeTexts_data();
    void typeTexts();
    void descriptionsFetchedOnlyFromTheWeb_data();
    void descriptionsFetchedOnlyFromTheWeb();
    void descriptionBehindAuthenticationGetsNoCredentials();
    void oneContentDescribedTwiceGivesOneRecord_data();
    void oneContentDescribedTwiceGivesOneRecord();
    void xmlDescriptionNestedPastTheBoundGivesNoRecord();
    void fetchesPerPageAreCapped();
    void descriptionPastItsBoundsGivesNoRecord_data();
    void descriptionPastItsBoundsGivesNoRecord();
    void secondParseAbandonsTheFirst();
    void destroyedWhileFetchingReportsNothing();

private:
    /// A page whose only tag is an oEmbed link to a description on the closed port.
    QString pageLinkingADescription() const;

    QString m_closedAddress; // http://127.0.0.1:<a port nothing listens on>
    // Read once in initTestCase(), before a test shortens the deadline, and written back by
    // cleanup().
    int m_defaultDeadlineMs = 0;
};

// QTest stores column values in QVariant, so the enum has to be a known metatype before
// addColumn() and QFETCH use it in the tests on the byte bound and the deadline.
Q_DECLARE_METATYPE(VqLoopbackHttpServer::End)

void tst_VqEmbedParser::initTestCase()
{
    // Called without a port number, listen() takes a free one from the system. The server is local
    // to this function, so the port closes on return, and later connections to it are refused
    // quickly instead of hanging.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    m_closedAddress = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    m_defaultDeadlineMs = VqEmbedParser::deadlineMs();
}

// QTest runs this before each data row as well as before each plain test. The pattern has to be
// set anew each time because QTest drops it when a test function ends. A test that expects a
// warning announces it with ignoreMessage(), which takes precedence over this rule.
void tst_VqEmbedParser::init()
{
    // Qt's network layer warns when an abort meets the failure of a refused
    // connection already on its way from its thread; the fetch still ends once.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOr(QRegularExpression::escape(
        QStringLiteral("QNetworkReplyImplPrivate::error: Internal problem, this method must only be called once."))));
}

// Runs after a failed row too, so the 300 ms deadline that some rows set cannot reach the tests
// after them.
void tst_VqEmbedParser::cleanup()
{
    VqEmbedParser::setDeadlineMs(m_defaultDeadlineMs);
}

// The fetch of this address is refused, so such a page keeps parse() busy until control returns to
// the event loop and then ends with a false result.
QString tst_VqEmbedParser::pageLinkingADescription() const
{
    return QStringLiteral("<link rel=\"alternate\" type=\"application/json+oembed\" href=\"http://%1/oembed.json\">")
        .arg(m_closedAddress);
}

void tst_VqEmbedParser::visibleIframeIsFoundWithinParse()
{
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    parser.parse(QStringLiteral("<p>Moons</p><iframe src=\"https://video.example.org/embed/7\" width=\"560\" "
                                "height=\"315\" allowfullscreen></iframe>"));

    // There is no wait between parse() and this check, so a count of 1 proves that the signal came
    // from within the call.
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().first().toBool(), true);
    const QList<VqEmbedContent> found = parser.embeddedContent();
    QCOMPARE(found.size(), 1);
    // Compared with the bare number, so that renumbering the enum shows up here; other tests
    // compare with the enumerator and would not notice.
    QCOMPARE(found.first().type(), 5);
    QCOMPARE(found.first().typeName(), QStringLiteral("IFRAME"));
    QCOMPARE(found.first().width(), 560);
    QCOMPARE(found.first().height(), 315);
    QCOMPARE(found.first().url(), QUrl(QStringLiteral("https://video.example.org/embed/7")));
    // The record keeps the opening tag only, closed by "/>". The separate end tag is gone, while
    // allowfullscreen stays although it has no value.
    QCOMPARE(found.first().html(), QStringLiteral("<iframe src=\"https://video.example.org/embed/7\" width=\"560\" "
                                                  "height=\"315\" allowfullscreen/>"));
}

void tst_VqEmbedParser::iframesListed_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("listed");
    // The width that is read from the tag, also for rows that are not listed. Rows whose text has
    // no lower-case "<iframe" do not have it checked.
    QTest::addColumn<int>("width");

    QTest::newRow("no tags at all") << "<p>text</p>" << false << 0;
    QTest::newRow("visible, with a title")
        << "<iframe title=\"Moons\" src=\"http://v.example.org/1\" width=\"400\" height=\"300\"></iframe>" << true
        << 400;
    // This row and the next mark the limit: a width of 1 is left out, a width of 2 is listed.
    QTest::newRow("one pixel wide") << "<iframe src=\"http://v.example.org/1\" width=\"1\" height=\"300\">" << false
                                    << 1;
    QTest::newRow("two pixels wide") << "<iframe src=\"http://v.example.org/1\" width=\"2\" height=\"300\">" << true
                                     << 2;
    // The height is written here, as 0, and that hides the frame. A height that is missing
    // altogether does not: the script string row below has none and is still listed.
    QTest::newRow("no height") << "<iframe src=\"http://v.example.org/1\" width=\"400\" height=\"0\">" << false
                               << 400;
    // A percentage reads as 0 pixels and yet the frame is listed, so a width of 0 in a record must
    // not be taken to mean invisible.
    QTest::newRow("width in per cent") << "<iframe src=\"http://v.example.org/1\" width=\"100%\" height=\"300\">"
                                       << true << 0;
    // The size is read as usual, 400, so it is the source without a scheme that keeps this frame
    // out.
    QTest::newRow("protocol-relative source") << "<iframe src=\"//v.example.org/1\" width=\"400\" height=\"300\">"
                                              << false << 400;
    QTest::newRow("hidden from assistive tools")
        << "<iframe src=\"http://v.example.org/1\" aria-hidden=\"true\" width=\"400\">" << false << 400;
    QTest::newRow("not displayed")
        << "<iframe src=\"http://v.example.org/1\" style=\"border: 0; display: none\" width=\"400\">" << false << 400;
    QTest::newRow("escaped in a script string")
        << "<script>var s = \"&lt;iframe src=\\\"https://v.example.org/1\\\" width=\\\"400\\\"&gt;\";</script>"
        << true << 400;
    // Tag names are matched by case. The width column is unused here, since iframesListed() also
    // looks for "<iframe" in lower case.
    QTest::newRow("tag name in capitals") << "<IFRAME src=\"http://v.example.org/1\" width=\"400\">" << false << 0;
}

void tst_VqEmbedParser::iframesListed()
{
    QFETCH(QString, html);
    QFETCH(bool, listed);
    QFETCH(int, width);
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    parser.parse(html);

    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().first().toBool(), listed);
    QCOMPARE(parser.embeddedContent().size(), listed ? 1 : 0);
    // A listed frame is checked through its record. One that was left out has no record, so its
    // tag is read directly: the text before the first '>' plus "/>", which turns <iframe width="1"
    // height="300"> into <iframe width="1" height="300"/>. This shows that the attributes were
    // understood and that the frame was left out because of them, not because the tag could not be
    // read.
    if (listed)
        QCOMPARE(parser.embeddedContent().first().width(), width);
    else if (html.contains(QLatin1String("<iframe")))
        QCOMPARE(VqEmbedParser::readIframe(html.section(QLatin1Char('>'), 0, 0) + QStringLiteral("/>")).width(),
                 width);
}

void tst_VqEmbedParser::descriptionGivesItsRecord_data()
{
    QTest::addColumn<bool>("isXml");
    QTest::addColumn<QString>("text");

    // Both rows describe the same content, so one set of expectations in
    // descriptionGivesItsRecord() serves the two formats.
    QTest::newRow("JSON") << false
                          << R"({"version": "1.0", "type": "video", "title": "Moons of Jupiter",
                                 "author_name": "Ana", "author_url": "https://example.org/ana",
                                 "provider_name": "Tube", "provider_url": "https://tube.example.org/",
                                 "thumbnail_url": "https://tube.example.org/7.jpg",
                                 "thumbnail_width": 480, "thumbnail_height": 360,
                                 "width": 560, "height": 315, "html": "<iframe src=\"x\"></iframe>",
                                 "url": "https://tube.example.org/7"})";
    // Two things differ from the JSON row. The width appears twice, 999 and then 560, and the
    // expected 560 shows that the later element wins. The html value is escaped, and it has to
    // come out as plain markup, equal to the JSON one.
    QTest::newRow("XML") << true
                         << R"(<?xml version="1.0" encoding="utf-8"?><oembed>
                                <version>1.0</version><type>video</type><title>Moons of Jupiter</title>
                                <author_name>Ana</author_name><author_url>https://example.org/ana</author_url>
                                <provider_name>Tube</provider_name>
                                <provider_url>https://tube.example.org/</provider_url>
                                <thumbnail_url>https://tube.example.org/7.jpg</thumbnail_url>
                                <thumbnail_width>480</thumbnail_width><thumbnail_height>360</thumbnail_height>
                                <width>999</width><width>560</width><height>315</height>
                                <html>&lt;iframe src="x"&gt;&lt;/iframe&gt;</html>
                                <url>https://tube.example.org/7</url></oembed>)";
}

void tst_VqEmbedParser::descriptionGivesItsRecord()
{
    QFETCH(bool, isXml);
    QFETCH(QString, text);

    // The readers are static and take the text alone, so this test needs neither a parser object
    // nor a network.
    const VqEmbedContent content =
        isXml ? VqEmbedParser::readXmlDescription(text) : VqEmbedParser::readJsonDescription(text);

    QCOMPARE(content.type(), int(VqEmbedContent::VIDEO));
    QCOMPARE(content.title(), QStringLiteral("Moons of Jupiter"));
    QCOMPARE(content.authorName(), QStringLiteral("Ana"));
    QCOMPARE(content.authorUrl(), QUrl(QStringLiteral("https://example.org/ana")));
    QCOMPARE(content.providerName(), QStringLiteral("Tube"));
    QCOMPARE(content.providerUrl(), QUrl(QStringLiteral("https://tube.example.org/")));
    QCOMPARE(content.thumbnailUrl(), QUrl(QStringLiteral("https://tube.example.org/7.jpg")));
    QCOMPARE(content.thumbnailWidth(), 480);
    QCOMPARE(content.thumbnailHeight(), 360);
    QCOMPARE(content.width(), 560);
    QCOMPARE(content.height(), 315);
    QCOMPARE(content.html(), QStringLiteral("<iframe src=\"x\"></iframe>"));
    QCOMPARE(content.url(), QUrl(QStringLiteral("https://tube.example.org/7")));
}

// A refused description shows itself as a record with an empty title, which is all the test looks
// at. Several rows do carry the title "Moons", so an empty result there means that the whole text
// was turned down.
void tst_VqEmbedParser::descriptionWithoutTitle_data()
{
    QTest::addColumn<bool>("isXml");
    QTest::addColumn<QString>("text");

    // The version has to be the string "1.0"; the JSON number 1.0 does not count.
    QTest::newRow("JSON version as a number") << false << R"({"version": 1.0, "type": "rich", "title": "Moons"})";
    QTest::newRow("JSON without version") << false << R"({"type": "rich", "title": "Moons"})";
    // The version is right here, so the empty title comes from the description itself.
    QTest::newRow("JSON without title") << false << R"({"version": "1.0", "type": "rich"})";
    QTest::newRow("not JSON") << false << "<oembed/>";
    QTest::newRow("XML of another version") << true
                                            << "<oembed><version>2.0</version><title>Moons</title></oembed>";
    QTest::newRow("not XML") << true << R"({"version": "1.0", "title": "Moons"})";
}

void tst_VqEmbedParser::descriptionWithoutTitle()
{
    QFETCH(bool, isXml);
    QFETCH(QString, text);

    const VqEmbedContent content =
        isXml ? VqEmbedParser::readXmlDescription(text) : VqEmbedParser::readJsonDescription(text);

    QVERIFY(content.title().isEmpty());
}

// The numbers are written out rather than taken from the enum, so this table pins both the values
// and the names.
void tst_VqEmbedParser::typeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");

    QTest::newRow("photo") << "photo" << 1 << "PHOTO";
    QTest::newRow("rich") << "rich" << 4 << "RICH";
    // Matching is by case: "rich" gives 4, while "Rich" falls back to 0.
    QTest::newRow("capitalised") << "Rich" << 0 << "UNKNOWN";
    QTest::newRow("iframe") << "iframe" << 5 << "IFRAME";
    QTest::newRow("empty") << "" << 0 << "UNKNOWN";
}

void tst_VqEmbedParser::typeTexts()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, name);
    VqEmbedContent content;

    QCOMPARE(VqEmbedContent::typeFromText(text), type);
    content.setType(type);
    QCOMPARE(content.typeName(), name);
    // A number without a name of its own must still give a text, so typeName() answers UNKNOWN for
    // it.
    content.setType(7);
    QCOMPARE(content.typeName(), QStringLiteral("UNKNOWN"));
}

void tst_VqEmbedParser::descriptionsFetchedOnlyFromTheWeb_data()
{
    QTest::addColumn<QString>("html"); // "@" stands for the closed port's host and port
    // An empty value means that no request may go out.
    QTest::addColumn<QString>("fetched");

    const QString link = QStringLiteral("<link rel=\"alternate\" type=\"%1\" href=\"%2\">");
    const QString json = QStringLiteral("application/json+oembed");
    QTest::newRow("http") << link.arg(json, "http://@/o.json") << "http://@/o.json";
    // The connection is refused before any encryption starts, so https needs no certificate here;
    // only the requested address matters.
    QTest::newRow("https") << link.arg(json, "https://@/o.json") << "https://@/o.json";
    QTest::newRow("XML link type") << link.arg("text/xml+oembed", "http://@/o.xml") << "http://@/o.xml";
    // The entity has to be decoded before the request: a=1&amp;b=2 in the page becomes a=1&b=2 in
    // the address. The last row has a bare ampersand in the same place and is not fetched.
    QTest::newRow("entity in the address") << link.arg(json, "http://@/o?a=1&amp;b=2") << "http://@/o?a=1&b=2";
    // As in the iframe table, the page text keeps a backslash before each double quote in addition
    // to the entities.
    QTest::newRow("escaped in a script string")
        << "<script>var s = '&lt;link type=\\\"application/json+oembed\\\" href=\\\"http://@/o.json\\\"&gt;';</script>"
        << "http://@/o.json";
    QTest::newRow("file") << link.arg(json, "file:///etc/hostname") << "";
    QTest::newRow("ftp") << link.arg(json, "ftp://@/o.json") << "";
    // parse() is given the HTML alone and not the page's address, so there is nothing to resolve a
    // relative link against.
    QTest::newRow("relative") << link.arg(json, "o.json") << "";
    QTest::newRow("not oEmbed") << link.arg("text/css", "http://@/style.css") << "";
    QTest::newRow("bare ampersand") << link.arg(json, "http://@/o?a=1&b=2") << "";
}

void tst_VqEmbedParser::descriptionsFetchedOnlyFromTheWeb()
{
    QFETCH(QString, html);
    QFETCH(QString, fetched);
    html.replace(QLatin1Char('@'), m_closedAddress);
    fetched.replace(QLatin1Char('@'), m_closedAddress);
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QList<QUrl> requested;
    // Listens on the shared network manager, whose finished() is emitted for failed replies too,
    // so a refused connection still reveals which address was asked for. Having the parser as
    // context ends the connection together with it, so that later tests do not call this lambda.
    connect(VqNetworkAccessManager::instance(), &QNetworkAccessManager::finished, &parser,
            [&requested](QNetworkReply *reply) { requested.append(reply->request().url()); });
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    parser.parse(html);

    // Without a fetch the result comes from within parse().
    QCOMPARE(result.count(), fetched.isEmpty() ? 1 : 0);
    if (!fetched.isEmpty()) {
        QVERIFY(result.wait());
        // Comparing whole lists also rules out a second request or one to another address.
        QCOMPARE(requested, QList<QUrl>{QUrl(fetched)});
    }
    // False in every row: either nothing was fetched or the closed port refused it, and these
    // pages have no iframe.
    QCOMPARE(result.first().first().toBool(), false);
}

void tst_VqEmbedParser::descriptionBehindAuthenticationGetsNoCredentials()
{
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply challenge;
    challenge.status = 401;
    challenge.headers = {{"WWW-Authenticate", "Basic realm=\"school\""}};
    server.setReply(QStringLiteral("/oembed.json"), challenge);
    // Credentials are on offer during the fetch, so their absence from the request is a result of
    // how the parser fetches and not of having none to give.
    VqAnswerProvider answers(QStringList{QStringLiteral("teacher"), QStringLiteral("secret")});
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    parser.parse(QStringLiteral("<link type=\"application/json+oembed\" href=\"%1\">")
                     .arg(server.url(QStringLiteral("/oembed.json")).toString()));

    QVERIFY(result.wait());
    QCOMPARE(result.first().first().toBool(), false);
    QVERIFY(answers.askedBoxes().isEmpty());
    // A single request means that the 401 ended the fetch and was not followed by another try with
    // credentials.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().header("Authorization"), QByteArray());
}

void tst_VqEmbedParser::oneContentDescribedTwiceGivesOneRecord_data()
{
    QTest::addColumn<QString>("html"); // "@" stands for the server's host and port

    const QString jsonLink =
        QStringLiteral("<link rel=\"alternate\" type=\"application/json+oembed\" href=\"http://@/o.json\">");
    const QString xmlLink = QStringLiteral("<link rel=\"alternate\" type=\"text/xml+oembed\" href=\"http://@/o.xml\">");
    QTest::newRow("JSON and XML links") << jsonLink + xmlLink;
    QString escaped = jsonLink;
    // Only the angle brackets are escaped. The double quotes stay as they are, which is why the
    // script string around the link uses single quotes.
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
    QTest::newRow("the JSON link escaped in a script")
        << QStringLiteral("<script>var s = '%1';</script>").arg(escaped) + xmlLink;
}

void tst_VqEmbedParser::oneContentDescribedTwiceGivesOneRecord()
{
    QFETCH(QString, html);
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply json;
    json.headers = {{"Content-Type", "application/json+oembed"}};
    // The JSON reply gives a size and the XML reply does not, so two descriptions need not agree
    // in every field to count as one content.
    json.body = R"({"version": "1.0", "type": "video", "title": "Moons of Jupiter", "width": 560, "height": 315})";
    server.setReply(QStringLiteral("/o.json"), json);
    VqLoopbackHttpServer::Reply xml;
    xml.headers = {{"Content-Type", "text/xml+oembed"}};
    xml.body = "<oembed><version>1.0</version><type>video</type><title>Moons of Jupiter</title></oembed>";
    server.setReply(QStringLiteral("/o.xml"), xml);
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    parser.parse(html.replace(QLatin1Char('@'), QStringLiteral("127.0.0.1:%1").arg(server.port())));

    QVERIFY(result.wait());
    QCOMPARE(result.first().first().toBool(), true);
    QCOMPARE(parser.embeddedContent().size(), 1);
    QCOMPARE(parser.embeddedContent().first().title(), QStringLiteral("Moons of Jupiter"));
    // Both descriptions were fetched, so the second one was dropped after reading and not skipped
    // beforehand. The paths are sorted because the two requests may arrive in either order.
    QStringList reached = server.reachedPaths();
    reached.sort();
    QCOMPARE(reached, (QStringList{QStringLiteral("/o.json"), QStringLiteral("/o.xml")}));
}

void tst_VqEmbedParser::xmlDescriptionNestedPastTheBoundGivesNoRecord()
{
    const int depth = 1000;
    // The version, type and title come before the nested part, so a reader that merely stopped at
    // the bound would return "Moons". The empty title expected below shows that the whole record
    // is discarded.
    const QString text = QStringLiteral("<oembed><version>1.0</version><type>rich</type><title>Moons</title><extra>")
                         + QStringLiteral("<a>").repeated(depth) + QStringLiteral("</a>").repeated(depth)
                         + QStringLiteral("</extra></oembed>");
    // Besides keeping init()'s rule from failing the test, ignoreMessage() makes the test fail if
    // the warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, "oEmbed description nested deeper than 32 levels is ignored");

    QCOMPARE(VqEmbedParser::readXmlDescription(text).title(), QString());
}

void tst_VqEmbedParser::fetchesPerPageAreCapped()
{
    VqLoopbackHttpServer server;
    QString html;
    // One link more than the limit, numbered from 0, so that exactly the last one, /o10.json, must
    // stay unfetched.
    const int linked = VqEmbedParser::maximumFetches + 1;
    for (int i = 0; i < linked; ++i) {
        const QString path = QStringLiteral("/o%1.json").arg(i);
        VqLoopbackHttpServer::Reply json;
        json.headers = {{"Content-Type", "application/json+oembed"}};
        // Each title is different, so that the records are not merged as descriptions of one
        // content and their number equals the number of fetches.
        json.body = QStringLiteral(R"({"version": "1.0", "type": "video", "title": "Moon %1"})").arg(i).toUtf8();
        server.setReply(path, json);
        html += QStringLiteral("<link type=\"application/json+oembed\" href=\"%1\">").arg(server.url(path).toString());
    }
    // The 11 and 10 here and the /o10.json below are written out, so they have to change together
    // with maximumFetches.
    QTest::ignoreMessage(QtWarningMsg, "The page links 11 oEmbed descriptions; only the first 10 are fetched");
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    parser.parse(html);

    QVERIFY(result.wait());
    QCOMPARE(parser.embeddedContent().size(), VqEmbedParser::maximumFetches);
    QCOMPARE(server.reachedPaths().size(), VqEmbedParser::maximumFetches);
    QVERIFY(!server.reachedPaths().contains(QStringLiteral("/o10.json")));
}

void tst_VqEmbedParser::descriptionPastItsBoundsGivesNoRecord_data()
{
    QTest::addColumn<VqLoopbackHttpServer::End>("end");
    QTest::addColumn<bool>("announced");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<QString>("warning"); // "@" stands for the description's address

    // The rows about size keep the normal deadline, so that the length is what ends the fetch and
    // not the time.
    const int defaultDeadline = VqEmbedParser::deadlineMs();
    // 262144 bytes are 256 * 1024.
    const QString tooLong = QStringLiteral("@ refused: The content is larger than 262144 bytes");
    const QString late = QStringLiteral("oEmbed descriptions not received within 300 ms are dropped");
    QTest::newRow("announced body past the byte bound")
        << VqLoopbackHttpServer::End::Complete << true << defaultDeadline << tooLong;
    QTest::newRow("unannounced body past the byte bound")
        << VqLoopbackHttpServer::End::Complete << false << defaultDeadline << tooLong;
    // Unannounced, so that the length cannot refuse them first.
    QTest::newRow("silent server") << VqLoopbackHttpServer::End::Stall << false << 300 << late;
    // The dripping server sends pieces 50 ms apart, well within the 300 ms, so a timeout that
    // started again with each piece would not end this fetch. The deadline has to cover the whole
    // of it.
    QTest::newRow("dripping server") << VqLoopbackHttpServer::End::Drip << false << 300 << late;
}

void tst_VqEmbedParser::descriptionPastItsBoundsGivesNoRecord()
{
    QFETCH(VqLoopbackHttpServer::End, end);
    QFETCH(bool, announced);
    QFETCH(int, deadlineMs);
    QFETCH(QString, warning);
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply json;
    json.headers = {{"Content-Type", "application/json+oembed"}};
    // The padding alone is as long as the bound, and the JSON around it takes the body past it.
    // The text is valid and has a title, so it would give a record if it were accepted.
    json.body = R"({"version": "1.0", "type": "rich", "title": "Moons", "html": ")"
                + QByteArray(int(VqEmbedParser::maximumDescriptionBytes), 'x') + "\"}";
    json.end = end;
    json.announceLength = announced;
    json.dripIntervalMs = 50;
    const QUrl address = server.url(QStringLiteral("/o.json"));
    server.setReply(address.path(), json);
    // Set before parse(), as the deadline has to be in place when the fetch starts; cleanup() puts
    // the default back.
    VqEmbedParser::setDeadlineMs(deadlineMs);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning.replace(QLatin1Char('@'), address.toString())));
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);

    // The iframe shows that a failed description does not cost the page its other contents: the
    // result is true and holds just the frame. It also comes once, after the fetch has ended, and
    // not a first time for the iframe.
    parser.parse(QStringLiteral("<iframe src=\"http://v.example.org/1\" width=\"400\" height=\"300\">"
                                "<link type=\"application/json+oembed\" href=\"%1\">")
                     .arg(address.toString()));

    QVERIFY(result.wait());
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.constFirst().constFirst().toBool(), true);
    QCOMPARE(parser.embeddedContent().size(), 1);
    QCOMPARE(parser.embeddedContent().constFirst().type(), int(VqEmbedContent::IFRAME));
}

void tst_VqEmbedParser::secondParseAbandonsTheFirst()
{
    VqEmbedParser parser(nullptr, "VqEmbedParser");
    QSignalSpy result(&parser, &VqEmbedParser::parseResult);
    QSignalSpy cancelled(&parser, &VqEmbedParser::cancelled);

    parser.parse(pageLinkingADescription());
    // Called while the first page's fetch is still open. That fetch is reported through
    // cancelled() and gives no parseResult, so the one result counted below belongs to the iframe
    // page.
    parser.parse(QStringLiteral("<iframe src=\"http://v.example.org/1\" width=\"400\" height=\"300\">"));

    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(result.count(), 1);
    QCOMPARE(result.first().first().toBool(), true);
    // The parser stays usable after a cancelled parse. The false result at the end also shows that
    // the iframe found on the second page is not carried over to the third.
    parser.parse(pageLinkingADescription());
    QVERIFY(result.wait());
    QCOMPARE(result.count(), 2);
    QCOMPARE(result.last().first().toBool(), false);
}

void tst_VqEmbedParser::destroyedWhileFetchingReportsNothing()
{
    // Made with new and without a parent, so that the test decides when it goes. The event loop
    // does not run between parse() and delete, so the fetch is still open at that moment.
    auto *parser = new VqEmbedParser(nullptr, "VqEmbedParser");
    QSignalSpy result(parser, &VqEmbedParser::parseResult);
    QSignalSpy cancelled(parser, &VqEmbedParser::cancelled);
    parser->parse(pageLinkingADescription());

    delete parser;

    // The destructor itself has to emit cancelled(), while the spies are still connected. They
    // keep their counts after the parser is gone.
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(result.count(), 0);
}

// The .moc include after this line is needed because a class with Q_OBJECT is defined in a source
// file and not in a header.
VQ_TEST_CLASS(tst_VqEmbedParser)
#include "tst_VqEmbedParser.moc"
