/*
 * Builds minimal SVG pages around a given body and writes them where the page adaptor expects a
 * page of that index, so tests can set up document folders without the program's own writer.
 */
#include "document/VqAssetPageFiles.h"

#include "support/VqTestFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QUuid>

namespace VqAssetPageFiles {

QByteArray pageText(const QString &body)
{
    // Both values go in with one arg() call, so a "%1" inside body stays as it is. The body is not
    // escaped and must be valid XML.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                          " xmlns:vq=\"%1\" version=\"1.1\" vq:version=\"4.8.0\""
                          " vq:uuid=\"5e6f7a8b-0000-4000-8000-000000000300\">\n%2\n</svg>\n")
        .arg(VqSettings::documentNamespaceUri, body)
        .toUtf8();
}

bool writePage(const QString &folder, int index, const QString &body)
{
    return VqTestFiles::writeFile(VqSvgSubsetAdaptor::pageFilePath(folder, index), pageText(body));
}

QString newIdentifier()
{
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

} // namespace VqAssetPageFiles
