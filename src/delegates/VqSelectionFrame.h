#pragma once
#include <QGraphicsRectItem>
#include <QList>
#include <QObject>

/// The frame drawn around several selected items, one per page, created by the
/// page on demand (LayerKind Control, ZLayer SelectionFrame). Its buttons and
/// their commands arrive with the delegates' own step.
class VqSelectionFrame final : public QObject, public QGraphicsRectItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqSelectionFrame)
public:
    VqSelectionFrame();
    ~VqSelectionFrame() override;

    int type() const override;

    /// Replaces the enclosed items; the rectangle becomes the union of their
    /// scene bounding rectangles (empty for none). Items are not owned.
    void setEnclosedItems(const QList<QGraphicsItem *> &items);
    QList<QGraphicsItem *> enclosedItems() const;

private:
    QList<QGraphicsItem *> m_enclosedItems; // not owned
};
