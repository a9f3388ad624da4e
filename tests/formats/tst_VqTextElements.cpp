// Text items in page files: round trip, rescaling by pixels per point, the
// older "font" form, the font settings left alone and pictures kept inside the
// document. No board exists here: reading text needs none.
#include "support/VqTestRunner.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestSettings.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgTextReader.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"
#include "scene/VqPageContext.h"
#include "scene/VqPageTextDocument.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextOption>

#include <memory>

namespace tst_VqTextElementsHelpers {

// The HTML in the tests spells this family out again in literals, so a change here has to be made
// there too.
const QString sans = QStringLiteral("Liberation Sans");

// Both namespaces are declared on the root, so a body may use the current vq: attributes or the
// older ub: ones whatever version it is given. The version only lands in vq:version, which lets
// one helper build 4.8.0 and 4.1.0 pages.
QByteArray textPageBytes(const QString &body, const QString &version)
{
    // The multi-argument arg() fills all places in one pass, so a percent sign followed by a digit
    // inside body is not taken for a placeholder.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                          " xmlns:vq=\"%1\" xmlns:ub=\"%2\" version=\"1.1\" vq:version=\"%3\""
                          " viewBox=\"-450 -350 900 700\" vq:nominal-size=\"800x600\">\n%4\n</svg>\n")
        .arg(VqSettings::documentNamespaceUri, VqSvgSubsetAdaptor::legacyDocumentNamespaceUri, version, body)
        .toUtf8();
}

/// A 4.8.0 text element holding html; ratio is its pixels per point ("" for none).
QString textElement(const QString &html, const QString &ratio)
{
    // An empty ratio leaves the attribute out altogether instead of writing it with an empty
    // value.
    const QString ratioAttribute =
        ratio.isEmpty() ? QString() : QStringLiteral(" vq:pixels-per-point=\"%1\"").arg(ratio);
    // Escaping makes the HTML character data of itemTextContent: "<p>" is stored as "&lt;p&gt;"
    // and the XML parser sees no child elements.
    return QStringLiteral("<foreignObject vq:type=\"text\" x=\"0\" y=\"0\" width=\"300\" height=\"40\"%1>"
                          "<itemTextContent>%2</itemTextContent></foreignObject>")
        .arg(ratioAttribute, html.toHtmlEscaped());
}

// The items stay owned by the page, so the pointers are good only while the caller holds it.
QList<VqGraphicsTextItem *> textItemsOf(const VqGraphicsScene &page)
{
    QList<VqGraphicsTextItem *> texts;
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        // The type check is what makes the static_cast valid.
        if (item->type() == VqItemType::Text)
            texts.append(static_cast<VqGraphicsTextItem *>(item));
    }
    return texts;
}

// Gives one entry per fragment in document order, repeats included. A block without text adds
// nothing, and a font sized in pixels would give -1.
QList<int> pointSizes(const QTextDocument &document)
{
    QList<int> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            sizes.append(fragment.fragment().charFormat().font().pointSize());
    }
    return sizes;
}

// Encodes a plain 20 by 20 picture in memory, so the HTML can carry it without any file.
QString pngDataUri(const QColor &color)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

/// The wrap modes the document's blocks are laid out in, each once.
QList<QTextOption::WrapMode> layoutWrapModes(const QTextDocument &document)
{
    // Lays every block out.
    document.size();
    // Modes stand in order of first appearance. Comparing with a one-entry list therefore also
    // proves that all blocks agree.
    QList<QTextOption::WrapMode> modes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Asks the block's own layout, not the document's default option, because this is the mode
        // the lines were really broken with.
        const QTextOption::WrapMode mode = block.layout()->textOption().wrapMode();
        if (!modes.contains(mode))
            modes.append(mode);
    }
    return modes;
}

// Writes an empty file first and then saves the picture over it. QImage::save creates no missing
// directory itself, and it is not tried when the first write fails.
bool savePicture(const QString &path, const QColor &color)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(color);
    return VqTestFiles::writeFile(path, QByteArray()) && picture.save(path, "PNG");
}

