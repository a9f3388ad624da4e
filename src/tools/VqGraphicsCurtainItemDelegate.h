#pragma once
#include "delegates/VqGraphicsItemDelegate.h"

#include <QObject>

class VqGraphicsCurtainItem;

/// The mask's delegate: resizable both ways, duplicable and closable, without
/// layer buttons. A press on an unselected mask only selects it; a press on a
/// selected one lets the mask move.
class VqGraphicsCurtainItemDelegate final : public VqGraphicsItemDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsCurtainItemDelegate)
public:
    /// mask is not owned; it owns this delegate.
    VqGraphicsCurtainItemDelegate(VqGraphicsCurtainItem *mask, QObject *parent);
    ~VqGraphicsCurtainItemDelegate() override;

    /// Starts the undo step of a move; false when the mask is already selected
    /// (its own press handling runs), else selects it and returns true.
    bool mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    /// Showing or hiding the mask marks its page modified.
    QVariant itemChange(QGraphicsItem::GraphicsItemChange change, const QVariant &value) override;
    /// The base layout with the layer buttons hidden.
    void positionHandles() override;
    /// Makes the controls once, all hidden.
    virtual void init();

protected:
    /// Tool: shown on the display screen, the mask stays a tool, not content.
    VqItemLayer shownLayer() const override;

private:
    void hideLayerButtons();
};
