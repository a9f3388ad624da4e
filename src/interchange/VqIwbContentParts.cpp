#include "interchange/VqIwbContentParts.h"

#include "foundation/VqLog.h"
#include "foundation/VqWorkerGuard.h"
#include "foundation/VqXmlGuardDevice.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QIODevice>
#include <QMutexLocker>
#include <QSet>
#include <QStringView>
#include <QThread>
#include <QXmlStreamAttribute>
#include <QXmlStreamAttributes>
#include <QXmlStreamNamespaceDeclaration>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {
// A page's DOM is large: the parsing stays this many parts ahead at most,
// beyond a batch of small ones taken at once.
constexpr size_t maxQueuedParts = 4;
// Slices are cut far faster than they are parsed: this many wait at most, and
// no more characters than this unless a single slice holds more.
constexpr size_t maxWaitingSlices = 256;
constexpr qsizetype maxWaitingText = 16 * 1024 * 1024;
// A parser takes as many slices at once as make this many characters, a large
// one alone: small parts handed over one by one would cost more in waking the
// threads than in parsing.
constexpr size_t maxSlicesTakenAtOnce = 64;
constexpr qsizetype maxTextTakenAtOnce = 64 * 1024;
constexpr int maxParsers = 4;
// Far deeper than any board nests; deeper parts would cost the DOM and the
// element readers, which recurse, time and stack out of all proportion.
constexpr int maxPartDepth = 256;
// The text run through is let go in pieces of at least this many characters.
constexpr qsizetype releasedText = 1024 * 1024;

QString incorrectlyEncoded()
{
    return QStringLiteral("Encountered incorrectly encoded content.");
}

// The namespace declarations in scope of the part being cut, by prefix ("":
// the default namespace).
class NamespaceScope final
{
public:
    void push(const QXmlStreamNamespaceDeclarations &declarations)
    {
        std::vector<std::pair<QString, std::optional<QString>>> shadowed;
        for (const QXmlStreamNamespaceDeclaration &declaration : declarations) {
            const QString prefix = declaration.prefix().toString();
            const auto uri = m_uris.constFind(prefix);
            shadowed.emplace_back(prefix, uri == m_uris.cend() ? std::nullopt : std::optional<QString>(*uri));
            m_uris.insert(prefix, declaration.namespaceUri().toString());
        }
        m_levels.push_back(std::move(shadowed));
    }

    void pop()
    {
        const auto &shadowed = m_levels.back();
        for (auto it = shadowed.crbegin(); it != shadowed.crend(); ++it) {
            if (it->second)
                m_uris.insert(it->first, *it->second);
            else
                m_uris.remove(it->first);
        }
        m_levels.pop_back();
    }

    // Declarations, as attributes, of those prefixes that are in scope.
    QString declarations(const QSet<QString> &prefixes) const
    {
        QString attributes;
        for (const QString &prefix : prefixes) {
            const auto uri = m_uris.constFind(prefix);
            if (uri == m_uris.cend())
                continue;
            attributes += prefix.isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(prefix);
            // A line break written as it stands would shift the part's line numbers.
            attributes += uri->toHtmlEscaped().replace(u'\n', QLatin1String("&#10;")) + QLatin1Char('"');
        }
        return attributes;
    }

private:
    QHash<QString, QString> m_uris;
    // Of each element that declares: the prefixes it declares with what they named before.
    std::vector<std::vector<std::pair<QString, std::optional<QString>>>> m_levels;
};
} // namespace

// Runs through the decoded content and cuts it into slices, one a part, each
// declaring the namespaces its elements and attributes use. The reader's
// character offset may stop just before the '>' that ends a token, so an
// element's text is found from its '<' to the '>' at or after the offset where
// its end tag was read. The text is held from the start of the part being cut
// on, as far as it is decoded: an offset it does not hold ends the scan as
// incorrectly encoded content.
class VqIwbContentParts::Scanner final
{
public:
    // The reader reads the bytes as it goes: given them whole, it would decode
    // all of them before the first part. The guard decodes them into the
    // text, which the reader then reads. Comments are read without their
    // bodies, which no part needs: a long one would be held whole twice.
    Scanner(VqIwbContentParts &parts, QIODevice *content)
        : m_parts(parts)
        , m_content(content, &m_text, VqXmlGuardDevice::Comments::BodiesDropped)
    {
        m_xml.setDevice(&m_content);
    }
    Q_DISABLE_COPY_MOVE(Scanner)

