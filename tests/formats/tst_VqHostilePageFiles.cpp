#include "support/VqTestWarnings.h"
#include "support/VqTestRunner.h"

#include "formats/VqPageDescription.h"
#include "formats/VqTestPageFiles.h"
#include "support/VqPdfRendererDouble.h"
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestFiles.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetReader.h"

#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "scene/VqResizableGraphicsItem.h"

#include "tools/VqAbstractDrawRuler.h"
#include "tools/VqGraphicsAxes.h"
#include "tools/VqGraphicsCache.h"
#include "tools/VqGraphicsTriangle.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QRegularExpression>
#include <QUuid>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using VqTestPageFiles::pdfUuid;
using VqTestPageFiles::screenDpi;
using VqTestPageFiles::uuidOf;

namespace {
const QString markerBefore = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
const QString markerAfter = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
const QString imageUuid = QStringLiteral("cccccccc-0000-4000-8000-00000000000c");

/// A page file: prolog (a DOCTYPE, for instance), then the root with the
/// program's namespaces holding a well-formed strokes group named markerBefore,
/// body, and one named markerAfter.
QByteArray markedPageText(const QString &body, const QString &rootAttributes = QString(),
                          const QString &prolog = QString())
{
    const QString marker = QStringLiteral("<g vq:uuid=\"%1\"><polygon points=\"0,0 9,0 9,9 \"/></g>");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n%1\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
                          " xmlns:vq=\"%2\" version=\"1.1\" vq:version=\"4.8.0\" %3>\n%4\n%5\n%6\n</svg>\n")
        .arg(prolog, VqSettings::documentNamespaceUri, rootAttributes, marker.arg(markerBefore), body,
             marker.arg(markerAfter))
        .toUtf8();
}

QString repeated(const QString &text, int times)
{
    QString result;
    result.reserve(text.size() * times);
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

bool isFinite(const QTransform &transform)
{
    const qreal entries[] = {transform.m11(), transform.m12(), transform.m13(), transform.m21(), transform.m22(),
                             transform.m23(), transform.m31(), transform.m32(), transform.m33()};
    return std::all_of(std::begin(entries), std::end(entries), [](qreal entry) { return std::isfinite(entry); });
}

bool isFinite(const QRectF &rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

// How far an instrument reaches in its own coordinates: a set square's
// rectangle, the ends of the axes, the square around a spotlight's hole.
QRectF extentOf(QGraphicsItem *instrument)
{
    if (const auto *triangle = dynamic_cast<VqGraphicsTriangle *>(instrument))
        return triangle->rect();
    if (const auto *axes = dynamic_cast<VqGraphicsAxes *>(instrument))
        return axes->bounds();
    const auto *cache = dynamic_cast<VqGraphicsCache *>(instrument);
    const qreal hole = cache ? cache->holeSize() : 0;
    return QRectF(-hole, -hole, 2 * hole, 2 * hole);
}

QString firstNonFinite(const QGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    for (const QGraphicsItem *item : items) {
        if (!isFinite(item->sceneTransform()) || !std::isfinite(item->zValue()) || !isFinite(item->boundingRect())
            || !std::isfinite(item->scale()))
            return QStringLiteral("item of type %1").arg(item->type());
    }
    return isFinite(page.sceneRect()) ? QString() : QStringLiteral("scene rectangle");
}
} // namespace

// Malformed and hostile page files: bad numbers, missing attributes, unknown
// elements, deep nesting, entity tricks, references outside the document. Each
// loads what it can, warns, and never crashes, hangs or reads outside the document.
class tst_VqHostilePageFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void hostileFile_loadsWhatItCan_data();
    void hostileFile_loadsWhatItCan();
    void externalEntity_neverRead();
    void outsizedInstrument_isKeptToWhatAPageShows_data();
    void outsizedInstrument_isKeptToWhatAPageShows();
    void numbersPastAnInt_areKeptWithinOneOnLoadAndRewrite_data();
    void numbersPastAnInt_areKeptWithinOneOnLoadAndRewrite();
    void badPageSize_keepsDocumentSize_data();
    void badPageSize_keepsDocumentSize();
    void badPageDpi_fallsBackToDocumentOrScreenDpi_data();
    void badPageDpi_fallsBackToDocumentOrScreenDpi();
    void imageHrefOutsideDocument_refused_data();
    void imageHrefOutsideDocument_refused();
    void pdfHrefOutsideDocument_refused_data();
    void pdfHrefOutsideDocument_refused();

private:
    std::shared_ptr<VqGraphicsScene> read(const QByteArray &bytes);
    /// A file outside the document folder that a crafted page might point at.
    QString outsideFile(const QString &name) const;
    void installPdfFactory();

    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_documentFolder;
    std::shared_ptr<VqDocumentProxy> m_document;
    int m_renderersMade = 0;
};

