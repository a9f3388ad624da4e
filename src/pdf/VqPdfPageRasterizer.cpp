#include "pdf/VqPdfPageRasterizer.h"

#include "pdf/VqPdfRenderDeadline.h"
#include "pdf/XPDFRenderer.h"

#include "foundation/VqLog.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSize>
#include <QSizeF>
#include <QWaitCondition>

#include <Object.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <goo/GooString.h>
#include <goo/gmem.h>
#include <splash/SplashBitmap.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {
// How often a caller waiting for a rendering looks at its stop flag.
constexpr int stopCheckMs = 20;

std::atomic<int> runaways{0};
std::once_flag exitHandlerRegistered;

// exit() tears poppler down (its global parameters among the rest) after the
// handlers registered later than poppler's, this one among them: a thread
// still inside poppler would crash then. The program's own objects are gone
// by now; what is written is flushed.
void endAtOnceWhileRunawaysRender(int status, void *)
{
    if (runaways.load() == 0)
        return;
    std::fflush(nullptr);
    _exit(status);
}

// poppler's XBGR8 bitmaps are QImage's 32-bit layout, the alpha byte opaque; its RGB8 ones are RGB888.
QImage wrapped(SplashBitmap &bitmap, QImage::Format format)
{
    return QImage(bitmap.getDataPtr(), bitmap.getWidth(), bitmap.getHeight(), bitmap.getRowSize(), format);
}

// The colours alone: the alpha plane poppler adds to each rendering shows nothing on an opaque page.
QImage taken(SplashBitmap *bitmap, QImage::Format format)
{
    const std::unique_ptr<SplashBitmap> owner(bitmap);
    unsigned char *pixels = bitmap->takeData();
    return QImage(pixels, bitmap->getWidth(), bitmap->getHeight(), bitmap->getRowSize(), format, gfree, pixels);
}
} // namespace

// A document and the output device that renders its pages, with the bytes the document reads.
struct VqPdfPageRasterizer::Tools
{
    Tools(const QString &fileName, const QByteArray &fileData, QImage::Format pixelFormat)
        : bytes(fileData)
        , format(pixelFormat)
    {
        if (!fileName.isEmpty()) {
            document = std::make_unique<PDFDoc>(std::make_unique<GooString>(QFile::encodeName(fileName).toStdString()));
        } else {
            auto *stream = new MemStream(bytes.constData(), 0, bytes.size(), Object(objNull));
            document = std::make_unique<PDFDoc>(stream); // owns the stream
        }
    }

    // Made at the first rendering, and kept: it keeps the fonts it loaded for the renderings after.
    SplashOutputDev &device()
    {
        if (!outputDevice) {
            SplashColor white = {255, 255, 255};
            const bool wide = format == QImage::Format_RGB32;
            outputDevice = std::make_unique<SplashOutputDev>(wide ? splashModeXBGR8 : splashModeRGB8, wide ? 4 : 1,
                                                             false, white, true, splashThinLineDefault, false);
            outputDevice->startDoc(document.get());
        }
        return *outputDevice;
    }

    const QByteArray bytes;
    const QImage::Format format;
    std::unique_ptr<PDFDoc> document;
    std::unique_ptr<SplashOutputDev> outputDevice;
};

// One rendering, on a thread of its own, and the caller's wait for it.
class VqPdfPageRasterizer::Call final
{
public:
    Call(std::shared_ptr<Tools> tools, int pageNumber, double xDpi, double yDpi, const QRect &slice)
        : m_tools(std::move(tools))
        , m_deadline(pageNumber, &m_stop)
        , m_pageNumber(pageNumber)
        , m_xDpi(xDpi)
        , m_yDpi(yDpi)
        , m_slice(slice)
    {
    }

    // The rendering thread's.
    void run()
    {
        PDFDoc &document = *m_tools->document;
        SplashOutputDev &device = m_tools->device();
        if (m_slice.isNull()) {
            document.displayPage(&device, m_pageNumber, m_xDpi, m_yDpi, 0, false, true, false,
                                 VqPdfRenderDeadline::abortCheck, &m_deadline);
        } else {
            document.displayPageSlice(&device, m_pageNumber, m_xDpi, m_yDpi, 0, false, true, false, m_slice.x(),
                                      m_slice.y(), m_slice.width(), m_slice.height(),
                                      VqPdfRenderDeadline::abortCheck, &m_deadline);
        }
        QMutexLocker lock(&m_mutex);
        m_ended = true;
        if (!m_left) {
            m_endedCondition.wakeAll();
            return;
        }
        lock.unlock();
        // Left: the document and device go here, and with them this thread's hold on poppler.
        m_tools.reset();
        XPDFRenderer::releasePoppler();
        --runaways;
    }

