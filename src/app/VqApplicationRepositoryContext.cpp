/*
 * Connects the document repository to the running program by forwarding each request to
 * VqApplication, its controllers or a dialog. The controllers and the main window are looked up
 * anew on each use and tested for null first, so the repository also works while they do not
 * exist; it then gets a neutral answer such as false, a null page or index -1. Questions go to the
 * main window first and to the installed answer provider second, whereas a name clash opens its
 * own dialog.
 */
#include "app/VqApplicationRepositoryContext.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "board/VqBoardController.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentReplaceDialog.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqThumbnailScene.h"

#include "document/VqDocumentContainer.h"
#include "formats/VqDocumentProxy.h"

#include "scene/VqGraphicsScene.h"

#include <QDialog>
#include <QMessageBox>
#include <QModelIndex>
#include <QPixmap>
#include <QVariant>

namespace {
// Moves a container's selection to the replacement only if it still has the replaced document
// selected; a container showing another document is left alone, as is a null one.
void selectInPlaceOf(VqDocumentContainer *container, const std::shared_ptr<VqDocumentProxy> &replaced,
                     const std::shared_ptr<VqDocumentProxy> &replacement)
{
    if (container && container->selectedDocument() == replaced)
        container->storeSelectedDocument(replacement);
}
} // namespace

QObject *VqApplicationRepositoryContext::managerParent() const
{
    return VqApplication::staticParent;
}

VqDocumentFolderTree *VqApplicationRepositoryContext::createFolderTree(QObject *parent)
{
    return new VqDocumentTreeModel(parent);
}

bool VqApplicationRepositoryContext::isClosing() const
{
    return VqApplication::isClosing;
}

void VqApplicationRepositoryContext::showMessage(const QString &message, bool showSpinningWheel)
{
    VqApplication::showMessage(message, showSpinningWheel);
}

void VqApplicationRepositoryContext::showProgressMessage(const QString &message)
{
    VqApplication::showProgressMessage(message);
}

std::unique_ptr<VqPageThumbnails> VqApplicationRepositoryContext::createPageThumbnails(VqDocument *document)
{
    return std::make_unique<VqThumbnailScene>(document);
}

// With neither a main window nor an answer provider the answer is no, so callers must make no the
// harmless choice.
bool VqApplicationRepositoryContext::askYesNo(const QString &title, const QString &text, const QPixmap &icon)
{
    if (VqMainWindow *window = VqApplication::mainWindow)
        return window->yesNoQuestion(title, text, icon, QMessageBox::Question);
    if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        return answers->answer(VqAnswerProvider::BoxKind::Question, title, text).toBool();
    return false;
}

void VqApplicationRepositoryContext::warn(const QString &title, const QString &text)
{
    if (VqMainWindow *window = VqApplication::mainWindow)
        window->warning(title, text);
    else if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        answers->acknowledge(VqAnswerProvider::BoxKind::Warning, title, text);
}

// Blocks until the dialog closes. The two "all" flags exclude each other: replaceAll needs an
// accepted dialog and skipAll a rejected one. The name is filled in even after a rejection, so
// check accepted before using it.
VqRepositoryContext::NameClashAnswer
VqApplicationRepositoryContext::askAboutNameClash(const QString &name, const QStringList &names, bool several)
{
    VqDocumentReplaceDialog dialog(name, names, several);
    NameClashAnswer answer;
    answer.accepted = dialog.exec() == QDialog::Accepted;
    answer.name = dialog.lineEditText();
    answer.replaceAll = answer.accepted && dialog.replaceAllRequested();
    answer.skipAll = !answer.accepted && dialog.skipAllRequested();
    return answer;
}

bool VqApplicationRepositoryContext::hasDocumentsView() const
{
    return VqApplication::documentController && VqApplication::documentController->controlWidget();
}

// Replays the selection handler with the current first selected index and an invalid former one,
// as if that entry had just been selected.
void VqApplicationRepositoryContext::refreshDocumentsView()
{
    if (VqDocumentController *documents = VqApplication::documentController)
        documents->TreeViewSelectionChanged(documents->firstSelectedTreeIndex(), QModelIndex());
}

// The leading :: is needed because this member hides the helper of the same name. Both modes are
// updated independently, since each holds its own selection.
void VqApplicationRepositoryContext::selectInPlaceOf(const std::shared_ptr<VqDocumentProxy> &replaced,
                                                     const std::shared_ptr<VqDocumentProxy> &replacement)
{
    ::selectInPlaceOf(VqApplication::documentController, replaced, replacement);
    ::selectInPlaceOf(VqApplication::boardController, replaced, replacement);
}

std::shared_ptr<VqGraphicsScene> VqApplicationRepositoryContext::boardPage() const
{
    VqBoardController *board = VqApplication::boardController;
    return board ? board->activeScene() : nullptr;
}

int VqApplicationRepositoryContext::boardPageIndex() const
{
    VqBoardController *board = VqApplication::boardController;
    return board ? board->activeSceneIndex() : -1;
}