/// Whether the page shows a pixel of colour where item is.
bool shows(VqGraphicsScene &page, const VqGraphicsTextItem *item, const QColor &color)
{
    const QRectF area = item->sceneBoundingRect();
    QImage image(area.size().toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, which could match by chance. White is thus the one
    // colour this helper cannot be asked about.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target have the same size, so a scene unit maps to one pixel and the inside of a
    // plain picture keeps its exact colour.
    page.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    // Painting has to be finished before the pixels are read.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The match is exact and one pixel is enough; blended edges do not matter for a 20 by
            // 20 picture.
            if (image.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

} // namespace tst_VqTextElementsHelpers

using namespace tst_VqTextElementsHelpers;

// init() and cleanup() run around each data row, so rows share no directory or document. A slot
// ending in _data supplies the rows for the slot of the same name.
class tst_VqTextElements final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void textItem_writtenAndRead_keepsHtmlColoursAndSize();
    void storedPixelsPerPoint_rescalesText_data();
    void storedPixelsPerPoint_rescalesText();
    void rescalingFactor_onlyFromTwoRatios_data();
    void rescalingFactor_onlyFromTwoRatios();
    void olderFontElement_readAsStyledPlainText_data();
    void olderFontElement_readAsStyledPlainText();
    void textWithoutVisibleText_givesNoItem();
    void pictures_loadOnlyFromTheDocument();
    void longWord_breaksAnywhereAndIsKeptWhole_data();
    void longWord_breaksAnywhereAndIsKeptWhole();

private:
    // Reads a page straight from bytes. The result can be null, so callers verify it before use.
    std::shared_ptr<VqGraphicsScene> read(const QByteArray &bytes);

    // Declared before m_document, so that it is destroyed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<VqDocumentProxy> m_document;
};

// Gives each test an empty directory with a new document in it. A failed check here keeps the test
// function from running.
void tst_VqTextElements::init()
{
    // The pattern matches any message, so a warning fails the test even when its comparisons hold.
    // Qt drops the setting after each test function, hence the call here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!VqPageContext::isSet());
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_document = VqPageTestEnvironment::makeDocument(m_dir->path());
}

// The document goes first, while the directory it was made in still exists.
void tst_VqTextElements::cleanup()
{
    m_document.reset();
    m_dir.reset();
}

// Nothing is written to disk; m_document is passed along as the document the page belongs to.
std::shared_ptr<VqGraphicsScene> tst_VqTextElements::read(const QByteArray &bytes)
{
    return VqSvgSubsetAdaptor::loadSceneFromData(m_document, bytes);
}

// Goes through a real page file: persistScene writes page 0 and loadScene builds a second scene
// from it.
void tst_VqTextElements::textItem_writtenAndRead_keepsHtmlColoursAndSize()
{
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(m_document, false);
    auto *text = new VqGraphicsTextItem;
    text->setHtml(QStringLiteral("<p style=\"font-family:'Liberation Sans'; font-size:14pt\">first <b>bold</b></p>"
                                 "<p align=\"right\" style=\"color:#ff0000\">second</p>"));
    // The two colours differ, so a reader or writer that swapped them would be caught.
    text->setColorOnDarkBackground(QColor(Qt::yellow));
    text->setColorOnLightBackground(QColor(Qt::blue));
    text->resize(310, 0);
    // The scene takes ownership of the item; text stays usable below because page is still held.
    page->addItem(text);

    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document, page, 0, &error), qPrintable(error));
    const std::shared_ptr<VqGraphicsScene> reread = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    QVERIFY(reread);
    const QList<VqGraphicsTextItem *> texts = textItemsOf(*reread);
    QCOMPARE(texts.size(), 1);
    const VqGraphicsTextItem *copy = texts.first();
    QCOMPARE(copy->toHtml(), text->toHtml());
    QCOMPARE(copy->colorOnDarkBackground(), QColor(Qt::yellow));
    QCOMPARE(copy->colorOnLightBackground(), QColor(Qt::blue));
    QCOMPARE(copy->size(), text->size());
    QCOMPARE(copy->uuid(), text->uuid());
    // Selectable, not in editing mode.
    QCOMPARE(copy->textInteractionFlags(), Qt::TextSelectableByMouse);
    QVERIFY(copy->flags().testFlag(QGraphicsItem::ItemIsSelectable));
    // Reading back what was just written must not mark the page as changed.
    QVERIFY(!reread->isModified());
}

// The factor is stored ratio over current ratio: 2.66667 / 1.33333 = 2, so 12 and 18 points become
// 24 and 36.
void tst_VqTextElements::storedPixelsPerPoint_rescalesText_data()
{
    QTest::addColumn<QString>("ratio");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<bool>("modified");
    // Offscreen, at 96 dots per inch, 12 points are 16 pixels: 1.33333 pixels per point.
    QTest::newRow("twice the current ratio") << "2.66667" << QList<int>{24, 36} << false;
    QTest::newRow("the current ratio") << "1.33333" << QList<int>{12, 18} << false;
    // Without a usable ratio the sizes stay as they are, but the page counts as modified. Text
    // that is not a number is treated like a missing ratio.
    QTest::newRow("no ratio: written again") << "" << QList<int>{12, 18} << true;
    QTest::newRow("no number") << "abc" << QList<int>{12, 18} << true;
}

