#include "VqSvgReaderContext.h"

#include "VqSvgSubsetReader.h"

#include "VqGraphicsScene.h"

#include "VqDocumentProxy.h"

VqSvgReaderContext::VqSvgReaderContext(std::shared_ptr<VqDocumentProxy> document, const QByteArray &pageBytes)
    : m_reader(std::make_unique<VqSvgSubsetReader>(std::move(document), pageBytes))
{
    // to be implemented
}

VqSvgReaderContext::~VqSvgReaderContext() = default;

bool VqSvgReaderContext::isFinished() const
{
    // to be implemented
    return true;
}

void VqSvgReaderContext::step()
{
    // to be implemented
}

std::shared_ptr<VqGraphicsScene> VqSvgReaderContext::scene()
{
    // to be implemented
    return {};
}
