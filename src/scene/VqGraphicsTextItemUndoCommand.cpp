#include "VqGraphicsTextItemUndoCommand.h"

#include "VqGraphicsTextItem.h"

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
    // to be implemented
}

void VqGraphicsTextItemUndoCommand::redo()
{
    // to be implemented
}
