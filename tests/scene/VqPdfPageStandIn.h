#pragma once
#include <QGraphicsRectItem>
#include <QRectF>

/// Stands in for a PDF page item: a rectangle without outline whose type
/// is VqItemType::PDF.
class VqPdfPageStandIn final : public QGraphicsRectItem
{
public:
    explicit VqPdfPageStandIn(const QRectF &rect = QRectF());
    int type() const override;
};
