#include "interchange/VqIwbContentParts.h"

#include "foundation/VqLog.h"
#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QMap>
#include <QMutexLocker>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>
#include <QThread>
#include <QXmlStreamNamespaceDeclaration>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace {
// A page's DOM is large: the parsing stays this many parts ahead at most.
constexpr size_t maxQueuedParts = 4;
constexpr int maxParsers = 4;
// Far deeper than any board nests; deeper parts would cost the DOM and the
// element readers, which recurse, time and stack out of all proportion.
constexpr int maxPartDepth = 256;

// The decoder for content, as its byte order mark or XML declaration says;
// invalid when there is none such, whereupon the byte reader tells why.
QStringDecoder decoderFor(QIODevice *content)
{
    // The declaration stands at the very start; given all the content, the
    // reader would decode all of it to read that.
    constexpr qint64 declarationRoom = 1024;
    const QByteArray start = content->peek(declarationRoom);
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(start))
        return QStringDecoder(*marked);
    QXmlStreamReader declaration(start);
    declaration.readNext();
    const QByteArray name = declaration.documentEncoding().toLatin1();
    return QStringDecoder(name.isEmpty() ? "UTF-8" : name.constData());
}

// Reads the first length bytes of content for the reader as it asks for them,
// decoding each piece into the text first: the text always reaches as far as
// the reader has read, and the first parts are cut before the rest is read.
class DecodingDevice final : public QIODevice
{
public:
    // text: room for length bytes decoded, written from its start. A file
    // that grows meanwhile is read no further than it was long.
    DecodingDevice(QIODevice *content, qint64 length, QStringDecoder &decoder, QChar *text)
        : m_content(content)
        , m_left(length)
        , m_decoder(decoder)
        , m_textEnd(text)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 count = m_content->read(data, std::min(maxSize, m_left));
        if (count > 0) {
            m_textEnd = m_decoder.appendToBuffer(m_textEnd, QByteArrayView(data, count));
            m_left -= count;
        }
        return count;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_content;
    qint64 m_left;
    QStringDecoder &m_decoder;
    QChar *m_textEnd;
};
} // namespace

// Runs through the decoded content and cuts it into slices, one a part. The
// reader's character offset may stop just before the '>' that ends a token,
// so an element's text is found from its '<' to the '>' at or after the offset
// where its end tag was read.
class VqIwbContentParts::Scanner final
{
public:
    // text: room for length bytes of content decoded by decoder. The reader reads
    // the bytes as it goes: given them whole, it would decode all of them before the first part.
    Scanner(VqIwbContentParts &parts, QIODevice *content, qint64 length, QStringDecoder &decoder, QString &text)
        : m_parts(parts)
        , m_text(text)
        , m_decoder(decoder)
        , m_content(content, length, decoder, text.data())
    {
        m_xml.setDevice(&m_content);
    }
    Q_DISABLE_COPY_MOVE(Scanner)

    void run()
    {
        QString dtd;
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            if (m_xml.tokenType() == QXmlStreamReader::DTD)
                dtd = currentDtd();
        }
        m_dtd = dtd;
        m_parts.setDtd(dtd);
        if (m_xml.tokenType() == QXmlStreamReader::StartElement) {
            m_scope.append(m_xml.namespaceDeclarations());
            readRootChildren();
            if (m_ended)
                return;
        }
        // What follows the root must be well-formed too.
        while (!m_xml.atEnd())
            m_xml.readNext();
        if (m_xml.hasError())
            m_parts.endScan(m_xml.errorString(), int(m_xml.lineNumber()), int(m_xml.columnNumber()));
        else if (m_decoder.hasError())
            m_parts.endScan(QStringLiteral("Encountered incorrectly encoded content."));
        else
            m_parts.endScan();
    }

