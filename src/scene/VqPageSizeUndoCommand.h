#pragma once
#include "scene/VqUndoCommand.h"

#include <QSize>

#include <memory>

class VqGraphicsScene;

/// A change of a page's size. Pushed by the board controller just before it
/// changes the size, so the first redo does nothing.
///
/// Undo and redo resize the command's own page: through the page context's
/// changePageSize() when it is the board's active page (which also re-fits
/// the views and stores Board/DefaultPageSize), otherwise with
/// VqGraphicsScene::setNominalSize on that page alone, leaving the active page
/// and Board/DefaultPageSize as they are. Then the page is repainted. Nothing
/// with an empty page pointer.
class VqPageSizeUndoCommand final : public VqUndoCommand
{
public:
    VqPageSizeUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene, const QSize &previousSize,
                          const QSize &newSize);
    ~VqPageSizeUndoCommand() override;

    VqUndoType commandType() const override;
    void undo() override;
    void redo() override;

private:
    void applySize(const QSize &size);

    std::shared_ptr<VqGraphicsScene> m_scene;
    QSize m_previousSize;
    QSize m_newSize;
};
