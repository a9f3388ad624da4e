/*
 * Hides a marker in a page's width and reads it back from the saved files: a page 1003 wide is
 * marker 3.
 */
#include "support/VqMarkedPages.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "scene/VqGraphicsScene.h"

#include <QFileInfo>

namespace VqMarkedPages {

QSize pageSize(int marker)
{
    return QSize(markerWidth + marker, 700);
}

QList<int> pagesOnDisk(const std::shared_ptr<VqDocumentProxy> &document)
{
    QList<int> pages;
    // Counting stops at the first missing file, so pages after a gap are not listed.
    for (int page = 0; QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), page)); ++page) {
        const std::shared_ptr<VqGraphicsScene> scene = VqSvgSubsetAdaptor::loadScene(document, page);
        pages.append(scene ? scene->nominalSize().width() - markerWidth : -1);
    }
    return pages;
}

} // namespace VqMarkedPages
