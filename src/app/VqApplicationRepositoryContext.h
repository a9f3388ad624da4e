#pragma once
#include "document/VqRepositoryContext.h"

/// The repository's context in the program: answers from VqApplication's
/// static members as they are at each call (main window, controllers, closing
/// flag), and asks the installed answer provider when there is no main window.
class VqApplicationRepositoryContext final : public VqRepositoryContext
{
public:
    VqApplicationRepositoryContext() = default;

    QObject *managerParent() const override;
    /// The documents mode's tree.
    VqDocumentFolderTree *createFolderTree(QObject *parent) override;
    bool isClosing() const override;
    void showMessage(const QString &message, bool showSpinningWheel = false) override;
    void showProgressMessage(const QString &message) override;
    std::unique_ptr<VqPageThumbnails> createPageThumbnails(VqDocument *document) override;

    bool askYesNo(const QString &title, const QString &text, const QPixmap &icon) override;
    void warn(const QString &title, const QString &text) override;
    NameClashAnswer askAboutNameClash(const QString &name, const QStringList &names, bool several) override;

    bool hasDocumentsView() const override;
    void refreshDocumentsView() override;
    void selectInPlaceOf(const std::shared_ptr<VqDocumentProxy> &replaced,
                         const std::shared_ptr<VqDocumentProxy> &replacement) override;
    std::shared_ptr<VqGraphicsScene> boardPage() const override;
    int boardPageIndex() const override;
};