    void run()
    {
        for (m_xml.readNext(); !m_xml.atEnd() && m_xml.tokenType() != QXmlStreamReader::StartElement;
             m_xml.readNext()) {
            if (m_xml.tokenType() == QXmlStreamReader::DTD)
                m_prologue = partPrologue();
        }
        if (m_xml.tokenType() == QXmlStreamReader::StartElement) {
            m_namespaces.push(m_xml.namespaceDeclarations());
            readRootChildren();
            if (m_ended)
                return;
        }
        // What follows the root must be well-formed too.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            releaseRead();
        }
        if (m_content.isRefused())
            m_parts.endScan(m_content.errorString());
        else if (m_xml.hasError())
            m_parts.endScan(m_xml.errorString(), int(m_xml.lineNumber()), int(m_xml.columnNumber()));
        else if (m_content.hasDecodingError())
            m_parts.endScan(incorrectlyEncoded());
        else
            m_parts.endScan();
    }

private:
    struct Start
    {
        qint64 offset = 0; // in the whole decoded content
        int line = 1;
    };

    // What each part's text starts with: a document type with an external
    // subset when the content's has one, whereupon the entities such a subset
    // would declare pass. The declarations of the content's own are left out,
    // so a part costs the same whatever the size of the document type.
    QString partPrologue() const
    {
        return m_xml.dtdPublicId().isEmpty() && m_xml.dtdSystemId().isEmpty()
            ? QString()
            : QStringLiteral("<!DOCTYPE part SYSTEM \"\">");
    }

    // False once the scan has ended or the reader met an error.
    bool readRootChildren()
    {
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            bool going = true;
            if (name == u"svg")
                going = readSvgSection();
            else if (name == u"meta")
                going = addElement(Kind::RootChild);
            else if (name == u"group" || name == u"element")
                going = addElement(Kind::RootChild, true);
            else
                skipElement();
            if (!going)
                return false;
        }
        return true;
    }

    bool readSvgSection()
    {
        const Start start = startOfElement();
        const qint64 startTagEnd = endOfToken();
        beginPart();
        const QString name = m_xml.qualifiedName().toString();
        const QXmlStreamNamespaceDeclarations declarations = m_xml.namespaceDeclarations();
        const bool hasChild = m_xml.readNextStartElement();
        // Packages are written with the page set named as here or as SVG names it.
        if (hasChild && (m_xml.name() == u"pageset" || m_xml.name() == u"pageSet")) {
            // The start tag stands for the section; the page set's pages follow it.
            Slice section = slice(Kind::SvgSection, start, startTagEnd, QStringLiteral("</%1>").arg(name));
            section.pageSet = true;
            if (!add(std::move(section)))
                return false;
            m_namespaces.push(declarations);
            m_namespaces.push(m_xml.namespaceDeclarations());
            bool going = true;
            while (going && m_xml.readNextStartElement()) {
                if (m_xml.name() == u"page")
                    going = addElement(Kind::Page);
                else
                    skipElement();
            }
            m_namespaces.pop();
            m_namespaces.pop();
            if (!going)
                return false;
            while (m_xml.readNextStartElement())
                skipElement();
            return true;
        }
        // All its children make one page; a page set after the first child is page content.
        if (hasChild)
            notePrefixes();
        const bool tooDeep = hasChild && isTooDeepToItsEnd(2);
        return addUnlessTooDeep(slice(Kind::SvgSection, start, endOfToken()), tooDeep);
    }

    // Reads to the end of the current element; false as add().
    bool addElement(Kind kind, bool isExtensionEntry = false)
    {
        const Start start = startOfElement();
        beginPart();
        const bool tooDeep = isTooDeepToItsEnd(1);
        return addUnlessTooDeep(slice(kind, start, endOfToken()), tooDeep, isExtensionEntry);
    }

    // Reads on until the elements open at depth levels of the part are closed:
    // whether an element nests deeper than maxPartDepth.
    bool isTooDeepToItsEnd(int depth)
    {
        bool tooDeep = false;
        while (depth > 0 && !m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                notePrefixes();
                if (++depth > maxPartDepth)
                    tooDeep = true;
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        return tooDeep;
    }

    // Adds slice unless it is too deep, which is left out with a warning; false as add().
    bool addUnlessTooDeep(Slice slice, bool tooDeep, bool isExtensionEntry = false)
    {
        if (!tooDeep || m_xml.hasError())
            return add(std::move(slice), isExtensionEntry);
        qCWarning(lcInterchange).noquote() << QStringLiteral("element at line %1 nested deeper than %2 levels skipped")
                                                  .arg(slice.line)
                                                  .arg(maxPartDepth);
        releaseRead();
        return true;
    }

    // Reads to the end of the current element, letting go of its text.
    void skipElement()
    {
        for (int depth = 1; depth > 0 && !m_xml.atEnd();) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            releaseRead();
        }
    }

    // A part starts at the start tag just read: the prefixes it uses are noted from there.
    void beginPart()
    {
        m_usedPrefixes.clear();
        m_lastPrefix.reset();
        notePrefixes();
    }

    // Notes the prefixes of the start tag just read and of its attributes.
    void notePrefixes()
    {
        notePrefix(m_xml.prefix());
        const QXmlStreamAttributes attributes = m_xml.attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            // An attribute without prefix is in no namespace.
            if (!attribute.prefix().isEmpty())
                notePrefix(attribute.prefix());
        }
    }

    void notePrefix(QStringView prefix)
    {
        // Most elements of a part share one prefix.
        if (m_lastPrefix && *m_lastPrefix == prefix)
            return;
        m_lastPrefix = prefix.toString();
        m_usedPrefixes.insert(*m_lastPrefix);
    }

    // The index in the text of the content's character offset; -1, the text
    // marked misread, when the text does not hold it.
    qsizetype textIndex(qint64 offset)
    {
        const qint64 index = offset - m_textStart;
        if (index >= 0 && index <= m_text.size())
            return qsizetype(index);
        m_misread = true;
        return -1;
    }

    // Where the start tag just read begins: no '<' can stand inside a tag.
    Start startOfElement()
    {
        const qsizetype tokenEnd = textIndex(m_xml.characterOffset());
        const qsizetype index = tokenEnd > 0 ? m_text.lastIndexOf(u'<', tokenEnd - 1) : -1;
        if (index < 0) {
            m_misread = true;
            return {};
        }
        const qsizetype lineBreaks = QStringView(m_text).sliced(index, tokenEnd - index).count(u'\n');
        const int line = int(m_xml.lineNumber() - lineBreaks);
        return {m_textStart + index, line};
    }

    // Just past the '>' that ends the token just read.
    qint64 endOfToken()
    {
        const qsizetype from = textIndex(m_xml.characterOffset() - 1);
        const qsizetype end = from < 0 ? -1 : m_text.indexOf(u'>', from);
        if (end < 0) {
            m_misread = true;
            return 0;
        }
        return m_textStart + end + 1;
    }

    // The text from start to end inside a "part" element that declares the
    // namespaces the part uses; empty, the text marked misread, when the text does not hold it.
    Slice slice(Kind kind, const Start &start, qint64 end, const QString &closing = QString())
    {
        Slice slice;
        slice.kind = kind;
        slice.line = start.line;
        const qsizetype from = textIndex(start.offset);
        const qsizetype to = textIndex(end);
        if (m_misread || to < from) {
            m_misread = true;
            return slice;
        }
        const QString declarations = m_namespaces.declarations(m_usedPrefixes);
        slice.text.reserve(m_prologue.size() + declarations.size() + (to - from) + closing.size() + 13);
        slice.text += m_prologue + QStringLiteral("<part") + declarations + QLatin1Char('>');
        slice.text += QStringView(m_text).sliced(from, to - from);
        slice.text += closing + QStringLiteral("</part>");
        return slice;
    }

    // Adds slice, first giving the DOM of an entry of the extension section to
    // entryScanned; false when the reader met an error, or when the scan has
    // ended: stopped, misread, or an entry does not parse.
    bool add(Slice slice, bool isExtensionEntry = false)
    {
        if (m_xml.hasError())
            return false;
        if (m_misread)
            return endWith(incorrectlyEncoded());
        if (isExtensionEntry) {
            QString message;
            int line = 0;
            int column = 0;
            slice.part = parsed(slice, &message, &line, &column);
            if (!slice.part)
                return endWith(message, line, column);
            m_parts.m_entryScanned(slice.part->element());
        }
        releaseRead();
        if (!m_parts.addSlice(std::move(slice)))
            m_ended = true;
        return !m_ended;
    }

    bool endWith(const QString &error, int line = 0, int column = 0)
    {
        m_parts.endScan(error, line, column);
        m_ended = true;
        return false;
    }

    // Lets go of the text before the token just read, in large pieces.
    void releaseRead()
    {
        const qint64 count = m_xml.characterOffset() - 1 - m_textStart;
        if (count < releasedText || count < m_text.size() / 2 || count > m_text.size())
            return;
        m_text.remove(0, qsizetype(count));
        m_textStart += count;
    }

    VqIwbContentParts &m_parts;
    QString m_text; // the decoded content from m_textStart to as far as read
    qint64 m_textStart = 0;
    VqXmlGuardDevice m_content;
    QXmlStreamReader m_xml;
    QString m_prologue; // put before each part's text
    NamespaceScope m_namespaces; // of the elements around the current part
    QSet<QString> m_usedPrefixes; // by the part being cut
    std::optional<QString> m_lastPrefix; // the one noted last
    bool m_misread = false; // the reader's offsets and the text disagree
    bool m_ended = false; // stopped, or ended with an error of its own
};

