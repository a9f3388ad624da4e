// One HTTP GET against loopback servers: the result comes once, with the final
// address and the placement given to get(); redirects, failures and the body,
// idle and rate limits; a replaced or destroyed transfer reports nothing.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "app/VqAnswerProvider.h"
#include "foundation/VqSettings.h"
#include "web/VqHttpGet.h"
#include "web/VqNetworkAccessManager.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMessageLogContext>
#include <QNetworkReply>
#include <QPointF>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <utility>

// Lets a Limits value travel through a test column and QFETCH. The macro specialises a template of
// the global namespace, so it has to stand outside the namespace below.
Q_DECLARE_METATYPE(VqHttpGet::Limits)

namespace tst_VqHttpGetClient {
using Reply = VqLoopbackHttpServer::Reply;
using End = VqLoopbackHttpServer::End;

// Position and size differ from default-constructed values, so a transfer that lost its placement
// on the way would not compare equal by accident.
const QPointF pagePos(12.5, 34);
const QSize shownSize(320, 240);

/// The position, size and background flag of a downloadFinished report.
QVariantList placementOf(const QVariantList &finished)
{
    // The first four arguments are the success flag, the final address, the content type or error
    // text, and the body. The rest, from index 4 on, is the placement, compared as one list. A new
    // argument in front of it would shift this index.
    return finished.mid(4);
}

const QVariantList givenPlacement{pagePos, shownSize, true};

Reply page(const QByteArray &body, const QByteArray &contentType = "text/html")
{
    // The header list is assigned as a whole, so a test that wants a further header appends to the
    // returned reply.
    Reply reply;
    reply.headers = {{"Content-Type", contentType}};
    reply.body = body;
    return reply;
}

/// Headers and the first bytes of a ten-byte body, then nothing more.
Reply stalled(qint64 bytesSent = 4)
{
    Reply reply;
    reply.body = "0123456789";
    reply.end = End::Stall;
    reply.bodyBytesBeforeEnd = bytesSent;
    return reply;
}

/// Records the category of every warning while it exists, and passes the
/// warning on to Qt Test's own handler (ignoreMessage, failOnWarning).
class WarningCategories final
{
public:
    // The previous handler and the list are static, so only one object may exist at a time: a
    // second would store record() as its own predecessor, and record() would then call itself
    // without end.
    WarningCategories() { s_previous = qInstallMessageHandler(record); }
    ~WarningCategories()
    {
        // Also empties the list, so the next test starts with none. seen() has to be read while
        // the object still exists.
        qInstallMessageHandler(s_previous);
        s_seen.clear();
    }
    Q_DISABLE_COPY_MOVE(WarningCategories)
    QStringList seen() const { return s_seen; }

private:
    // Qt takes a plain function pointer as message handler, which cannot carry an object. That is
    // why this function and the data it uses are static.
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg)
            s_seen.append(QString::fromLatin1(context.category));
        // Messages of every type are passed on, not just the recorded warnings. Otherwise
        // ignoreMessage() would never see its message and failOnWarning() would miss the
        // unexpected ones.
        s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_seen;
};

// Each test function and data row gets a server of its own from init(), and cleanup() takes it
// away again, so scripted replies and the request log never carry over. The tests start a transfer
// with get() and judge it by the signals of VqHttpGet and by what the server saw.
class tst_VqHttpGet final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void result_carriesTheFinalUrlAndTheGivenPlacement_data();
    void result_carriesTheFinalUrlAndTheGivenPlacement();
    void locationOfASuccessfulReply_isNotFollowed();
    void failure_reportsOnceWithoutData_data();
    void failure_reportsOnceWithoutData();
    void bodyOfExactlyTheLimit_arrives_data();
    void bodyOfExactlyTheLimit_arrives();
    void progress_passesOnlyReportsWithATotal_data();
    void progress_passesOnlyReportsWithATotal();
    void destroyedWhileRunning_reportsNothingAndClosesTheConnection();
    void secondGet_replacesTheFirst();

private:
    // Created in init() and destroyed in cleanup(). Spies and transfers local to a test function
    // are gone before the server is.
    std::unique_ptr<VqLoopbackHttpServer> m_server;
};

void tst_VqHttpGet::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_server = std::make_unique<VqLoopbackHttpServer>();
}

