#pragma once
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>

class PDFDoc;
class VqPdfRenderProcess;

/// Renders the pages of one PDF with poppler into images of one format, each
/// rendering bounded in time and memory whatever the page holds: poppler
/// renders in a process of its own (VqPdfRenderProcess), which a rendering
/// poppler does not stop ends; that page is given plain, and the next
/// rendering has a fresh process. Once endedInARowToGiveUp renderings of the
/// document in a row were ended, its pages are given plain by every
/// rasterizer of the document, without poppler's work: a document with so
/// many such pages has many more. Page queries read a document opened here.
/// Used by one thread at a time.
class VqPdfPageRasterizer final
{
    Q_DISABLE_COPY_MOVE(VqPdfPageRasterizer)
public:
    /// Reads the PDF file at fileName, or fileData when fileName is empty;
    /// the bytes must stay unchanged. Rasterizers given the same bytes (copies
    /// of one QByteArray) render one document, whichever they read.
    /// format is Format_RGB32, which a painter blends without converting, or
    /// Format_RGB888, a quarter smaller; poppler renders either.
    VqPdfPageRasterizer(const QString &fileName, const QByteArray &fileData, QImage::Format format);
    ~VqPdfPageRasterizer();

    /// The document, for page queries; it may not be ok().
    PDFDoc &document();
    /// Whether poppler had to rebuild the file's table of objects to open
    /// it, as for a file cut short: the file is damaged.
    bool isDamaged() const;
    /// The page's size in points, as it is shown: its crop box, turned by its rotation.
    QSizeF pagePointSize(int pageNumber) const;

    struct Rendering
    {
        QImage image; ///< null when the document is not ok; may be read-only
        bool plain = false; ///< paper only: the page took too long, or could not be drawn
        bool tookTooLong = false; ///< plain as it took too long: drawn again, it may be drawn in time
    };
    /// The page at the resolutions given, of slice (device pixels of the whole
    /// page; all of it for a null rect), its pixels owned. stop ends the
    /// rendering early when set.
    Rendering render(int pageNumber, double xDpi, double yDpi, const QRect &slice,
                     const std::atomic<bool> *stop = nullptr);

    /// How many renderings of a document in a row, ended as poppler did not
    /// stop them, give up the document.
    static constexpr int endedInARowToGiveUp = 3;

private:
    struct Document;

    /// What the rasterizers of the document of fileData, or of fileName without bytes, share.
    static std::shared_ptr<Document> sharedDocument(const QString &fileName, const QByteArray &fileData);
    /// The size poppler gives the page's image.
    QSize pagePixels(int pageNumber, double xDpi, double yDpi) const;
    /// Counts a rendering ended as poppler did not stop it, and tells of it.
    void noteEnded(int pageNumber);
    /// Paper of size, the pixels owned.
    QImage paper(const QSize &size) const;
    /// The file the render process reads the document from; -1 when there is none.
    int documentFd();

    const QString m_fileName;
    const QByteArray m_fileData;
    const QImage::Format m_format;
    std::unique_ptr<PDFDoc> m_document;
    bool m_damaged = false;
    std::shared_ptr<Document> m_shared; // what every rasterizer of the document shares
    int m_file = -1; // the file at fileName, opened with the document: it may be gone when a process starts
    std::unique_ptr<VqPdfRenderProcess> m_process; // made at the first rendering
};
