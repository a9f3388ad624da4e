#include "pdf/PDFRenderer.h"

#include <QFile>
#include <QHash>
#include <QPointer>

namespace {
constexpr double pointsPerInch = 72.0;

PDFRenderer::Factory &factory()
{
    static PDFRenderer::Factory instance;
    return instance;
}

// A renderer leaves the registry when it is deleted: a dead entry counts as absent.
QHash<QUuid, QPointer<PDFRenderer>> &registry()
{
    static QHash<QUuid, QPointer<PDFRenderer>> renderers;
    return renderers;
}

QByteArray fileContent(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

PDFRenderer *PDFRenderer::rendererForUuid(const QUuid &uuid, const QString &fileName, bool importing,
                                          double screenDpi)
{
    Q_UNUSED(importing)
    if (uuid.isNull() || !factory())
        return nullptr;
    if (PDFRenderer *existing = registry().value(uuid))
        return existing;
    const QByteArray data = fileContent(fileName);
    PDFRenderer *renderer = factory()(fileName, data);
    if (!renderer)
        return nullptr;
    renderer->m_fileUuid = uuid;
    renderer->m_fileData = data;
    renderer->setDisplayScaleFactor(screenDpi);
    registry().insert(uuid, renderer);
    return renderer;
}

void PDFRenderer::setFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

QUuid PDFRenderer::fileUuid() const
{
    return m_fileUuid;
}

QByteArray PDFRenderer::fileData() const
{
    return m_fileData;
}

PDFRenderer::PDFRenderer(QObject *parent)
    : QObject(parent)
{
}

PDFRenderer::~PDFRenderer() = default;

QSizeF PDFRenderer::scenePageSize(int pageNumber) const
{
    return pointSizeF(pageNumber) * m_displayScaleFactor / pointsPerInch;
}

double PDFRenderer::displayScaleFactor() const
{
    return m_displayScaleFactor;
}

void PDFRenderer::setDisplayScaleFactor(double factor)
{
    m_displayScaleFactor = factor;
}

void PDFRenderer::renderPage(QPainter *painter, int pageNumber, bool cacheAllowed, const QRectF &rect)
{
    if (isValid())
        drawPage(painter, pageNumber, cacheAllowed, rect);
}

void PDFRenderer::attach()
{
    ++m_references;
}

void PDFRenderer::detach()
{
    if (--m_references == 0)
        delete this;
}
