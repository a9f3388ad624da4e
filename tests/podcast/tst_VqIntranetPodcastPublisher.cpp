// Publishing a recorded video's description to the intranet server: the dialog
// the user answers, the document the server receives and the messages shown.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "podcast/VqPublishingDialogAnswer.h"

#include "podcast/VqIntranetPodcastPublisher.h"
#include "podcast/VqIntranetPodcastPublishingDialog.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

namespace {
using VqPublishingDialogAnswer::whenTheDialogShows;

// Clears each field first, since keyClicks adds to the text already there and the dialog may open
// with a proposed title and author. Typing sends real key events, so input limits and change
// signals act as they do for a user.
void fillIn(VqIntranetPodcastPublishingDialog &dialog, const QString &title, const QString &description,
            const QString &author)
{
    dialog.title->clear();
    QTest::keyClicks(dialog.title, title);
    dialog.description->clear();
    QTest::keyClicks(dialog.description, description);
    dialog.author->clear();
    QTest::keyClicks(dialog.author, author);
}

QPushButton *publishButton(VqIntranetPodcastPublishingDialog &dialog)
{
    return dialog.dialogButtons->button(QDialogButtonBox::Ok);
}

/// The text of each element and the value of each attribute ("element@attribute")
/// of an XML document; an "error" entry when it does not parse.
QHash<QString, QString> xmlContent(const QByteArray &document)
{
    // Keyed by name alone, so a repeated element or attribute replaces the earlier value.
    QHash<QString, QString> content;
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString name = reader.name().toString();
        // Attributes are taken before the text, because readElementText moves the reader on to the
        // end tag, where they are gone.
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            content.insert(name + QLatin1Char('@') + attribute.name().toString(), attribute.value().toString());
        // The root has child elements, and readElementText treats a child element as an error.
        // Skipping it lets the loop step into the children, whose text is then read one by one.
        if (name != QLatin1String("podcast"))
            content.insert(name, reader.readElementText());
    }
    // A parse error also makes atEnd true, so the loop ends early and what was read before the
    // error stays in the result.
    if (reader.hasError())
        content.insert(QStringLiteral("error"), reader.errorString());
    return content;
}
} // namespace

// Each test arms an answer for the modal dialog, calls the publisher and then checks three places:
// the message shown, the stored author and the requests that reached a loopback server.
class tst_VqIntranetPodcastPublisher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void publishButtonNeedsAllThreeFields();
    void titleHoldsAtMostSixtyCharacters();
    void serverReceivesTheFilledTemplate_data();
    void serverReceivesTheFilledTemplate();
    void nothingIsSent_data();
    void nothingIsSent();
    void progressShowsTruncatedPercent_data();
    void progressShowsTruncatedPercent();

private:
    QString lastMessage() { return m_environment->applicationController().lastMessage(); }

    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    // Not owned; init fetches the shared instance and cleanup resets through it.
    VqSettings *m_settings = nullptr;
};

// Runs before every test. The warning rule comes first so that it also covers building the
// environment, and it has to be set again each time because Qt drops it after a test function.
void tst_VqIntranetPodcastPublisher::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QVERIFY(VqTestFiles::installEtcFiles());
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_settings = VqSettings::instance();
}

// The settings object is shared between tests, and publishing stores the author typed in the
// dialog. Without these resets, one test's URL and author would show up in the next.
void tst_VqIntranetPodcastPublisher::cleanup()
{
    m_settings->intranetPodcastPublishingUrl->reset();
    m_settings->intranetPodcastAuthor->reset();
    m_environment.reset();
}

