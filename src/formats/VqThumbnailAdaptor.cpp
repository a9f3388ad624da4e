#include "VqThumbnailAdaptor.h"

#include "VqGraphicsScene.h"

#include "VqDocumentProxy.h"

QString VqThumbnailAdaptor::thumbnailPath(const QString &documentFolder, int pageIndex)
{
    Q_UNUSED(documentFolder)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

QUrl VqThumbnailAdaptor::thumbnailUrl(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    Q_UNUSED(document)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

bool VqThumbnailAdaptor::persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                                      const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                      bool overrideModified)
{
    Q_UNUSED(document)
    Q_UNUSED(scene)
    Q_UNUSED(pageIndex)
    Q_UNUSED(overrideModified)
    // to be implemented
    return false;
}

QPixmap VqThumbnailAdaptor::get(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    Q_UNUSED(document)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

QPixmap VqThumbnailAdaptor::getOrRender(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    Q_UNUSED(document)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

void VqThumbnailAdaptor::generateMissingThumbnails(const std::shared_ptr<VqDocumentProxy> &document)
{
    Q_UNUSED(document)
    // to be implemented
}