void tst_VqHostilePageFiles::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_documentFolder = m_dir->path() + QStringLiteral("/document");
    QVERIFY(QDir().mkpath(m_documentFolder + QStringLiteral("/images")));
    m_document = VqPageTestEnvironment::makeDocument(m_documentFolder);
    m_renderersMade = 0;
}

void tst_VqHostilePageFiles::cleanup()
{
    PDFRenderer::setFactory({});
    m_document.reset();
    m_dir.reset();
    m_env.reset();
}

std::shared_ptr<VqGraphicsScene> tst_VqHostilePageFiles::read(const QByteArray &bytes)
{
    return VqSvgSubsetReader(m_document, bytes, screenDpi).loadScene();
}

QString tst_VqHostilePageFiles::outsideFile(const QString &name) const
{
    return m_dir->path() + QLatin1Char('/') + name;
}

void tst_VqHostilePageFiles::installPdfFactory()
{
    PDFRenderer::setFactory([this](const QString &, const QByteArray &) {
        ++m_renderersMade;
        return new VqPdfRendererDouble({QSizeF(480, 360)});
    });
}

void tst_VqHostilePageFiles::hostileFile_loadsWhatItCan_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("warnings"); // patterns, in the order they come
    QTest::addColumn<bool>("readsOn");         // the marker after the hostile part is on the page

    const QString parseError = QStringLiteral("^error parsing file ");
    const QString noSense = QStringLiteral("^cannot make sense of '%1' value ");
    const QString points = QStringLiteral("points=\"0,0 9,0 9,9 \"");

    QTest::newRow("NaN, infinity and overflow in transforms")
        << markedPageText(QStringLiteral("<g transform=\"matrix(nan, inf, -inf, 1e999, NaN, -1e999)\"><polygon %1 "
                                         "transform=\"matrix(1, 0, 0, 1, nan, inf)\"/></g>").arg(points))
        << QStringList{noSense.arg("transform") + QStringLiteral("matrix\\(nan")} << true;
    QTest::newRow("transforms squashing to nothing")
        << markedPageText(QStringLiteral("<g transform=\"matrix(0, 0, 0, 0, 5, 5)\"><polygon %1 vq:parent=\"p\" "
                                         "transform=\"matrix(1, 2, 2, 4, 0, 0)\"/></g>").arg(points))
        << QStringList{noSense.arg("transform"), noSense.arg("transform")} << true;
    QTest::newRow("NaN and infinity in the view box")
        << markedPageText(QString(), QStringLiteral("viewBox=\"nan 0 inf 100\""))
        << QStringList{noSense.arg("viewBox")} << true;
    QTest::newRow("overflow in the view box")
        << markedPageText(QString(), QStringLiteral("viewBox=\"0 0 1e999 100\""))
        << QStringList{noSense.arg("viewBox")} << true;
    QTest::newRow("NaN and overflow in points and line ends")
        << markedPageText(QStringLiteral("<g><polygon points=\"nan,1 1e999,-inf 1,1 \"/>"
                                         "<polyline points=\"nan,nan inf,1 \"/>"
                                         "<line x1=\"nan\" y1=\"inf\" x2=\"1e999\" y2=\"0\""
                                         " stroke-width=\"nan\"/></g>"))
        << QStringList() << true;
    QTest::newRow("NaN and overflow in z values and widths")
        << markedPageText(QStringLiteral("<g vq:z-value=\"nan\"><polygon %1 vq:z-value=\"1e999\"/>"
                                         "<polyline points=\"0,0 1,1 \" vq:z-value=\"-inf\" stroke-width=\"1e999\"/>"
                                         "</g><groups><group vq:z-value=\"nan\">"
                                         "<element id=\"{%2}\"/><element id=\"{%3}\"/></group></groups>")
                              .arg(points, markerBefore, markerAfter))
        << QStringList() << true;
    QTest::newRow("huge but finite numbers")
        << markedPageText(QStringLiteral("<g transform=\"matrix(3e38, 0, 0, -3e38, 3e38, -3e38)\" vq:z-value=\"3e38\">"
                                         "<polygon points=\"3e38,3e38 -3e38,1 1,1 \"/></g>"))
        << QStringList() << true;
    QTest::newRow("missing attributes on every element")
        << markedPageText(QStringLiteral("<g/><g><polygon/><line/><polyline/></g><image/><foreignObject/>"
                                         "<groups><group><element/></group><group/></groups>"))
        << QStringList{noSense.arg("points"), QStringLiteral("^cannot make sense of 'line' value$"),
                       noSense.arg("points"), QStringLiteral("^Ignoring unknown foreignObject: $")}
        << true;
    QTest::newRow("unknown elements, text and comments")
        << markedPageText(QStringLiteral("<foo vq:z-value=\"x\"><bar><g/></bar></foo>text<!-- comment --><?pi data?>"
                                         "<![CDATA[<g>]]><vq:unknown/>"))
        << QStringList() << true;
    QTest::newRow("every item and instrument element")
        << markedPageText(QStringLiteral(
               "<text x=\"0\">old text<tspan>x</tspan></text><audio xlink:href=\"audios/a.wav\"/>"
               "<video xlink:href=\"videos/v.webm\"/><vq:axes/><vq:compass/>"
               "<vq:protractor/><vq:triangle/>"
               "<foreignObject vq:type=\"text\"><itemTextContent>&lt;p&gt;x&lt;/p&gt;</itemTextContent></foreignObject>"
               "<foreignObject vq:src=\"widgets/w.wgt\"><vq:preference key=\"k\" value=\"v\"/></foreignObject>"
               "<vq:preference key=\"k\" value=\"v\"/><vq:datastoreEntry key=\"k\" value=\"v\"/>"))
        << QStringList()
        << true;
    QTest::newRow("100,000 nested g")
        << markedPageText(repeated(QStringLiteral("<g>"), 100000) + QStringLiteral("<polygon %1/>").arg(points)
                          + repeated(QStringLiteral("</g>"), 100000))
        << QStringList() << true;
    QTest::newRow("1,000 nested groups")
        << markedPageText(QStringLiteral("<groups>%1<element id=\"{%2}\"/><element id=\"{%3}\"/>%4</groups>")
                              .arg(repeated(QStringLiteral("<group>"), 1000), markerBefore, markerAfter,
                                   repeated(QStringLiteral("</group>"), 1000)))
        << QStringList{"^group nesting too deep, skipped$"} << true;
    QTest::newRow("groups naming polygons and unknown ids")
        << markedPageText(QStringLiteral("<g vq:uuid=\"%1\"><polygon %2 vq:uuid=\"%3\"/>"
                                         "<polygon %2 vq:uuid=\"%4\"/></g>"
                                         "<groups><group><element id=\"{%3}\"/><element id=\"{%4}\"/>"
                                         "<element id=\"{00000000-0000-0000-0000-000000000000}\"/><element id=\"x\"/>"
                                         "<element id=\"\"/></group></groups>")
                              .arg(QStringLiteral("dddddddd-0000-4000-8000-00000000000d"), points,
                                   QStringLiteral("dddddddd-0000-4000-8000-0000000000d1"),
                                   QStringLiteral("dddddddd-0000-4000-8000-0000000000d2")))
        << QStringList() << true;
    QTest::newRow("second root")
        << markedPageText(QString()) + "<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>" << QStringList{parseError}
        << true;
    QTest::newRow("nested root reuses the page")
        << markedPageText(QStringLiteral("<svg vq:version=\"4.8.0\" viewBox=\"0 0 10 10\"><g/></svg>")) << QStringList()
        << true;
    QTest::newRow("NUL character")
        << markedPageText(QStringLiteral("<g vq:uuid=\"x%1y\"/>").arg(QChar(0))) << QStringList{parseError} << false;
}