    // The caller's: whether the rendering ended; otherwise it is left running.
    bool waitForEnd(const std::atomic<bool> *stop)
    {
        const QDeadlineTimer due(VqPdfRenderDeadline::timeLimitMs());
        QDeadlineTimer leaveAt(QDeadlineTimer::Forever);
        QMutexLocker lock(&m_mutex);
        while (!m_ended) {
            const bool stopped = stop && stop->load();
            if (leaveAt.isForever() && (stopped || due.hasExpired())) {
                // The deadline stops the rendering at poppler's next abort check.
                if (stopped)
                    m_stop = true;
                leaveAt = QDeadlineTimer(graceMs);
            }
            if (leaveAt.hasExpired()) {
                leave();
                return false;
            }
            const qint64 waitMs = leaveAt.isForever() ? stopCheckMs : std::min<qint64>(stopCheckMs, leaveAt.remainingTime());
            m_endedCondition.wait(&m_mutex, QDeadlineTimer(waitMs));
        }
        return true;
    }

    bool isPlain() const { return m_deadline.hasExpired() || m_stop; }

private:
    void leave()
    {
        m_left = true;
        m_stop = true; // should poppler ever ask, it stops at once
        // The caller holds poppler, so it is set up.
        XPDFRenderer::holdPoppler();
        ++runaways;
        std::call_once(exitHandlerRegistered, [] { on_exit(endAtOnceWhileRunawaysRender, nullptr); });
    }

    std::shared_ptr<Tools> m_tools;
    std::atomic<bool> m_stop{false};
    VqPdfRenderDeadline m_deadline;
    const int m_pageNumber;
    const double m_xDpi;
    const double m_yDpi;
    const QRect m_slice;
    QMutex m_mutex; // guards m_ended and m_left
    QWaitCondition m_endedCondition;
    bool m_ended = false;
    bool m_left = false;
};

VqPdfPageRasterizer::VqPdfPageRasterizer(const QString &fileName, const QByteArray &fileData, QImage::Format format)
    : m_fileName(fileName)
    , m_fileData(fileData)
    , m_format(format)
    , m_tools(std::make_shared<Tools>(fileName, fileData, format))
{
}

VqPdfPageRasterizer::~VqPdfPageRasterizer() = default;

PDFDoc &VqPdfPageRasterizer::document()
{
    return *m_tools->document;
}

VqPdfPageRasterizer::Rendering VqPdfPageRasterizer::render(int pageNumber, double xDpi, double yDpi,
                                                           const QRect &slice, bool owned,
                                                           const std::atomic<bool> *stop)
{
    if (!document().isOk())
        return {};
    if (!m_givenUp.contains(pageNumber)) {
        const auto call = std::make_shared<Call>(m_tools, pageNumber, xDpi, yDpi, slice);
        std::thread rendering([call] { call->run(); });
        if (call->waitForEnd(stop)) {
            rendering.join();
            SplashOutputDev &device = m_tools->device();
            Rendering result{owned ? taken(device.takeBitmap(), m_format) : wrapped(*device.getBitmap(), m_format),
                             call->isPlain()};
            if (result.plain)
                result.image.fill(Qt::white);
            return result;
        }
        rendering.detach();
        m_givenUp.insert(pageNumber);
        m_tools = std::make_shared<Tools>(m_fileName, m_fileData, m_format);
        qCWarning(lcPdf).noquote()
            << QStringLiteral("PDF page %1 could not be drawn: poppler does not stop rendering it").arg(pageNumber);
    }
    return {paper(slice.isNull() ? pagePixels(pageNumber, xDpi, yDpi) : slice.size()), true};
}

QSizeF VqPdfPageRasterizer::pagePointSize(int pageNumber) const
{
    PDFDoc &document = *m_tools->document;
    const QSizeF size(document.getPageCropWidth(pageNumber), document.getPageCropHeight(pageNumber));
    const int rotation = document.getPageRotate(pageNumber);
    return rotation == 90 || rotation == 270 ? size.transposed() : size;
}

QSize VqPdfPageRasterizer::pagePixels(int pageNumber, double xDpi, double yDpi) const
{
    const QSizeF points = pagePointSize(pageNumber);
    // As poppler sizes its bitmaps.
    return QSize(std::max(1, int(points.width() * xDpi / 72 + 0.5)),
                 std::max(1, int(points.height() * yDpi / 72 + 0.5)));
}

QImage VqPdfPageRasterizer::paper(const QSize &size) const
{
    QImage image(size, m_format);
    image.fill(Qt::white);
    return image;
}
