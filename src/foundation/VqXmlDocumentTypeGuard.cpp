#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QChar>
#include <QLatin1StringView>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QStringConverter>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <utility>

namespace {
// Qt's readers read the XML declaration from the first 8 KB they take and
// then decode those bytes again from the start: a declaration that ends
// within this many bytes is one they read whole in the encoding they guessed.
constexpr qsizetype declarationBound = 4 * 1024;
// Characters; far more than the prolog of any of the program's files or of a drawing.
constexpr qsizetype prologBound = 4 * 1024 * 1024;
// A whole document is checked in pieces, so that only one piece's text is held.
constexpr qsizetype pieceBytes = 64 * 1024;
// More than the longest markup start the content check waits for.
constexpr qsizetype joinedLength = 16;

const QLatin1StringView commentStart("<!--");
const QLatin1StringView cdataStart("<![CDATA[");
} // namespace

// The XML declaration at the start of a text, as Qt's reader reads it.
struct VqXmlDocumentTypeGuard::Declaration
{
    enum class State {
        Cut,          ///< the text may end before the declaration does
        Unterminated, ///< it does not end within the text
        Absent,
        Read,
    };
    State state = State::Absent;
    qsizetype length = 0; // characters, when read
    QString encoding;     // the encoding it names, when read; empty for none
};

VqXmlDocumentTypeGuard::Declaration VqXmlDocumentTypeGuard::readDeclaration(QStringView text, bool more)
{
    const QLatin1StringView opening("<?xml");
    if (!text.startsWith(opening))
        return {more && opening.startsWith(text) ? Declaration::State::Cut : Declaration::State::Absent, 0, QString()};
    const qsizetype end = text.indexOf(QLatin1StringView("?>"));
    if (end < 0)
        return {more ? Declaration::State::Cut : Declaration::State::Unterminated, 0, QString()};
    // The reader itself reads the declaration and reports the encoding with
    // it; a malformed one it refuses, whatever it names, before reading on.
    QXmlStreamReader reader(text.first(end + 2).toString());
    const bool read = reader.readNext() == QXmlStreamReader::StartDocument;
    return {Declaration::State::Read, end + 2, read ? reader.documentEncoding().toString() : QString()};
}

VqXmlDocumentTypeGuard::VqXmlDocumentTypeGuard(Subset allowed, Comments comments)
    : m_allowed(allowed)
    , m_comments(comments)
{
}

bool VqXmlDocumentTypeGuard::add(QByteArrayView bytes, QString *text)
{
    if (isRefused())
        return false;
    m_addedBytes += bytes.size();
    switch (m_phase) {
    case Phase::Head:
        m_head.append(bytes);
        chooseDecoder(false, text);
        break;
    case Phase::Prolog:
        decodeOnto(m_prologText, bytes);
        readProlog(false, text);
        break;
    case Phase::Content: {
        if (!text)
            m_scratch.truncate(0);
        QString &target = text ? *text : m_scratch;
        const qsizetype before = target.size();
        decodeOnto(target, bytes);
        findCommentBodies(true);
        checkContent(QStringView(target).sliced(before));
        findCommentBodies(false);
        if (!isRefused()) {
            dropCommentBodies(target, before);
            m_checkedBytes = m_addedBytes;
        }
        break;
    }
    }
    return !isRefused();
}

bool VqXmlDocumentTypeGuard::finish(QString *text)
{
    if (m_phase == Phase::Head && !isRefused())
        chooseDecoder(true, text);
    else if (m_phase == Phase::Prolog && !isRefused())
        readProlog(true, text);
    return !isRefused();
}

bool VqXmlDocumentTypeGuard::check(QByteArrayView document, QString *text)
{
    for (qsizetype at = 0; at < document.size(); at += pieceBytes) {
        if (!add(document.sliced(at, std::min(pieceBytes, document.size() - at)), text))
            return false;
    }
    return finish(text);
}

bool VqXmlDocumentTypeGuard::hasDecodingError() const
{
    return m_decoder && m_decoder->hasError();
}

bool VqXmlDocumentTypeGuard::allows(QByteArrayView document, QString *refusal)
{
    VqXmlDocumentTypeGuard guard;
    const bool allowed = guard.check(document);
    if (refusal)
        *refusal = guard.refusal();
    return allowed;
}

bool VqXmlDocumentTypeGuard::allows(QStringView text, QString *refusal)
{
    VqXmlDocumentTypeGuard guard;
    // Read as a string, the document is taken in no encoding but its own.
    const QStringView body = text.startsWith(QChar(QChar::ByteOrderMark)) ? text.sliced(1) : text;
    if (guard.acceptDeclaration(readDeclaration(body.first(std::min(body.size(), declarationBound)), false)))
        guard.acceptProlog(VqXmlProlog::read(text), text);
    if (refusal)
        *refusal = guard.refusal();
    return !guard.isRefused();
}

std::optional<QString> VqXmlDocumentTypeGuard::text(QByteArrayView document, Subset allowed)
{
    VqXmlDocumentTypeGuard guard(allowed);
    QString text;
    if (!guard.check(document, &text))
        return std::nullopt;
    return text;
}