void tst_VqHostilePageFiles::hostileFile_loadsWhatItCan()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, warnings);
    QFETCH(bool, readsOn);
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    const std::shared_ptr<VqGraphicsScene> page = read(bytes);

    QVERIFY(page);
    QVERIFY(page->itemForUuid(uuidOf(markerBefore)));
    QCOMPARE(page->itemForUuid(uuidOf(markerAfter)) != nullptr, readsOn);
    QCOMPARE(firstNonFinite(*page), QString());
    QVERIFY(!VqPageDescription::describe(*page).isEmpty());
}

void tst_VqHostilePageFiles::externalEntity_neverRead()
{
    const QString secretPath = outsideFile(QStringLiteral("secret.txt"));
    const QByteArray secret("dddddddd-5ec2-4e70-8000-0000000000ff");
    QVERIFY(VqTestFiles::writeFile(secretPath, secret));
    const QString prolog = QStringLiteral("<!DOCTYPE svg [<!ENTITY secret SYSTEM \"%1\">]>")
                               .arg(QUrl::fromLocalFile(secretPath).toString());
    // Declared in an internal subset, which refuses the whole page before anything is read.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^error parsing file .*internal subset")));

    const std::shared_ptr<VqGraphicsScene> page =
        read(markedPageText(QStringLiteral("<g>&secret;</g><g vq:uuid=\"&secret;\"/>"), QString(), prolog));

    QVERIFY(!page);
}

