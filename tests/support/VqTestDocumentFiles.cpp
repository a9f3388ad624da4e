/*
 * Builds the XML of a document folder by joining byte strings and writes it out, one metadata file
 * and then one page file for each body. Arguments go into the text unescaped, so a caller can pass
 * markup and must escape plain text itself.
 */
#include "support/VqTestDocumentFiles.h"

#include "support/VqTestFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include <QString>

QByteArray VqTestDocumentFiles::metadataFile(const QByteArray &title, const QByteArray &prolog)
{
    // prolog follows the XML declaration, which has to open the file, and precedes the root
    // element, where a document type belongs.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
        + "<RDF xmlns=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
          " xmlns:vq=\""
        + VqSettings::documentNamespaceUri.toUtf8() + "\"><Description><dc:title>" + title
        + "</dc:title><vq:version>4.8.0</vq:version><vq:size>1280x960</vq:size></Description></RDF>\n";
}

QByteArray VqTestDocumentFiles::pageFile(const QByteArray &body, const QByteArray &prolog)
{
    // Every page made here carries the same vq:uuid, so pages of one folder cannot be told apart
    // by it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns:vq=\""
        + VqSettings::documentNamespaceUri.toUtf8()
        + "\" vq:version=\"4.8.0\" vq:uuid=\"0a1b2c3d-0000-4000-8000-000000000001\" width=\"1280\" height=\"960\">"
        + body + "</svg>\n";
}

QByteArray VqTestDocumentFiles::pictureElement(const QByteArray &uuid, const QByteArray &href)
{
    return "<image xlink:href=\"" + href + "\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" vq:uuid=\"" + uuid
        + "\"/>";
}

bool VqTestDocumentFiles::writeDocumentFolder(const QString &folder, const QByteArray &title,
                                              const QList<QByteArray> &bodies)
{
    // Files written before a failure stay in the folder.
    if (!VqTestFiles::writeFile(folder + QStringLiteral("/metadata.rdf"), metadataFile(title)))
        return false;
    for (int pageIndex = 0; pageIndex < bodies.size(); ++pageIndex) {
        if (!VqTestFiles::writeFile(VqSvgSubsetAdaptor::pageFilePath(folder, pageIndex), pageFile(bodies.at(pageIndex))))
            return false;
    }
    return true;
}
