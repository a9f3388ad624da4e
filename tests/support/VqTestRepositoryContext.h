#pragma once
#include "document/VqRepositoryContext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;
class QPixmap;
class VqDocumentFolderTree;
class VqGraphicsScene;

/// The repository context of the repository's tests, which run with no
/// application: it records the messages shown and the questions and warnings
/// put to the user, answers the questions as the test says and names the page
/// the test says the board shows. Sets itself as the repository context for
/// its lifetime and then gives the context back to the one set before.
class VqTestRepositoryContext final : public VqRepositoryContext
{
public:
    enum class BoxKind { Question, Warning };
    /// A question or warning put to the user.
    struct AskedBox
    {
        BoxKind kind;
        QString title;
        QString text;
    };

    VqTestRepositoryContext();
    ~VqTestRepositoryContext() override;

    /// The answer to the yes-or-no questions once the queued answers are taken (false until set).
    void setDefaultAnswer(bool answer);
    /// Answers for the next yes-or-no questions, in order.
    void queueAnswers(const QList<bool> &answers);
    /// Makes the folder tree the repository files documents into (the
    /// documents mode's model in its tests); without one, the repository's own
    /// default, which files nothing.
    void setFolderTreeMaker(std::function<VqDocumentFolderTree *(QObject *parent)> make);
    /// The page the board shows, at index in its document; null: no board page.
    void setBoardPage(const std::shared_ptr<VqGraphicsScene> &page, int index);

    /// The messages shown, progress included, oldest first.
    QStringList messages() const;
    /// The last message shown; empty when none was.
    QString lastMessage() const;
    /// Every question and warning put to the user, in order.
    QList<AskedBox> askedBoxes() const;

    void showMessage(const QString &message, bool showSpinningWheel = false) override;
    void showProgressMessage(const QString &message) override;
    bool askYesNo(const QString &title, const QString &text, const QPixmap &icon) override;
    void warn(const QString &title, const QString &text) override;
    std::shared_ptr<VqGraphicsScene> boardPage() const override;
    int boardPageIndex() const override;
    VqDocumentFolderTree *createFolderTree(QObject *parent) override;

private:
    std::function<VqDocumentFolderTree *(QObject *parent)> m_makeFolderTree;
    VqRepositoryContext *m_previous;
    bool m_defaultAnswer = false;
    QList<bool> m_queuedAnswers;
    std::shared_ptr<VqGraphicsScene> m_boardPage;
    int m_boardPageIndex = -1;
    QStringList m_messages;
    QList<AskedBox> m_askedBoxes;
};
