/*
 * Checks that a page survives being saved and read again. A page is built through VqSamplePage, or
 * bytes are put at the path of the document's first page, and VqSvgSubsetAdaptor then reads it,
 * either whole with loadScene or one token at a time through a reader context. Results are mostly
 * compared as the text lines that VqPageDescription::describe makes of a page; places and sizes
 * are compared with a tolerance where the rounding of the file matters. Every test, and every data
 * row, starts from a fresh environment, temporary folder and document made in init, and any Qt
 * warning that was not announced beforehand fails it.
 */
#include "support/VqTestRunner.h"

#include "formats/VqPageDescription.h"
#include "formats/VqSamplePage.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestMedia.h"

#include "formats/VqSvgReaderContext.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "formats/VqDocumentProxy.h"

#include "pdf/PDFRenderer.h"

#include "foundation/VqSettings.h"

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPointF>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <memory>

namespace {
// These are files in tests/formats/data. Several tests search the strokes file for exact pieces of
// text, indentation included, to cut or alter it there, so reformatting that file changes what
// they test.
const QString itemsFile = QStringLiteral("items-4.8.0.svg");
const QString strokesFile = QStringLiteral("strokes-4.8.0.svg");
const QString legacyFile = QStringLiteral("legacy-4.1.0-page.svg");

// Reads from the source tree, so the data files need not be copied beside the test program.
QByteArray dataFile(const QString &name)
{
    return VqTestFiles::readFile(VqTestFiles::sourceFile(QStringLiteral("tests/formats/data/") + name));
}

// The path comes from the adaptor, so a test that writes bytes there reaches the same file that
// loadScene and persistScene use for page index 0.
QString pagePath(const QTemporaryDir &dir)
{
    return VqSvgSubsetAdaptor::pageFilePath(dir.path(), 0);
}

// Steps as the page cache does, one token per step, and takes the page once finished.
std::shared_ptr<VqGraphicsScene> readStepByStep(const std::shared_ptr<VqDocumentProxy> &document, int *steps = nullptr)
{
    // The caller's document is handed to the context, which does not touch the page until it is
    // stepped. The page returned stays alive after the context is gone, since the shared pointer
    // is taken before the context goes out of scope.
    const std::shared_ptr<VqSvgReaderContext> context = VqSvgSubsetAdaptor::createReaderContext(document, 0);
    int count = 0;
    // The loop ends through isFinished alone, so it also relies on a context reaching that state
    // for bad input. The count includes the step that finishes the reading.
    while (!context->isFinished()) {
        context->step();
        ++count;
    }
    if (steps)
        *steps = count;
    return context->scene();
}

// Equal as far as a page file keeps numbers: six significant digits.
bool nearlyEqual(const QTransform &a, const QTransform &b)
{
    // These six entries are the ones a "matrix(...)" text holds; the projective column of the
    // transform is not compared.
    const qreal entriesA[] = {a.m11(), a.m12(), a.m21(), a.m22(), a.dx(), a.dy()};
    const qreal entriesB[] = {b.m11(), b.m12(), b.m21(), b.m22(), b.dx(), b.dy()};
    for (int i = 0; i < 6; ++i) {
        // The floor of 1 makes the tolerance absolute for small entries and relative for large
        // ones. An entry near 0.6 may differ by 0.00001, while an offset of -300 may differ by
        // 0.003, which covers rounding to six digits.
        const qreal magnitude = std::max({1.0, qAbs(entriesA[i]), qAbs(entriesB[i])});
        if (qAbs(entriesA[i] - entriesB[i]) > 1e-5 * magnitude)
            return false;
    }
    return true;
}

// The lines of a page file, without the uuids that reading renews: those of
// group containers and of a polyline's pieces (the file names the first one's).
QStringList withoutRenewedParts(const QByteArray &pageFile)
{
    // The first group captures everything up to the opening quote and is put back by the
    // replacement, so the value alone disappears: <group id="{abc}"> becomes <group id="">. The
    // [^>]* keeps the search for vq:uuid inside the polyline's own tag. Splitting into lines lets
    // QCOMPARE name the first line that differs.
    static const QRegularExpression renewedUuid(
        QStringLiteral(R"(((?:<polyline [^>]*vq:uuid|<group id)=")[^"]*)"));
    return QString::fromUtf8(pageFile).replace(renewedUuid, QStringLiteral("\\1")).split(QLatin1Char('\n'));
}

// The tolerance here is absolute, in scene units, unlike that for transforms: a hundredth on each
// edge position and size, whatever the size of the rectangle.
bool nearlyEqual(const QRectF &a, const QRectF &b)
{
    constexpr qreal tolerance = 0.01;
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance
           && qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

// Used for failure messages, where the bare rectangles would not be readable.
QString rectText(const QRectF &rect)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height());
}

