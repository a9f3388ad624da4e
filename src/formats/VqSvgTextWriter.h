#pragma once

class QXmlStreamWriter;
class VqGraphicsTextItem;
class VqSvgItemWriter;

/// Writes a text item as a "foreignObject" of type "text": the common item
/// attributes, the text box's size, the font's pixels per point, the two
/// background colours, and the rich text as HTML in "itemTextContent". May run
/// on the repository's writer thread over a deep copy of the page.
class VqSvgTextWriter final
{
public:
    /// Both not owned, outliving this; xml stands inside the root element.
    VqSvgTextWriter(QXmlStreamWriter &xml, VqSvgItemWriter &itemWriter);

    void writeTextElement(const VqGraphicsTextItem *item);

private:
    QXmlStreamWriter &m_xml;
    VqSvgItemWriter &m_itemWriter;
};
