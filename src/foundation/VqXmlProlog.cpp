#include "foundation/VqXmlProlog.h"

#include <QChar>
#include <QLatin1StringView>

#include <utility>

namespace {
// Positions a scanning step returns instead of where it ended.
constexpr qsizetype textEnded = -1; // the text ends first
constexpr qsizetype expands = -2;   // the subset expands entities: the verdict is in

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Reads a prolog from text, which may end before the prolog does.
class PrologScanner final
{
public:
    PrologScanner(QStringView text, bool whole)
        : m_text(text)
        , m_whole(whole)
    {
    }

    // False when the text ends before the prolog does and more of it may come.
    bool run()
    {
        qsizetype pos = !m_text.isEmpty() && m_text.front() == QChar(QChar::ByteOrderMark) ? 1 : 0;
        bool typed = false;
        for (;;) {
            pos = skipSpace(pos);
            m_end = pos;
            if (startsWith(pos, QLatin1StringView("<?"))) {
                pos = pastNext(pos + 2, QLatin1StringView("?>"));
            } else if (startsWith(pos, QLatin1StringView("<!--"))) {
                pos = pastNext(pos + 4, QLatin1StringView("-->"));
            } else if (!typed && startsWith(pos, QLatin1StringView("<!DOCTYPE"))) {
                typed = true;
                pos = pastDocumentType(pos + 9);
            } else if (isCutPrologMarkup(pos)) {
                pos = textEnded;
            } else {
                return true; // the root element, a second document type, or what the parser refuses
            }
            if (pos == expands) {
                m_subset = VqXmlProlog::Subset::Expanding;
                return true;
            }
            if (pos == textEnded) {
                m_end = m_text.size();
                return m_whole;
            }
        }
    }

    VqXmlProlog::Subset subset() const { return m_subset; }
    qsizetype end() const { return m_end; }
    QHash<QString, qsizetype> takeEntityLengths() { return std::move(m_entityLengths); }

private:
    bool startsWith(qsizetype pos, QLatin1StringView prefix) const
    {
        return m_text.sliced(pos).startsWith(prefix);
    }

    // Whether the text ends at pos within the start of markup that belongs in a prolog.
    bool isCutPrologMarkup(qsizetype pos) const
    {
        const QStringView rest = m_text.sliced(pos);
        return rest.isEmpty() || QLatin1StringView("<!DOCTYPE").startsWith(rest)
            || QLatin1StringView("<!--").startsWith(rest);
    }

    qsizetype skipSpace(qsizetype pos) const
    {
        while (pos < m_text.size() && isXmlSpace(m_text[pos]))
            ++pos;
        return pos;
    }

    qsizetype pastNext(qsizetype pos, QLatin1StringView end) const
    {
        const qsizetype found = m_text.indexOf(end, pos);
        return found < 0 ? textEnded : found + end.size();
    }

    // pos: at a quote. Past the literal it opens.
    qsizetype pastLiteral(qsizetype pos) const
    {
        const qsizetype close = m_text.indexOf(m_text[pos], pos + 1);
        return close < 0 ? textEnded : close + 1;
    }

    // Past a literal inside the subset; expands when it refers to an entity
    // (a character reference may spell out a reference, which the value then makes).
    qsizetype pastSubsetLiteral(qsizetype pos) const
    {
        const qsizetype end = pastLiteral(pos);
        if (end == textEnded)
            return textEnded;
        const QStringView value = m_text.sliced(pos + 1, end - pos - 2);
        return value.contains(u'&') || value.contains(u'%') ? expands : end;
    }

    // pos: just past "<!DOCTYPE". Past its closing '>'.
    qsizetype pastDocumentType(qsizetype pos)
    {
        while (pos >= 0 && pos < m_text.size()) {
            const QChar c = m_text[pos];
            if (c == u'>')
                return pos + 1;
            if (c == u'"' || c == u'\'')
                pos = pastLiteral(pos); // a public or system identifier
            else if (c == u'[')
                pos = pastSubset(pos + 1);
            else
                ++pos;
        }
        return pos < 0 ? pos : textEnded;
    }

    // pos: just past '['. Past the ']' that ends the subset. A subset that
    // does not end expands: the parser may expand what it holds before it fails.
    qsizetype pastSubset(qsizetype pos)
    {
        m_subset = VqXmlProlog::Subset::Expanding;
        for (;;) {
            pos = skipSpace(pos);
            if (pos >= m_text.size())
                return m_whole ? expands : textEnded;
            if (m_text[pos] == u']') {
                m_subset = VqXmlProlog::Subset::Declarations;
                return pos + 1;
            }
            if (startsWith(pos, QLatin1StringView("<!--")))
                pos = pastNext(pos + 4, QLatin1StringView("-->"));
            else if (startsWith(pos, QLatin1StringView("<?")))
                pos = pastNext(pos + 2, QLatin1StringView("?>"));
            else if (startsWith(pos, QLatin1StringView("<!ENTITY")))
                pos = pastEntityDeclaration(pos + 8);
            else if (startsWith(pos, QLatin1StringView("<!")))
                pos = pastDeclaration(pos + 2);
            else
                return expands; // a parameter entity reference, or what the parser refuses
            if (pos == textEnded)
                return m_whole ? expands : textEnded;
            if (pos < 0)
                return pos;
        }
    }

    // pos: just past "<!ENTITY". Past its '>', its value's length noted.
    qsizetype pastEntityDeclaration(qsizetype pos)
    {
        pos = skipSpace(pos);
        if (pos < m_text.size() && m_text[pos] == u'%')
            return expands;
        const qsizetype nameStart = pos;
        while (pos < m_text.size() && !isXmlSpace(m_text[pos]) && m_text[pos] != u'>')
            ++pos;
        const QStringView name = m_text.sliced(nameStart, pos - nameStart);
        pos = skipSpace(pos);
        if (pos >= m_text.size())
            return textEnded;
        if (m_text[pos] == u'"' || m_text[pos] == u'\'') {
            const qsizetype end = pastSubsetLiteral(pos);
            if (end < 0)
                return end;
            // The first declaration of a name is the one that holds.
            const QString key = name.toString();
            if (!m_entityLengths.contains(key))
                m_entityLengths.insert(key, end - pos - 2);
            pos = end;
        }
        return pastDeclaration(pos);
    }

    // pos: within a declaration of the subset. Past its '>'.
    qsizetype pastDeclaration(qsizetype pos) const
    {
        while (pos < m_text.size()) {
            const QChar c = m_text[pos];
            if (c == u'>')
                return pos + 1;
            if (c == u'%')
                return expands;
            if (c == u'"' || c == u'\'') {
                pos = pastSubsetLiteral(pos);
                if (pos < 0)
                    return pos;
            } else {
                ++pos;
            }
        }
        return textEnded;
    }

    QStringView m_text;
    bool m_whole;
    qsizetype m_end = 0; // where the prolog stops
    VqXmlProlog::Subset m_subset = VqXmlProlog::Subset::None;
    QHash<QString, qsizetype> m_entityLengths;
};

} // namespace

VqXmlProlog VqXmlProlog::read(QStringView text, bool whole)
{
    PrologScanner scanner(text, whole);
    VqXmlProlog prolog;
    prolog.m_complete = scanner.run();
    prolog.m_subset = scanner.subset();
    prolog.m_length = scanner.end();
    prolog.m_entityLengths = scanner.takeEntityLengths();
    return prolog;
}