// Walks the button through its states: off with one or two fields filled, on with all three, off
// again once the description or title is emptied. A single space counts as a filled description.
void tst_VqIntranetPodcastPublisher::publishButtonNeedsAllThreeFields()
{
    VqIntranetPodcastPublishingDialog dialog(QStringLiteral("/podcasts/Lesson.wmv"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Publish to Intranet"));
    QCOMPARE(publishButton(dialog)->text(), QStringLiteral("Publish"));
    QVERIFY(!publishButton(dialog)->isEnabled());

    QTest::keyClicks(dialog.title, QStringLiteral("T"));
    QTest::keyClicks(dialog.description, QStringLiteral(" "));
    QVERIFY(!publishButton(dialog)->isEnabled());
    QTest::keyClicks(dialog.author, QStringLiteral("A"));
    QVERIFY(publishButton(dialog)->isEnabled());

    dialog.description->clear();
    QVERIFY(!publishButton(dialog)->isEnabled());
    QTest::keyClicks(dialog.description, QStringLiteral("d"));
    QVERIFY(publishButton(dialog)->isEnabled());
    dialog.title->clear();
    QVERIFY(!publishButton(dialog)->isEnabled());
}

// Types 70 characters; the first 60 stay and the rest are dropped.
void tst_VqIntranetPodcastPublisher::titleHoldsAtMostSixtyCharacters()
{
    VqIntranetPodcastPublishingDialog dialog(QString(), nullptr);
    QTest::keyClicks(dialog.title, QString(70, QLatin1Char('x')));
    QCOMPARE(dialog.title->text(), QString(60, QLatin1Char('x')));
}

// The expected duration is whole seconds plus one: 59,999 ms gives 59 + 1 = 60, 60,000 ms gives
// 61, and 0 ms gives 1. The last row has the server answer 500, and the message then quotes the
// body of its reply.
void tst_VqIntranetPodcastPublisher::serverReceivesTheFilledTemplate_data()
{
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString published = QStringLiteral("The video has been published to the intranet");
    QTest::newRow("59,999 ms") << 59999 << QStringLiteral("60") << 200 << published;
    QTest::newRow("60,000 ms") << 60000 << QStringLiteral("61") << 200 << published;
    QTest::newRow("0 ms") << 0 << QStringLiteral("1") << 200 << published;
    QTest::newRow("server refuses") << 1000 << QStringLiteral("2") << 500
                                    << QStringLiteral("Error while publishing video to intranet (<full/>)");
}

// Runs one publication from end to end: the dialog is answered from a timer while publishVideo
// blocks on it, the document goes to the loopback server, and the reply decides the message.
void tst_VqIntranetPodcastPublisher::serverReceivesTheFilledTemplate()
{
    QFETCH(int, durationMs);
    QFETCH(QString, duration);
    QFETCH(int, status);
    QFETCH(QString, message);
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply reply;
    reply.status = status;
    reply.body = status == 200 ? QByteArray("<done/>") : QByteArray("<full/>");
    server.setReply(QStringLiteral("/publish"), reply);
    m_settings->intranetPodcastPublishingUrl->set(server.url(QStringLiteral("/publish")).toString());
    m_settings->intranetPodcastAuthor->set(QStringLiteral("Ann"));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The extra dot tells the two ways of cutting a suffix apart: the proposed title must be
    // Lesson.one, not Lesson.
    const QString video = folder.filePath(QStringLiteral("Lesson.one.wmv"));
    // The file has to exist with a known length, since its 1234 bytes come back as the fileSize
    // attribute.
    QVERIFY(VqTestFiles::writeFile(video, QByteArray(1234, 'v')));
    // Markup and a placeholder typed by the user arrive as text.
    const QString title = QStringLiteral("a<b&c");
    // If the template were filled by one replacement after another over the growing text, {author}
    // here would turn into the author's name.
    const QString description = QStringLiteral("{author} said \"it's\" > 2\nsecond line");
    const QString author = QStringLiteral("Bob & Co");
    QString proposedTitle;
    QString proposedAuthor;
    // Armed before publishVideo, which returns only after the dialog has closed. The lambda
    // captures locals by reference, so it must run while this function is still active.
    whenTheDialogShows(this, [&](VqIntranetPodcastPublishingDialog &dialog) {
        proposedTitle = dialog.title->text();
        proposedAuthor = dialog.author->text();
        fillIn(dialog, title, QStringLiteral("x"), author);
        // keyClicks types no line break: set the text as a paste would.
        dialog.description->setPlainText(description);
        QTest::mouseClick(publishButton(dialog), Qt::LeftButton);
    });
    // The refusal logs a warning, which init would otherwise turn into a failure. ignoreMessage
    // also demands it: the test fails if the warning does not come.
    if (status != 200)
        QTest::ignoreMessage(QtWarningMsg, "error publishing video to intranet <full/>");
    // Turns null when the publisher is deleted, which is how the test learns that it has finished.
    QPointer<VqIntranetPodcastPublisher> publisher = new VqIntranetPodcastPublisher(this);

    publisher->publishVideo(video, durationMs);

    QCOMPARE(proposedTitle, QStringLiteral("Lesson.one"));
    QCOMPARE(proposedAuthor, QStringLiteral("Ann"));
    // The reply arrives through the event loop, so the message and the request are checked only
    // after this wait.
    QTRY_VERIFY_WITH_TIMEOUT(publisher.isNull(), 5000);
    QCOMPARE(lastMessage(), message);
    // The name typed in the dialog has replaced the stored Ann and will be proposed next time.
    QCOMPARE(m_settings->intranetPodcastAuthor->get().toString(), author);
    QCOMPARE(server.requests().size(), 1);
    const VqLoopbackHttpServer::Request &received = server.requests().first();
    QCOMPARE(received.method, QByteArray("POST"));
    QCOMPARE(received.header("Content-Type"), QByteArray("application/xml"));
    QVERIFY2(received.body.startsWith("<?xml"), received.body.constData());
    // Looks at the raw bytes, because parsing undoes the escaping and would not show which form
    // was sent.
    QVERIFY2(received.body.contains("<title>a&lt;b&amp;c</title>"), received.body.constData());
    const QHash<QString, QString> document = xmlContent(received.body);
    QVERIFY2(!document.contains(QStringLiteral("error")), qPrintable(document.value(QStringLiteral("error"))));
    QCOMPARE(document.value(QStringLiteral("title")), title);
    QCOMPARE(document.value(QStringLiteral("description")), description);
    QCOMPARE(document.value(QStringLiteral("author")), author);
    QCOMPARE(document.value(QStringLiteral("duration")), duration);
    QCOMPARE(document.value(QStringLiteral("video@fileName")), QStringLiteral("Lesson.one.wmv"));
    QCOMPARE(document.value(QStringLiteral("video@fileSize")), QStringLiteral("1234"));
    QCOMPARE(document.value(QStringLiteral("video@filePath")), video);
    QCOMPARE(document.value(QStringLiteral("computerName")), VqPlatformUtils::computerName());
    // The time of sending is not known exactly, so anything within a minute of now, before or
    // after, passes. secsTo compares points in time, whatever zone each side is expressed in.
    const QDateTime published =
        QDateTime::fromString(document.value(QStringLiteral("publicationDate")), Qt::ISODate);
    QVERIFY(published.isValid());
    QVERIFY(qAbs(published.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

// Two ways to end without a request: the user cancels, which shows no message, or the user accepts
// while no URL is stored, which names the missing setting.
void tst_VqIntranetPodcastPublisher::nothingIsSent_data()
{
    QTest::addColumn<bool>("urlSet");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    QTest::newRow("dialog cancelled") << true << false << QString();
    QTest::newRow("no target URL")
        << false << true
        << QStringLiteral(
               "Publishing video to the intranet failed, the target URL is not set ( IntranetPodcast/PublishingUrl )");
}

// The server listens in both cases, so that a request sent by mistake would be seen.
void tst_VqIntranetPodcastPublisher::nothingIsSent()
{
    QFETCH(bool, urlSet);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    VqLoopbackHttpServer server;
    // Without this, the URL keeps the default that cleanup restored after the previous test.
    if (urlSet)
        m_settings->intranetPodcastPublishingUrl->set(server.url(QStringLiteral("/publish")).toString());
    whenTheDialogShows(this, [&](VqIntranetPodcastPublishingDialog &dialog) {
        fillIn(dialog, QStringLiteral("Lesson"), QStringLiteral("About"), QStringLiteral("Ann"));
        QTest::mouseClick(dialog.dialogButtons->button(accepted ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
    QPointer<VqIntranetPodcastPublisher> publisher = new VqIntranetPodcastPublisher(this);

    publisher->publishVideo(QStringLiteral("/podcasts/Lesson.wmv"), 5000);

    // The publisher deletes itself on these paths too. Waiting for that first means the empty
    // request list below is final.
    QTRY_VERIFY_WITH_TIMEOUT(publisher.isNull(), 5000);
    QCOMPARE(lastMessage(), message);
    // The author is stored as soon as the dialog is accepted, even when the missing URL then stops
    // the publication; cancelling stores nothing.
    QCOMPARE(m_settings->intranetPodcastAuthor->get().toString(), accepted ? QStringLiteral("Ann") : QString());
    QVERIFY(server.requests().isEmpty());
}

// Out of 1024 bytes, 512 gives 50 %. 1023 gives 99.9, cut to 99, so 100 % appears only once
// everything is sent.
void tst_VqIntranetPodcastPublisher::progressShowsTruncatedPercent_data()
{
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<QString>("message");
    QTest::newRow("half") << qint64(512) << QStringLiteral("Publishing to Intranet in progress 50 %");
    QTest::newRow("one byte short") << qint64(1023) << QStringLiteral("Publishing to Intranet in progress 99 %");
    QTest::newRow("all") << qint64(1024) << QStringLiteral("Publishing to Intranet in progress 100 %");
}

// Calls progress directly, so no dialog, server or running upload is involved. The publisher lives
// on the stack and has no parent.
void tst_VqIntranetPodcastPublisher::progressShowsTruncatedPercent()
{
    QFETCH(qint64, sent);
    QFETCH(QString, message);
    VqIntranetPodcastPublisher publisher;

    publisher.progress(sent, 1024);

    QCOMPARE(lastMessage(), message);
}

VQ_TEST_CLASS(tst_VqIntranetPodcastPublisher)
#include "tst_VqIntranetPodcastPublisher.moc"