void tst_VqHttpGet::cleanup()
{
    // The limits are static and shared by all transfers of the process. Cleanup runs after a
    // failed test too, so a limit of 100 bytes set by one row cannot make later ones fail.
    VqHttpGet::setLimits(VqHttpGet::Limits());
    // A TLS connection left in the shared manager's cache until the process
    // ends makes Qt warn from its network thread after the application is gone.
    VqNetworkAccessManager::instance()->clearConnectionCache();
    m_server.reset();
}

void tst_VqHttpGet::result_carriesTheFinalUrlAndTheGivenPlacement_data()
{
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QByteArray>("location"); // of the redirect at /start; a path, made absolute on request
    QTest::addColumn<bool>("absolute");
    QTest::addColumn<QString>("reached");
    QTest::addColumn<bool>("success");

    QTest::newRow("page") << "/page" << QByteArray() << false << "/page" << true;
    QTest::newRow("relative redirect") << "/start" << QByteArray("/page") << false << "/page" << true;
    QTest::newRow("absolute redirect") << "/start" << QByteArray("/page") << true << "/page" << true;
    QTest::newRow("missing page") << "/missing" << QByteArray() << false << "/missing" << false;
    QTest::newRow("redirect to a missing page") << "/start" << QByteArray("/missing") << false << "/missing" << false;
}

void tst_VqHttpGet::result_carriesTheFinalUrlAndTheGivenPlacement()
{
    QFETCH(QString, requested);
    QFETCH(QByteArray, location);
    QFETCH(bool, absolute);
    QFETCH(QString, reached);
    QFETCH(bool, success);
    m_server->setReply(QStringLiteral("/page"), page("<p>fractions</p>", "text/html; charset=utf-8"));
    // An empty location means that the row needs no redirect. For the absolute row the path is
    // completed here, since the server's address is known only once it runs.
    if (!location.isEmpty())
        m_server->setReply(QStringLiteral("/start"),
                           Reply::redirectTo(absolute ? m_server->url(QString::fromLatin1(location)).toEncoded() : location));
    const QUrl reachedUrl = m_server->url(reached);
    // Given as a string, the expected message must match exactly. It names the address finally
    // reached, so after a redirect from /start it has to read /missing.
    if (!success)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(reachedUrl.toString() + " get finished with error : ContentNotFoundError"));
    WarningCategories warnings;
    VqHttpGet get;
    QSignalSpy finished(&get, &VqHttpGet::downloadFinished);

    QNetworkReply *reply = get.get(m_server->url(requested), pagePos, shownSize, true);
    QString errorText;
    // The error text is copied at the moment the reply finishes, so the comparisons below need not
    // touch the reply again once the transfer is over.
    connect(reply, &QNetworkReply::finished, this, [&] { errorText = reply->errorString(); });

    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    const QVariantList result = finished.constFirst();
    QCOMPARE(result.at(0).toBool(), success);
    QCOMPARE(result.at(1).toUrl(), reachedUrl);
    // This argument has two meanings: the content type, including its charset, after a success,
    // and the network layer's error text after a failure.
    QCOMPARE(result.at(2).toString(), success ? QStringLiteral("text/html; charset=utf-8") : errorText);
    QCOMPARE(result.at(3).toByteArray(), success ? QByteArray("<p>fractions</p>") : QByteArray());
    QCOMPARE(placementOf(result), givenPlacement);
    // A failure logs exactly one warning, in the category vq.web, and a success logs none. The
    // text alone, matched by ignoreMessage() above, would not show the category.
    QCOMPARE(warnings.seen(), success ? QStringList() : QStringList{QStringLiteral("vq.web")});
    // The shared network manager keeps its cache below the user data directory, so the folder must
    // exist after a request.
    QVERIFY(QDir(VqSettings::userDataDirectory() + QStringLiteral("/web-cache")).exists());
}

