#pragma once
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>

class QFocusEvent;
class QPushButton;
class VqStringListValidator;

/// The list of screens, by number counted from 1, that take the control,
/// display and previous-page roles. Turns pink while the list is not
/// acceptable and announces every acceptable one. While it has the focus a
/// large numbered button on each screen appends that screen to the list.
class VqScreenListLineEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqScreenListLineEdit)
public:
    explicit VqScreenListLineEdit(QWidget *parent);
    ~VqScreenListLineEdit() override;

    /// Shows list joined by ",".
    void setScreenList(const QStringList &list);
    void clearScreenList();

Q_SIGNALS:
    /// The trimmed entries, after every change that leaves the text acceptable.
    void screenListChanged(const QStringList &screenList);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private Q_SLOTS:
    void addScreen();
    void onTextChanged(const QString &input);

private:
    void showScreenButtons();

    QList<QPushButton *> screenButtons;               // children of the field, only while it has the focus
    VqStringListValidator *listValidator = nullptr;   // child; made at the first focus-in
};
