#include "web/VqEmbedContent.h"

#include <QStringList>

namespace {
// Indexed by type; the oEmbed type texts are the same words in lower case.
const QStringList &typeNames()
{
    static const QStringList names{QStringLiteral("UNKNOWN"), QStringLiteral("PHOTO"), QStringLiteral("VIDEO"),
                                   QStringLiteral("LINK"),    QStringLiteral("RICH"),  QStringLiteral("IFRAME")};
    return names;
}
} // namespace

QString VqEmbedContent::typeName() const
{
    return typeNames().value(m_type, typeNames().first());
}

int VqEmbedContent::typeFromText(const QString &text)
{
    for (int type = PHOTO; type <= IFRAME; ++type) {
        if (text == typeNames().at(type).toLower())
            return type;
    }
    return 0;
}
