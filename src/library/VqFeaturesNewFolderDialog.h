#pragma once
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRegularExpressionValidator;

/// The inline dialog of the library palette that asks for a new folder's name.
/// Accept stays disabled until the name is valid: two characters or more, none
/// of / : ? * | < > " \, not "." or "..", and not one of the existing names.
class VqFeaturesNewFolderDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesNewFolderDialog)
public:
    explicit VqFeaturesNewFolderDialog(QWidget *parent = nullptr);
    ~VqFeaturesNewFolderDialog() override;

    /// Judges the field's input, which reactOnTextChanged() receives as text.
    bool isNewFolderNameValid(const QString &text) const;
    /// Replaces the pattern the field's input must match.
    void replaceNamePattern(const QRegularExpression &pattern);

Q_SIGNALS:
    void createNewFolder(QString str);
    void closeDialog();

private Q_SLOTS:
    void accept();
    void reject();
    /// The names already used in the folder shown; compared with case.
    void setFileNameList(QStringList pLst);
    void reactOnTextChanged(QString pStr);

private:
    QStringList m_fileNameList;
    QLineEdit *m_lineEdit = nullptr;                      // child
    QRegularExpressionValidator *m_validator = nullptr;   // child
    QPushButton *m_acceptButton = nullptr;                // child
};
