/*
 * Ties one document to a temporary folder and creates pages that belong to that document.
 */
#include "support/VqTemporaryDocument.h"

#include "scene/VqGraphicsScene.h"

#include "formats/VqDocumentProxy.h"

VqTemporaryDocument::VqTemporaryDocument()
    : m_document(std::make_shared<VqDocumentProxy>())
{
    // m_folder is declared before m_document, so the folder exists here and is removed only after
    // the fixture has let go of the document.
    m_document->setPersistencePath(m_folder.path());
}

bool VqTemporaryDocument::isValid() const
{
    return m_folder.isValid();
}

QString VqTemporaryDocument::path() const
{
    return m_folder.path();
}

QString VqTemporaryDocument::filePath(const QString &name) const
{
    return m_folder.filePath(name);
}

const std::shared_ptr<VqDocumentProxy> &VqTemporaryDocument::proxy() const
{
    return m_document;
}

std::shared_ptr<VqGraphicsScene> VqTemporaryDocument::newPage(bool undoEnabled) const
{
    return VqGraphicsScene::create(m_document, undoEnabled);
}
