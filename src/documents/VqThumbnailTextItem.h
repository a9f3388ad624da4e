#pragma once
#include <QCoreApplication>
#include <QGraphicsTextItem>
#include <QRectF>
#include <QString>

class QGraphicsItem;

/// The page-number label under a page thumbnail: "Page n", centred, its
/// beginning elided when it is too long for the width. Item coordinates.
class VqThumbnailTextItem final : public QGraphicsTextItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqThumbnailTextItem)
public:
    explicit VqThumbnailTextItem(QGraphicsItem *parent = nullptr);

    /// n is 1-based.
    void setPageNumber(int n);
    /// Nothing when w is the current width.
    void setWidth(double w);
    double width() const;
    /// The full text before eliding.
    QString fullText() const;
    void computeText();

    /// (0, 0, width, line height + 5), each truncated to whole units.
    QRectF boundingRect() const override;

private:
    double m_width = 0;
    QString m_fullText;
};
