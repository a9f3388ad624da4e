#pragma once
#include "foundation/VqContextSlot.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class QPixmap;
class VqDocument;
class VqDocumentFolderTree;
class VqDocumentProxy;
class VqGraphicsScene;
class VqPageThumbnails;

/// What the document repository asks of the application around it: the
/// folder tree it files documents into, its messages, the user's answers, the
/// documents view and the board's document and page. The application sets its
/// own context; without one set, every answer is that of a program with no
/// window: nothing shown, nobody asked.
class VqRepositoryContext : public VqContextSlot<VqRepositoryContext>
{
public:
    VqRepositoryContext() = default;
    virtual ~VqRepositoryContext();

    /// Shows message through the current context's showProgressMessage(), in
    /// the form of the page files' progress callbacks.
    static void showCurrentProgress(const QString &message);

    // The application.
    /// The parent of the persistence manager; null: it has none.
    virtual QObject *managerParent() const { return nullptr; }
    /// A new folder tree for the persistence manager, a child of parent;
    /// without an application, one that files nothing and has no rows.
    virtual VqDocumentFolderTree *createFolderTree(QObject *parent);
    /// Whether the program is closing.
    virtual bool isClosing() const { return false; }
    /// The status line of the program.
    virtual void showMessage(const QString &message, bool showSpinningWheel = false) {}
    /// showMessage() without the spinning wheel, as the page files' progress is shown.
    virtual void showProgressMessage(const QString &message) {}
    /// The page thumbnails of document, which keeps them; without an
    /// application, ones that keep nothing and show in no scene.
    virtual std::unique_ptr<VqPageThumbnails> createPageThumbnails(VqDocument *document);

    // The user's answers.
    /// Asks a yes-or-no question, with icon when not null; false when nobody can be asked.
    virtual bool askYesNo(const QString &title, const QString &text, const QPixmap &icon);
    /// Tells the user of a failure; nothing when nobody can be told.
    virtual void warn(const QString &title, const QString &text) {}
    /// The user's answer to a document named name meeting names in its folder.
    struct NameClashAnswer
    {
        bool accepted = false; ///< file the document under name
        QString name;          ///< the name chosen, which may be one of the clashing names
        bool replaceAll = false;
        bool skipAll = false;
    };
    /// Asks the user what to do with a name clash; several: more clashes follow.
    virtual NameClashAnswer askAboutNameClash(const QString &name, const QStringList &names, bool several);

    // The documents view and the board.
    /// Whether the documents view exists with its control widget: the user can be asked about name clashes.
    virtual bool hasDocumentsView() const { return false; }
    /// Shows again what the documents view's selection holds.
    virtual void refreshDocumentsView() {}
    /// Has the documents view and the board take replacement where they held replaced.
    virtual void selectInPlaceOf(const std::shared_ptr<VqDocumentProxy> &replaced,
                                 const std::shared_ptr<VqDocumentProxy> &replacement) {}
    /// The page the board shows; null without a board.
    virtual std::shared_ptr<VqGraphicsScene> boardPage() const { return nullptr; }
    /// The index of boardPage() in its document.
    virtual int boardPageIndex() const { return -1; }
};
