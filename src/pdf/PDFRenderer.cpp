/*
 * Keeps one living renderer per PDF file and counts the page items that use it. rendererForUuid()
 * looks the uuid up in a registry of weak pointers and, failing that, reads the file, has the
 * factory or the default make a renderer, and registers it. Items then add and release themselves;
 * the last release deletes the renderer, whose destructor takes it out of the registry.
 */
#include "pdf/PDFRenderer.h"

#include "pdf/GraphicsPDFItem.h"
#include "foundation/VqImageBudget.h"
#include "pdf/XPDFRenderer.h"

#include <QFile>

namespace {
constexpr double pointsPerInch = 72.0;
// About six pages as a full-HD screen shows them: the pages turned back to are ready.
constexpr qint64 imageBudgetBytes = qint64(24) * 1024 * 1024;

PDFRenderer::Factory &factory()
{
    static PDFRenderer::Factory instance;
    return instance;
}

QHash<QUuid, QPointer<PDFRenderer>> &renderers()
{
    // QPointer does not keep a renderer alive; it turns null when the renderer is deleted.
    static QHash<QUuid, QPointer<PDFRenderer>> byUuid;
    return byUuid;
}

QByteArray fileContent(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

PDFRenderer *newRenderer(const QString &fileName, const QByteArray &fileData)
{
    if (factory())
        return factory()(fileName, fileData);
    return new XPDFRenderer(fileName, fileData);
}
} // namespace

PDFRenderer *PDFRenderer::rendererForUuid(const QUuid &uuid, const QString &fileName, bool importing,
                                          double screenDpi)
{
    Q_UNUSED(importing)
    if (uuid.isNull())
        return nullptr;
    // A renderer found here keeps its resolution and content; fileName and screenDpi are ignored
    // then.
    if (PDFRenderer *existing = renderers().value(uuid))
        return existing;
    const QByteArray data = fileContent(fileName);
    PDFRenderer *renderer = newRenderer(fileName, data);
    if (!renderer)
        return nullptr;
    // The destructor finds its registry entry by this uuid, so it must match the key used in
    // insert().
    renderer->m_fileUuid = uuid;
    renderer->m_fileData = data;
    renderers().insert(uuid, renderer);
    // The cast cuts off the fraction: 96.9 becomes 96.
    renderer->setDpi(static_cast<int>(screenDpi));
    return renderer;
}

void PDFRenderer::setFactory(Factory newFactory)
{
    factory() = std::move(newFactory);
}

const QHash<QUuid, QPointer<PDFRenderer>> &PDFRenderer::registry()
{
    return renderers();
}

VqImageBudget &PDFRenderer::imageBudget()
{
    static VqImageBudget budget(imageBudgetBytes);
    return budget;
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

bool PDFRenderer::hasOpened() const
{
    return isValid();
}

bool PDFRenderer::needsPassword() const
{
    return false;
}

bool PDFRenderer::isDamaged() const
{
    return false;
}

PDFRenderer::~PDFRenderer()
{
    const auto entry = renderers().constFind(m_fileUuid);
    // The entry still points here, because QPointers are cleared later, in QObject's destructor.
    // The comparison keeps an entry that belongs to another renderer.
    if (entry != renderers().cend() && entry->data() == this)
        renderers().erase(entry);
}

QSizeF PDFRenderer::pageSize(int pageNumber) const
{
    // A page 612 points wide is 612 * 96 / 72 = 816 scene units wide at 96 dpi.
    return pagePointSize(pageNumber) * m_dpi / pointsPerInch;
}

int PDFRenderer::dpi() const
{
    return m_dpi;
}

void PDFRenderer::setDpi(int dpi)
{
    m_dpi = dpi;
}

void PDFRenderer::addReference(const GraphicsPDFItem *item)
{
    m_items.insert(item->pageNumber(), item);
}

void PDFRenderer::releaseReference(const GraphicsPDFItem *item)
{
    const int pageNumber = item->pageNumber();
    m_items.remove(pageNumber, item);
    // With items on pages 3, 3 and 5, releasing one of page 3 does nothing more, releasing the
    // other calls pageReleased(3), and releasing that of page 5 deletes the renderer without
    // pageReleased(). No member may be touched after the deletion.
    if (m_items.isEmpty())
        delete this;
    else if (!m_items.contains(pageNumber))
        pageReleased(pageNumber);
}

void PDFRenderer::pageReleased(int pageNumber)
{
    Q_UNUSED(pageNumber)
}

bool PDFRenderer::isPageReferenced(int pageNumber) const
{
    return m_items.contains(pageNumber);
}

bool PDFRenderer::isPageShownIn(int pageNumber, const QPaintDevice *viewport) const
{
    // QMultiHash keeps the entries of one key together, so the loop can stop at the first other
    // key.
    for (auto it = m_items.constFind(pageNumber); it != m_items.cend() && it.key() == pageNumber; ++it) {
        if ((*it)->isShownIn(viewport))
            return true;
    }
    return false;
}
