#include "foundation/VqXmlDepth.h"

#include <QByteArray>
#include <QXmlStreamReader>

bool VqXmlDepth::exceeds(const QByteArray &text, int limit)
{
    QXmlStreamReader reader(text);
    // Prefixes are taken as written, as the DOM reads them without namespace processing.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        else if (token == QXmlStreamReader::StartElement && ++depth > limit)
            return true;
    }
    return false;
}
