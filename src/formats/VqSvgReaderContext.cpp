/*
 * Hands a page to VqSvgSubsetReader one token per call, so that parsing can be spread over timer
 * ticks.
 */
#include "formats/VqSvgReaderContext.h"

#include "formats/VqSvgSubsetReader.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

VqSvgReaderContext::VqSvgReaderContext(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes,
                                       double screenDpi)
    : m_reader(std::make_unique<VqSvgSubsetReader>(std::move(document), pageBytes, screenDpi))
{
    m_reader->beginReading();
}

// Defaulted here because std::unique_ptr needs the complete VqSvgSubsetReader to delete it; the
// header only declares it.
VqSvgReaderContext::~VqSvgReaderContext() = default;

bool VqSvgReaderContext::isFinished() const
{
    return m_reader->isFinished();
}

void VqSvgReaderContext::step()
{
    m_reader->processNextToken();
}

std::shared_ptr<VqGraphicsScene> VqSvgReaderContext::scene()
{
    return m_reader->finishScene();
}
