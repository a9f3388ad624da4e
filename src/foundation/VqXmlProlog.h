#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

class QIODevice;

/// The prolog of an XML document, up to its root element: whether its document
/// type has an internal subset and which entities that declares. Read by hand,
/// never by QXmlStreamReader, which expands parameter entities while it reads
/// the subset and reports the document type only once that cost is paid. A
/// malformed prolog is read as far as it makes sense; the parser refuses the
/// document itself.
class VqXmlProlog final
{
public:
    enum class Subset {
        None,         ///< no document type, or one without internal subset
        Declarations, ///< a subset of declarations that refer to no entity
        Expanding,    ///< a subset with parameter entities, entity references or no end
    };

    /// The prolog of bytes, decoded as QXmlStreamReader decodes them; only as
    /// much of them is decoded as the prolog takes.
    static VqXmlProlog read(QByteArrayView bytes);
    static VqXmlProlog read(QStringView text);
    /// read() of what device holds from its position, peeked: the position does not move.
    static VqXmlProlog read(QIODevice *device);
    /// The decoder QXmlStreamReader takes for a document that starts with
    /// head: as its byte order mark, its first character or its declaration
    /// says, else UTF-8. Invalid for an encoding Qt does not know (the parser
    /// refuses such a document).
    static QStringDecoder decoderFor(QByteArrayView head);

    Subset subset() const { return m_subset; }
    /// The length in characters of each general entity the subset declares
    /// with a literal value, by name: what one reference to it expands to.
    const QHash<QString, qsizetype> &entityLengths() const { return m_entityLengths; }

private:
    VqXmlProlog(Subset subset, QHash<QString, qsizetype> entityLengths);

    Subset m_subset = Subset::None;
    QHash<QString, qsizetype> m_entityLengths;
};
