#pragma once
class VqDocumentProxy;

/// The values a page write takes from the application: taken on the GUI
/// thread, then handed to the writer, which may run on the repository's
/// writer thread and there touches neither the settings, the screens nor the
/// shared document record.
struct VqPageFileSettings
{
    int viewBoxMargin = 50; ///< scene units added on every side of the written view rectangle
    int pageDpi = 96;       ///< the document's page resolution, written as "pageDpi"

    /// GUI thread only (asserted): SVG/ViewBoxMargin, and the document's page
    /// resolution, first set to controlScreenDpi() when it has none.
    static VqPageFileSettings forDocument(VqDocumentProxy &document);

    /// The control screen's logical DPI as the display manager last handed it
    /// down; 96 while there is none. GUI thread.
    static double controlScreenDpi();
    static void setControlScreenDpi(double dpi);
};
