#pragma once

#include <QByteArrayView>
#include <QStringView>

class QIODevice;
class QString;

/// The rule for the document type of XML that comes from outside: none of the
/// program's formats needs an internal subset, and Qt's readers expand the
/// entities one declares with no bound on the total (kilobytes become
/// gigabytes), so a document whose document type has one is refused. Every
/// reader of outside XML asks before it parses; only the prolog is read.
class VqXmlDocumentTypeGuard final
{
public:
    VqXmlDocumentTypeGuard() = delete;

    /// Whether document may be parsed: false when its document type has an internal subset.
    static bool allows(QByteArrayView document);
    static bool allows(QStringView document);
    /// allows() of what device holds from its position, which does not move.
    static bool allows(QIODevice *device);
    /// Why a refused document counts as damaged, for the reader's own message.
    static QString refusal();
};