private:
    struct Start
    {
        qsizetype offset = 0;
        int line = 1;
    };

    // False once the scan has ended or the reader met an error.
    bool readRootChildren()
    {
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            bool going = true;
            if (name == u"svg")
                going = readSvgSection();
            else if (name == u"meta" || name == u"group" || name == u"element")
                going = addElement(Kind::RootChild);
            else
                m_xml.skipCurrentElement();
            if (!going)
                return false;
        }
        return true;
    }

    bool readSvgSection()
    {
        const Start start = startOfElement();
        const qsizetype startTagEnd = endOfToken();
        const QString name = m_xml.qualifiedName().toString();
        const QXmlStreamNamespaceDeclarations declarations = m_xml.namespaceDeclarations();
        // Packages are written with the page set named as here or as SVG names it.
        if (m_xml.readNextStartElement() && (m_xml.name() == u"pageset" || m_xml.name() == u"pageSet")) {
            // The start tag stands for the section; the page set's pages follow it.
            Slice section = slice(Kind::SvgSection, start, startTagEnd);
            section.closing = QStringLiteral("</%1>").arg(name);
            section.pageSet = true;
            if (!add(section))
                return false;
            m_scope.append(declarations);
            m_scope.append(m_xml.namespaceDeclarations());
            bool going = true;
            while (going && m_xml.readNextStartElement()) {
                if (m_xml.name() == u"page")
                    going = addElement(Kind::Page);
                else
                    m_xml.skipCurrentElement();
            }
            m_scope.removeLast();
            m_scope.removeLast();
            if (!going)
                return false;
            skipToEndOfElement();
            return true;
        }
        // All its children make one page; a page set after the first child is page content.
        const bool tooDeep = m_xml.tokenType() == QXmlStreamReader::StartElement && isTooDeepToItsEnd(2);
        return addUnlessTooDeep(slice(Kind::SvgSection, start, endOfToken()), tooDeep);
    }

    // Reads to the end of the current element; false as add().
    bool addElement(Kind kind)
    {
        const Start start = startOfElement();
        const bool tooDeep = isTooDeepToItsEnd(1);
        return addUnlessTooDeep(slice(kind, start, endOfToken()), tooDeep);
    }

    // Reads on until the elements open at depth levels of the part are closed:
    // whether an element nests deeper than maxPartDepth.
    bool isTooDeepToItsEnd(int depth)
    {
        bool tooDeep = false;
        while (depth > 0 && !m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement && ++depth > maxPartDepth)
                tooDeep = true;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
        }
        return tooDeep;
    }

    // Adds slice unless it is too deep, which is left out with a warning; false as add().
    bool addUnlessTooDeep(Slice slice, bool tooDeep)
    {
        if (!tooDeep || m_xml.hasError())
            return add(std::move(slice));
        qCWarning(lcInterchange).noquote() << QStringLiteral("element at line %1 nested deeper than %2 levels skipped")
                                                  .arg(slice.line)
                                                  .arg(maxPartDepth);
        return true;
    }

    void skipToEndOfElement()
    {
        while (m_xml.readNextStartElement())
            m_xml.skipCurrentElement();
    }

    // Where the start tag just read begins: no '<' can stand inside a tag.
    Start startOfElement() const
    {
        const qsizetype tokenEnd = qsizetype(m_xml.characterOffset());
        const qsizetype offset = m_text.lastIndexOf(u'<', tokenEnd - 1);
        const int line
            = int(m_xml.lineNumber()) - int(QStringView(m_text).mid(offset, tokenEnd - offset).count(u'\n'));
        return {offset, line};
    }

    // Just past the '>' that ends the token just read.
    qsizetype endOfToken() const
    {
        return m_text.indexOf(u'>', qsizetype(m_xml.characterOffset()) - 1) + 1;
    }

    QString currentDtd() const
    {
        const qsizetype end = endOfToken();
        const qsizetype start = m_text.lastIndexOf(QLatin1String("<!DOCTYPE"), end - 1);
        return start < 0 ? QString() : m_text.mid(start, end - start);
    }

    // The text from start to end, below the namespace declarations in scope.
    Slice slice(Kind kind, const Start &start, qsizetype end) const
    {
        QMap<QString, QString> namespaces;
        for (const QXmlStreamNamespaceDeclarations &declarations : std::as_const(m_scope)) {
            for (const QXmlStreamNamespaceDeclaration &declaration : declarations)
                namespaces.insert(declaration.prefix().toString(), declaration.namespaceUri().toString());
        }
        Slice slice;
        slice.kind = kind;
        slice.start = start.offset;
        slice.length = end - start.offset;
        slice.line = start.line;
        for (auto it = namespaces.cbegin(); it != namespaces.cend(); ++it) {
            slice.namespaces += it.key().isEmpty() ? QStringLiteral(" xmlns=\"")
                                                   : QStringLiteral(" xmlns:%1=\"").arg(it.key());
            slice.namespaces += it.value().toHtmlEscaped() + QLatin1Char('"');
        }
        return slice;
    }

    // Adds slice, with the DOM of a root child; false when the reader met an
    // error, or when the scan has ended: stopped, or a root child does not parse.
    bool add(Slice slice)
    {
        if (m_xml.hasError())
            return false;
        if (slice.kind == Kind::RootChild) {
            QString message;
            int line = 0;
            int column = 0;
            slice.part = parsed(m_text, m_dtd, slice, &message, &line, &column);
            if (!slice.part) {
                m_parts.endScan(message, line, column);
                m_ended = true;
                return false;
            }
        }
        if (!m_parts.addSlice(std::move(slice)))
            m_ended = true;
        return !m_ended;
    }

    VqIwbContentParts &m_parts;
    const QString &m_text;
    QString m_dtd; // the document type, whose entities the parts may use
    const QStringDecoder &m_decoder;
    DecodingDevice m_content;
    QXmlStreamReader m_xml;
    QList<QXmlStreamNamespaceDeclarations> m_scope; // of the elements around the current part
    bool m_ended = false; // stopped, or ended with an error of a root child
};

