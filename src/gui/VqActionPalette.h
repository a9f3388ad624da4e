#pragma once
#include "gui/VqFloatingPalette.h"

#include <QHash>
#include <QList>
#include <QSize>

class QAction;
class QActionGroup;
class QEvent;
class QMouseEvent;
class QPaintEvent;
class VqActionPaletteButton;

/// A floating palette showing a list of actions as a row or column of
/// buttons. Each action gets the property "id": its button's index, then,
/// after groupActions(), its index among the grouped actions. Actions are
/// not owned; the buttons are.
class VqActionPalette : public VqFloatingPalette
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqActionPalette)
public:
    VqActionPalette(const QList<QAction *> &actions, Qt::Orientation orientation, QWidget *parent);
    VqActionPalette(Qt::Orientation orientation, QWidget *parent);
    VqActionPalette(eMinimizedLocation location, QWidget *parent, Qt::Orientation orientation);
    explicit VqActionPalette(QWidget *parent = nullptr);
    ~VqActionPalette() override;

    void setButtonIconSize(const QSize &size);
    QSize buttonIconSize() const { return m_buttonIconSize; }
    void setButtonStyle(Qt::ToolButtonStyle style);
    /// The close image in the top-left corner; it widens the border.
    void setCloseButtonVisible(bool visible);
    /// Closes the palette after any button click.
    void setAutoClose(bool autoClose);
    /// close() then only signals closed(); the owner hides the palette.
    void setCustomCloseProcessing(bool ownerCloses);
    QList<QAction *> actions() const { return m_actions; }

    /// Replaces the actions' buttons: one new button per action, in order.
    virtual void setActions(const QList<QAction *> &actions);
    virtual void addAction(QAction *action);
    /// Removes and deletes every item and widget of the layout and forgets
    /// the actions and their buttons.
    virtual void clearLayout();
    /// The button made for the action, null when none.
    virtual VqActionPaletteButton *buttonForAction(QAction *action);
    virtual void initLayout(Qt::Orientation orientation);
    virtual void updateMargins();

    /// Puts the actions not marked "ungrouped" into one exclusive group,
    /// numbering them from 0 in their property "id".
    void groupActions();
    /// A new button for the action under parent, numbered and recorded as
    /// the action's; the caller places it.
    VqActionPaletteButton *createPaletteButton(QAction *action, QWidget *parent);

public Q_SLOTS:
    /// Hides the palette unless its owner handles closing; signals closed().
    void close();

Q_SIGNALS:
    void closed();
    void buttonGroupClicked(QAction *action);

protected Q_SLOTS:
    void buttonClicked();
    /// Shows each button exactly when its action is visible.
    void actionChanged();

protected:
    int borderWidth() const override;
    /// Takes the clicks on a button that fall on the close image.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    bool m_customCloseProcessing = false;
    QList<VqActionPaletteButton *> m_buttons; // owned
    QActionGroup *m_actionGroup = nullptr; // child
    QList<QAction *> m_actions; // not owned
    QHash<QAction *, VqActionPaletteButton *> m_buttonOfAction;
    bool m_closeButtonVisible = false;
    Qt::ToolButtonStyle m_buttonStyle = Qt::ToolButtonIconOnly;
    bool m_autoClose = false;
    QSize m_buttonIconSize = QSize(32, 32);
};
