#pragma once
#include <QSizeF>
#include <QtGlobal>

/// Interface of items that change their size instead of being scaled (text,
/// audio, video and web-widget items). Sizes are in item coordinates. Callers
/// reach it from a QGraphicsItem* by dynamic_cast.
class VqResizableGraphicsItem
{
public:
    VqResizableGraphicsItem() = default;
    virtual ~VqResizableGraphicsItem();
    Q_DISABLE_COPY_MOVE(VqResizableGraphicsItem)

    virtual void resize(qreal width, qreal height) = 0;
    /// resize(size.width(), size.height()), width first.
    virtual void resize(const QSizeF &size);
    virtual QSizeF size() const = 0;
};
