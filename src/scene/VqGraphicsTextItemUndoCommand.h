#pragma once
#include "scene/VqUndoCommand.h"

#include <QPointer>

class VqGraphicsTextItem;

/// One editing step inside a text item, placed in the page's undo order. The
/// text document keeps the step itself; undo and redo ask the document to
/// undo or redo it. Nothing happens once the item is deleted or without a
/// document. Redo on the push finds nothing to redo.
class VqGraphicsTextItemUndoCommand final : public VqUndoCommand
{
public:
    /// The item is watched, not owned.
    explicit VqGraphicsTextItemUndoCommand(VqGraphicsTextItem *textItem);
    ~VqGraphicsTextItemUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    void redo() override;

private:
    QPointer<VqGraphicsTextItem> m_textItem;
};