// The user's size is set to 31, which is none of the expected sizes, so a mix-up between settings
// and page text would show in either direction.
void tst_VqTextElements::storedPixelsPerPoint_rescalesText()
{
    QFETCH(QString, ratio);
    QFETCH(QList<int>, sizes);
    QFETCH(bool, modified);
    VqSettings *settings = VqTestSettings::store();
    settings->setFontPointSize(31);
    settings->save();
    const QString html = QStringLiteral("<span style=\"font-size:12pt\">small</span>"
                                        "<span style=\"font-size:18pt\">large</span>");

    const std::shared_ptr<VqGraphicsScene> page = read(textPageBytes(textElement(html, ratio), QStringLiteral("4.8.0")));

    QVERIFY(page);
    const QList<VqGraphicsTextItem *> texts = textItemsOf(*page);
    QCOMPARE(texts.size(), 1);
    QCOMPARE(pointSizes(*texts.first()->document()), sizes);
    QCOMPARE(page->isModified(), modified);
    // Reading never changes the user's text size.
    settings->save();
    // The save just before would have carried a value changed in memory into the file, so reading
    // the file covers both.
    QCOMPARE(VqTestSettings::userFileValue(QStringLiteral("Board/FontPointSize")).toInt(), 31);
}

void tst_VqTextElements::rescalingFactor_onlyFromTwoRatios_data()
{
    QTest::addColumn<qreal>("stored");
    QTest::addColumn<qreal>("current");
    QTest::addColumn<qreal>("factor");
    QTest::newRow("twice the current") << 2.0 << 1.0 << 2.0;
    // A factor below one shrinks the text: 1 / 1.333 is about 0.75, which would turn 12 points
    // into 9.
    QTest::newRow("a screen of lower resolution") << 1.0 << 1.333 << 1.0 / 1.333;
    // Zero stands for an unknown ratio. Dividing by it is avoided here, and in the next row a zero
    // factor that would wipe out the text size.
    QTest::newRow("no current ratio: no scaling") << 1.333 << 0.0 << 1.0;
    QTest::newRow("no stored ratio: no scaling") << 0.0 << 1.333 << 1.0;
}

void tst_VqTextElements::rescalingFactor_onlyFromTwoRatios()
{
    QFETCH(qreal, stored);
    QFETCH(qreal, current);
    QFETCH(qreal, factor);
    // QCOMPARE compares floating-point values with a small tolerance, so the quotient need not
    // match to the last bit.
    QCOMPARE(VqSvgTextReader::rescalingFactor(stored, current), factor);
}

// The same font element is put into both containers that may hold it, and both must give the same
// item.
void tst_VqTextElements::olderFontElement_readAsStyledPlainText_data()
{
    QTest::addColumn<QString>("body");
    // The style has uneven spacing and no closing semicolon, so the reader has to cope with both.
    const QString font = QStringLiteral("<font face=\"Liberation Sans\" color=\"red\""
                                        " style=\"font-size:24px; font-weight:bold;font-style: italic\">"
                                        "one<br/>two</font>");
    QTest::newRow("in a text element") << QStringLiteral("<text x=\"0\" y=\"0\">%1</text>").arg(font);
    QTest::newRow("in a foreignObject")
        << QStringLiteral("<foreignObject ub:type=\"text\" width=\"200\" height=\"60\">%1</foreignObject>").arg(font);
}

void tst_VqTextElements::olderFontElement_readAsStyledPlainText()
{
    QFETCH(QString, body);

    const std::shared_ptr<VqGraphicsScene> page = read(textPageBytes(body, QStringLiteral("4.1.0")));

    QVERIFY(page);
    const QList<VqGraphicsTextItem *> texts = textItemsOf(*page);
    QCOMPARE(texts.size(), 1);
    const VqGraphicsTextItem *text = texts.first();
    QCOMPARE(text->toPlainText(), QStringLiteral("one\ntwo"));
    // toPlainText() gives "\n" for a line break inside a block as well as between blocks. The
    // count shows that br starts a new block.
    QCOMPARE(text->document()->blockCount(), 2);
    QCOMPARE(text->font().family(), sans);
    // The size stays in pixels as written; these pages carry no ratio and no point size is
    // expected.
    QCOMPARE(text->font().pixelSize(), 24);
    QVERIFY(text->font().bold());
    QVERIFY(text->font().italic());
    QCOMPARE(text->defaultTextColor(), QColor(Qt::red));
}