void tst_VqHttpGet::locationOfASuccessfulReply_isNotFollowed()
{
    QTemporaryFile local;
    QVERIFY2(local.open(), qPrintable(local.errorString()));
    // Without the flush the text could still sit in the QTemporaryFile's buffer, and a transfer
    // that wrongly read the file would find it empty.
    QVERIFY(local.write("local secret") > 0 && local.flush());
    Reply reply = page("server body", "text/plain");
    // Location has a meaning for redirects, but this reply is an ordinary success. Pointing it at
    // a local file makes a wrong step visible: the body would read "local secret" instead of
    // "server body".
    reply.headers.append({"Location", QUrl::fromLocalFile(local.fileName()).toEncoded()});
    m_server->setReply(QStringLiteral("/page"), reply);
    VqHttpGet get;
    QSignalSpy finished(&get, &VqHttpGet::downloadFinished);

    get.get(m_server->url(QStringLiteral("/page")), pagePos, shownSize, true);

    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    const QVariantList result = finished.constFirst();
    QCOMPARE(result.at(0).toBool(), true);
    QCOMPARE(result.at(1).toUrl(), m_server->url(QStringLiteral("/page")));
    QCOMPARE(result.at(3).toByteArray(), QByteArray("server body"));
    // The log shows that no second request went to the server either.
    QCOMPARE(m_server->reachedPaths(), QStringList{QStringLiteral("/page")});
}

void tst_VqHttpGet::failure_reportsOnceWithoutData_data()
{
    QTest::addColumn<Reply>("reply"); // at /start of the plain server
    QTest::addColumn<bool>("fromHttps"); // the GET goes to a TLS server that redirects to it
    QTest::addColumn<VqHttpGet::Limits>("limits");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QString>("reason"); // empty: the network layer's error text

    const VqHttpGet::Limits defaults;
    // /start redirects to itself, so the transfer ends only when the network layer's limit on
    // redirects is reached.
    QTest::newRow("redirect loop") << Reply::redirectTo("/start") << false << defaults
                                   << QByteArray("TooManyRedirectsError") << QString();
    QTest::newRow("https redirecting to http") << page("plain") << true << defaults
                                               << QByteArray("InsecureRedirectError") << QString();
    // Far below the 2 GiB a body written to disk may have: this one is kept in memory.
    Reply huge = stalled();
    // Announces 1 GiB, four times the 268435456 bytes allowed in memory. Only four bytes are sent
    // before the stall, so the refusal must rest on the header and not on counted data.
    huge.headers = {{"Content-Length", "1073741824"}};
    QTest::newRow("announced length above the in-memory limit")
        << huge << false << defaults << QByteArray("OperationCanceledError")
        << QStringLiteral("The content is larger than 268435456 bytes");
    Reply growing = page(QByteArray(101, 'x'));
    // Without a Content-Length the size is unknown beforehand, and the limit can act only on the
    // bytes as they are counted: the 101st exceeds the 100 allowed.
    growing.announceLength = false;
    VqHttpGet::Limits hundredBytes;
    hundredBytes.maximumBodyBytes = 100;
    QTest::newRow("unannounced body one byte past the limit")
        << growing << false << hundredBytes << QByteArray("OperationCanceledError")
        << QStringLiteral("The content is larger than 100 bytes");
    VqHttpGet::Limits shortIdle;
    shortIdle.idleTimeoutMs = 300;
    // With no reason given, the row expects the error text of the network layer itself: the idle
    // time-out ends the transfer without a "refused" message from the limits.
    QTest::newRow("silent after the headers past the idle time-out")
        << stalled(0) << false << shortIdle << QByteArray("OperationCanceledError") << QString();
    // Each byte restarts the idle time-out; the rate's windows are not restarted.
    Reply dripping = page(QByteArray(1000, 'x'));
    dripping.end = End::Drip;
    // A byte every 50 ms stays far below the idle time-out of 1000 ms, but a window of 300 ms then
    // holds only about six bytes where 20 are required. Without the rate limit the 1000 bytes
    // would take some 50 seconds.
    dripping.dripIntervalMs = 50;
    VqHttpGet::Limits steadyRate;
    steadyRate.idleTimeoutMs = 1000;
    steadyRate.rateWindowMs = 300;
    steadyRate.minimumBytesPerWindow = 20;
    QTest::newRow("dripping a byte within each idle time-out")
        << dripping << false << steadyRate << QByteArray("OperationCanceledError")
        << QStringLiteral("The server sent fewer than 20 bytes in 300 ms");
    Reply cut = stalled();
    // Four of the ten announced bytes arrive before the server closes, so the partial body must be
    // reported as a failure and not passed on.
    cut.end = End::Close;
    QTest::newRow("closed halfway") << cut << false << defaults << QByteArray("RemoteHostClosedError") << QString();
}

