#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>

class PDFDoc;

/// Renders the pages of one PDF with poppler into images of one format, each
/// rendering bounded in time whatever the page holds. VqPdfRenderDeadline
/// stops a rendering through poppler's abort callback, which poppler asks only
/// between a page's operators. A rendering still running a grace after its
/// deadline, or after stop is set, is left to end on a thread of its own,
/// which keeps the document and output device it renders with and holds
/// poppler (XPDFRenderer::holdPoppler()) until then; a process that ends
/// meanwhile ends without running poppler's teardown. The rasterizer goes on
/// with the document opened anew and gives that page plain from then on. Used
/// by one thread at a time; the one that renders waits for the rendering.
class VqPdfPageRasterizer final
{
    Q_DISABLE_COPY_MOVE(VqPdfPageRasterizer)
public:
    /// Reads the PDF file at fileName, or fileData when fileName is empty;
    /// the bytes must stay unchanged (a QByteArray's copies share them).
    /// format is Format_RGB32, which a painter blends without converting, or
    /// Format_RGB888, a quarter smaller; poppler renders either.
    VqPdfPageRasterizer(const QString &fileName, const QByteArray &fileData, QImage::Format format);
    ~VqPdfPageRasterizer();

    /// The document pages are rendered from, for page queries between
    /// renderings; it may not be ok(). Another one after a rendering was left.
    PDFDoc &document();
    /// The page's size in points, as it is shown: its crop box, turned by its rotation.
    QSizeF pagePointSize(int pageNumber) const;

    struct Rendering
    {
        QImage image; ///< null when the document is not ok
        bool plain = false; ///< paper only: the page took too long, or could not be drawn before
    };
    /// The page at the resolutions given, of slice (device pixels of the whole
    /// page; all of it for a null rect). The image shares the rasterizer's
    /// memory, valid until the next rendering, unless owned is true. stop, not
    /// owned, ends the rendering early when set.
    Rendering render(int pageNumber, double xDpi, double yDpi, const QRect &slice, bool owned,
                     const std::atomic<bool> *stop = nullptr);

    /// How long a rendering past its deadline, or stopped, may take to end
    /// before it is left: poppler asks its abort callback every few operators.
    static constexpr int graceMs = 1000;

private:
    struct Tools;
    class Call;

    /// The size poppler gives the page's image.
    QSize pagePixels(int pageNumber, double xDpi, double yDpi) const;
    /// Paper of size, the pixels owned.
    QImage paper(const QSize &size) const;

    const QString m_fileName;
    const QByteArray m_fileData;
    const QImage::Format m_format;
    std::shared_ptr<Tools> m_tools; // handed to a rendering left running
    QSet<int> m_givenUp;            // pages whose rendering was left
};