// What a reader of a text sees of its style: the item's own font (that of new
// text and of the placeholder) and the first character's font and colour.
QString textStyle(const VqGraphicsTextItem &text)
{
    // The cursor starts at position 0 and its format is that of the character before its position,
    // so it has to move past the first character to report that character's format.
    QTextCursor cursor(text.document());
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    // A character format holds just the font properties set on it. Resolving against the
    // document's default font fills in the rest, so a style that moves from the characters to the
    // item's font on reading still shows the same first character.
    const QFont shown = format.font().resolve(text.document()->defaultFont());
    const auto describe = [](const QFont &font) {
        return QStringLiteral("%1 %2pt weight %3").arg(font.family()).arg(font.pointSizeF()).arg(font.weight());
    };
    return QStringLiteral("item font %1, first character %2 %3")
        .arg(describe(text.font()), describe(shown), format.foreground().color().name());
}

// The "width" and "height" written on the page file's first "image" element.
QSize writtenImageSize(const QByteArray &pageFile)
{
    // A missing attribute gives 0, and a page without an image gives an invalid size of -1 x -1,
    // so neither can pass for a real picture size. Malformed XML ends the loop too, because atEnd
    // is also true after an error.
    QXmlStreamReader xml(pageFile);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("image")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            return QSize(attributes.value(QLatin1String("width")).toInt(),
                         attributes.value(QLatin1String("height")).toInt());
        }
    }
    return QSize();
}

// Members of groups and pieces of strokes have a parent and are not counted by themselves. Items
// of the control layer and tools are left out because they are not content read from the page
// file.
int topLevelItemCount(const VqGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    return int(std::count_if(items.cbegin(), items.cend(), [&page](const QGraphicsItem *item) {
        return !item->parentItem() && item->data(VqItemDataKey::LayerKind).toInt() != int(VqItemLayer::Control)
               && !page.isToolItem(item);
    }));
}
} // namespace

// Pages written and read back: equal pages, whole reading and token by token
// alike, truncated files, and the state of a page just read.
class tst_VqPageRoundTrip final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init before and cleanup after each test function, and again for each row of its
    // data table, so rows share no files or pages.
    void init();
    void cleanup();

    void fullPage_writtenAndRead_equal();
    void readPage_roundTripsAgain();
    void unchangedPage_writtenAgain_sameBytes();
    // A function whose name ends in _data fills the table for the test of the same name; the
    // columns are fetched there by name and type.
    void pdfPagesAtPageDpi_keepPlaceOverSaves_data();
    void pdfPagesAtPageDpi_keepPlaceOverSaves();
    void steppedContext_equalsWholeRead_data();
    void steppedContext_equalsWholeRead();
    void steppedContext_oneStepPerToken();
    void sceneBeforeLastStep_notCompleted();
    void nulInAttribute_readAsIfAbsentWholeOrStepped();
    void truncatedFile_partialPage_data();
    void truncatedFile_partialPage();
    void finishTwice_addsNothing();
    void readPage_recordsUndo_notModified();
    void abandonedContext_dropsPage();
    void farPolygon_writtenBackReadsBack_data();
    void farPolygon_writtenBackReadsBack();
    void textMediaAndPicture_keepSizeAndStyleOverSaves();

