#pragma once
#include <QGraphicsRectItem>
#include <QObject>

/// The tool bar shown under an item (media controls), a control of the page
/// (LayerKind Control) that can be hidden. Its buttons arrive with the
/// delegates' own step.
class VqGraphicsToolBarItem final : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqGraphicsToolBarItem)
public:
    VqGraphicsToolBarItem();
    ~VqGraphicsToolBarItem() override;
};
