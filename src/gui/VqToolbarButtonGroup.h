#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QActionGroup;
class QLabel;
class QToolBar;
class QToolButton;

/// A row of checkable buttons in a tool bar, one per action, exactly one of
/// them current, with an optional caption beneath.
class VqToolbarButtonGroup final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqToolbarButtonGroup)
public:
    /// The actions are not owned; they join one exclusive group.
    VqToolbarButtonGroup(QToolBar *parent, const QList<QAction *> &actions, const QString &caption);
    ~VqToolbarButtonGroup() override;

    void setLabel(const QString &caption);
    /// The index of the checked action; -1 for none.
    int currentIndex() const;

public Q_SLOTS:
    /// Checks the action at index; an index out of range changes nothing.
    void setCurrentIndex(int index);
    /// Caption shown for a true value, hidden otherwise.
    void displayText(const QVariant &show);
    /// Repaints the buttons, whose icons may show the current colours.
    void colorPaletteChanged();

Q_SIGNALS:
    /// The user chose the action at index.
    void activated(int index);

private:
    QList<QAction *> m_actions;       // not owned
    QList<QToolButton *> m_buttons;   // children
    QActionGroup *m_actionGroup;      // child
    QLabel *m_caption;                // child
    int m_currentIndex = -1;
};
