#pragma once
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class VqGraphicsW3CWidgetItem;

/// A W3C widget page's messages ("pellam.messages"): it publishes texts under
/// topics, and receives those of its subscribed topics, its own included,
/// through its function widget.messages.onmessage(message, topic). Delivery
/// comes from the event loop, after the sending call has returned.
class VqWidgetMessageAPI final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWidgetMessageAPI)
public:
    /// widget receives the messages (not owned; null receives none).
    explicit VqWidgetMessageAPI(VqGraphicsW3CWidgetItem *widget, QObject *parent = nullptr);
    ~VqWidgetMessageAPI() override;

    /// The script that hands message and topic to the page's handler, both as
    /// script string literals whatever they hold.
    static QString deliveryScript(const QString &pMessage, const QString &pTopicName);

public Q_SLOTS:
    void sendMessage(const QString &pTopicName, const QString &pMessage);
    /// Topics are compared exactly, letter case included.
    void subscribeToTopic(const QString &pTopicName);
    void unsubscribeFromTopic(const QString &pTopicName);

private Q_SLOTS:
    void onNewMessage(const QString &pTopicName, const QString &pMessage);

private:
    QSet<QString> m_subscribedTopics;
    QPointer<VqGraphicsW3CWidgetItem> m_widget;
};
