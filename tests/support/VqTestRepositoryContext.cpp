/*
 * Stands in for the application in tests by recording what is shown or asked and replying with
 * prepared values. Construction installs the object as the current context and destruction
 * reinstates the former one, so nested contexts must end in reverse order.
 */
#include "support/VqTestRepositoryContext.h"

#include "scene/VqGraphicsScene.h"

#include <QPixmap>

// The former context is read before set() replaces it, and current() is called only when one is
// set; otherwise null is kept.
VqTestRepositoryContext::VqTestRepositoryContext()
    : m_previous(VqRepositoryContext::isSet() ? &VqRepositoryContext::current() : nullptr)
{
    VqRepositoryContext::set(this);
}

VqTestRepositoryContext::~VqTestRepositoryContext()
{
    VqRepositoryContext::set(m_previous);
}

void VqTestRepositoryContext::setDefaultAnswer(bool answer)
{
    m_defaultAnswer = answer;
}

void VqTestRepositoryContext::queueAnswers(const QList<bool> &answers)
{
    m_queuedAnswers.append(answers);
}

void VqTestRepositoryContext::setBoardPage(const std::shared_ptr<VqGraphicsScene> &page, int index)
{
    m_boardPage = page;
    // Without a page the given index is ignored, so a null page goes with -1.
    m_boardPageIndex = page ? index : -1;
}

QStringList VqTestRepositoryContext::messages() const
{
    return m_messages;
}

QString VqTestRepositoryContext::lastMessage() const
{
    return m_messages.isEmpty() ? QString() : m_messages.last();
}

QList<VqTestRepositoryContext::AskedBox> VqTestRepositoryContext::askedBoxes() const
{
    return m_askedBoxes;
}

void VqTestRepositoryContext::showMessage(const QString &message, bool)
{
    m_messages.append(message);
}

void VqTestRepositoryContext::showProgressMessage(const QString &message)
{
    m_messages.append(message);
}

bool VqTestRepositoryContext::askYesNo(const QString &title, const QString &text, const QPixmap &)
{
    // Recorded before the answer is chosen, so questions answered by default are listed too.
    m_askedBoxes.append({BoxKind::Question, title, text});
    // Each question uses up one queued answer; after queueAnswers({true, false}) the third gets
    // the default.
    return m_queuedAnswers.isEmpty() ? m_defaultAnswer : m_queuedAnswers.takeFirst();
}

void VqTestRepositoryContext::warn(const QString &title, const QString &text)
{
    m_askedBoxes.append({BoxKind::Warning, title, text});
}

std::shared_ptr<VqGraphicsScene> VqTestRepositoryContext::boardPage() const
{
    return m_boardPage;
}

int VqTestRepositoryContext::boardPageIndex() const
{
    return m_boardPageIndex;
}

void VqTestRepositoryContext::setFolderTreeMaker(std::function<VqDocumentFolderTree *(QObject *parent)> make)
{
    m_makeFolderTree = std::move(make);
}

VqDocumentFolderTree *VqTestRepositoryContext::createFolderTree(QObject *parent)
{
    // An empty function cannot be called, so without a maker the base class decides.
    return m_makeFolderTree ? m_makeFolderTree(parent) : VqRepositoryContext::createFolderTree(parent);
}
