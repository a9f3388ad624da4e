#include "VqSvgSubsetAdaptor.h"

#include "VqPageFileSettings.h"
#include "VqSvgReaderContext.h"

#include "VqGraphicsScene.h"

#include "VqDocumentProxy.h"

const QString VqSvgSubsetAdaptor::svgNamespaceUri = QStringLiteral("http://www.w3.org/2000/svg");
const QString VqSvgSubsetAdaptor::xlinkNamespaceUri = QStringLiteral("http://www.w3.org/1999/xlink");
const QString VqSvgSubsetAdaptor::xhtmlNamespaceUri = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString VqSvgSubsetAdaptor::legacyDocumentNamespaceUri =
    QStringLiteral("http://schemas.kestrix.net/orbelle/document");

QString VqSvgSubsetAdaptor::pageFilePath(const QString &documentFolder, int pageIndex)
{
    Q_UNUSED(documentFolder)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetAdaptor::loadScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                               int pageIndex)
{
    Q_UNUSED(document)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

QByteArray VqSvgSubsetAdaptor::readPageFile(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    Q_UNUSED(document)
    Q_UNUSED(pageIndex)
    // to be implemented
    return {};
}

std::shared_ptr<VqGraphicsScene> VqSvgSubsetAdaptor::loadSceneFromData(const std::shared_ptr<VqDocumentProxy> &document,
                                                                       const QByteArray &bytes)
{
    Q_UNUSED(document)
    Q_UNUSED(bytes)
    // to be implemented
    return {};
}

std::shared_ptr<VqSvgReaderContext> VqSvgSubsetAdaptor::createReaderContext(const std::shared_ptr<VqDocumentProxy> &document,
                                                                            int pageIndex)
{
    Q_UNUSED(pageIndex)
    // to be implemented
    return std::make_shared<VqSvgReaderContext>(document, QByteArray());
}

bool VqSvgSubsetAdaptor::persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                                      const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                      QString *errorMessage)
{
    Q_UNUSED(document)
    Q_UNUSED(scene)
    Q_UNUSED(pageIndex)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

bool VqSvgSubsetAdaptor::persistScene(const std::shared_ptr<VqDocumentProxy> &document,
                                      const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                      const VqPageFileSettings &settings, QString *errorMessage)
{
    Q_UNUSED(document)
    Q_UNUSED(scene)
    Q_UNUSED(pageIndex)
    Q_UNUSED(settings)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

bool VqSvgSubsetAdaptor::setSceneUuid(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                      const QUuid &uuid, QString *errorMessage)
{
    Q_UNUSED(document)
    Q_UNUSED(pageIndex)
    Q_UNUSED(uuid)
    Q_UNUSED(errorMessage)
    // to be implemented
    return false;
}

int VqSvgSubsetAdaptor::fileVersionNumber(QStringView versionText)
{
    Q_UNUSED(versionText)
    // to be implemented
    return 40100;
}

QString VqSvgSubsetAdaptor::namespaceUriForVersion(int fileVersionNumber)
{
    Q_UNUSED(fileVersionNumber)
    // to be implemented
    return {};
}

QString VqSvgSubsetAdaptor::transformToMatrixText(const QTransform &transform)
{
    Q_UNUSED(transform)
    // to be implemented
    return {};
}

QTransform VqSvgSubsetAdaptor::transformFromMatrixText(QStringView text)
{
    Q_UNUSED(text)
    // to be implemented
    return {};
}

QByteArray VqSvgSubsetAdaptor::withoutNullCharacters(const QByteArray &bytes)
{
    Q_UNUSED(bytes)
    // to be implemented
    return {};
}