private:
    /// Writes bytes as the document's first page, with the picture, SVG and
    /// PDF files that the data file items-4.8.0.svg refers to.
    bool writePage(const QByteArray &bytes);
    /// Reads the document's first page and writes it back; the bytes written,
    /// empty when either fails.
    QByteArray readAndWriteBack();

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<VqDocumentProxy> m_document;
};

void tst_VqPageRoundTrip::init()
{
    // The setting holds for one test function, so it belongs here rather than in a one-time setup.
    // A test that expects a warning must announce it with ignoreMessage first.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_document = VqPageTestEnvironment::makeDocument(m_dir->path());
    // Needed before any PDF page is built or read in a test. It is repeated for every test because
    // cleanup empties the factory again.
    VqSamplePage::installPdfRendererDouble();
}

void tst_VqPageRoundTrip::cleanup()
{
    // The factory is set through a static function and so is not bound to the objects of one test;
    // leaving it would carry the double over. The members then go in the reverse order of their
    // creation, the document before its folder and the environment last.
    PDFRenderer::setFactory({});
    m_document.reset();
    m_dir.reset();
    m_env.reset();
}

// The side files are written whichever page is given, so a page that does not refer to them is
// read with them lying unused. The result is false at the first write that fails, and the later
// files are then not written.
bool tst_VqPageRoundTrip::writePage(const QByteArray &bytes)
{
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(Qt::darkYellow);
    const QString folder = m_dir->path();
    // QImage::save creates no folder, so the picture goes last, after the SVG file has been
    // written into the same "images" folder.
    return VqTestFiles::writeFile(pagePath(*m_dir), bytes)
           && VqTestFiles::writeFile(folder + "/objects/{5e6f7a8b-0000-4000-8000-0000000002f0}.pdf", "%PDF-1.3")
           && VqTestFiles::writeFile(folder + "/images/{5e6f7a8b-0000-4000-8000-000000000204}.svg",
                                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\"/>")
           && picture.save(folder + "/images/{5e6f7a8b-0000-4000-8000-000000000203}.png", "PNG");
}

QByteArray tst_VqPageRoundTrip::readAndWriteBack()
{
    // Saving replaces the very file that was just read, so calling this twice in a row takes the
    // page through two generations, the second call starting from what the first wrote.
    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    if (!read || !VqSvgSubsetAdaptor::persistScene(m_document, read, 0))
        return QByteArray();
    return VqTestFiles::readFile(pagePath(*m_dir));
}

void tst_VqPageRoundTrip::fullPage_writtenAndRead_equal()
{
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::createFull(m_document);
    // Described before saving, so that a change which saving made to the page in memory would show
    // up as a difference from the page read back.
    const QStringList written = VqPageDescription::describe(*page);
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document, page, 0, &error), qPrintable(error));

    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    QVERIFY(read);
    // Comparing descriptions also compares the order and number of their lines, so an item that is
    // lost or doubled on the way fails here.
    QCOMPARE(VqPageDescription::describe(*read), written);
    // Every kind is there: the description is not trivially equal.
    const QString all = written.join(QLatin1Char('\n'));
    for (const char *kind : {"image ", "svg ", "pdf page 1 ", "pdf page 2 ", "strokes ", "group of ", "polygon "})
        QVERIFY2(all.contains(QLatin1String(kind)), kind);
}

void tst_VqPageRoundTrip::readPage_roundTripsAgain()
{
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, VqSamplePage::createFull(m_document), 0));
    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    QVERIFY(read);
    // The line read back is a one-piece stroke now, written as a "polygon" in a "g".
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, read, 0));
    // This is the first page whose file was itself written from a read page. The comparison starts
    // from here and not from the sample, because the sample's line changes its form on the first
    // reading.
    const std::shared_ptr<VqGraphicsScene> again = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    QVERIFY(again);
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, again, 0));

    const std::shared_ptr<VqGraphicsScene> third = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    QVERIFY(third);
    QCOMPARE(VqPageDescription::describe(*third), VqPageDescription::describe(*again));
}

