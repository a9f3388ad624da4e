#pragma once
#include <QString>
#include <QtGlobal>

#include <memory>

class QXmlStreamReader;
class VqGraphicsTextItem;
class VqSvgAttributeSource;
class VqSvgItemReader;

/// Reads a text element of a page file: a "foreignObject" of type "text"
/// holding its HTML in "itemTextContent", or, in files before 4.5.0, a "font"
/// element of plain text inside a "foreignObject" or "text" element. Unlike
/// the other element readers it reads the element's content from the page
/// reader's stream. Text written at another font resolution (pixels per
/// point) is rescaled to the same visual size; the font settings are never
/// touched. Pictures in the HTML load only from the document folder.
class VqSvgTextReader final
{
public:
    /// All not owned, outliving this; documentFolder is where the text's
    /// pictures may come from.
    VqSvgTextReader(QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                    const VqSvgItemReader &itemReader, const QString &documentFolder);

    /// A new text item from the element the stream stands on, leaving the
    /// stream on the end tag that closed its text; null for an element without
    /// text or with an XML error. *ratioMissing becomes true for a 4.5.0 text
    /// without pixels per point: its page should be written again.
    std::unique_ptr<VqGraphicsTextItem> readTextElement(bool *ratioMissing);

    /// What the font sizes of a text written at storedRatio pixels per point
    /// are multiplied by where its font gives currentRatio: their quotient, or
    /// 1 (no scaling) when either is 0 or less.
    static qreal rescalingFactor(qreal storedRatio, qreal currentRatio);

private:
    /// The HTML of "itemTextContent", rescaled by storedRatio / the item's own ratio.
    void readHtmlContent(VqGraphicsTextItem *item, qreal width, qreal storedRatio);
    /// The older "font" element: its face, style and colour on the item; returns its text.
    QString readFontElement(VqGraphicsTextItem *item);
    /// Whether the stream stands on the end tag that ends the text of an
    /// element named elementName.
    bool atTextEnd(const QString &elementName) const;

    QXmlStreamReader &m_xml;
    const VqSvgAttributeSource &m_attributes;
    const VqSvgItemReader &m_itemReader;
    QString m_documentFolder;
};
