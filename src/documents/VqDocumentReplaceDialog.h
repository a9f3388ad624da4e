#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

/// Tells the user that a document's name is taken in its folder: keeping the
/// name replaces the document of that name, a new name files it beside it.
/// It opens on the first free name (the name, a blank and a number), so that
/// Enter files the document beside the other one; "Replace all" keeps the name.
/// exec() is accepted with the name to use (lineEditText()), rejected on
/// cancel or skip; a name of blanks alone is never accepted. For a batch
/// (multipleFiles) it also offers "Replace all", "Skip" and "Skip all".
class VqDocumentReplaceDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentReplaceDialog)
public:
    VqDocumentReplaceDialog(const QString &name, const QStringList &namesInUse, bool multipleFiles,
                            QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~VqDocumentReplaceDialog() override;

    /// While a VqAnswerProvider is installed nothing is shown: a text answer
    /// is the name typed and accepts, any other answer rejects.
    int exec() override;

    /// The line edit's text, untrimmed; empty after a skip or cancel.
    QString lineEditText() const;
    /// Accepted through "Replace all".
    bool replaceAllRequested() const;
    /// Rejected through "Skip all" (the cancel button of a batch).
    bool skipAllRequested() const;

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    void closeDialog();

private Q_SLOTS:
    void replaceAll();
    void skip();
    void reactOnTextChanged(const QString &text);

private:
    static QString labelText(const QString &name);
    int answerFrom(const QVariant &answer);

    bool m_replaceAllFlag = false;
    bool m_skipAllFlag = false;
    bool m_multipleFiles;
    QStringList m_namesInUse;
    QString m_incomingName;
    QLineEdit *m_lineEdit;         // child of the dialog
    QPushButton *m_acceptButton;   // child of the dialog
};
