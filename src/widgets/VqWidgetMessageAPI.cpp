/*
 * Links one widget page to the application-wide broker. A text goes from sendMessage() to the
 * broker, whose signal reaches each of these objects; onNewMessage() drops unsubscribed topics and
 * otherwise has the widget run a script that calls the page's handler.
 */
#include "widgets/VqWidgetMessageAPI.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqWidgetAPIMessageBroker.h"

#include <QJsonArray>
#include <QJsonDocument>

VqWidgetMessageAPI::VqWidgetMessageAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent)
    : QObject(parent)
    , m_widget(widget)
{
    connect(VqWidgetAPIMessageBroker::instance(), &VqWidgetAPIMessageBroker::newMessage, this,
            &VqWidgetMessageAPI::onNewMessage, Qt::QueuedConnection);
}

VqWidgetMessageAPI::~VqWidgetMessageAPI() = default;

QString VqWidgetMessageAPI::deliveryScript(const QString &pMessage, const QString &pTopicName)
{
    // JSON strings are script string literals: the texts arrive as data, quotes and all.
    const QString arguments =
        QString::fromUtf8(QJsonDocument(QJsonArray{pMessage, pTopicName}).toJson(QJsonDocument::Compact));
    // Message hi under topic t gives the argument ["hi","t"]: a[0] is the message and a[1] the
    // topic, the reverse of sendMessage()'s order. A page without a handler ignores the call.
    return QStringLiteral("(function(a){if(widget && widget.messages && widget.messages.onmessage)"
                          "{widget.messages.onmessage(a[0], a[1])}})(")
        + arguments + QStringLiteral(");");
}

void VqWidgetMessageAPI::sendMessage(const QString &pTopicName, const QString &pMessage)
{
    VqWidgetAPIMessageBroker::instance()->sendMessage(pTopicName, pMessage);
}

void VqWidgetMessageAPI::subscribeToTopic(const QString &pTopicName)
{
    // A set: subscribing twice still delivers once, and one unsubscribe ends it.
    m_subscribedTopics.insert(pTopicName);
}

void VqWidgetMessageAPI::unsubscribeFromTopic(const QString &pTopicName)
{
    m_subscribedTopics.remove(pTopicName);
}

void VqWidgetMessageAPI::onNewMessage(const QString &pTopicName, const QString &pMessage)
{
    if (!m_subscribedTopics.contains(pTopicName) || !m_widget)
        return;
    m_widget->runScript(deliveryScript(pMessage, pTopicName));
}
