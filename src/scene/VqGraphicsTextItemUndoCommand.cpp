/*
 * Forwards undo and redo from the page's history to the text item's document, one call each, and
 * holds no text of its own.
 */
#include "scene/VqGraphicsTextItemUndoCommand.h"

#include "scene/VqGraphicsTextItem.h"

#include <QTextDocument>

VqGraphicsTextItemUndoCommand::VqGraphicsTextItemUndoCommand(VqGraphicsTextItem *textItem)
    : m_textItem(textItem)
{
}

VqGraphicsTextItemUndoCommand::~VqGraphicsTextItemUndoCommand() = default;

VqUndoType VqGraphicsTextItemUndoCommand::commandType() const
{
    return VqUndoType::Text;
}

void VqGraphicsTextItemUndoCommand::undo()
{
    // The QPointer becomes null when the item is deleted.
    if (m_textItem && m_textItem->document())
        m_textItem->document()->undo();
}

void VqGraphicsTextItemUndoCommand::redo()
{
    if (m_textItem && m_textItem->document())
        m_textItem->document()->redo();
}