void tst_VqHostilePageFiles::outsizedInstrument_isKeptToWhatAPageShows_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("warning");
    QTest::newRow("set square 1e30 wide")
        << "<vq:triangle x=\"0\" y=\"0\" width=\"1e30\" height=\"400\"/>" << VqItemType::Triangle
        << "^The set square .* reaches beyond what a page can show";
    QTest::newRow("axes from -1e9 to 1e10")
        << "<vq:axes x=\"0\" y=\"0\" left=\"-1e9\" top=\"-1e10\" width=\"1.1e10\" height=\"1.1e10\"/>"
        << VqItemType::Axes << "^The axes .* reaches beyond what a page can show";
    QTest::newRow("spotlight hole near INT_MAX") << "<vq:cache shape=\"1\" shapeSize=\"2147483600\"/>"
                                                 << VqItemType::Cache
                                                 << "^A spotlight hole of 2147483600 is out of range; it becomes 35000$";
}

void tst_VqHostilePageFiles::outsizedInstrument_isKeptToWhatAPageShows()
{
    QFETCH(QString, element);
    QFETCH(int, type);
    QFETCH(QString, warning);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    const std::shared_ptr<VqGraphicsScene> page = read(markedPageText(element));

    QVERIFY(page);
    QVERIFY(page->itemForUuid(uuidOf(markerAfter)));
    const QList<QGraphicsItem *> items = page->items();
    const auto instrument =
        std::find_if(items.begin(), items.end(), [type](const QGraphicsItem *item) { return item->type() == type; });
    QVERIFY(instrument != items.end());
    const QRectF reach(-VqAbstractDrawRuler::maximumExtent, -VqAbstractDrawRuler::maximumExtent,
                       2 * VqAbstractDrawRuler::maximumExtent, 2 * VqAbstractDrawRuler::maximumExtent);
    QVERIFY2(reach.contains(extentOf(*instrument)), qPrintable(QDebug::toString(extentOf(*instrument))));
    // Painting the page, scales and hole included, comes to an end.
    QImage picture(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    page->render(&painter, QRectF(), page->itemsBoundingRect());
}

void tst_VqHostilePageFiles::numbersPastAnInt_areKeptWithinOneOnLoadAndRewrite_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("mediaWidth"); // -1: no media item
    QTest::addColumn<QString>("warning");
    const QString kept = QStringLiteral("^A media item of %1 x .* reaches beyond what a page can show; kept to %2 x ");
    QTest::newRow("video 1e10 wide") << "4.8.0"
                                     << "<video xlink:href=\"videos/v.webm\" width=\"1e10\" height=\"240\"/>"
                                     << 35000 << kept.arg("1e\\+10", "35000");
    QTest::newRow("audio 1e10 wide") << "4.8.0"
                                     << "<audio xlink:href=\"audios/a.wav\" width=\"1e10\" height=\"40\"/>"
                                     << 35000 << kept.arg("1e\\+10", "35000");
    QTest::newRow("video 1e20 tall") << "4.8.0"
                                      << "<video xlink:href=\"videos/v.webm\" width=\"320\" height=\"1e20\"/>"
                                      << 320 << "^A media item of 320 x 1e\\+20 reaches beyond what a page can show; "
                                                "kept to 320 x 35000$";
    QTest::newRow("version whose parts overflow") << "10000001.10000001.10000001" << "" << -1 << "";
    QTest::newRow("version of the largest parts") << "2147483647.2147483647.2147483647" << "" << -1 << "";
}

