/*
 * Renders PDF pages in a separate poppler process and turns whatever comes of it into an image,
 * either the page or white paper. The document is also opened here, for page queries and for
 * working out the size of each image, while the process reads the same content through a file
 * descriptor. Rasterizers over the same bytes share a Document, which holds the memory file and
 * counts the renderings that had to be ended. Once that count gives the document up, render()
 * returns paper without asking the process.
 */
#include "pdf/VqPdfPageRasterizer.h"

#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/VqPdfRenderProcess.h"

#include "foundation/VqLog.h"

#include <QColor>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSize>
#include <QSizeF>

#include <Object.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <goo/GooString.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// What the rasterizers of one document share.
struct VqPdfPageRasterizer::Document
{
    // Runs when the last rasterizer of the document goes, as sharedDocument() keeps only weak
    // pointers.
    ~Document()
    {
        if (bytesFile >= 0)
            close(bytesFile);
    }

    // The renderings ended in a row as poppler did not stop them, the others in between ending in time.
    std::atomic<int> endedInARow{0};
    // So many were: the document's pages are plain.
    std::atomic<bool> givenUp{false};
    QMutex mutex;       // guards bytesFile
    int bytesFile = -1; // the bytes as a memory file, which the render processes share
};

namespace {
// The memory file of bytes, from its start; -1 when it could not be made.
int memoryFile(const QByteArray &bytes)
{
    const int file = memfd_create("veltro-pdf", MFD_CLOEXEC);
    for (qsizetype written = 0; file >= 0 && written < bytes.size();) {
        const ssize_t n = write(file, bytes.constData() + written, size_t(bytes.size() - written));
        // A signal interrupted the write before any byte was written, so the same part is tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop would never end. The half-written file is closed
        // rather than handed out.
        if (n <= 0) {
            close(file);
            return -1;
        }
        written += n;
    }
    return file;
}
} // namespace

VqPdfPageRasterizer::VqPdfPageRasterizer(const QString &fileName, const QByteArray &fileData, QImage::Format format)
    : m_fileName(fileName)
    , m_fileData(fileData)
    , m_format(format)
{
    // Capturing this is sound because a rasterizer can be neither copied nor moved. The callback
    // may run while PDFDoc is being constructed; m_damaged already has its initial value then.
    const auto repaired = [this] { m_damaged = true; };
    if (!fileName.isEmpty()) {
        const QByteArray name = QFile::encodeName(fileName);
        m_document = std::make_unique<PDFDoc>(std::make_unique<GooString>(name.toStdString()), std::nullopt,
                                              std::nullopt, nullptr, repaired);
        m_file = open(name.constData(), O_RDONLY | O_CLOEXEC);
    } else {
        // The stream reads the bytes in place. It uses m_fileData, not the parameter, because the
        // member is declared before m_document and so outlives it.
        auto *stream = new MemStream(m_fileData.constData(), 0, m_fileData.size(), Object(objNull));
        m_document = std::make_unique<PDFDoc>(stream, std::nullopt, std::nullopt, nullptr, repaired); // owns the stream
    }
    // The member shares its bytes with the caller's QByteArray, so rasterizers given copies of one
    // array arrive at the same address and the same Document.
    m_shared = sharedDocument(fileName, m_fileData);
}

VqPdfPageRasterizer::~VqPdfPageRasterizer()
{
    // The process reads the file until it ends.
    m_process.reset();
    // Members are destroyed only after this body, so without the reset above the file would be
    // closed while the process object still existed.
    if (m_file >= 0)
        close(m_file);
}

std::shared_ptr<VqPdfPageRasterizer::Document> VqPdfPageRasterizer::sharedDocument(const QString &fileName,
                                                                                 const QByteArray &fileData)
{
    // By the bytes' address while a rasterizer holds them, or by file name for a rasterizer given no bytes.
    using Key = std::pair<const char *, QString>;
    static QMutex mutex;
    static std::map<Key, std::weak_ptr<Document>> documents;
    // The bytes take precedence over the name, even for a rasterizer that reads the file. An
    // address cannot come to mean other bytes while its Document lives: m_shared is declared after
    // m_fileData and is released before it.
    const Key key = fileData.isEmpty() ? Key(nullptr, fileName) : Key(fileData.constData(), QString());
    QMutexLocker lock(&mutex);
    // Clears out documents no rasterizer holds any more, so that the map does not grow with each
    // PDF opened.
    for (auto entry = documents.begin(); entry != documents.end();)
        entry = entry->second.expired() ? documents.erase(entry) : std::next(entry);
    // Makes an empty entry for a new key; lock() then gives null, and a Document is created for
    // it.
    std::weak_ptr<Document> &known = documents[key];
    std::shared_ptr<Document> document = known.lock();
    if (!document) {
        document = std::make_shared<Document>();
        known = document;
    }
    return document;
}

PDFDoc &VqPdfPageRasterizer::document()
{
    return *m_document;
}

bool VqPdfPageRasterizer::isDamaged() const
{
    return m_damaged;
}