void tst_VqPageRoundTrip::unchangedPage_writtenAgain_sameBytes()
{
    // Pressure strokes of several pieces, and a stroke without pressure grouped with an image.
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    VqSamplePage::addPressureStroke(*page, 4, QColor(200, 30, 40), QPointF(-250.25, -100.5));
    VqSamplePage::addPressureStroke(*page, 3, QColor(20, 200, 90, 128), QPointF(50, -150));
    QGraphicsItem *image =
        VqSamplePage::addImage(*page, QSize(40, 30), Qt::darkCyan, QTransform::fromTranslate(-120.5, 40));
    // Four points make three pieces. That is the smallest number the page writer turns into a
    // polyline when all have one width, so this stroke takes another path through the file than
    // the pressure strokes above.
    const QList<QPointF> linePoints = {{-200, 200}, {-150.5, 210}, {-100, 190}, {-50, 220}};
    QGraphicsItem *lineStroke = VqSamplePage::addLineStroke(*page, linePoints, 3.5, QColor(10, 10, 160));
    VqSamplePage::group(*page, {image, lineStroke});
    // Reading adds an image's source and gives stroke pieces their group's z
    // value, which a page built in code lacks: from then on it is unchanged.
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, page, 0));

    // The file saved above is the first generation, "first" holds the second and "second" the
    // third. Comparing the later two leaves out the changes that reading makes once to a page
    // built in code.
    const QByteArray first = readAndWriteBack();
    const QByteArray second = readAndWriteBack();

    QVERIFY(!first.isEmpty());
    // Uuids that reading renews differ between any two generations, so they are blanked on both
    // sides before the comparison.
    QCOMPARE(withoutRenewedParts(second), withoutRenewedParts(first));
}

void tst_VqPageRoundTrip::pdfPagesAtPageDpi_keepPlaceOverSaves_data()
{
    QTest::addColumn<int>("pageDpi");
    QTest::addColumn<qreal>("scale"); // what reading adds on the offscreen screen's 96 DPI

    // The scale is the page DPI divided by the screen's: 96 / 96 is 1 and 144 / 96 is 1.5. The
    // first row checks that nothing is changed when both agree.
    QTest::newRow("page DPI of the screen") << 96 << 1.0;
    QTest::newRow("page DPI 144 on a 96 DPI screen") << 144 << 1.5;
}

void tst_VqPageRoundTrip::pdfPagesAtPageDpi_keepPlaceOverSaves()
{
    QFETCH(int, pageDpi);
    QFETCH(qreal, scale);
    m_document->setPageDpi(pageDpi);
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    const QUuid pdfUuid = QUuid::createUuid();
    // A pure rotation, as 0.8² + 0.6² is 1, so any scale found later comes from reading. The
    // second page is scaled instead, and its offset is scaled along: translate(100, -280) after
    // fromScale(0.5, 0.5) puts it at (50, -140).
    VqGraphicsPDFItem *loose =
        VqSamplePage::addPdfPage(*page, pdfUuid, 1, QTransform(0.8, 0.6, -0.6, 0.8, -300, -280));
    VqGraphicsPDFItem *grouped =
        VqSamplePage::addPdfPage(*page, pdfUuid, 2, QTransform::fromScale(0.5, 0.5).translate(100, -280));
    // A PDF page has its uuid in the item data, which names group members, only once set.
    grouped->setUuid(QUuid::createUuid());
    VqGraphicsPixmapItem *image =
        VqSamplePage::addImage(*page, QSize(40, 30), Qt::darkCyan, QTransform::fromTranslate(-120.5, 40));
    // A moved group: the members' scene transforms hold their parent's.
    VqSamplePage::group(*page, {grouped, image})->setPos(30, -20);
    // Taken before saving and after the group was moved, so the grouped page's transform includes
    // the group's offset of (30, -20).
    const QList<QPair<QUuid, QTransform>> built = {{loose->uuid(), loose->sceneTransform()},
                                                   {grouped->uuid(), grouped->sceneTransform()}};
    QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, page, 0));

    std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    // The first read fits the PDF pages to the screen, once.
    QVERIFY(read);
    for (const auto &[uuid, sceneTransform] : built) {
        const QGraphicsItem *item = read->itemForUuid(uuid);
        QVERIFY(item);
        QCOMPARE(item->scale(), scale);
        // With QTransform the left factor is applied first, so the page is enlarged in its own
        // coordinates and its origin stays in place. For the loose page at 1.5, the entry 0.8
        // becomes 1.2 while the offset remains -300.
        const QTransform expected = QTransform::fromScale(scale, scale) * sceneTransform;
        QVERIFY2(nearlyEqual(item->sceneTransform(), expected),
                 qPrintable(VqSvgSubsetAdaptor::transformToMatrixText(item->sceneTransform()) + QStringLiteral(" != ")
                            + VqSvgSubsetAdaptor::transformToMatrixText(expected)));
    }
    QVERIFY(read->itemForUuid(grouped->uuid())->parentItem()); // back in a group container
    const QStringList firstRead = VqPageDescription::describe(*read);
    // Two more rounds show that the scale is not applied again on each reading; otherwise 1.5
    // would grow to 2.25 and then 3.375.
    for (int save = 1; save <= 2; ++save) {
        QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, read, 0));
        read = VqSvgSubsetAdaptor::loadScene(m_document, 0);
        QVERIFY(read);
        QCOMPARE(VqPageDescription::describe(*read), firstRead);
    }
}

