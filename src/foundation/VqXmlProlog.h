#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

/// The prolog of an XML text, up to its root element: whether its document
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

    /// No prolog read yet: no subset, not complete.
    VqXmlProlog() = default;
    /// The prolog at the start of text, which is the whole document or, when
    /// whole is false, as much of its start as has been decoded.
    static VqXmlProlog read(QStringView text, bool whole = true);

    Subset subset() const { return m_subset; }
    /// Whether text holds the prolog to its end; always so for a whole text.
    bool isComplete() const { return m_complete; }
    /// The characters of the text the prolog takes: up to the root element, a
    /// second document type or whatever else ends it. Meaningful once complete.
    qsizetype length() const { return m_length; }
    /// The length in characters of each general entity the subset declares
    /// with a literal value, by name: what one reference to it expands to.
    const QHash<QString, qsizetype> &entityLengths() const { return m_entityLengths; }

private:
    Subset m_subset = Subset::None;
    bool m_complete = false;
    qsizetype m_length = 0;
    QHash<QString, qsizetype> m_entityLengths;
};
