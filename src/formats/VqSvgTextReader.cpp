#include "formats/VqSvgTextReader.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgAttributeSource.h"
#include "formats/VqSvgItemReader.h"

#include "scene/VqGraphicsTextItem.h"

#include "foundation/VqLog.h"

#include <QColor>
#include <QFont>
#include <QStringTokenizer>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>

namespace {
using Space = VqSvgAttributeSource::Space;

// Files from this version on keep text as HTML in "itemTextContent".
constexpr int htmlTextVersion = 40500;

qreal numberOrZero(QStringView text)
{
    bool isNumber = false;
    const qreal number = VqPageFileNumbers::toReal(text, &isNumber);
    return isNumber ? number : 0;
}

QColor colorOr(QStringView text, Qt::GlobalColor fallback)
{
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : QColor(fallback);
}

// The declarations of an older "font" element's style that the program understands.
void applyStyle(QFont &font, QStringView style)
{
    for (QStringView piece : qTokenize(style, u';')) {
        piece = piece.trimmed();
        if (piece.startsWith(QLatin1String("font-size:")) && piece.endsWith(QLatin1String("px"))) {
            const int pixels = piece.sliced(10).chopped(2).trimmed().toInt();
            // Qt refuses a pixel size of nothing.
            if (pixels > 0)
                font.setPixelSize(pixels);
        } else if (piece.startsWith(QLatin1String("font-weight:"))) {
            font.setBold(piece.sliced(12).contains(QLatin1String("bold")));
        } else if (piece.startsWith(QLatin1String("font-style:"))) {
            font.setItalic(piece.sliced(11).contains(QLatin1String("italic")));
        }
    }
}

// The font the body of a text's HTML declares, over fallback's properties
// that it leaves open. Qt writes a text's own font there and, reading, gives
// it to every character but not to the text.
QFont bodyFont(const QString &html, const QFont &fallback)
{
    const qsizetype start = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    const qsizetype end = start < 0 ? -1 : html.indexOf(u'>', start);
    if (end < 0)
        return fallback;
    QTextDocument body;
    body.setHtml(html.sliced(start, end - start + 1));
    return body.begin().charFormat().font().resolve(fallback);
}
} // namespace

VqSvgTextReader::VqSvgTextReader(QXmlStreamReader &xml, const VqSvgAttributeSource &attributes,
                                 const VqSvgItemReader &itemReader, const QString &documentFolder)
    : m_xml(xml)
    , m_attributes(attributes)
    , m_itemReader(itemReader)
    , m_documentFolder(documentFolder)
{
}

std::unique_ptr<VqGraphicsTextItem> VqSvgTextReader::readTextElement(bool *ratioMissing)
{
    const QString elementName = m_xml.name().toString();
    const qreal width = numberOrZero(m_attributes.value(Space::None, QLatin1String("width")));
    const qreal height = numberOrZero(m_attributes.value(Space::None, QLatin1String("height")));
    const qreal storedRatio = numberOrZero(m_attributes.value(Space::Own, QLatin1String("pixels-per-point")));

    auto item = std::make_unique<VqGraphicsTextItem>();
    item->setResourceFolder(m_documentFolder);
    m_itemReader.applyItemAttributes(item.get());
    const QStringView onDark = m_attributes.value(Space::Own, QLatin1String("fill-on-dark-background"));
    if (!onDark.isEmpty())
        item->setColorOnDarkBackground(colorOr(onDark, Qt::white));
    const QStringView onLight = m_attributes.value(Space::Own, QLatin1String("fill-on-light-background"));
    if (!onLight.isEmpty())
        item->setColorOnLightBackground(colorOr(onLight, Qt::black));

    const bool isHtml = m_attributes.fileVersion() >= htmlTextVersion;
    QString text;
    while (!atTextEnd(elementName)) {
        if (m_xml.hasError())
            return nullptr;
        m_xml.readNext();
        if (!m_xml.isStartElement())
            continue;
        if (isHtml && m_xml.name() == QLatin1String("itemTextContent")) {
            readHtmlContent(item.get(), width, storedRatio);
            if (storedRatio == 0)
                *ratioMissing = true;
            item->resize(width, height);
            if (item->toPlainText().isEmpty())
                return nullptr;
            return item;
        }
        if (!isHtml && m_xml.name() == QLatin1String("font"))
            text = readFontElement(item.get());
    }
    if (m_xml.hasError() || text.isEmpty())
        return nullptr;
    item->setPlainText(text);
    item->resize(width, height);
    return item;
}

void VqSvgTextReader::readHtmlContent(VqGraphicsTextItem *item, qreal width, qreal storedRatio)
{
    // Laid out once, at its width, rather than unwrapped first.
    item->setTextWidth(width);
    const QString html = m_xml.readElementText();
    // The text's own font (of new text, of the placeholder, of one line's
    // height) as written: else the next write puts the application's font in
    // the body and the text's in a span around every run.
    item->setFont(bodyFont(html, item->font()));
    item->setHtml(html);
    if (storedRatio == 0)
        return;
    const qreal currentRatio = item->pixelsPerPoint();
    qCDebug(lcFormats).noquote() << QStringLiteral("Pixels per point: original/current")
                                 << storedRatio << "/" << currentRatio;
    const qreal factor = rescalingFactor(storedRatio, currentRatio);
    if (factor == 1)
        return;
    qCDebug(lcFormats).noquote() << QStringLiteral("Scaling text by ") << factor;
    item->scaleTextSize(factor);
}

qreal VqSvgTextReader::rescalingFactor(qreal storedRatio, qreal currentRatio)
{
    // Without either ratio no factor can be formed: the text keeps its sizes.
    if (storedRatio <= 0 || currentRatio <= 0)
        return 1;
    return storedRatio / currentRatio;
}

QString VqSvgTextReader::readFontElement(VqGraphicsTextItem *item)
{
    QFont font = item->font();
    const QStringView face = m_attributes.value(Space::None, QLatin1String("face"));
    if (!face.isEmpty())
        font.setFamily(face.toString());
    const QStringView style = m_attributes.value(Space::None, QLatin1String("style"));
    if (!style.isEmpty())
        applyStyle(font, style);
    QTextCursor cursor = item->textCursor();
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    cursor.mergeCharFormat(format);
    item->setTextCursor(cursor);
    item->setFont(font);
    const QStringView color = m_attributes.value(Space::None, QLatin1String("color"));
    if (!color.isEmpty())
        item->setDefaultTextColor(QColor::fromString(color));

    QString text;
    while (!(m_xml.isEndElement() && m_xml.name() == QLatin1String("font")) && !m_xml.hasError()
           && !m_xml.atEnd()) {
        m_xml.readNext();
        if (m_xml.isCharacters())
            text += m_xml.text();
        else if (m_xml.isStartElement() && m_xml.name() == QLatin1String("br"))
            text += u'\n';
    }
    return text;
}

bool VqSvgTextReader::atTextEnd(const QString &elementName) const
{
    if (m_xml.atEnd())
        return true;
    if (!m_xml.isEndElement())
        return false;
    const QStringView name = m_xml.name();
    // The end of the element itself also ends it: a text element without text
    // must not take the text of the elements after it.
    return name == QLatin1String("font") || name == QLatin1String("foreignObject") || name == elementName;
}