VqIwbContentParts::VqIwbContentParts(QIODevice *content, EntryScanned entryScanned)
    : m_entryScanned(std::move(entryScanned))
{
    m_scanThread.reset(QThread::create([this, content] {
        VqWorkerGuard::run(
            "content reader",
            [this, content] { Scanner(*this, content).run(); },
            [this](const QString &why) { fail(why); });
    }));
    m_scanThread->start();
    // A page's DOM takes longer to parse than to read: pages are parsed
    // side by side on part of the cores, leaving the rest to the page writers.
    const int parserCount = std::clamp(QThread::idealThreadCount() / 2, 1, maxParsers);
    for (int i = 0; i < parserCount; ++i) {
        m_parseThreads.push_back(std::unique_ptr<QThread>(QThread::create([this] {
            VqWorkerGuard::run(
                "content parser", [this] { parseSlices(); }, [this](const QString &why) { fail(why); });
        })));
        m_parseThreads.back()->start();
    }
}

VqIwbContentParts::~VqIwbContentParts()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_sliceAdded.wakeAll();
        m_sliceTaken.wakeAll();
        m_turnChanged.wakeAll();
    }
    m_scanThread->wait();
    for (const std::unique_ptr<QThread> &parser : m_parseThreads)
        parser->wait();
}