VqPdfPageRasterizer::Rendering VqPdfPageRasterizer::render(int pageNumber, double xDpi, double yDpi,
                                                           const QRect &slice, const std::atomic<bool> *stop)
{
    if (!document().isOk())
        return {};
    const QSize size = slice.isNull() ? pagePixels(pageNumber, xDpi, yDpi) : slice.size();
    // Not marked as taking too long, since drawing the page again would give paper again.
    if (m_shared->givenUp)
        return {paper(size), true, false};
    // The process object is kept for later pages, so documentFd() is asked once per rasterizer.
    if (!m_process)
        m_process = std::make_unique<VqPdfRenderProcess>(documentFd(), m_format);
    // A null slice goes out with width and height 0, while size already holds the pixels of the
    // whole page.
    const VqPdfRenderServer::Request request{pageNumber,     xDpi,          yDpi,
                                             slice.x(),      slice.y(),     slice.width(),
                                             slice.height(), VqPdfRenderDeadline::timeLimitMs()};
    VqPdfRenderProcess::Result result = m_process->render(request, size, stop);
    // A rendering that ends, in time or not, breaks a row of ended ones.
    if (result.outcome != VqPdfRenderProcess::Outcome::Unfinished
        && result.outcome != VqPdfRenderProcess::Outcome::Stopped)
        m_shared->endedInARow = 0;
    // Stopped leaves the count alone, because the caller ended that rendering and it tells nothing
    // about the page. Unfinished, Stopped, Unfinished makes two in a row; Unfinished, Rendered,
    // Unfinished makes one.
    const QString page = QStringLiteral("PDF page %1").arg(pageNumber);
    switch (result.outcome) {
    case VqPdfRenderProcess::Outcome::Rendered:
        return {std::move(result.image), false, false};
    case VqPdfRenderProcess::Outcome::TimedOut:
        qCWarning(lcPdf).noquote() << page
                + QStringLiteral(" took longer than %1 ms to render; it is shown plain").arg(request.timeLimitMs);
        // Reported as taking too long, like an unfinished rendering, but it does not count towards
        // giving the document up: the row was set back to 0 above.
        return {paper(size), true, true};
    case VqPdfRenderProcess::Outcome::Unfinished:
        noteEnded(pageNumber);
        return {paper(size), true, true};
    // No warning, as the caller asked for it. The result looks like that of a failed page, so the
    // caller has to go by its own stop flag.
    case VqPdfRenderProcess::Outcome::Stopped:
        break;
    case VqPdfRenderProcess::Outcome::MemoryShort:
        qCWarning(lcPdf).noquote() << page + QStringLiteral(" could not be drawn: memory ran short; it is shown plain");
        break;
    case VqPdfRenderProcess::Outcome::Failed:
        qCWarning(lcPdf).noquote() << page + QStringLiteral(" could not be drawn: poppler failed; it is shown plain");
        break;
    case VqPdfRenderProcess::Outcome::NotOpened:
        qCWarning(lcPdf).noquote() << page + QStringLiteral(" could not be drawn: the PDF does not open again; it is shown plain");
        break;
    case VqPdfRenderProcess::Outcome::WrongAnswer:
        qCWarning(lcPdf).noquote()
            << page + QStringLiteral(" could not be drawn: its render process answered with another image; "
                                     "it is shown plain");
        break;
    }
    return {paper(size), true, false};
}

void VqPdfPageRasterizer::noteEnded(int pageNumber)
{
    const QString page
        = QStringLiteral("PDF page %1 could not be drawn: poppler does not stop rendering it").arg(pageNumber);
    // Rasterizers on several threads may count at once; the atomic increment gives each its own
    // number. With a limit of 3, the first and second warn about their page alone and the third
    // gives up the document.
    const int inARow = ++m_shared->endedInARow;
    if (inARow < endedInARowToGiveUp) {
        qCWarning(lcPdf).noquote() << page + QStringLiteral("; it is shown plain");
    } else if (!m_shared->givenUp.exchange(true)) {
        qCWarning(lcPdf).noquote() << page
                + QStringLiteral(", as %1 pages in a row; the PDF is shown plain").arg(inARow);
    }
    // Renderings of the document under way when it was given up end alike, untold.
}

int VqPdfPageRasterizer::documentFd()
{
    if (!m_fileName.isEmpty())
        return m_file;
    // Without the lock, two rasterizers could each make a memory file, and one descriptor would be
    // overwritten and never closed. The file belongs to the Document, so users of the descriptor
    // must not close it.
    QMutexLocker lock(&m_shared->mutex);
    if (m_shared->bytesFile < 0)
        m_shared->bytesFile = memoryFile(m_fileData);
    return m_shared->bytesFile;
}

QSizeF VqPdfPageRasterizer::pagePointSize(int pageNumber) const
{
    const QSizeF size(m_document->getPageCropWidth(pageNumber), m_document->getPageCropHeight(pageNumber));
    const int rotation = m_document->getPageRotate(pageNumber);
    // The crop box is measured before rotation: 612 x 792 points turned by 90 degrees are shown as
    // 792 x 612.
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

QSize VqPdfPageRasterizer::pagePixels(int pageNumber, double xDpi, double yDpi) const
{
    // At 96 dpi, 595 points give 793.33, and adding 0.5 before the cut makes 793 pixels. Dividing
    // by 72 first is part of the match, as another order could round differently and shift the
    // result by a pixel. The minimum of 1 keeps a tiny page from getting an empty image.
    const QSizeF points = pagePointSize(pageNumber);
    // As poppler sizes its bitmaps, to the bit: its render process answers with that size.
    return QSize(std::max(1, int(xDpi / 72.0 * points.width() + 0.5)),
                 std::max(1, int(yDpi / 72.0 * points.height() + 0.5)));
}

QImage VqPdfPageRasterizer::paper(const QSize &size) const
{
    QImage image(size, m_format);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    return image;
}