void tst_VqHostilePageFiles::numbersPastAnInt_areKeptWithinOneOnLoadAndRewrite()
{
    QFETCH(QString, version);
    QFETCH(QString, body);
    QFETCH(int, mediaWidth);
    QFETCH(QString, warning);
    const QByteArray bytes = markedPageText(body, QStringLiteral("vq:uuid=\"%1\"").arg(markerBefore.left(30) + "000001"))
                                 .replace("vq:version=\"4.8.0\"", "vq:version=\"" + version.toLatin1() + "\"");
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    const std::shared_ptr<VqGraphicsScene> page = read(bytes);

    QVERIFY(page);
    QVERIFY(page->itemForUuid(uuidOf(markerAfter)));
    if (mediaWidth >= 0) {
        const QList<QGraphicsItem *> items = page->items();
        const auto media = std::find_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
            return item->type() == VqItemType::Audio || item->type() == VqItemType::Video;
        });
        QVERIFY(media != items.cend());
        QCOMPARE(dynamic_cast<const VqResizableGraphicsItem *>(*media)->size().width(), qreal(mediaWidth));
    }
    // A page added from elsewhere takes a uuid of its own, written into its file.
    const QString path = VqSvgSubsetAdaptor::pageFilePath(m_documentFolder, 0);
    QVERIFY(VqTestFiles::writeFile(path, bytes));
    const QUuid uuid = QUuid::createUuid();
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::setSceneUuid(m_document, 0, uuid, &error), qPrintable(error));
    QCOMPARE(VqSvgSubsetAdaptor::sceneUuid(m_document, 0), uuid);
}

void tst_VqHostilePageFiles::badPageSize_keepsDocumentSize_data()
{
    QTest::addColumn<QString>("value");

    QTest::newRow("zero width") << "0x600";
    QTest::newRow("zero height") << "800x0";
    QTest::newRow("negative width") << "-5x10";
    QTest::newRow("width not a number") << "abcx600";
    QTest::newRow("fraction") << "800.5x600";
    QTest::newRow("one number") << "800";
}

void tst_VqHostilePageFiles::badPageSize_keepsDocumentSize()
{
    QFETCH(QString, value);
    m_document->setDefaultDocumentSize(QSize(1024, 768));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("cannot make sense of 'nominal-size' value ") + value));

    const std::shared_ptr<VqGraphicsScene> page =
        read(markedPageText(QString(), QStringLiteral("vq:nominal-size=\"%1\"").arg(value)));

    QVERIFY(page);
    QCOMPARE(page->nominalSize(), QSize(1024, 768));
    QCOMPARE(m_document->defaultDocumentSize(), QSize(1024, 768));
}

void tst_VqHostilePageFiles::badPageDpi_fallsBackToDocumentOrScreenDpi_data()
{
    QTest::addColumn<int>("documentDpi");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expectedDpi");
    QTest::addColumn<qreal>("pdfScale");

    // The reader is handed a control screen of 96 DPI (screenDpi).
    QTest::newRow("0: the screen's") << 0 << "0" << 96 << 1.0;
    QTest::newRow("negative: the screen's") << 0 << "-96" << 96 << 1.0;
    QTest::newRow("not a number: the screen's") << 0 << "abc" << 96 << 1.0;
    QTest::newRow("fraction: the screen's") << 0 << "9.5" << 96 << 1.0;
    QTest::newRow("0: the document keeps its own") << 144 << "0" << 144 << 1.5;
}

void tst_VqHostilePageFiles::badPageDpi_fallsBackToDocumentOrScreenDpi()
{
    QFETCH(int, documentDpi);
    QFETCH(QString, value);
    QFETCH(int, expectedDpi);
    QFETCH(qreal, pdfScale);
    installPdfFactory();
    m_document->setPageDpi(documentDpi);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("cannot make sense of 'pageDpi' value ") + value));

    const std::shared_ptr<VqGraphicsScene> page = read(
        markedPageText(QStringLiteral("<foreignObject xlink:href=\"objects/{%1}.pdf#page=1\" vq:uuid=\"%2\"/>")
                           .arg(pdfUuid, imageUuid),
                       QStringLiteral("pageDpi=\"%1\"").arg(value)));

    QVERIFY(page);
    QCOMPARE(m_document->pageDpi(), expectedDpi);
    QGraphicsItem *pdfPage = page->itemForUuid(uuidOf(imageUuid));
    QVERIFY(pdfPage);
    QCOMPARE(pdfPage->scale(), pdfScale);
}