bool VqIwbContentParts::isNextReady()
{
    const QMutexLocker lock(&m_mutex);
    return !m_parts.empty() || m_finished;
}

void VqIwbContentParts::waitForNext(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    if (m_parts.empty() && !m_finished)
        m_partQueued.wait(&m_mutex, QDeadlineTimer(timeoutMs));
}

std::optional<VqIwbContentParts::Part> VqIwbContentParts::takeNext()
{
    QMutexLocker lock(&m_mutex);
    while (m_parts.empty() && !m_finished)
        m_partQueued.wait(&m_mutex);
    if (m_parts.empty())
        return std::nullopt;
    Part part = std::move(m_parts.front());
    m_parts.pop_front();
    // Only room for parts lets a parser on, and there is room again just now.
    if (m_parts.size() == maxQueuedParts - 1)
        m_turnChanged.wakeAll();
    return part;
}

bool VqIwbContentParts::isScanned()
{
    const QMutexLocker lock(&m_mutex);
    return m_scanned;
}

bool VqIwbContentParts::hasError() const
{
    const QMutexLocker lock(&m_mutex);
    return !m_errorMessage.isEmpty();
}

QString VqIwbContentParts::errorMessage() const
{
    const QMutexLocker lock(&m_mutex);
    return m_errorMessage;
}

int VqIwbContentParts::errorLine() const
{
    const QMutexLocker lock(&m_mutex);
    return m_errorLine;
}

int VqIwbContentParts::errorColumn() const
{
    const QMutexLocker lock(&m_mutex);
    return m_errorColumn;
}

