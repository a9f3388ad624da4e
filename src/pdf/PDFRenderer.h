#pragma once
#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>

class GraphicsPDFItem;
class QPaintDevice;
class QPainter;
class VqImageBudget;

/// Draws the pages of one PDF document for the page items that show them
/// (GraphicsPDFItem). The program's renderer is XPDFRenderer; tests put a
/// double in its place through setFactory().
///
/// Shared by the items that show its pages: each calls addReference() on
/// construction and releaseReference() on destruction; the last release deletes
/// the renderer at once. A renderer nobody referenced belongs to its creator.
/// Pages count from 1. Sizes are scene units unless the name says points
/// (1/72 inch). A renderer whose document did not open gives the empty value
/// of every page query. It emits signalUpdateParent() when new page images
/// are ready to be drawn.
class PDFRenderer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PDFRenderer)
public:
    explicit PDFRenderer(QObject *parent = nullptr);
    /// Leaves the registry.
    ~PDFRenderer() override;

    /// Makes a renderer over a PDF file's content; fileName is the file it was read from.
    using Factory = std::function<PDFRenderer *(const QString &fileName, const QByteArray &fileData)>;
    /// The renderer registered under uuid while it lives, so one file is read
    /// once however many pages show it; otherwise a new one over fileName's
    /// content (an unreadable file gives an invalid renderer) at screenDpi, the
    /// control screen's logical DPI, registered under uuid. The caller
    /// references it at once; the last releaseReference() deletes it. Null for
    /// the null uuid. importing tells the importer's calls from the page
    /// reader's; no renderer depends on it. GUI thread.
    static PDFRenderer *rendererForUuid(const QUuid &uuid, const QString &fileName, bool importing,
                                        double screenDpi);
    /// The kind of renderer rendererForUuid() makes; an empty factory (the
    /// default) makes an XPDFRenderer.
    static void setFactory(Factory factory);
    /// The living renderers by file uuid.
    static const QHash<QUuid, QPointer<PDFRenderer>> &registry();
    /// The budget that every renderer's cached page images share, 24 MB.
    static VqImageBudget &imageBudget();
    /// The registry key; null for a renderer rendererForUuid() did not make.
    QUuid fileUuid() const;
    /// The PDF file's whole content as rendererForUuid() read it; empty otherwise.
    QByteArray fileData() const;

    /// False when the document could not be read or has no page; such a
    /// renderer draws nothing.
    virtual bool isValid() const = 0;
    /// Whether the document could be read, with pages or without; isValid() by default.
    virtual bool hasOpened() const;
    /// Whether the document did not open for want of its password; false by default.
    virtual bool needsPassword() const;
    /// Whether the file had to be repaired to be read, as one cut short is; false by default.
    virtual bool isDamaged() const;
    virtual int pageCount() const = 0;
    /// The page's size in points, width and height exchanged for a page
    /// turned by 90 or 270 degrees; (0, 0) for a page the document lacks.
    virtual QSizeF pagePointSize(int pageNumber) const = 0;
    /// The page's /Rotate in degrees; 0 for a page the document lacks.
    virtual int pageRotation(int pageNumber) const = 0;
    /// The document information's title; empty when there is none.
    virtual QString title() const = 0;
    /// Draws the page onto painter at the painter's current scale, the page's
    /// top-left corner at the painter's origin: from a cached page image when
    /// cacheAllowed and one is ready, otherwise rendered at once. A null
    /// exposedRect draws the whole page, another rect (scene units, page
    /// coordinates) that part. Nothing when the renderer is not valid.
    virtual void render(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &exposedRect) = 0;

    /// pagePointSize() x dpi() / 72: the page's size in scene units.
    QSizeF pageSize(int pageNumber) const;
    /// Scene units per inch, also the resolution pages are rendered at for a
    /// painter at scale 1; 96 until set.
    int dpi() const;
    void setDpi(int dpi);

    /// item shows one of the pages from now on. GUI thread, as releaseReference().
    void addReference(const GraphicsPDFItem *item);
    /// Deletes the renderer when item was the last to show its pages;
    /// pageReleased() when it was the last to show its page.
    void releaseReference(const GraphicsPDFItem *item);
    /// Whether an item of the page is shown by a visible view whose viewport is viewport.
    bool isPageShownIn(int pageNumber, const QPaintDevice *viewport) const;
    /// Whether an item shows the page, in a view or not.
    bool isPageReferenced(int pageNumber) const;

Q_SIGNALS:
    void signalUpdateParent();

protected:
    /// The page's last item went; nothing here.
    virtual void pageReleased(int pageNumber);

private:
    QMultiHash<int, const GraphicsPDFItem *> m_items; // by page number
    QByteArray m_fileData;
    QUuid m_fileUuid;
    int m_dpi = 96;
};
