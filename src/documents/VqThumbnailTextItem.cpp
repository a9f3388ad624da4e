/*
 * Keeps the full label text apart from the shown one, so that each change of number or width
 * shortens it afresh from the whole.
 */
#include "documents/VqThumbnailTextItem.h"

#include <QFontMetricsF>
#include <QTextDocument>
#include <QTextOption>

VqThumbnailTextItem::VqThumbnailTextItem(QGraphicsItem *parent)
    : QGraphicsTextItem(parent)
{
}

void VqThumbnailTextItem::setPageNumber(int n)
{
    m_fullText = tr("Page %0").replace(QStringLiteral("%0"), QString::number(n));
    computeText();
}

void VqThumbnailTextItem::setWidth(double w)
{
    if (w == m_width)
        return;
    // Must precede the new width, because boundingRect() depends on it and the scene has to learn
    // of the change beforehand.
    prepareGeometryChange();
    m_width = w;
    computeText();
    setTextWidth(w);
    QTextOption option;
    option.setAlignment(Qt::AlignCenter);
    document()->setDefaultTextOption(option);
}

double VqThumbnailTextItem::width() const
{
    return m_width;
}

QString VqThumbnailTextItem::fullText() const
{
    return m_fullText;
}

void VqThumbnailTextItem::computeText()
{
    const QFontMetricsF metrics(font());
    // At a width of 150 and a document margin of 4, the text gets 150 - 8 - 1 = 141.
    const qreal room = m_width - 2 * document()->documentMargin() - 1;
    setPlainText(metrics.elidedText(m_fullText, Qt::ElideLeft, room));
}

QRectF VqThumbnailTextItem::boundingRect() const
{
    const QFontMetricsF metrics(font());
    return QRectF(0, 0, int(m_width), int(metrics.height() + 5));
}
