#include "web/VqEmbedParser.h"

#include <QMetaObject>

VqEmbedParser::VqEmbedParser(QObject *parent, const char *name)
    : QObject(parent)
{
    setObjectName(QString::fromLatin1(name));
}

QStringList VqEmbedParser::embeddedContent() const
{
    return m_embeddedContent;
}

void VqEmbedParser::parse(const QString &html)
{
    Q_UNUSED(html)
    m_embeddedContent.clear();
    QMetaObject::invokeMethod(this, [this] { emit parseResult(false); }, Qt::QueuedConnection);
}