void tst_VqPageRoundTrip::steppedContext_equalsWholeRead_data()
{
    QTest::addColumn<QString>("source"); // a data file, or "sample" for the full sample page

    QTest::newRow("sample page") << "sample";
    QTest::newRow(qPrintable(itemsFile)) << itemsFile;
    QTest::newRow(qPrintable(strokesFile)) << strokesFile;
    QTest::newRow(qPrintable(legacyFile)) << legacyFile;
}

void tst_VqPageRoundTrip::steppedContext_equalsWholeRead()
{
    QFETCH(QString, source);
    // The sample is built in code and saved by the writer, while the data files are put in place
    // byte for byte, so forms that the writer does not produce are read as well.
    if (source == QLatin1String("sample"))
        QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, VqSamplePage::createFull(m_document), 0));
    else
        QVERIFY(writePage(dataFile(source)));

    const std::shared_ptr<VqGraphicsScene> whole = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    const std::shared_ptr<VqGraphicsScene> stepped = readStepByStep(m_document);

    QVERIFY(whole && stepped);
    // Two readings must give two pages. With one shared page the next comparison would hold
    // whatever stepping did.
    QVERIFY(whole != stepped);
    QCOMPARE(VqPageDescription::describe(*stepped), VqPageDescription::describe(*whole));
    // Guards against both ways of reading agreeing on an empty page.
    QVERIFY(topLevelItemCount(*whole) > 1);
}

void tst_VqPageRoundTrip::steppedContext_oneStepPerToken()
{
    // The groups section is read whole by the step that meets it.
    QByteArray bytes = dataFile(strokesFile);
    // Cutting here drops the groups section and the root's end tag, which is added back so that
    // the file is well formed and reading raises no warning.
    bytes.truncate(bytes.indexOf("    <groups>"));
    bytes += "</svg>\n";
    QVERIFY(writePage(bytes));
    int tokens = 0;
    // Counts the calls of readNext until the end, so the start and end of the document and the
    // white space between elements count as tokens too.
    for (QXmlStreamReader xml(bytes); !xml.atEnd(); xml.readNext())
        ++tokens;

    int steps = 0;
    QVERIFY(readStepByStep(m_document, &steps));

    QCOMPARE(steps, tokens);
}

void tst_VqPageRoundTrip::sceneBeforeLastStep_notCompleted()
{
    QVERIFY(writePage(dataFile(strokesFile)));
    const std::shared_ptr<VqSvgReaderContext> context = VqSvgSubsetAdaptor::createReaderContext(m_document, 0);
    QVERIFY(!context->scene()); // the root not read yet
    // Enough steps to get past the root element, which creates the page, yet too few to reach the
    // end of this file; both are checked below.
    for (int i = 0; i < 12; ++i)
        context->step();

    const std::shared_ptr<VqGraphicsScene> partial = context->scene();

    QVERIFY(partial);
    QVERIFY(!context->isFinished());
    // Strokes groups reach the page when reading ends.
    QCOMPARE(topLevelItemCount(*partial), 0);
    while (!context->isFinished())
        context->step();
    // The page handed out early is the one that reading completes, not a replacement for it, so
    // its holder sees the strokes arrive.
    QCOMPARE(context->scene(), partial);
    QVERIFY(topLevelItemCount(*partial) > 0);
}

