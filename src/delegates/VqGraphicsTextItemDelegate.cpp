#include "delegates/VqGraphicsTextItemDelegate.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr qreal toolBarButtonCount = 5;
constexpr qreal toolBarButtonWidth = 24;

VqGraphicsItemDelegate::FeatureFlags textFeatureFlags()
{
    using Flag = VqGraphicsItemDelegate::FeatureFlag;
    using Flags = VqGraphicsItemDelegate::FeatureFlags;
    // A text grows downwards with its content: it is resized in width only.
    return (Flags(Flag::CommonFlags) & ~Flags(Flag::ResizableVertically)) | Flag::Rotatable | Flag::ExtraTopBand;
}

// The character ranges of document whose text colour is color.
QList<QPair<int, int>> rangesColored(const QTextDocument &document, const QColor &color)
{
    QList<QPair<int, int>> ranges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.charFormat().foreground().color() == color)
                ranges.append({piece.position(), piece.position() + piece.length()});
        }
    }
    return ranges;
}

} // namespace

VqGraphicsTextItemDelegate::VqGraphicsTextItemDelegate(VqGraphicsTextItem *textItem, QObject *parent)
    : VqGraphicsItemDelegate(textItem, parent, textFeatureFlags())
    , m_textItem(textItem)
{
    m_textItem->setData(VqItemDataKey::Editable, true);
}

VqGraphicsTextItemDelegate::~VqGraphicsTextItemDelegate() = default;

void VqGraphicsTextItemDelegate::recolor()
{
    const auto *page = qobject_cast<const VqGraphicsScene *>(m_textItem->scene());
    if (!page)
        return;
    const bool dark = page->isDarkBackground();
    const QColor from = dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor to = dark ? QColor(Qt::white) : QColor(Qt::black);

    QTextDocument *document = m_textItem->document();
    // Ranges first: changing a format splits and merges the fragments being walked.
    const QList<QPair<int, int>> ranges = rangesColored(*document, from);
    QTextCharFormat recoloured;
    recoloured.setForeground(to);
    QTextCursor cursor(document);
    document->setUndoRedoEnabled(false);
    for (const auto &[start, end] : ranges) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(recoloured);
    }
    document->setUndoRedoEnabled(true);
    if (m_textItem->defaultTextColor() == from)
        m_textItem->setDefaultTextColor(to);
}

qreal VqGraphicsTextItemDelegate::controlsWidth() const
{
    return toolBarButtonCount * toolBarButtonWidth;
}

void VqGraphicsTextItemDelegate::contentsChanged()
{
    positionHandles();
}