VqIwbContentParts::VqIwbContentParts(QIODevice *content)
{
    m_scanThread.reset(QThread::create([this, content] {
        // Before any reading: the reader expands the subset's entities while it reads the document type.
        if (!VqXmlDocumentTypeGuard::allows(content)) {
            endScan(VqXmlDocumentTypeGuard::refusal());
            return;
        }
        QStringDecoder decoder = decoderFor(content);
        if (decoder.isValid()) {
            // Written by the scanner alone, and read by the parsers only where
            // already written: it is never resized, so never moves.
            const qint64 length = content->bytesAvailable();
            m_text = QString(decoder.requiredSpace(length), Qt::Uninitialized);
            Scanner(*this, content, length, decoder, m_text).run();
            return;
        }
        QXmlStreamReader bytes(content);
        while (!bytes.atEnd())
            bytes.readNext();
        endScan(bytes.hasError() ? bytes.errorString() : QStringLiteral("Encountered incorrectly encoded content."),
                int(bytes.lineNumber()), int(bytes.columnNumber()));
    }));
    m_scanThread->start();
    // A page's DOM takes longer to parse than to read: pages are parsed
    // side by side on part of the cores, leaving the rest to the page writers.
    const int parserCount = std::clamp(QThread::idealThreadCount() / 2, 1, maxParsers);
    for (int i = 0; i < parserCount; ++i) {
        m_parseThreads.push_back(std::unique_ptr<QThread>(QThread::create([this] { parseSlices(); })));
        m_parseThreads.back()->start();
    }
}

VqIwbContentParts::~VqIwbContentParts()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_sliceAdded.wakeAll();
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
    m_turnChanged.wakeAll();
    return part;
}

bool VqIwbContentParts::isScanned()
{
    const QMutexLocker lock(&m_mutex);
    return m_scanned;
}

QList<VqIwbContentParts::Part> VqIwbContentParts::rootChildren()
{
    const QMutexLocker lock(&m_mutex);
    return m_rootChildren;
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

std::optional<VqIwbContentParts::Part> VqIwbContentParts::parsed(const QString &text, const QString &dtd,
                                                                 const Slice &slice, QString *message, int *line,
                                                                 int *column)
{
    QString snippet = dtd + QStringLiteral("<part") + slice.namespaces + QLatin1Char('>');
    snippet.append(QStringView(text).mid(slice.start, slice.length));
    snippet += slice.closing + QStringLiteral("</part>");
    Part part;
    part.kind = slice.kind;
    part.pageSet = slice.pageSet;
    part.lineOffset = slice.line - 1 - int(dtd.count(u'\n'));
    if (!part.document.setContent(snippet, true, message, line, column)) {
        *line += part.lineOffset;
        return std::nullopt;
    }
    return part;
}

void VqIwbContentParts::parseSlices()
{
    for (;;) {
        Slice slice;
        qsizetype number = 0;
        {
            QMutexLocker lock(&m_mutex);
            while (m_slices.empty() && !m_scanned && !m_stopped && !m_finished)
                m_sliceAdded.wait(&m_mutex);
            if (m_stopped || m_finished)
                return;
            number = m_slicesTaken++;
            // Nothing of a document that is not well-formed is read: the parts
            // taken before end it in their turn.
            if (!m_errorMessage.isEmpty() || m_slices.empty()) {
                if (waitForTurn(lock, number))
                    finishLocked();
                return;
            }
            slice = std::move(m_slices.front());
            m_slices.pop_front();
        }
        QString message;
        int line = 0;
        int column = 0;
        std::optional<Part> part
            = slice.part ? std::move(slice.part) : parsed(m_text, m_dtd, slice, &message, &line, &column);
        QMutexLocker lock(&m_mutex);
        if (!waitForTurn(lock, number))
            return;
        if (!part) {
            finishLocked(message, line, column);
            return;
        }
        m_parts.push_back(std::move(*part));
        ++m_partsQueued;
        m_partQueued.wakeOne();
        m_turnChanged.wakeAll();
    }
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
}

void VqIwbContentParts::setDtd(const QString &dtd)
{
    const QMutexLocker lock(&m_mutex);
    m_dtd = dtd;
}

bool VqIwbContentParts::addSlice(Slice slice)
{
    const QMutexLocker lock(&m_mutex);
    if (m_stopped)
        return false;
    if (slice.part)
        m_rootChildren.append(*slice.part);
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