// Covers both forms at once: HTML with an empty paragraph and an empty older font element. The
// page itself must still load.
void tst_VqTextElements::textWithoutVisibleText_givesNoItem()
{
    const QString body = textElement(QStringLiteral("<html><body><p></p></body></html>"), QStringLiteral("1.33333"))
                         + QStringLiteral("<text><font face=\"Liberation Sans\"></font></text>");

    const std::shared_ptr<VqGraphicsScene> page = read(textPageBytes(body, QStringLiteral("4.8.0")));

    QVERIFY(page);
    QVERIFY(textItemsOf(*page).isEmpty());
}

// Four references are tried: an absolute path outside, a path inside the document, a data URI, and
// a relative path that climbs out. Since init() fails on warnings, refused pictures must also be
// dropped silently.
void tst_VqTextElements::pictures_loadOnlyFromTheDocument()
{
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString outsidePicture = outside.path() + QStringLiteral("/secret.png");
    QVERIFY(savePicture(outsidePicture, Qt::red));
    QVERIFY(savePicture(m_dir->path() + QStringLiteral("/images/inside.png"), Qt::green));
    const QString html = QStringLiteral("<p><img src=\"%1\"/><img src=\"images/inside.png\"/><img src=\"%2\"/>"
                                        "<img src=\"%3\"/> text</p>")
                             .arg(outsidePicture, pngDataUri(Qt::blue),
                                  QDir(m_dir->path()).relativeFilePath(outsidePicture));

    const std::shared_ptr<VqGraphicsScene> page =
        read(textPageBytes(textElement(html, QStringLiteral("1.33333")), QStringLiteral("4.8.0")));

    QVERIFY(page);
    const QList<VqGraphicsTextItem *> texts = textItemsOf(*page);
    QCOMPARE(texts.size(), 1);
    // Finding green and blue proves that pictures are drawn at all, which gives the missing red
    // its meaning. Both outside references lead to the same red file, so one check covers them.
    QVERIFY(shows(*page, texts.first(), QColor(Qt::green)));
    QVERIFY(shows(*page, texts.first(), QColor(Qt::blue)));
    QVERIFY(!shows(*page, texts.first(), QColor(Qt::red)));
}

// The rows fix the limit from both sides: a word of exactly maxWordCharacters still wraps at word
// boundaries, one character more switches the mode.
void tst_VqTextElements::longWord_breaksAnywhereAndIsKeptWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("breaksAnywhere");

    const qsizetype bound = VqPageTextDocument::maxWordCharacters;
    const QString words = QStringLiteral("ordinary words wrap between them ");
    QTest::newRow("one word of 200,000 characters") << QString(200000, u'w') << true;
    QTest::newRow("a word one past the bound among words") << words + QString(bound + 1, u'w') + u' ' + words << true;
    QTest::newRow("a word of the bound among words") << words + QString(bound, u'w') + u' ' + words << false;
    // One long word is enough to switch the whole document, including the first paragraph of
    // ordinary words.
    QTest::newRow("a long word in the second paragraph") << words + u'\n' + QString(20000, u'w') << true;
    // The phrase has 33 characters and is repeated 6060 times, giving 199,980. Length alone must
    // not switch the mode, only the length of a word.
    QTest::newRow("200,000 characters of ordinary words") << words.repeated(200000 / words.size()) << false;
}

// The mode is checked on the item as built and again after saving and loading, so it has to follow
// from the text in both cases.
void tst_VqTextElements::longWord_breaksAnywhereAndIsKeptWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, breaksAnywhere);
    // Word wrap looks for the end of a word that does not fit on every line it breaks it into.
    const QList<QTextOption::WrapMode> modes{breaksAnywhere ? QTextOption::WrapAnywhere
                                                           : QTextOption::WrapAtWordBoundaryOrAnywhere};
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(m_document, false);
    auto *item = new VqGraphicsTextItem;
    item->setPlainText(text);
    item->resize(300, 0);
    page->addItem(item);
    QCOMPARE(layoutWrapModes(*item->document()), modes);

    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document, page, 0, &error), qPrintable(error));
    const std::shared_ptr<VqGraphicsScene> reread = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    QVERIFY(reread);
    const QList<VqGraphicsTextItem *> texts = textItemsOf(*reread);
    QCOMPARE(texts.size(), 1);
    // The text must come back identical, so a long word may not be cut or have break characters
    // put into it.
    QCOMPARE(texts.first()->toPlainText(), text);
    QCOMPARE(layoutWrapModes(*texts.first()->document()), modes);
}

VQ_TEST_CLASS(tst_VqTextElements)
#include "tst_VqTextElements.moc"
