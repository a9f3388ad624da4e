#pragma once
#include <QObject>
#include <QString>

/// Relays the messages W3C widgets publish by topic to every widget's
/// messages object. One for the application.
class VqWidgetAPIMessageBroker final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqWidgetAPIMessageBroker)
public:
    /// Created on first use as a child of VqApplication::staticParent (of the
    /// application object when there is none, as in tests).
    static VqWidgetAPIMessageBroker *instance();

public Q_SLOTS:
    /// Emits newMessage() with the same texts.
    void sendMessage(const QString &pTopicName, const QString &pMessage);

Q_SIGNALS:
    void newMessage(const QString &pTopicName, const QString &pMessage);

private:
    explicit VqWidgetAPIMessageBroker(QObject *parent);
    ~VqWidgetAPIMessageBroker() override;
};
