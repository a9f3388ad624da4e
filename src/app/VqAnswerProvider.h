#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

/// Answers the program's modal boxes in place of the user while it exists, so
/// that tests never block on a window: the main window's boxes and dialogs,
/// the text item's font and colour dialogs and the exports' dialogs and boxes
/// ask it first and show nothing when it is installed. It records every box
/// asked; questions take the queued answers in order, then the default answer. A font or colour dialog takes a
/// QFont or QColor answer, a save-file or folder dialog a path text; any
/// other answer cancels it. A user name and password dialog takes a
/// QStringList of the two; any other answer cancels it. URLs for the system's browser are recorded as
/// SystemBrowser notices holding the URL as text.
/// One at a time, GUI thread.
class VqAnswerProvider final
{
public:
    enum class BoxKind {
        Question, Warning, Information, FontDialog, ColorDialog, Critical, SaveFileDialog, FolderDialog,
        SystemBrowser, OpenFileDialog, PasswordDialog
    };
    struct AskedBox
    {
        BoxKind kind;
        QString title;
        QString text;
    };

    /// Installs this provider. defaultAnswer answers questions once the queue
    /// is empty; for a yes/no question true means "Yes".
    explicit VqAnswerProvider(const QVariant &defaultAnswer = false);
    /// Uninstalls it: the real boxes show again.
    ~VqAnswerProvider();
    Q_DISABLE_COPY_MOVE(VqAnswerProvider)

    /// The installed provider; null when the real boxes are to show.
    static VqAnswerProvider *installed();
    /// The real dialogs below open in startFolder, or in the nearest folder
    /// above it that exists.

    /// The folder the user picks in the folder dialog (the installed
    /// provider's answer when there is one), or "" when cancelled.
    static QString existingFolder(QWidget *parent, const QString &title, const QString &startFolder);
    /// The file the user picks in Qt's own open-file dialog with one filter
    /// (the installed provider's path answer, the filter recorded as the box's
    /// text), or "" when cancelled.
    static QString openFileName(QWidget *parent, const QString &title, const QString &startFolder,
                                const QString &filter);

    /// The files the user picks in Qt's own open-files dialog (the installed
    /// provider's answer: a QStringList of paths, or one path as text; the
    /// filter is recorded as the box's text); empty when cancelled.
    static QStringList openFileNames(QWidget *parent, const QString &title, const QString &startFolder,
                                     const QString &filter);

    /// A file or folder dialog's answer as a path: any answer but a text cancels.
    static QString pathAnswer(const QVariant &answer);

    /// Answers for the next questions, in order.
    void queueAnswers(const QVariantList &answers);
    /// Every box asked so far, in order.
    QList<AskedBox> askedBoxes() const;

    /// Records a question and returns its answer.
    QVariant answer(BoxKind kind, const QString &title, const QString &text);
    /// Records a notice, which needs no answer.
    void acknowledge(BoxKind kind, const QString &title, const QString &text);

private:
    QVariant m_defaultAnswer;
    QVariantList m_queuedAnswers;
    QList<AskedBox> m_askedBoxes;
};
