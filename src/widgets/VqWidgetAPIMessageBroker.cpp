#include "widgets/VqWidgetAPIMessageBroker.h"

#include "app/VqApplication.h"

#include <QCoreApplication>
#include <QPointer>

VqWidgetAPIMessageBroker::VqWidgetAPIMessageBroker(QObject *parent)
    : QObject(parent)
{
}

VqWidgetAPIMessageBroker::~VqWidgetAPIMessageBroker() = default;

VqWidgetAPIMessageBroker *VqWidgetAPIMessageBroker::instance()
{
    // The parent deletes it at the end of the run; the next use makes a new one.
    static QPointer<VqWidgetAPIMessageBroker> broker;
    if (!broker) {
        QObject *parent = VqApplication::staticParent ? VqApplication::staticParent : QCoreApplication::instance();
        broker = new VqWidgetAPIMessageBroker(parent);
    }
    return broker;
}

void VqWidgetAPIMessageBroker::sendMessage(const QString &pTopicName, const QString &pMessage)
{
    emit newMessage(pTopicName, pMessage);
}
