#pragma once
#include <QString>

#include <functional>

class QPainter;
class QRectF;
class QWidget;

/// Paints an item through a picture of it in device pixels, kept in
/// QPixmapCache while nothing that shapes it changes, so that repainting a
/// view over an unchanged item is one copy. The picture holds the part of the
/// item inside the painter's viewport, drawn with the painter's exact
/// transform, and is laid on as one translucent layer: it matches painting
/// straight onto the page within a rounding step of each colour channel.
class VqDevicePixelCache final
{
public:
    /// Paints with paintItem, in item coordinates, through the cache when
    /// painting into a view's raster viewport (widget set), else straight.
    /// itemBounds (item coordinates) must hold everything paintItem draws;
    /// state must tell apart everything else that changes what it draws.
    static void paint(QPainter *painter, const QWidget *widget, const QRectF &itemBounds, const QString &state,
                      const std::function<void(QPainter *)> &paintItem);

private:
    VqDevicePixelCache() = delete;
};
