#pragma once
#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <functional>

class QPainter;

/// Draws the pages of one PDF document for the page items that show them
/// (GraphicsPDFItem). An interface: the document renderer is not built yet
/// (it comes with the PDF import), and tests put a double in its place by
/// deriving from it.
///
/// Shared by reference count: each item attach()es on construction and
/// detach()es on destruction; the last detach() deletes the renderer at once.
/// A renderer nobody attached to belongs to its creator. Sizes are scene units
/// unless the name says points (1/72 inch). The renderer emits
/// signalUpdateParent() when new page images are ready to be drawn.
class PDFRenderer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PDFRenderer)
public:
    explicit PDFRenderer(QObject *parent = nullptr);
    ~PDFRenderer() override;

    /// Makes a renderer over a PDF file's content; fileName is the file it was read from.
    using Factory = std::function<PDFRenderer *(const QString &fileName, const QByteArray &fileData)>;
    /// The renderer registered under uuid while it lives, so one file is read
    /// once however many pages show it; otherwise a new one over fileName's
    /// content (an unreadable file gives an invalid renderer) at screenDpi, the
    /// control screen's logical DPI, registered under uuid. The caller attaches
    /// it at once; the last detach() deletes it. Null for the null uuid and
    /// while no factory is installed. importing tells the importer's calls from
    /// the page reader's; no renderer depends on it. GUI thread.
    static PDFRenderer *rendererForUuid(const QUuid &uuid, const QString &fileName, bool importing,
                                        double screenDpi);
    /// The kind of renderer rendererForUuid() makes; an empty factory makes none.
    static void setFactory(Factory factory);
    /// The registry key; null for a renderer rendererForUuid() did not make.
    QUuid fileUuid() const;
    /// The PDF file's whole content as rendererForUuid() read it; empty otherwise.
    QByteArray fileData() const;

    /// False when the document could not be read; such a renderer draws nothing.
    virtual bool isValid() const = 0;
    /// The page's size in points; an empty size for a page the document lacks.
    /// Pages count from 1.
    virtual QSizeF pointSizeF(int pageNumber) const = 0;

    /// pointSizeF() x displayScaleFactor() / 72: the page's size in scene units.
    QSizeF scenePageSize(int pageNumber) const;
    /// Scene units per inch; 72 (a scene unit is a point) until set.
    double displayScaleFactor() const;
    void setDisplayScaleFactor(double factor);

    /// Draws the page onto painter at the painter's current scale, the page's
    /// top-left corner at the painter's origin: from a cached page image when
    /// cacheAllowed and one is available, otherwise rendered. A null rect draws
    /// the whole page, another rect (scene units, page coordinates) only that
    /// part. Nothing when the renderer is not valid.
    void renderPage(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &rect = QRectF());

    void attach();
    /// Deletes the renderer when this was the last reference.
    void detach();

Q_SIGNALS:
    void signalUpdateParent();

protected:
    /// renderPage() of a valid renderer.
    virtual void drawPage(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &rect) = 0;

private:
    int m_references = 0;
    double m_displayScaleFactor = 72.0;
    QUuid m_fileUuid;
    QByteArray m_fileData;
};