void tst_VqPageRoundTrip::nulInAttribute_readAsIfAbsentWholeOrStepped()
{
    QByteArray bytes = dataFile(strokesFile);
    const QByteArray fill("fill=\"#ffff00\"");
    QVERIFY(bytes.contains(fill));
    // The length is given because the text contains a NUL character. Without it the byte array
    // would stop there and hold 9 bytes, fill="#ff, instead of 15.
    bytes.replace(fill, QByteArray("fill=\"#ff\0ff00\"", 15));
    QVERIFY(writePage(bytes));

    const std::shared_ptr<VqGraphicsScene> whole = VqSvgSubsetAdaptor::loadScene(m_document, 0);
    const std::shared_ptr<VqGraphicsScene> stepped = readStepByStep(m_document);

    QVERIFY(whole && stepped);
    const QStringList described = VqPageDescription::describe(*whole);
    QCOMPARE(VqPageDescription::describe(*stepped), described);
    // Read as if the character were absent: the whole page, the yellow fill included.
    QVERIFY(described.join(QLatin1Char('\n')).contains(QLatin1String("fill #ffff00/0.50")));
}

void tst_VqPageRoundTrip::truncatedFile_partialPage_data()
{
    QTest::addColumn<QByteArray>("cutBefore"); // the file ends just before its first occurrence
    QTest::addColumn<int>("strokesGroups");    // -1: no page
    QTest::addColumn<bool>("grouped");

    // No complete root element has been read at this cut, so there is nothing to make a page from.
    // The cuts further on keep the page and the strokes met so far, including one whose polygon is
    // cut off.
    QTest::newRow("inside the root tag") << QByteArray("pageDpi=") << -1 << false;
    QTest::newRow("after the background rectangle") << QByteArray("    <g vq:z-value=\"2000\"") << 0 << false;
    QTest::newRow("inside the first polygon") << QByteArray("30,2 60,10") << 1 << false;
    QTest::newRow("inside the second g") << QByteArray("fill-rule=\"evenodd\"") << 2 << false;
    // All four strokes are read by now, but a groups section that breaks off makes no group. In
    // the next row the section is complete and just the root's end tag is missing, so the group
    // exists.
    QTest::newRow("inside the groups section") << QByteArray("<element id=\"{7d3c2b1a-0000-4000-8000-000000000102}")
                                               << 4 << false;
    QTest::newRow("before the end of the root") << QByteArray("</svg>") << 4 << true;
}

void tst_VqPageRoundTrip::truncatedFile_partialPage()
{
    QFETCH(QByteArray, cutBefore);
    QFETCH(int, strokesGroups);
    QFETCH(bool, grouped);
    QByteArray bytes = dataFile(strokesFile);
    QVERIFY(bytes.contains(cutBefore));
    bytes.truncate(bytes.indexOf(cutBefore));
    QVERIFY(writePage(bytes));
    // Serves two purposes: it exempts this warning from the rule set in init, and it fails the
    // test if reading a truncated file does not report it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error parsing file .+")));

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    // A row with -1 expects a null page, and the test must then stop before using it.
    QCOMPARE(page != nullptr, strokesGroups >= 0);
    if (!page)
        return;
    const QList<QGraphicsItem *> items = page->items();
    const auto count = std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::StrokesGroup;
    });
    QCOMPARE(int(count), strokesGroups);
    const bool hasGroup = std::any_of(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::GroupContainer;
    });
    QCOMPARE(hasGroup, grouped);
    // The uuid stands on the root element, so each page that exists at all has it, however early
    // the file ends.
    QCOMPARE(page->uuid(), QUuid::fromString(QStringLiteral("7d3c2b1a-0000-4000-8000-000000000100")));
}

