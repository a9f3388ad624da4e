#include "scene/VqPageTextDocument.h"

#include "foundation/VqLog.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextOption>

namespace {
// A picture that shows nothing. An image resource must never come back empty:
// Qt's image handler then loads the name straight from the disk.
QImage blankPicture()
{
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

// The characters of the longest run of text between two line-break
// opportunities, without the spaces that end it (the layout passes spaces
// cheaply).
qsizetype longestWord(const QString &text)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype longest = 0;
    qsizetype previous = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        qsizetype end = next;
        while (end > previous && text.at(end - 1).isSpace())
            --end;
        longest = qMax(longest, end - previous);
        previous = next;
    }
    return longest;
}

bool holdsWordLongerThan(const QTextDocument &document, qsizetype characters)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > characters && longestWord(block.text()) > characters)
            return true;
    }
    return false;
}
} // namespace

VqPageTextDocument::VqPageTextDocument(QObject *parent)
    : QTextDocument(parent)
{
    // Before the layout hears of the change: a long word is never laid out word by word.
    connect(this, &QTextDocument::contentsChange, this, &VqPageTextDocument::fitWrapModeToWords);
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

void VqPageTextDocument::fitWrapModeToWords()
{
    // Qt's word wrap looks for the end of a word that does not fit on every
    // line it breaks that word into: the square of the word's length.
    const QTextOption::WrapMode mode = holdsWordLongerThan(*this, maxWordCharacters)
        ? QTextOption::WrapAnywhere
        : QTextOption::WrapAtWordBoundaryOrAnywhere;
    QTextOption option = defaultTextOption();
    if (option.wrapMode() == mode)
        return;
    option.setWrapMode(mode);
    setDefaultTextOption(option);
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
