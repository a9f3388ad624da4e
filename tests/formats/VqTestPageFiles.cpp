/*
 * Supplies the constants and small helpers with which tests write page files as text and read
 * their attributes back.
 */
#include "formats/VqTestPageFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QDomElement>

namespace VqTestPageFiles {

const QString pdfUuid = QStringLiteral("eeeeeeee-0000-4000-8000-000000000005");

QUuid uuidOf(const QString &text)
{
    return QUuid::fromString(text);
}

QByteArray pageText(const QString &body, const QString &rootAttributes, const QString &version)
{
    const QString versionAttribute =
        version.isEmpty() ? QString() : QStringLiteral(" vq:version=\"%1\"").arg(version);
    // The markers are filled by one arg() call with several arguments, which replaces them in a
    // single pass. A "%1" inside body or rootAttributes therefore stays as written; chained calls
    // would replace it.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                          " xmlns:vq=\"%1\" xmlns:ub=\"%2\" version=\"1.1\"%3 %4>\n%5\n</svg>\n")
        .arg(VqSettings::documentNamespaceUri, VqSvgSubsetAdaptor::legacyDocumentNamespaceUri, versionAttribute,
             rootAttributes, body)
        .toUtf8();
}

QString vq(const QDomElement &element, const QString &name)
{
    return element.attributeNS(VqSettings::documentNamespaceUri, name);
}

} // namespace VqTestPageFiles