void tst_VqPageRoundTrip::finishTwice_addsNothing()
{
    QVERIFY(writePage(dataFile(strokesFile)));
    const std::shared_ptr<VqSvgReaderContext> context = VqSvgSubsetAdaptor::createReaderContext(m_document, 0);
    while (!context->isFinished())
        context->step();
    const std::shared_ptr<VqGraphicsScene> page = context->scene();
    QVERIFY(page);
    const QStringList described = VqPageDescription::describe(*page);
    const int items = int(page->items().size());

    // A step taken after the end must neither add the strokes a second time nor exchange the page.
    context->step();

    QCOMPARE(context->scene(), page);
    QCOMPARE(int(page->items().size()), items);
    QCOMPARE(VqPageDescription::describe(*page), described);
}

void tst_VqPageRoundTrip::readPage_recordsUndo_notModified()
{
    QVERIFY(writePage(dataFile(itemsFile)));

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    QVERIFY(page);
    QVERIFY(!page->isModified());
    QCOMPARE(m_env->undoStack().count(), 0); // reading the groups section recorded nothing
    // Adding a group by hand right after reading must record one command, which shows that reading
    // does not leave the recording of undo steps switched off.
    page->addGroup(new VqGraphicsGroupContainerItem);
    QCOMPARE(m_env->undoStack().count(), 1);
}

void tst_VqPageRoundTrip::abandonedContext_dropsPage()
{
    QVERIFY(writePage(dataFile(strokesFile)));
    std::shared_ptr<VqSvgReaderContext> context = VqSvgSubsetAdaptor::createReaderContext(m_document, 0);
    for (int i = 0; i < 20; ++i)
        context->step();
    // A weak pointer watches the page without keeping it alive. The check that it has not expired
    // yet is needed, since a pointer to no page at all would pass the final check.
    const std::weak_ptr<VqGraphicsScene> page = context->scene();
    QVERIFY(!page.expired());

    context.reset();

    QVERIFY(page.expired());
}

// The coordinates lie beyond the range of a 32-bit int, which ends near 2.1e9, so a conversion to
// int on the way would move the polygon.
void tst_VqPageRoundTrip::farPolygon_writtenBackReadsBack_data()
{
    QTest::addColumn<QPointF>("corner");
    QTest::newRow("3e9 to the right") << QPointF(3e9, 0);
    QTest::newRow("-3e9 to the left and up") << QPointF(-3e9, -3e9);
    QTest::newRow("1e15 to the right and down") << QPointF(1e15, 1e15);
}

void tst_VqPageRoundTrip::farPolygon_writtenBackReadsBack()
{
    QFETCH(QPointF, corner);
    // A hundredth of the larger coordinate keeps the triangle visible in six digits. For 3e9 the
    // side is 3e7, and the points are written as 3e+09 and 3.03e+09, which stay distinct.
    const qreal side = std::max(qAbs(corner.x()), qAbs(corner.y())) / 100;
    const QString points = QStringLiteral("%1,%2 %3,%2 %1,%4 ")
                               .arg(corner.x(), 0, 'g', 6)
                               .arg(corner.y(), 0, 'g', 6)
                               .arg(corner.x() + side, 0, 'g', 6)
                               .arg(corner.y() + side, 0, 'g', 6);
    QVERIFY(writePage(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:vq=\"%1\" version=\"1.1\""
                                     " vq:version=\"4.8.0\" viewBox=\"-450 -350 900 700\">"
                                     "<g><polygon points=\"%2\"/></g></svg>\n")
                          .arg(VqSettings::documentNamespaceUri, points)
                          .toUtf8()));
    // The hand-written file is read and saved first, so the reading below tests the numbers as the
    // writer puts them.
    QVERIFY(!readAndWriteBack().isEmpty());

    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(m_document, 0);

    QVERIFY(read);
    const QList<QGraphicsItem *> items = read->items();
    const auto polygon = std::find_if(items.cbegin(), items.cend(),
                                      [](const QGraphicsItem *item) { return item->type() == VqItemType::Polygon; });
    QVERIFY(polygon != items.cend());
    // A quarter of the side along both axes lies well inside this right-angled triangle, away from
    // edges that rounding may shift.
    const QPointF inside = corner + QPointF(side, side) / 4;
    QVERIFY((*polygon)->sceneBoundingRect().contains(inside));
    // The scene rectangle has to reach out to the far polygon as well, not just the polygon's own
    // bounds.
    QVERIFY(read->sceneRect().contains(inside));
}

