#include "formats/VqTestPageFiles.h"

#include "foundation/VqSettings.h"

#include <QDomElement>

namespace VqTestPageFiles {

const QString pdfUuid = QStringLiteral("eeeeeeee-0000-4000-8000-000000000005");

QUuid uuidOf(const QString &text)
{
    return QUuid::fromString(text);
}

QString vq(const QDomElement &element, const QString &name)
{
    return element.attributeNS(VqSettings::documentNamespaceUri, name);
}

} // namespace VqTestPageFiles