void tst_VqHttpGet::failure_reportsOnceWithoutData()
{
    QFETCH(Reply, reply);
    QFETCH(bool, fromHttps);
    QFETCH(VqHttpGet::Limits, limits);
    QFETCH(QByteArray, error);
    QFETCH(QString, reason);
    m_server->setReply(QStringLiteral("/start"), reply);
    VqLoopbackHttpServer secure(VqLoopbackHttpServer::Mode::Https);
    // The secure server only forwards to the plain one. It is set up for every row but contacted
    // only by the row with fromHttps.
    secure.setReply(QStringLiteral("/start"), Reply::redirectTo(m_server->url(QStringLiteral("/start")).toEncoded()));
    VqAnswerProvider answers(true); // the user accepts the loopback server's own certificate
    // Set before the transfer is created, so that it runs under the row's limits from the start;
    // cleanup() restores the defaults.
    VqHttpGet::setLimits(limits);
    // A refusal by a limit logs two warnings: this one with the reason, then the general one
    // expected below. The other rows log only the general one.
    if (!reason.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(m_server->url(QStringLiteral("/start")).toString()
                                                      + QStringLiteral(" refused: ") + reason));
    // The pattern leaves the address open because it differs between the rows: "^http.*" accepts
    // both the plain and the secure server's address.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^http.* get finished with error : %1$").arg(QLatin1String(error))));
    VqHttpGet get;
    QSignalSpy finished(&get, &VqHttpGet::downloadFinished);

    QNetworkReply *started =
        get.get((fromHttps ? secure : *m_server).url(QStringLiteral("/start")), pagePos, shownSize, true);
    QString errorText;
    connect(started, &QNetworkReply::finished, this, [&] { errorText = started->errorString(); });

    QVERIFY(finished.wait());
    const QVariantList result = finished.constFirst();
    QCOMPARE(result.at(0).toBool(), false);
    QCOMPARE(result.at(2).toString(), reason.isEmpty() ? errorText : reason);
    // Guards the comparison before it: if both the reported text and the reply's own were empty,
    // they would be equal and a failure without an explanation would pass.
    QVERIFY(!result.at(2).toString().isEmpty());
    QCOMPARE(result.at(3).toByteArray(), QByteArray());
    QCOMPARE(placementOf(result), givenPlacement);
    QCOMPARE(finished.size(), 1);
}

void tst_VqHttpGet::bodyOfExactlyTheLimit_arrives_data()
{
    QTest::addColumn<bool>("announced");
    QTest::newRow("announced") << true;
    QTest::newRow("read up to the close") << false;
}

void tst_VqHttpGet::bodyOfExactlyTheLimit_arrives()
{
    QFETCH(bool, announced);
    Reply full = page(QByteArray(100, 'x'));
    full.announceLength = announced;
    m_server->setReply(QStringLiteral("/page"), full);
    VqHttpGet::Limits limits;
    // The limit is inclusive: 100 bytes under a limit of 100 arrive whole, while the row with 101
    // bytes among the failures is refused. Both ways of learning the length are tried, by header
    // and by counting up to the close.
    limits.maximumBodyBytes = 100;
    VqHttpGet::setLimits(limits);
    VqHttpGet get;
    QSignalSpy finished(&get, &VqHttpGet::downloadFinished);

    const QNetworkReply *reply = get.get(m_server->url(QStringLiteral("/page")));

    // The network layer holds no more of the body than a bounded buffer.
    QVERIFY(reply->readBufferSize() > 0);
    QVERIFY(finished.wait());
    QCOMPARE(finished.constFirst().at(0).toBool(), true);
    QCOMPARE(finished.constFirst().at(3).toByteArray(), QByteArray(100, 'x'));
}

void tst_VqHttpGet::progress_passesOnlyReportsWithATotal_data()
{
    QTest::addColumn<bool>("announced");
    QTest::addColumn<qint64>("total");
    QTest::newRow("announced length") << true << qint64(1000);
    // Qt reports -1 as the total when the server announced no length.
    QTest::newRow("no length") << false << qint64(-1);
}

