#pragma once
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAction;
class QActionGroup;
class QPaintEvent;
class QToolBar;
class QToolButton;
class QVBoxLayout;

/// A row of checkable buttons in a tool bar, one per action, at most one of
/// them current, with a caption painted beneath in the style of the tool bar's
/// own button texts.
class VqToolbarButtonGroup final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqToolbarButtonGroup)
public:
    /// A child of toolBar, whose first button lends the caption its font and
    /// style; the caller adds the group to the tool bar. The actions are not
    /// owned; they join one exclusive group. A non-empty name prefixes the
    /// buttons' object names ("name-vqButtonGroupLeft").
    VqToolbarButtonGroup(QToolBar *toolBar, const QList<QAction *> &actions, const QString &name);
    ~VqToolbarButtonGroup() override;

    /// Replaces the caption, which starts as the last action's text.
    void setLabel(const QString &caption);
    /// The index of the checked button; -1 for none.
    int currentIndex() const;

public Q_SLOTS:
    /// Checks the button at index and unchecks the others (an index outside
    /// the row unchecks all); the current index changes nothing.
    void setCurrentIndex(int index);
    /// Gives the colour actions swatches of the pen's or the marker's colours
    /// for the current page background; other tools leave the icons alone.
    void colorPaletteChanged();
    /// A true value leaves room under the buttons for the caption and paints it.
    void displayText(const QVariant &display);

Q_SIGNALS:
    /// The user chose the button at index; follows currentIndexChanged().
    void activated(int index);
    /// The current button changed, by the user or by a caller.
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void selected(QAction *action);

private:
    QString buttonName(const QString &name, int index) const;
    void setIcon(int index, const QColor &color);

    QPointer<QToolButton> m_toolBarButton; // the tool bar's; null when it has none
    QString m_caption;
    QList<QAction *> m_actions;     // not owned
    QList<QToolButton *> m_buttons; // children
    int m_currentIndex = -1;
    bool m_displayText = true;
    QActionGroup *m_actionGroup; // child
    QVBoxLayout *m_layout;       // the group's
};
