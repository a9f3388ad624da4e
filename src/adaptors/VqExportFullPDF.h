#pragma once
#include "adaptors/VqExportAdaptor.h"

#include <memory>

class VqExportPDF;
class VqGraphicsScene;
class GraphicsPDFItem;

/// Writes a document as a PDF in which the pages of imported PDFs stay vector
/// data: the annotations are rendered into an overlay PDF with the PDF items
/// left out, and the PDF library lays each overlay page over the PDF page it
/// annotates. A merge that fails falls back to the plain export.
class VqExportFullPDF final : public VqExportAdaptor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqExportFullPDF)
public:
    explicit VqExportFullPDF(QObject *parent = nullptr);
    ~VqExportFullPDF() override;

    QString exportName() const override;
    QString exportExtension() const override;
    void persist(const std::shared_ptr<VqDocumentProxy> &document) override;
    /// False when no complete file could be made (no pages, a page that cannot
    /// be loaded, a failed fallback); the old file then stays. The overlay is
    /// a private temporary file, copied beside the target when the program runs verbose.
    bool persistToFile(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName) override;
    /// True for a document row.
    bool isAvailableFor(const QModelIndex &index) override;

    /// Renders the annotation layer of every page into fileName, a page with a
    /// PDF background at that PDF page's size; false when a page cannot be
    /// loaded or the file cannot be written.
    bool saveOverlayPdf(const std::shared_ptr<VqDocumentProxy> &document, const QString &fileName);

private:
    /// The page's PDF background item, or null.
    static GraphicsPDFItem *pdfBackground(VqGraphicsScene &scene);
    /// Merges overlay over the imported PDF pages into merged; throws on any failure.
    void mergePages(const std::shared_ptr<VqDocumentProxy> &document, const QString &overlay,
                    const QString &merged) const;
    /// Tells the user and writes the plain export to target instead.
    bool fallBackToPlainExport(const std::shared_ptr<VqDocumentProxy> &document, const QString &target,
                               const QString &cause);
    /// Replaces target by the content of source; false, with a warning, when that fails.
    static bool replaceFileWith(const QString &target, const QString &source);
    /// Copies overlay beside target for inspection, never over an existing file.
    static void keepOverlayBeside(const QString &overlay, const QString &target);

    float m_scaleFactor;  // scene units of a page without PDF background to points
    bool m_hasPdfPage = false;
    std::unique_ptr<VqExportPDF> m_plainExporter;
};
