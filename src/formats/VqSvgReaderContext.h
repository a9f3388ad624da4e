#pragma once
#include <QByteArray>

#include <memory>

class VqDocumentProxy;
class VqGraphicsScene;
class VqSvgSubsetReader;

/// One page being read piece by piece, for the page cache's zero-interval
/// timer: construct, step() while !isFinished(), then scene() once. The page
/// built this way equals the one VqSvgSubsetReader::loadScene() builds from
/// the same bytes. Made by VqSvgSubsetAdaptor::createReaderContext() and held
/// through std::shared_ptr. GUI thread.
class VqSvgReaderContext final
{
public:
    /// A reader over pageBytes, its reading begun (screenDpi: see VqSvgSubsetReader).
    VqSvgReaderContext(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes, double screenDpi);
    /// Drops the reader: strokes groups not yet on the page are deleted; the
    /// page lives on in the shares scene() handed out.
    ~VqSvgReaderContext();
    Q_DISABLE_COPY_MOVE(VqSvgReaderContext)

    /// The XML stream is at its end: the document end was read or an error stopped it.
    bool isFinished() const;
    /// Reads one token and handles it (VqSvgSubsetReader::processNextToken);
    /// nothing once finished.
    void step();
    /// Once finished: the completed page (VqSvgSubsetReader::finishScene), null
    /// when the bytes held no root "svg". Before: the page as built so far, not
    /// completed.
    std::shared_ptr<VqGraphicsScene> scene();

private:
    std::unique_ptr<VqSvgSubsetReader> m_reader;
};
