#include "scene/VqPageSizeUndoCommand.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqPageContext.h"


VqPageSizeUndoCommand::VqPageSizeUndoCommand(const std::shared_ptr<VqGraphicsScene> &scene,
                                             const QSize &previousSize, const QSize &newSize)
    : m_scene(scene)
    , m_previousSize(previousSize)
    , m_newSize(newSize)
{
}

VqPageSizeUndoCommand::~VqPageSizeUndoCommand() = default;

VqUndoType VqPageSizeUndoCommand::commandType() const
{
    return VqUndoType::PageSize;
}

void VqPageSizeUndoCommand::undo()
{
    applySize(m_previousSize);
}

void VqPageSizeUndoCommand::redo()
{
    if (!isFirstRedo())
        applySize(m_newSize);
}

void VqPageSizeUndoCommand::applySize(const QSize &size)
{
    if (!m_scene)
        return;
    // The board's page-size change only ever acts on the active page, and it
    // also stores the size as the default of new pages: go through it only
    // when this command's page is the one shown.
    VqPageContext &board = VqPageContext::current();
    if (board.activeScene() == m_scene)
        board.changePageSize(size);
    else
        m_scene->setNominalSize(size);
    m_scene->update(m_scene->sceneRect());
}
