#pragma once
#include "delegates/VqGraphicsItemDelegate.h"

class VqGraphicsGroupContainerItem;

/// The delegate of a user group (VqGraphicsGroupContainerItem): all resize
/// handles, the aspect ratio kept from the corner, no rotation handle, the
/// duplicate button. It adds an ungroup button, offers a menu of the lock and
/// display entries only, and leaves presses, moves and releases to the group
/// item.
class VqGraphicsGroupContainerItemDelegate final : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsGroupContainerItemDelegate)
public:
    /// group is the decorated group container (not owned).
    VqGraphicsGroupContainerItemDelegate(QGraphicsItem *group, QObject *parent);
    ~VqGraphicsGroupContainerItemDelegate() override;

    /// The delegated item as a group container; null for any other item.
    VqGraphicsGroupContainerItem *groupItem() const;

    /// Deselects the group's current member (a media item); false, so that the
    /// group item handles the press itself.
    bool mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// False.
    bool mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    /// False.
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

protected:
    /// The ungroup button, made once per set of controls.
    void buildButtons() override;
    /// The base's, then forgets the ungroup button (it dies with the frame).
    void freeButtons() override;
    /// "Locked", "Visible on Extended Screen" and "Hide on Extended Screen when
    /// selected" only: never "Set as background" or "Web Inspector".
    void buildMenu(QMenu *menu) override;

private Q_SLOTS:
    /// The ungroup button: every member goes back to the page where it is and
    /// the group leaves the page, as one undo step whose undo puts the same
    /// group back around the same members.
    void destroyGroup();

private:
    DelegateButton *m_destroyGroupButton = nullptr; // a child item of the frame; null without controls
};
