// Messages between W3C widget pages by topic: only subscribers receive them,
// as the texts sent, and a widget gone receives nothing.
#include "widgets/VqWidgetTestFixture.h"
#include "support/VqTestWebEngine.h"

#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "scene/VqGraphicsScene.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqWidgetMessageAPI.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace {

// The page's list of messages as JSON text, each entry being [text, topic]. An empty list gives
// "[]", so it can be told from a page without the list, which gives an empty string.
QString received(const VqGraphicsW3CWidgetItem *widget)
{
    return VqWidgetTestFixture::evaluate(VqWidgetTestFixture::webPage(widget),
                                         QStringLiteral("JSON.stringify(window.received)"))
        .toString();
}

// The sender's side in C++: tests call the message object directly and leave only the receiving to
// the page's script.
VqWidgetMessageAPI *messagesOf(const VqGraphicsW3CWidgetItem *widget)
{
    return qobject_cast<VqWidgetMessageAPI *>(widget->pellam()->messages());
}

} // namespace

class tst_VqWidgetMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void onlyTheSubscriberReceivesTheTextIntact_data();
    void onlyTheSubscriberReceivesTheTextIntact();
    void messageAfterTheSubscriberIsDeletedReachesNobody();

private:
    std::unique_ptr<VqWidgetTestFixture> m_fixture;
    // The items belong to the fixture's page, not to this class. These pointers turn null when an
    // item is deleted, so they never dangle.
    QPointer<VqGraphicsW3CWidgetItem> m_subscriber;
    QPointer<VqGraphicsW3CWidgetItem> m_other;
};

void tst_VqWidgetMessages::initTestCase()
{
    VqTestWebEngine::start();
    QVERIFY(VqTestFiles::installEtcFiles());
}

void tst_VqWidgetMessages::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqWidgetTestFixture>();
    QVERIFY(m_fixture->isReady());
    m_subscriber = m_fixture->placeWidget(m_fixture->writeWidget(QStringLiteral("subscriber")));
    m_other = m_fixture->placeWidget(m_fixture->writeWidget(QStringLiteral("other")));
    QVERIFY(m_subscriber && m_other);
    // The page subscribes itself, through the channel.
    VqWidgetTestFixture::evaluate(VqWidgetTestFixture::webPage(m_subscriber),
                                  QStringLiteral("pellam.messages.subscribeToTopic('news', function () {"
                                                 " window.subscribed = true; }); true"));
    // Subscribing goes through the channel and is confirmed later by the callback, so the page is
    // asked repeatedly. A message sent before that could be missed.
    QTRY_VERIFY_WITH_TIMEOUT(VqWidgetTestFixture::evaluate(VqWidgetTestFixture::webPage(m_subscriber),
                                                           QStringLiteral("window.subscribed === true"))
                                 .toBool(),
                             5000);
}

void tst_VqWidgetMessages::cleanup()
{
    m_fixture.reset();
}

void tst_VqWidgetMessages::onlyTheSubscriberReceivesTheTextIntact_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("subscribed topic") << "news" << true;
    // Topics are compared with regard to letter case, so "News" does not reach a subscriber of
    // "news".
    QTest::newRow("topic in other letter case") << "News" << false;
}

void tst_VqWidgetMessages::onlyTheSubscriberReceivesTheTextIntact()
{
    QFETCH(QString, topic);
    QFETCH(bool, delivered);
    // Both kinds of quotes, which would break or alter a text pasted unescaped into a script.
    const QString message = QStringLiteral("it's \"x\"");

    messagesOf(m_other)->sendMessage(topic, message);
    // A message on the subscribed topic after it shows that delivery has run.
    messagesOf(m_other)->sendMessage(QStringLiteral("news"), QStringLiteral("end"));

    QString expected = QStringLiteral("[[\"end\",\"news\"]]");
    // JSON escapes the double quotes, so the text it's "x" is listed as it's \"x\". The order of
    // the two entries is checked too.
    if (delivered)
        expected = QStringLiteral("[[\"it's \\\"x\\\"\",\"news\"],[\"end\",\"news\"]]");
    QTRY_COMPARE_WITH_TIMEOUT(received(m_subscriber), expected, 5000);
    // The sender never subscribed. This is looked at only after the subscriber has its messages,
    // when delivery is known to have run.
    QCOMPARE(received(m_other), QStringLiteral("[]"));
}

void tst_VqWidgetMessages::messageAfterTheSubscriberIsDeletedReachesNobody()
{
    VqWidgetMessageAPI *sender = messagesOf(m_other);
    // The sender subscribes to its own topic, so that its own copy of the message proves delivery
    // ran to the end with the other subscriber gone.
    sender->subscribeToTopic(QStringLiteral("news"));
    // The page owns its items: it lets go of the widget first.
    const std::shared_ptr<VqGraphicsScene> page = m_fixture->page();
    page->removeFromOwnedItems(m_subscriber);
    page->removeItem(m_subscriber);
    // Deleted while still subscribed: nothing here cancels the subscription, so the sending below
    // has to cope with a receiver that no longer exists.
    delete m_subscriber;

    sender->sendMessage(QStringLiteral("news"), QStringLiteral("anyone?"));

    QTRY_COMPARE_WITH_TIMEOUT(received(m_other), QStringLiteral("[[\"anyone?\",\"news\"]]"), 5000);
}

VQ_TEST_CLASS(tst_VqWidgetMessages)
#include "tst_VqWidgetMessages.moc"