void tst_VqPageRoundTrip::textMediaAndPicture_keepSizeAndStyleOverSaves()
{
    // The sound and the video must be on disk before addMedia is given their addresses.
    QVERIFY(VqTestMedia::writeDocumentMedia(m_dir->path()));
    const std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(m_document);
    // A text made in a chosen font, which is the item's own (its document's default), coloured.
    VqGraphicsTextItem *text = page->addTextWithFont(QStringLiteral("Styled text"), QPointF(-300, -200), 14,
                                                     QStringLiteral("Liberation Sans"), true, false);
    QTextCursor all(text->document());
    all.select(QTextCursor::Document);
    // The format holds a colour and nothing else, so merging it leaves the characters without a
    // font of their own, and the font must come back through the item.
    QTextCharFormat coloured;
    coloured.setForeground(QColor(200, 30, 40));
    all.mergeCharFormat(coloured);
    const QString folder = m_dir->path();
    // The image has 2400 x 1200 pixels but is shown at a tenth, so it covers 240 x 120 on the
    // page, with its corner at (-200, 100). A size taken from the page instead of the picture
    // would therefore be noticed.
    const QList<QGraphicsItem *> items = {
        text,
        page->addMedia(QUrl::fromLocalFile(folder + QStringLiteral("/audios/tone.wav")), false, QPointF(-100, 50)),
        page->addMedia(QUrl::fromLocalFile(folder + QStringLiteral("/videos/clip.y4m")), false, QPointF(50, -250)),
        VqSamplePage::addImage(*page, QSize(2400, 1200), Qt::darkCyan,
                               QTransform::fromScale(0.1, 0.1).translate(-2000, 1000))};
    QList<QPair<QUuid, QRectF>> built;
    for (QGraphicsItem *item : items) {
        QVERIFY(item);
        built.append({dynamic_cast<VqItem *>(item)->uuid(), item->sceneBoundingRect()});
    }
    const QString builtStyle = textStyle(*text);
    // QFontInfo tells which font is really used. If the system lacked this one, a substitute would
    // be measured, and the sizes compared below would not be those of the chosen font.
    QVERIFY2(QFontInfo(text->font()).family() == QLatin1String("Liberation Sans"),
             qPrintable(QFontInfo(text->font()).family()));

    std::shared_ptr<VqGraphicsScene> saved = page;
    // Each round saves what the previous one read but compares it with the page as built, so small
    // changes that add up over the saves are caught even when a single one stays within the
    // tolerance.
    for (int save = 1; save <= 5; ++save) {
        QVERIFY(VqSvgSubsetAdaptor::persistScene(m_document, saved, 0));
        QCOMPARE(writtenImageSize(VqTestFiles::readFile(pagePath(*m_dir))), QSize(2400, 1200));
        saved = VqSvgSubsetAdaptor::loadScene(m_document, 0);
        QVERIFY(saved);
        for (const auto &[uuid, rect] : built) {
            const QGraphicsItem *item = saved->itemForUuid(uuid);
            QVERIFY(item);
            QVERIFY2(nearlyEqual(item->sceneBoundingRect(), rect),
                     qPrintable(QStringLiteral("read %1: type %2 %3, built %4")
                                    .arg(save)
                                    .arg(item->type())
                                    .arg(rectText(item->sceneBoundingRect()), rectText(rect))));
        }
        // The text item built first is still valid here, because "page" keeps its scene while
        // "saved" moves on to the pages read.
        const auto *readText = dynamic_cast<const VqGraphicsTextItem *>(saved->itemForUuid(text->uuid()));
        QVERIFY(readText);
        QCOMPARE(textStyle(*readText), builtStyle);
    }
}

VQ_TEST_CLASS(tst_VqPageRoundTrip)
#include "tst_VqPageRoundTrip.moc"
