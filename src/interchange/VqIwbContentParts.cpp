#include "interchange/VqIwbContentParts.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QMutexLocker>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringView>
#include <QThread>
#include <QXmlStreamNamespaceDeclaration>
#include <QXmlStreamReader>

#include <utility>

namespace {
// A page's DOM is large: the reading stays this many parts ahead at most.
constexpr size_t maxQueuedParts = 4;

// The content decoded as its byte order mark or XML declaration says; none when
// it cannot be, whereupon the byte reader tells why.
std::optional<QString> decoded(const QByteArray &content)
{
    QStringDecoder decoder;
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(content)) {
        decoder = QStringDecoder(*marked);
    } else {
        QXmlStreamReader declaration(content);
        declaration.readNext();
        const QByteArray name = declaration.documentEncoding().toLatin1();
        decoder = QStringDecoder(name.isEmpty() ? "UTF-8" : name.constData());
    }
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(content);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
} // namespace

// Cuts the decoded content into parts. The reader's character offset may stop
// just before the '>' that ends a token, so an element's text is found from
// its '<' to the '>' at or after the offset where its end tag was read.
class VqIwbContentParts::Splitter final
{
public:
    Splitter(VqIwbContentParts &parts, const QString &text)
        : m_parts(parts)
        , m_text(text)
        , m_xml(text)
    {
    }
    Q_DISABLE_COPY_MOVE(Splitter)

    void run()
    {
        while (!m_xml.atEnd() && m_xml.readNext() != QXmlStreamReader::StartElement) {
            if (m_xml.tokenType() == QXmlStreamReader::DTD)
                m_dtd = currentDtd();
        }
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
            m_parts.finish(m_xml.errorString(), int(m_xml.lineNumber()), int(m_xml.columnNumber()));
        else
            m_parts.finish();
    }

private:
    struct Start
    {
        qsizetype offset = 0;
        int line = 1;
    };

    // False once the parts have ended or the reader met an error.
    bool readRootChildren()
    {
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            bool going = true;
            if (name == u"svg")
                going = readSvgSection();
            else if (name == u"meta" || name == u"group" || name == u"element")
                going = pushElement(Kind::RootChild);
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
        if (m_xml.readNextStartElement() && m_xml.name() == u"pageset") {
            // The start tag stands for the section; the page set's pages follow it.
            const QString section = m_text.mid(start.offset, startTagEnd - start.offset) + QStringLiteral("</")
                + name + QLatin1Char('>');
            if (!push(Kind::SvgSection, section, start.line, true))
                return false;
            m_scope.append(declarations);
            m_scope.append(m_xml.namespaceDeclarations());
            bool going = true;
            while (going && m_xml.readNextStartElement()) {
                if (m_xml.name() == u"page")
                    going = pushElement(Kind::Page);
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
        if (m_xml.tokenType() == QXmlStreamReader::StartElement) {
            m_xml.skipCurrentElement();
            skipToEndOfElement();
        }
        return push(Kind::SvgSection, sliceTo(start), start.line, false);
    }

    // Reads to the end of the current element; false as push().
    bool pushElement(Kind kind)
    {
        const Start start = startOfElement();
        m_xml.skipCurrentElement();
        return push(kind, sliceTo(start), start.line, false);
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

    // The element from start to the end tag just read.
    QStringView sliceTo(const Start &start) const
    {
        return QStringView(m_text).mid(start.offset, endOfToken() - start.offset);
    }

    QString currentDtd() const
    {
        const qsizetype end = endOfToken();
        const qsizetype start = m_text.lastIndexOf(QLatin1String("<!DOCTYPE"), end - 1);
        return start < 0 ? QString() : m_text.mid(start, end - start);
    }

    // The part of text, an element starting on line line, parsed below the
    // namespace declarations in scope and after the document type, whose
    // entities it may use; false when the reader met an error, or when the
    // parts have ended: stopped, or text does not parse.
    bool push(Kind kind, QStringView text, int line, bool pageSet)
    {
        if (m_xml.hasError())
            return false;
        QMap<QString, QString> namespaces;
        for (const QXmlStreamNamespaceDeclarations &declarations : std::as_const(m_scope)) {
            for (const QXmlStreamNamespaceDeclaration &declaration : declarations)
                namespaces.insert(declaration.prefix().toString(), declaration.namespaceUri().toString());
        }
        QString snippet = m_dtd + QStringLiteral("<part");
        for (auto it = namespaces.cbegin(); it != namespaces.cend(); ++it) {
            snippet += it.key().isEmpty() ? QStringLiteral(" xmlns=\"") : QStringLiteral(" xmlns:%1=\"").arg(it.key());
            snippet += it.value().toHtmlEscaped() + QLatin1Char('"');
        }
        snippet += QLatin1Char('>');
        snippet.append(text);
        snippet += QStringLiteral("</part>");

        Part part;
        part.kind = kind;
        part.pageSet = pageSet;
        part.lineOffset = line - 1 - int(m_dtd.count(u'\n'));
        QString message;
        int errorLine = 0;
        int errorColumn = 0;
        if (!part.document.setContent(snippet, true, &message, &errorLine, &errorColumn)) {
            m_parts.finish(message, errorLine + part.lineOffset, errorColumn);
            m_ended = true;
        } else if (!m_parts.push(std::move(part))) {
            m_ended = true;
        }
        return !m_ended;
    }

    VqIwbContentParts &m_parts;
    const QString &m_text;
    QXmlStreamReader m_xml;
    QString m_dtd; // the document type, whose entities the parts may use
    QList<QXmlStreamNamespaceDeclarations> m_scope; // of the elements around the current part
    bool m_ended = false; // stopped, or finished with an error of a part
};

VqIwbContentParts::VqIwbContentParts(const QByteArray &content)
{
    m_thread.reset(QThread::create([this, content] {
        const std::optional<QString> text = decoded(content);
        if (text) {
            Splitter(*this, *text).run();
            return;
        }
        QXmlStreamReader bytes(content);
        while (!bytes.atEnd())
            bytes.readNext();
        finish(bytes.hasError() ? bytes.errorString() : QStringLiteral("Encountered incorrectly encoded content."),
               int(bytes.lineNumber()), int(bytes.columnNumber()));
    }));
    m_thread->start();
}

VqIwbContentParts::~VqIwbContentParts()
{
    {
        const QMutexLocker lock(&m_mutex);
        m_stopped = true;
        m_partTaken.wakeAll();
    }
    m_thread->wait();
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
    m_partTaken.wakeOne();
    return part;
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

bool VqIwbContentParts::push(Part part)
{
    QMutexLocker lock(&m_mutex);
    while (m_parts.size() >= maxQueuedParts && !m_stopped)
        m_partTaken.wait(&m_mutex);
    if (m_stopped)
        return false;
    m_parts.push_back(std::move(part));
    // The GUI thread alone holds the DOM from here.
    part.document = QDomDocument();
    m_partQueued.wakeOne();
    return true;
}

void VqIwbContentParts::finish(const QString &error, int line, int column)
{
    const QMutexLocker lock(&m_mutex);
    m_finished = true;
    m_errorMessage = error;
    m_errorLine = line;
    m_errorColumn = column;
    // Nothing of a document that is not well-formed is read.
    if (!error.isEmpty())
        m_parts.clear();
    m_partQueued.wakeAll();
}
