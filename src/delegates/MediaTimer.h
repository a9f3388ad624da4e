#pragma once
#include <QGraphicsRectItem>
#include <QString>

/// The seek bar's time display: characters drawn in white seven-segment
/// digits (digits, colons and blanks), laid out from the item's rectangle.
class MediaTimer final : public QGraphicsRectItem
{
public:
    /// Starts with 8 positions showing "0" at the right.
    explicit MediaTimer(QGraphicsItem *parent);
    ~MediaTimer() override;
    Q_DISABLE_COPY_MOVE(MediaTimer)

    /// The number of positions, 0 to 99 (others are clamped with a warning);
    /// the shown text keeps its right end.
    void setNumDigits(int n);
    /// Shows the text's rightmost positions, padded on the left with blanks.
    void display(const QString &text);
    /// The rectangle, with the geometry derived anew from it.
    void setRect(const QRectF &rect);

    int digitCount() const;
    QString digitString() const;
    int segmentLength() const;
    int digitSpace() const;
    int xOffset() const;
    int yOffset() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void updateGeometry();
    void drawCharacter(QPainter *painter, const QPoint &origin, QChar character) const;

    int m_digitCount = 0;
    QString m_digitString;   // null until the first setNumDigits()
    int m_segmentLength = 0;
    int m_digitSpace = 0;
    int m_xOffset = 0;
    int m_yOffset = 0;
};