std::optional<VqIwbContentParts::Part> VqIwbContentParts::parsed(const Slice &slice, QString *message, int *line,
                                                                 int *column)
{
    Part part;
    part.kind = slice.kind;
    part.pageSet = slice.pageSet;
    // The part's element stands on the first line of its text.
    part.lineOffset = slice.line - 1;
    if (!part.document.setContent(slice.text, true, message, line, column)) {
        *line += part.lineOffset;
        return std::nullopt;
    }
    return part;
}

void VqIwbContentParts::parseSlices()
{
    for (;;) {
        std::vector<Slice> slices;
        qsizetype number = 0;
        {
            QMutexLocker lock(&m_mutex);
            while (m_slices.empty() && !m_scanned && !m_stopped && !m_finished)
                m_sliceAdded.wait(&m_mutex);
            if (m_stopped || m_finished)
                return;
            number = m_slicesTaken;
            // Nothing of a document that is not well-formed is read: the parts
            // taken before end it in their turn.
            if (!m_errorMessage.isEmpty() || m_slices.empty()) {
                ++m_slicesTaken;
                if (waitForTurn(lock, number))
                    finishLocked();
                return;
            }
            slices = takeSlices();
            m_slicesTaken += qsizetype(slices.size());
        }
        std::vector<Part> parts;
        QString message;
        int line = 0;
        int column = 0;
        for (Slice &slice : slices) {
            std::optional<Part> part = slice.part ? std::move(slice.part) : parsed(slice, &message, &line, &column);
            if (!part)
                break;
            parts.push_back(std::move(*part));
        }
        QMutexLocker lock(&m_mutex);
        if (!waitForTurn(lock, number))
            return;
        for (Part &part : parts)
            m_parts.push_back(std::move(part));
        m_partsQueued += qsizetype(parts.size());
        m_partQueued.wakeOne();
        if (parts.size() < slices.size()) {
            finishLocked(message, line, column);
            return;
        }
        m_turnChanged.wakeAll();
    }
}

std::vector<VqIwbContentParts::Slice> VqIwbContentParts::takeSlices()
{
    std::vector<Slice> slices;
    qsizetype text = 0;
    while (!m_slices.empty() && slices.size() < maxSlicesTakenAtOnce
           && (slices.empty() || text + m_slices.front().text.size() <= maxTextTakenAtOnce)) {
        text += m_slices.front().text.size();
        slices.push_back(std::move(m_slices.front()));
        m_slices.pop_front();
    }
    m_slicesText -= text;
    m_sliceTaken.wakeOne();
    return slices;
}

bool VqIwbContentParts::waitForTurn(QMutexLocker<QMutex> &lock, qsizetype number)
{
    while ((m_partsQueued != number || m_parts.size() >= maxQueuedParts) && !m_stopped && !m_finished)
        m_turnChanged.wait(lock.mutex());
    return !m_stopped && !m_finished;
}

void VqIwbContentParts::finishLocked(const QString &error, int line, int column)
{
    m_finished = true;
    recordError(error, line, column);
    if (!m_errorMessage.isEmpty())
        m_parts.clear();
    m_partQueued.wakeAll();
    m_turnChanged.wakeAll();
    m_sliceAdded.wakeAll();
    m_sliceTaken.wakeAll();
}

void VqIwbContentParts::fail(const QString &why)
{
    const QMutexLocker lock(&m_mutex);
    finishLocked(why);
}

bool VqIwbContentParts::addSlice(Slice slice)
{
    QMutexLocker lock(&m_mutex);
    while ((m_slices.size() >= maxWaitingSlices || (m_slicesText >= maxWaitingText && !m_slices.empty()))
           && !m_stopped && !m_finished)
        m_sliceTaken.wait(&m_mutex);
    if (m_stopped || m_finished)
        return false;
    m_slicesText += slice.text.size();
    m_slices.push_back(std::move(slice));
    m_sliceAdded.wakeOne();
    return true;
}

void VqIwbContentParts::endScan(const QString &error, int line, int column)
{
    const QMutexLocker lock(&m_mutex);
    m_scanned = true;
    recordError(error, line, column);
    m_sliceAdded.wakeAll();
}

void VqIwbContentParts::recordError(const QString &error, int line, int column)
{
    if (error.isEmpty() || !m_errorMessage.isEmpty())
        return;
    m_errorMessage = error;
    m_errorLine = line;
    m_errorColumn = column;
}