void tst_VqHttpGet::progress_passesOnlyReportsWithATotal()
{
    QFETCH(bool, announced);
    QFETCH(qint64, total);
    Reply partial;
    partial.body = QByteArray(1000, 'x');
    partial.end = End::Stall;
    // The stall after 400 bytes fixes the last report: (400, 1000) with an announced length, (400,
    // -1) without.
    partial.bodyBytesBeforeEnd = 400;
    partial.announceLength = announced;
    // The network layer reports progress at most every 100 ms from the request's start.
    partial.delayMs = 300;
    m_server->setReply(QStringLiteral("/film.mkv"), partial);
    VqHttpGet get;
    QSignalSpy passed(&get, &VqHttpGet::downloadProgress);

    QNetworkReply *reply = get.get(m_server->url(QStringLiteral("/film.mkv")));
    // The reply exists only after get() has returned. Its reports are delivered through the event
    // loop, which has not run since, so this spy misses none.
    QSignalSpy reported(reply, &QNetworkReply::downloadProgress);

    QTRY_VERIFY(!reported.isEmpty() && reported.constLast() == (QVariantList{qint64(400), total}));
    QList<QVariantList> withTotal;
    for (const QVariantList &report : std::as_const(reported)) {
        if (report.at(1).toLongLong() != -1)
            withTotal.append(report);
    }
    // What VqHttpGet passed on must equal the reply's own reports minus those without a total, in
    // the same order. In the row without a length the expected list is empty, so no progress may
    // be passed on at all.
    QCOMPARE(QList<QVariantList>(passed), withTotal);
}

void tst_VqHttpGet::destroyedWhileRunning_reportsNothingAndClosesTheConnection()
{
    m_server->setReply(QStringLiteral("/film.mkv"), stalled());
    auto get = std::make_unique<VqHttpGet>();
    QSignalSpy finished(get.get(), &VqHttpGet::downloadFinished);
    QSignalSpy closed(m_server.get(), &VqLoopbackHttpServer::clientClosed);
    QNetworkReply *reply = get->get(m_server->url(QStringLiteral("/film.mkv")));
    // Waits until part of the body has arrived, so the transfer is destroyed in the middle and not
    // before it has begun.
    QVERIFY(QSignalSpy(reply, &QNetworkReply::readyRead).wait());

    get.reset();

    // The wait also gives a late report time to arrive. The spy keeps its record after the
    // observed object is gone, so the count of zero below still means something.
    QVERIFY(closed.wait());
    QCOMPARE(closed.constFirst().constFirst().toString(), QStringLiteral("/film.mkv"));
    QCOMPARE(finished.size(), 0);
}

void tst_VqHttpGet::secondGet_replacesTheFirst()
{
    m_server->setReply(QStringLiteral("/first"), stalled());
    m_server->setReply(QStringLiteral("/second"), page("second"));
    VqHttpGet get;
    QSignalSpy finished(&get, &VqHttpGet::downloadFinished);
    QSignalSpy received(m_server.get(), &VqLoopbackHttpServer::requestReceived);
    QSignalSpy closed(m_server.get(), &VqLoopbackHttpServer::clientClosed);
    // Uses another placement than the second call, so a result that mixed the two transfers would
    // show in the last comparison.
    get.get(m_server->url(QStringLiteral("/first")), QPointF(1, 1), QSize(1, 1), false);
    // The first request must have reached the server, or replacing it would leave no connection
    // whose closing could be seen.
    QVERIFY(received.wait());

    get.get(m_server->url(QStringLiteral("/second")), pagePos, shownSize, true);

    QVERIFY(finished.wait());
    // The closing of the first connection may be noticed before or after the second result, so it
    // is waited for separately. Only then does the count of one show that the first transfer
    // stayed silent.
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(closed.constFirst().constFirst().toString(), QStringLiteral("/first"));
    QCOMPARE(finished.size(), 1);
    const QVariantList result = finished.constFirst();
    QCOMPARE(result.at(0).toBool(), true);
    QCOMPARE(result.at(1).toUrl(), m_server->url(QStringLiteral("/second")));
    QCOMPARE(result.at(3).toByteArray(), QByteArray("second"));
    QCOMPARE(placementOf(result), givenPlacement);
}

VQ_TEST_CLASS(tst_VqHttpGet)
} // namespace tst_VqHttpGetClient

#include "tst_VqHttpGet.moc"