void VqXmlDocumentTypeGuard::unnameEncoding(QString &text)
{
    // Only after a version, where a reader takes an encoding.
    static const QRegularExpression declaration(QStringLiteral(
        "^<\\?xml\\s+version\\s*=\\s*(?:\"[^\"]*\"|'[^']*')(\\s+encoding\\s*=\\s*(?:\"[^\"]*\"|'[^']*'))"));
    const QRegularExpressionMatch match = declaration.match(text);
    if (match.hasMatch())
        text.replace(match.capturedStart(1), match.capturedLength(1), QString(match.capturedLength(1), u' '));
}

bool VqXmlDocumentTypeGuard::readsUtf8() const
{
    return m_decoder && qstrcmp(m_decoder->name(), "UTF-8") == 0;
}

// Decides the decoder as Qt's reader does: guessed from the first bytes (a
// byte order mark, or UTF-16 or UTF-32 by how '<' is written, else UTF-8),
// then the one the declaration names, which decodes the bytes again from the
// start: Qt's own or, for any other name, ICU's, both made by QStringDecoder
// from the name as the reader makes them.
void VqXmlDocumentTypeGuard::chooseDecoder(bool whole, QString *text)
{
    if (m_head.size() < 4 && !whole)
        return;
    const QStringConverter::Encoding guessed
        = QStringConverter::encodingForData(m_head, u'<').value_or(QStringConverter::Utf8);
    const QByteArrayView start = QByteArrayView(m_head).first(std::min(m_head.size(), declarationBound));
    const QString guessedStart = QStringDecoder(guessed)(start);
    const Declaration declaration = readDeclaration(guessedStart, !whole && m_head.size() < declarationBound);
    if (declaration.state == Declaration::State::Cut || !acceptDeclaration(declaration))
        return;
    if (declaration.encoding.isEmpty()) {
        m_decoder.emplace(guessed);
    } else {
        const QByteArray name = declaration.encoding.toLatin1();
        // Made in place: Qt 6.4's ICU decoders lose count of the sequences
        // they cannot decode once moved.
        m_decoder.emplace(name.constData());
        if (!m_decoder->isValid()) {
            refuse(QStringLiteral("The document declares the encoding %1, which is not read.")
                       .arg(declaration.encoding));
            return;
        }
        // The reader goes on where the declaration ended, in text decoded afresh.
        const QString declaredStart = QStringDecoder(name.constData())(start);
        if (!declaredStart.startsWith(QStringView(guessedStart).first(declaration.length))) {
            refuse(QStringLiteral("The document is not in the encoding %1 it declares, and is not read.")
                       .arg(declaration.encoding));
            return;
        }
    }
    m_phase = Phase::Prolog;
    decodeOnto(m_prologText, std::exchange(m_head, QByteArray()));
    readProlog(whole, text);
}

// False, the document refused, for a declaration that does not end.
bool VqXmlDocumentTypeGuard::acceptDeclaration(const Declaration &declaration)
{
    if (declaration.state == Declaration::State::Unterminated)
        refuse(QStringLiteral("The XML declaration does not end within the first %1 KB; the document is not read.")
                   .arg(declarationBound / 1024));
    return !isRefused();
}

void VqXmlDocumentTypeGuard::readProlog(bool whole, QString *text)
{
    // Read again each time the text has doubled: a long prolog costs a few readings, not one a piece.
    if (!whole && m_prologText.size() < m_nextPrologRead)
        return;
    findCommentBodies(true);
    acceptProlog(VqXmlProlog::read(m_prologText, whole), m_prologText);
    findCommentBodies(false);
    if (isRefused())
        return;
    if (m_phase == Phase::Prolog) {
        m_nextPrologRead = std::min(2 * m_prologText.size(), prologBound + 1);
        return;
    }
    dropCommentBodies(m_prologText, m_prolog.length());
    if (text)
        text->append(m_prologText);
    m_prologText = QString();
    m_checkedBytes = m_addedBytes;
}

// Checks the prolog read from the start of text and, once it is complete, the rest of text.
void VqXmlDocumentTypeGuard::acceptProlog(const VqXmlProlog &prolog, QStringView text)
{
    const bool subsetRefused = m_allowed == Subset::Refused
        ? prolog.subset() != VqXmlProlog::Subset::None
        : prolog.isComplete() && prolog.subset() == VqXmlProlog::Subset::Expanding;
    if (subsetRefused)
        refuse(QStringLiteral("The document type declares an internal subset, which is not read."));
    else if ((prolog.isComplete() ? prolog.length() : text.size()) > prologBound)
        refuse(QStringLiteral("The prolog does not end within the first %1 MB; the document is not read.")
                   .arg(prologBound / (1024 * 1024)));
    if (isRefused() || !prolog.isComplete())
        return;
    m_prolog = prolog;
    m_phase = Phase::Content;
    checkContent(text.sliced(prolog.length()));
}

