#include "scene/VqPageTextDocument.h"

#include "foundation/VqLog.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextFrameFormat>

namespace {
// A picture that shows nothing. An image resource must never come back empty:
// Qt's image handler then loads the name straight from the disk.
QImage blankPicture()
{
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}
} // namespace

VqPageTextDocument::VqPageTextDocument(QObject *parent)
    : QTextDocument(parent)
{
}

VqPageTextDocument::~VqPageTextDocument() = default;

void VqPageTextDocument::setDocumentFolder(const QString &folder)
{
    m_documentFolder = folder;
    setBaseUrl(folder.isEmpty() ? QUrl() : QUrl::fromLocalFile(QDir(folder).absolutePath() + u'/'));
}

QString VqPageTextDocument::documentFolder() const
{
    return m_documentFolder;
}

std::unique_ptr<VqPageTextDocument> VqPageTextDocument::copyToLayOutAnew() const
{
    // As QTextDocument::clone copies, but into a document that loads resources as this one does.
    auto copy = std::make_unique<VqPageTextDocument>();
    copy->setDocumentFolder(m_documentFolder);
    copy->setDefaultFont(defaultFont());
    copy->setDefaultTextOption(defaultTextOption());
    copy->setDefaultStyleSheet(defaultStyleSheet());
    copy->setDocumentMargin(documentMargin());
    copy->setIndentWidth(indentWidth());
    copy->setUseDesignMetrics(useDesignMetrics());
    copy->setPageSize(pageSize());
    QTextCursor(copy.get()).insertFragment(QTextDocumentFragment(this));
    copy->rootFrame()->setFrameFormat(rootFrame()->frameFormat());
    return copy;
}

QVariant VqPageTextDocument::loadResource(int type, const QUrl &name)
{
    QVariant resource;
    if (name.scheme() == QLatin1String("data") || isInsideDocumentFolder(name))
        resource = QTextDocument::loadResource(type, name);
    else
        qCDebug(lcScene) << "text resource refused:" << name;
    if (type == ImageResource && !resource.isValid())
        return blankPicture();
    return resource;
}

bool VqPageTextDocument::isInsideDocumentFolder(const QUrl &url) const
{
    if (m_documentFolder.isEmpty() || !url.isLocalFile())
        return false;
    const QString folder = QFileInfo(m_documentFolder).canonicalFilePath();
    // Links resolved: a link inside the folder must not lead out of it.
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}