void tst_VqHostilePageFiles::imageHrefOutsideDocument_refused_data()
{
    QTest::addColumn<QString>("href"); // "%outside%": the folder holding the document folder

    QTest::newRow("parent of images") << "images/../secret.png";
    QTest::newRow("parent of the document") << "../secret.png";
    QTest::newRow("absolute path") << "%outside%/secret.png";
    QTest::newRow("file URL") << "file://%outside%/secret.png";
    QTest::newRow("drive letter") << "C:\\secret.png";
    QTest::newRow("backslashed parents") << "images\\..\\..\\secret.png";
    QTest::newRow("another folder of the document") << "objects/secret.png";
    QTest::newRow("nested folder") << "images/sub/secret.png";
    QTest::newRow("images itself") << "images/.";
    QTest::newRow("symbolic link to a file outside") << "images/link.png";
    QTest::newRow("SVG: parent of images") << "images/../secret.svg";
    QTest::newRow("SVG: symbolic link to a file outside") << "images/link.svg";
    QTest::newRow("images a symbolic link to the folder outside") << "images/secret.png";
}

void tst_VqHostilePageFiles::imageHrefOutsideDocument_refused()
{
    QFETCH(QString, href);
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const QString outsidePicture = outsideFile(QStringLiteral("secret.png"));
    const QString outsideSvg = outsideFile(QStringLiteral("secret.svg"));
    QVERIFY(picture.save(outsidePicture, "PNG"));
    QVERIFY(VqTestFiles::writeFile(outsideSvg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>"));
    QVERIFY(QDir().mkpath(m_documentFolder + QStringLiteral("/objects")));
    QVERIFY(picture.save(m_documentFolder + QStringLiteral("/objects/secret.png"), "PNG"));
    QVERIFY(QFile::link(outsidePicture, m_documentFolder + QStringLiteral("/images/link.png")));
    QVERIFY(QFile::link(outsideSvg, m_documentFolder + QStringLiteral("/images/link.svg")));
    if (QLatin1String(QTest::currentDataTag()).startsWith(QLatin1String("images a symbolic link"))) {
        QVERIFY(QDir(m_documentFolder + QStringLiteral("/images")).removeRecursively());
        QVERIFY(QFile::link(m_dir->path(), m_documentFolder + QStringLiteral("/images")));
    }
    href.replace(QLatin1String("%outside%"), m_dir->path());
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("refused file reference outside the document folder: ") + href));

    const std::shared_ptr<VqGraphicsScene> page = read(markedPageText(
        QStringLiteral("<image xlink:href=\"%1\" vq:uuid=\"%2\"/>").arg(href.toHtmlEscaped(), imageUuid)));

    QVERIFY(page);
    QVERIFY(!page->itemForUuid(uuidOf(imageUuid)));
    QVERIFY(page->itemForUuid(uuidOf(markerAfter)));
}

void tst_VqHostilePageFiles::pdfHrefOutsideDocument_refused_data()
{
    QTest::addColumn<QString>("file"); // before "#page=1"; "%outside%": a PDF file outside the document

    const QString name = QStringLiteral("{%1}.pdf").arg(pdfUuid);
    QTest::newRow("parent of objects") << QStringLiteral("objects/../../") + name;
    QTest::newRow("parent of the document") << QStringLiteral("../") + name;
    QTest::newRow("absolute path") << QStringLiteral("%outside%");
    QTest::newRow("images folder") << QStringLiteral("images/") + name;
    QTest::newRow("symbolic link to a file outside") << QStringLiteral("objects/") + name;
}

void tst_VqHostilePageFiles::pdfHrefOutsideDocument_refused()
{
    QFETCH(QString, file);
    installPdfFactory();
    const QString outside = outsideFile(QStringLiteral("{%1}.pdf").arg(pdfUuid));
    QVERIFY(VqTestFiles::writeFile(outside, "%PDF-1.3 private"));
    QVERIFY(QDir().mkpath(m_documentFolder + QStringLiteral("/objects")));
    QVERIFY(QFile::link(outside, m_documentFolder + QStringLiteral("/objects/{%1}.pdf").arg(pdfUuid)));
    file.replace(QLatin1String("%outside%"), outside);
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("refused file reference outside the document folder: ") + file));

    const std::shared_ptr<VqGraphicsScene> page = read(markedPageText(
        QStringLiteral("<foreignObject xlink:href=\"%1#page=1\" vq:uuid=\"%2\"/>").arg(file, imageUuid)));

    QVERIFY(page);
    QVERIFY(!page->itemForUuid(uuidOf(imageUuid)));
    QCOMPARE(m_renderersMade, 0);
    QVERIFY(page->itemForUuid(uuidOf(markerAfter)));
}

VQ_TEST_CLASS(tst_VqHostilePageFiles)
#include "tst_VqHostilePageFiles.moc"