// Qt's reader reads comments, CDATA sections and processing instructions to
// the first end they can have, and '<' stands nowhere else but at the start
// of a tag; so any other markup that starts with "<!" is a document type or a
// declaration, which it would read.
void VqXmlDocumentTypeGuard::checkContent(QStringView text)
{
    qsizetype from = 0;
    if (!m_tail.isEmpty()) {
        // The start of text completes the markup the text checked last ended in.
        const QString joined = m_tail + text.first(std::min(text.size(), joinedLength)).toString();
        const qsizetype stop = advance(joined, -1);
        if (stop < m_tail.size()) {
            m_tail = joined.sliced(stop);
            return;
        }
        from = stop - m_tail.size();
    }
    const qsizetype stop = from + advance(text.sliced(from), from);
    m_tail = text.sliced(stop).toString();
}

// Checks text, which starts at offset in the text checkContent() checks (-1:
// text of its own), from its start; returns where it stops: its end, or the
// start of what only more text decides.
qsizetype VqXmlDocumentTypeGuard::advance(QStringView text, qsizetype offset)
{
    qsizetype pos = 0;
    while (!isRefused()) {
        QLatin1StringView end;
        switch (m_markup) {
        case Markup::None: {
            const qsizetype open = text.indexOf(u'<', pos);
            if (open < 0)
                return text.size();
            const QStringView rest = text.sliced(open);
            if (rest.size() < 2)
                return open;
            pos = open + 2;
            if (rest[1] == u'?') {
                m_markup = Markup::Instruction;
            } else if (rest[1] != u'!') {
                pos = open + 1;
            } else if (rest.startsWith(commentStart)) {
                m_markup = Markup::Comment;
                pos = open + commentStart.size();
            } else if (rest.startsWith(cdataStart)) {
                m_markup = Markup::CData;
                pos = open + cdataStart.size();
            } else if (commentStart.startsWith(rest) || cdataStart.startsWith(rest)) {
                return open;
            } else {
                refuse(QStringLiteral("A document type or a declaration follows the prolog, which is not read."));
            }
            continue;
        }
        case Markup::Comment:
            end = QLatin1StringView("-->");
            break;
        case Markup::CData:
            end = QLatin1StringView("]]>");
            break;
        case Markup::Instruction:
            end = QLatin1StringView("?>");
            break;
        }
        const qsizetype found = text.indexOf(end, pos);
        const qsizetype stop = found < 0 ? std::max(pos, text.size() - (end.size() - 1)) : found;
        if (m_markup == Markup::Comment && m_findsCommentBodies && offset >= 0 && stop > pos)
            m_commentBodies.emplace_back(offset + pos, offset + stop);
        if (found < 0)
            return stop;
        pos = found + end.size();
        m_markup = Markup::None;
    }
    return text.size();
}

// Whether the content check, until told otherwise, notes the comment bodies
// it finds, which dropCommentBodies() then drops.
void VqXmlDocumentTypeGuard::findCommentBodies(bool finding)
{
    if (finding)
        m_commentBodies.clear();
    m_findsCommentBodies = finding && m_comments == Comments::BodiesDropped;
}

// Drops from target, past from, the comment bodies the content check found,
// all but their line ends, which keep the reader's line numbers, and but what
// the reader refuses in a comment ("--" before anything but '>', a character
// XML does not allow), so that it refuses the comment as it would have. No
// "--" is made where two kept pieces meet.
void VqXmlDocumentTypeGuard::dropCommentBodies(QString &target, qsizetype from)
{
    if (!m_commentBodies.empty()) {
        QChar *data = target.data();
        const qsizetype size = target.size();
        const auto refusedAt = [data, size](qsizetype at) {
            const char16_t c = data[at].unicode();
            if (c < 0x20)
                return c != u'\t' && c != u'\n' && c != u'\r';
            return c == 0xfffe || c == 0xffff || (c == u'-' && at + 1 < size && data[at + 1] == u'-');
        };
        qsizetype write = from;
        qsizetype read = from;
        for (const auto &[start, end] : m_commentBodies) {
            const qsizetype bodyStart = from + start;
            const qsizetype bodyEnd = from + end;
            std::copy(data + read, data + bodyStart, data + write);
            write += bodyStart - read;
            qsizetype stop = bodyStart;
            while (stop < bodyEnd && !refusedAt(stop))
                ++stop;
            // What is kept after a dash is kept until what is kept is no dash.
            QChar previous = write > 0 ? data[write - 1] : m_lastGiven;
            for (qsizetype at = bodyStart; at < stop; ++at) {
                const QChar c = data[at];
                if (previous == u'-' || c == u'\n' || c == u'\r') {
                    data[write++] = c;
                    previous = c;
                }
            }
            read = stop;
        }
        std::copy(data + read, data + size, data + write);
        target.truncate(write + (size - read));
    }
    if (target.size() > from)
        m_lastGiven = target.back();
}

void VqXmlDocumentTypeGuard::decodeOnto(QString &target, QByteArrayView bytes)
{
    // Straight into the target, with no string of its own between.
    const qsizetype before = target.size();
    target.resize(before + m_decoder->requiredSpace(bytes.size()));
    const QChar *end = m_decoder->appendToBuffer(target.data() + before, bytes);
    target.truncate(end - target.constData());
}

void VqXmlDocumentTypeGuard::refuse(const QString &why)
{
    m_refusal = why;
}
