/*
 * Checks the text that page files are made of, by calling the form helpers directly and by writing
 * real elements and reading them back. The number, matrix, version and point list tests are
 * tables: a _data slot gives rows and the slot of the same name compares one call per row. The
 * element tests build polygons or a stroke, pass a writing lambda to writtenElements and compare
 * the parsed names and attributes. One test goes further and loads the written page through
 * VqSvgSubsetReader into a scene. A fresh page environment surrounds each run, and warnings count
 * as failures.
 */
#include "support/VqTestRunner.h"

#include "formats/VqTestPageFiles.h"
#include "support/VqPageTestEnvironment.h"

#include "formats/VqPageFileNumbers.h"
#include "formats/VqSvgStrokeWriter.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqSvgSubsetReader.h"
#include "formats/VqSvgSubsetWriter.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>
#include <memory>

namespace {
using Attributes = QMap<QString, QString>;

// One child of the page root as the XML reader saw it, so that tests compare parsed attributes and
// do not depend on their order or quoting in the bytes.
struct WrittenElement
{
    QString name;
    Attributes attributes; ///< "name", or "vq:name" for the document namespace
};

// A page file whose root holds what write() puts there.
QByteArray writtenPage(const std::function<void(QXmlStreamWriter &)> &write)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeStartDocument();
    // Both namespace declarations come before the start element because QXmlStreamWriter attaches
    // them to the next element it starts, here the root. Declared this way, the prefix vq is in
    // force for all that write() adds.
    writer.writeDefaultNamespace(VqSvgSubsetAdaptor::svgNamespaceUri);
    writer.writeNamespace(VqSettings::documentNamespaceUri, QStringLiteral("vq"));
    writer.writeStartElement(VqSvgSubsetAdaptor::svgNamespaceUri, QStringLiteral("svg"));
    writer.writeAttribute(VqSettings::documentNamespaceUri, QStringLiteral("version"), VqSettings::currentFileVersion);
    write(writer);
    // Closes the root and whatever else is still open, so write() need not know about the root
    // around it.
    writer.writeEndDocument();
    return bytes;
}

// The elements that write() puts into a page root, with their attributes.
QList<WrittenElement> writtenElements(const std::function<void(QXmlStreamWriter &)> &write)
{
    const QByteArray bytes = writtenPage(write);
    QList<WrittenElement> elements;
    QXmlStreamReader reader(bytes);
    reader.readNextStartElement(); // the root
    // readNextStartElement() returns false at the end tag of the current element. With the root
    // current, the loop therefore steps from one direct child to the next and stops when the root
    // closes.
    while (reader.readNextStartElement()) {
        WrittenElement element{reader.name().toString(), {}};
        for (const QXmlStreamAttribute &attribute : reader.attributes()) {
            // The key is chosen by namespace and not by the prefix in the bytes. An attribute
            // z-value in the document namespace becomes "vq:z-value", while a plain fill stays
            // "fill", so equal local names from the two groups cannot overwrite each other.
            const bool own = attribute.namespaceUri() == VqSettings::documentNamespaceUri;
            element.attributes.insert((own ? QStringLiteral("vq:") : QString()) + attribute.name().toString(),
                                      attribute.value().toString());
        }
        elements.append(element);
        // Moves on to the end tag of this child. Without it the next readNextStartElement() would
        // look inside the child, take its end tag for the end of the list and stop the loop after
        // one element.
        reader.skipCurrentElement();
    }
    return elements;
}

// A polygon coloured as a pen leaves it: brush color, both page colours.
std::unique_ptr<VqGraphicsPolygonItem> colouredPolygon(std::unique_ptr<VqGraphicsPolygonItem> polygon,
                                                       const QColor &color)
{
    // The light page colour equals the brush colour while the dark one is white, so a test can
    // tell from the value which of the two was written. The z value 12.5 has a fraction, which
    // would show if it were cut to an integer.
    polygon->setColor(color);
    polygon->setColorOnLightBackground(color);
    polygon->setColorOnDarkBackground(QColor(Qt::white));
    VqGraphicsItem::assignZValue(polygon.get(), 12.5);
    return polygon;
}

// Makes a piece from a line and a width, the kind that writeLineElement and writePolylineElement
// are tested with; piecePolygon makes one from an outline instead.
std::unique_ptr<VqGraphicsPolygonItem> linePolygon(const QLineF &line, qreal width, const QColor &color = Qt::blue)
{
    return colouredPolygon(std::make_unique<VqGraphicsPolygonItem>(line, width), color);
}

// Makes a piece from four corners, 10.5 wide and 4 high, with no line behind it. Its points text
// is thus known exactly: "0,0 10.5,0 10.5,4 0,4 ".
std::unique_ptr<VqGraphicsPolygonItem> piecePolygon(const QColor &color = Qt::blue)
{
    return colouredPolygon(
        std::make_unique<VqGraphicsPolygonItem>(QPolygonF({{0, 0}, {10.5, 0}, {10.5, 4}, {0, 4}})), color);
}

// A strokes group owning polygons made from the lines through points, all in one stroke.
std::unique_ptr<VqGraphicsStrokesGroup> lineStroke(const QList<QPointF> &points, const QList<qreal> &widths)
{
    // Needs at least two points, as strokeOf() takes the first polygon, and one width for each
    // neighbouring pair: four points go with three widths. Piece i runs from point i - 1 to point
    // i, so each inner point is the end of one piece and the start of the next.
    auto group = std::make_unique<VqGraphicsStrokesGroup>();
    auto *stroke = new VqGraphicsStroke(nullptr); // owned by its polygons
    for (int i = 1; i < points.size(); ++i) {
        VqGraphicsPolygonItem *polygon =
            linePolygon(QLineF(points.at(i - 1), points.at(i)), widths.at(i - 1)).release();
        // The polygon is tied to its stroke and to its strokes group by separate calls. The stroke
        // gives the writer the pieces of a polyline, and the group gives the vq:parent value.
        polygon->setStroke(stroke);
        polygon->setStrokesGroup(group.get());
        group->addToGroup(polygon);
    }
    return group;
}

// Reaches the shared stroke through the first piece, so the group must hold at least one polygon.
// The pointer is good only while the group lives, since the stroke belongs to its polygons.
const VqGraphicsStroke *strokeOf(const VqGraphicsStrokesGroup &group)
{
    return group.polygons().first()->stroke();
}
} // namespace

// The page file's text forms: number and truth forms, matrix text, version numbers, points text,
// outline opacity and the three stroke elements as written.
class tst_VqPageFileForms final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each row when there
    // is a table. Slots ending in _data only supply rows. A slot must therefore keep the exact
    // name of its partner, or its rows are not found.
    void init();
    void cleanup();

    void shortForm_data();
    void shortForm();
    void fixedForms_data();
    void fixedForms();
    void formsIgnoreUserLocale();
    void toReal_data();
    void toReal();
    void toInt_data();
    void toInt();
    void isTrue_data();
    void isTrue();

    void transformToMatrixText_data();
    void transformToMatrixText();
    void transformFromMatrixText_data();
    void transformFromMatrixText();
    void matrixText_keepsShortFormValues();

    void fileVersionNumber_data();
    void fileVersionNumber();
    void namespaceUriForVersion_data();
    void namespaceUriForVersion();

    void pointListText_data();
    void pointListText();
    void outlineOpacity_data();
    void outlineOpacity();

    void polygonElement_opacity_data();
    void polygonElement_opacity();
    void polygonElement_attributes();
    void withoutPoints_writesNothing();
    void lineElement_data();
    void lineElement();
    void polylineElement();
    void polylineElement_zeroLength();
    void strokeAsOnePolygon_readsBackAsOnePolygonCoveringTheStroke();
    void groupHoldsAttributes_leavesThemOut_data();
    void groupHoldsAttributes_leavesThemOut();

private:
    // Exists from init() to cleanup(), so no row sees what an earlier row left in it.
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqPageFileForms::init()
{
    // The pattern matches whatever the message says. Qt Test drops this setting when a test
    // function ends, which is why it is made here and not once for the whole class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqPageFileForms::cleanup()
{
    // Destroys the environment now. Left to the assignment in init(), the next one would be built
    // while the old one still existed, because make_unique runs before the old pointer is
    // replaced.
    m_env.reset();
}

void tst_VqPageFileForms::shortForm_data()
{
    // The rows describe six significant digits with trailing zeros removed, switching to an
    // exponent below 0.0001 and from one million up. So 999999 is still written in full, 1000000
    // becomes "1e+06", and 1.234567 loses its seventh digit and rounds up to "1.23457".
    QTest::addColumn<qreal>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << 1.0 << "1";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("negative") << -12.25 << "-12.25";
    QTest::newRow("smallest fixed") << 0.0001 << "0.0001";
    QTest::newRow("below 1e-4: exponent") << 0.000015 << "1.5e-05";
    QTest::newRow("largest fixed") << 999999.0 << "999999";
    QTest::newRow("million: exponent") << 1e6 << "1e+06";
    QTest::newRow("two and a half million") << 2.5e6 << "2.5e+06";
    QTest::newRow("seven digits rounded to six") << 1.234567 << "1.23457";
    QTest::newRow("large, rounded") << 1234567.0 << "1.23457e+06";
}

void tst_VqPageFileForms::shortForm()
{
    QFETCH(qreal, value);
    QFETCH(QString, text);
    QCOMPARE(VqPageFileNumbers::shortForm(value), text);
}

void tst_VqPageFileForms::fixedForms_data()
{
    // Here the count of decimals is fixed and zeros are kept, unlike the short form: 12 gives
    // "12.000000" and "12.00". The row for 3.14159265 shows rounding and not cutting, as the sixth
    // decimal goes from 2 to 3.
    QTest::addColumn<qreal>("value");
    QTest::addColumn<QString>("sixDecimals");
    QTest::addColumn<QString>("twoDecimals");
    QTest::newRow("integer") << 12.0 << "12.000000" << "12.00";
    QTest::newRow("negative") << -3.5 << "-3.500000" << "-3.50";
    QTest::newRow("half") << 0.5 << "0.500000" << "0.50";
    QTest::newRow("rounded") << 3.14159265 << "3.141593" << "3.14";
    QTest::newRow("one") << 1.0 << "1.000000" << "1.00";
}

void tst_VqPageFileForms::fixedForms()
{
    QFETCH(qreal, value);
    QFETCH(QString, sixDecimals);
    QFETCH(QString, twoDecimals);
    QCOMPARE(VqPageFileNumbers::sixDecimals(value), sixDecimals);
    QCOMPARE(VqPageFileNumbers::twoDecimals(value), twoDecimals);
}

void tst_VqPageFileForms::formsIgnoreUserLocale()
{
    // A default-constructed QLocale is a copy of the current default, so this keeps the setting to
    // go back to.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failing QCOMPARE returns from the function at once. The guard puts the locale back on that
    // path too, otherwise later tests would run with German settings.
    const auto restore = qScopeGuard([&previous] { QLocale::setDefault(previous); });

    // German writes 1234.5 with a decimal comma and a dot between thousands, so a form that
    // followed the default locale would differ here in both writing and reading.
    QCOMPARE(VqPageFileNumbers::shortForm(1234.5), QStringLiteral("1234.5"));
    QCOMPARE(VqPageFileNumbers::twoDecimals(0.5), QStringLiteral("0.50"));
    QCOMPARE(VqPageFileNumbers::toReal(u"2.5"), 2.5);
    QCOMPARE(VqSvgSubsetAdaptor::transformToMatrixText(QTransform::fromTranslate(1.5, 0)),
             QStringLiteral("matrix(1, 0, 0, 1, 1.5, 0)"));
}

void tst_VqPageFileForms::toReal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("decimal") << "1.5" << 1.5 << true;
    QTest::newRow("white space around") << " \t2.5 \n" << 2.5 << true;
    QTest::newRow("plus sign") << "+3" << 3.0 << true;
    QTest::newRow("negative") << "-0.25" << -0.25 << true;
    QTest::newRow("no leading digit") << ".5" << 0.5 << true;
    QTest::newRow("exponent") << "1e+06" << 1e6 << true;
    // Text is read to single precision and then widened, so the expected value is the float
    // literal. The nearest float to 1.2345678901 is off by about 1e-8, far more than the tolerance
    // QCOMPARE allows for doubles, so a reader that kept double precision would fail this row.
    QTest::newRow("single precision") << "1.2345678901" << qreal(1.2345678901f) << true;
    // This row and "beyond float" enclose the upper limit: a float reaches about 3.4028e38, so
    // 3.4e38 is accepted and 1e39 is refused, although a double could hold it.
    QTest::newRow("float's largest") << "3.4e38" << qreal(3.4e38f) << true;
    // From here on the text is refused as a whole: the result is 0 and the flag false, even where
    // a number stands in front, as in "12px". The words nan and inf are refused as well, so a
    // value that was read is finite.
    QTest::newRow("empty") << "" << 0.0 << false;
    QTest::newRow("text") << "abc" << 0.0 << false;
    QTest::newRow("number then text") << "12px" << 0.0 << false;
    QTest::newRow("decimal comma") << "1,5" << 0.0 << false;
    QTest::newRow("two signs") << "+-1" << 0.0 << false;
    QTest::newRow("nan") << "nan" << 0.0 << false;
    QTest::newRow("inf") << "inf" << 0.0 << false;
    QTest::newRow("beyond double") << "1e999" << 0.0 << false;
    QTest::newRow("beyond float") << "1e39" << 0.0 << false;
    QTest::newRow("non-ASCII digit") << QStringLiteral("\u0661") << 0.0 << false;
}

void tst_VqPageFileForms::toReal()
{
    QFETCH(QString, text);
    QFETCH(qreal, value);
    QFETCH(bool, ok);
    // Starts as the opposite of what is expected, so the comparison below passes only if toReal()
    // really sets the flag, on success as well as on failure.
    bool parsed = !ok;
    QCOMPARE(VqPageFileNumbers::toReal(text, &parsed), value);
    QCOMPARE(parsed, ok);
}

void tst_VqPageFileForms::toInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("integer") << "42" << 42 << true;
    QTest::newRow("negative, white space") << " -7 " << -7 << true;
    QTest::newRow("plus sign") << "+8" << 8 << true;
    // A fraction is refused and not cut to 4, and a number beyond the int range, which ends at
    // 2147483647, gives 0 and not a wrapped value.
    QTest::newRow("decimal") << "4.2" << 0 << false;
    QTest::newRow("text") << "abc" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("beyond int") << "99999999999" << 0 << false;
}

void tst_VqPageFileForms::toInt()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, ok);
    // Begins with the wrong answer for the same reason as in toReal(): a flag left untouched must
    // not pass.
    bool parsed = !ok;
    QCOMPARE(VqPageFileNumbers::toInt(text, &parsed), value);
    QCOMPARE(parsed, ok);
}

void tst_VqPageFileForms::isTrue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    // Only the exact texts "true" and "1" count. Case matters and blanks are not trimmed, in
    // contrast to toReal() and toInt(), which accept white space around the number.
    QTest::newRow("true") << "true" << true;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("capitals") << "TRUE" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("blank before") << " true" << false;
    QTest::newRow("false") << "false" << false;
}

void tst_VqPageFileForms::isTrue()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(VqPageFileNumbers::isTrue(text), value);
}

void tst_VqPageFileForms::transformToMatrixText_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QString>("text");
    QTest::newRow("identity") << QTransform() << "matrix(1, 0, 0, 1, 0, 0)";
    QTest::newRow("translation") << QTransform::fromTranslate(100, 50) << "matrix(1, 0, 0, 1, 100, 50)";
    QTest::newRow("scaling") << QTransform::fromScale(2.5, 2.5) << "matrix(2.5, 0, 0, 2.5, 0, 0)";
    // Six different entries pin the order m11, m12, m21, m22, dx, dy; with a symmetric matrix,
    // swapped entries would go unnoticed.
    QTest::newRow("all six entries") << QTransform(1, 2, 3, 4, 5, 6) << "matrix(1, 2, 3, 4, 5, 6)";
    QTest::newRow("millions") << QTransform(2.5e6, 0, 0, 1, 0, 0) << "matrix(2.5e+06, 0, 0, 1, 0, 0)";
    QTest::newRow("seven digits") << QTransform::fromScale(1.234567, 1) << "matrix(1.23457, 0, 0, 1, 0, 0)";
    // The nine-argument constructor takes the matrix row by row, so 0.5 and 0.25 are the
    // perspective entries m13 and m23 and 7 and 8 are the translation. The text has room for six
    // entries, hence only the translation shows up.
    QTest::newRow("perspective left out") << QTransform(1, 0, 0.5, 0, 1, 0.25, 7, 8, 1)
                                          << "matrix(1, 0, 0, 1, 7, 8)";
}

void tst_VqPageFileForms::transformToMatrixText()
{
    QFETCH(QTransform, transform);
    QFETCH(QString, text);
    QCOMPARE(VqSvgSubsetAdaptor::transformToMatrixText(transform), text);
}

void tst_VqPageFileForms::transformFromMatrixText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTransform>("transform");
    QTest::newRow("with blanks") << "matrix(1, 0, 0, 1, 10.5, -3)" << QTransform::fromTranslate(10.5, -3);
    QTest::newRow("without blanks") << "matrix(1,0,0,1,10.5,-3)" << QTransform::fromTranslate(10.5, -3);
    QTest::newRow("all six entries") << "matrix(1, 2, 3, 4, 5, 6)" << QTransform(1, 2, 3, 4, 5, 6);
    // Fewer than six entries give the identity and not a partly filled matrix: "matrix(2, 0, 0, 2,
    // 5)" does not even scale.
    QTest::newRow("three entries") << "matrix(1, 2, 3)" << QTransform();
    QTest::newRow("five entries") << "matrix(2, 0, 0, 2, 5)" << QTransform();
    QTest::newRow("empty") << "" << QTransform();
    // With six entries present, one that cannot be read counts as 0 and the others stay in force.
    // Here m11 becomes 0 while m22 keeps its 1, so the result is not the identity.
    QTest::newRow("entry that is no number") << "matrix(a, 0, 0, 1, 0, 0)" << QTransform(0, 0, 0, 1, 0, 0);
    // Both unreadable entries are the translation, so turning them into 0 happens to give the
    // identity. The reason differs from that of the short lists above.
    QTest::newRow("entry that is no finite number") << "matrix(1, 0, 0, 1, nan, 1e999)" << QTransform();
    QTest::newRow("seventh entry ignored") << "matrix(1, 0, 0, 1, 5, 6, 7)" << QTransform::fromTranslate(5, 6);
    QTest::newRow("without the word") << "2, 0, 0, 2, 0, 0" << QTransform::fromScale(2, 2);
}

void tst_VqPageFileForms::transformFromMatrixText()
{
    QFETCH(QString, text);
    QFETCH(QTransform, transform);
    QCOMPARE(VqSvgSubsetAdaptor::transformFromMatrixText(text), transform);
}

void tst_VqPageFileForms::matrixText_keepsShortFormValues()
{
    // Each entry has at most six significant digits, so the short form loses nothing, and the
    // values cover both exponent forms and the limits of the fixed form.
    const QTransform written(2.5e6, -1.5e-05, 0.0001, 1.23457, -999999, 123.456);
    const QTransform read =
        VqSvgSubsetAdaptor::transformFromMatrixText(VqSvgSubsetAdaptor::transformToMatrixText(written));
    // Reading goes through single precision, so the expected values are float literals widened to
    // qreal. They differ slightly from the doubles in written.
    QCOMPARE(read.m11(), qreal(2.5e6f));
    QCOMPARE(read.m12(), qreal(-1.5e-05f));
    QCOMPARE(read.m21(), qreal(0.0001f));
    QCOMPARE(read.m22(), qreal(1.23457f));
    QCOMPARE(read.dx(), qreal(-999999.f));
    QCOMPARE(read.dy(), qreal(123.456f));
    // Writing the read matrix again gives the same text: the float error lies beyond the six
    // digits written, so repeated saving does not make the values drift.
    QCOMPARE(VqSvgSubsetAdaptor::transformToMatrixText(read), VqSvgSubsetAdaptor::transformToMatrixText(written));
}

void tst_VqPageFileForms::fileVersionNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // The number is major * 10000 + minor * 100 + patch, with missing pieces taken as 0: "4.2"
    // gives 40000 + 200 = 40200. Versions can then be compared as plain integers.
    QTest::newRow("current") << "4.8.0" << 40800;
    QTest::newRow("two pieces") << "4.2" << 40200;
    QTest::newRow("patch") << "4.2.1" << 40201;
    // An empty text counts as 4.1.0, which the namespace test below places among the legacy
    // versions.
    QTest::newRow("empty") << "" << 40100;
    QTest::newRow("piece that is no number") << "4.x.1" << 40001;
    // An empty piece keeps its place and counts as 0, so the 2 is still the patch number: 40000 +
    // 0 + 2. If it were skipped, the 2 would move up to minor and give 40200.
    QTest::newRow("empty piece kept") << "4..2" << 40002;
    QTest::newRow("one piece") << "5" << 50000;
    QTest::newRow("fourth piece ignored") << "4.2.1.9" << 40201;
}

void tst_VqPageFileForms::fileVersionNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(VqSvgSubsetAdaptor::fileVersionNumber(text), number);
}

void tst_VqPageFileForms::namespaceUriForVersion_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("legacy");
    QTest::newRow("4.1.0") << 40100 << true;
    // 40199 is the last number before the change and 40200 the first after it, so these two rows
    // fix the comparison as "below 4.2.0".
    QTest::newRow("just below 4.2.0") << 40199 << true;
    QTest::newRow("4.2.0") << 40200 << false;
    QTest::newRow("current") << 40800 << false;
}

void tst_VqPageFileForms::namespaceUriForVersion()
{
    QFETCH(int, number);
    QFETCH(bool, legacy);
    QCOMPARE(VqSvgSubsetAdaptor::namespaceUriForVersion(number),
             legacy ? VqSvgSubsetAdaptor::legacyDocumentNamespaceUri : VqSettings::documentNamespaceUri);
    // If the two URIs were equal, the comparison above would pass whichever one was returned.
    QVERIFY(VqSvgSubsetAdaptor::legacyDocumentNamespaceUri != VqSettings::documentNamespaceUri);
}

void tst_VqPageFileForms::pointListText_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QString>("text");
    // Each point is written as x,y and a blank, the last one included, so the expected texts end
    // in a blank.
    QTest::newRow("no point") << QList<QPointF>() << "";
    QTest::newRow("one point") << QList<QPointF>{{-3, 4.5}} << "-3,4.5 ";
    // Only a point equal to the one just before it is dropped. The next row comes back to 1,1
    // after 2,2 and keeps it, since dropping it would change the shape of the line.
    QTest::newRow("repeated point dropped") << QList<QPointF>{{1, 1}, {1, 1}, {2.5, 3}} << "1,1 2.5,3 ";
    QTest::newRow("only consecutive repeats") << QList<QPointF>{{1, 1}, {2, 2}, {1, 1}} << "1,1 2,2 1,1 ";
    QTest::newRow("short forms") << QList<QPointF>{{1234567, 0.000015}} << "1.23457e+06,1.5e-05 ";
}

void tst_VqPageFileForms::pointListText()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QString, text);
    QCOMPARE(VqSvgStrokeWriter::pointListText(points), text);
}

void tst_VqPageFileForms::outlineOpacity_data()
{
    QTest::addColumn<qreal>("alpha");
    QTest::addColumn<qreal>("opacity");
    // The divisor depends on the alpha range: 0.1 is divided by 3, 0.2 and 0.5 by 5, 0.6 and 0.7
    // again by 3, and from 0.8 on the value stays. So 0.5 gives 0.1 but 0.6 gives 0.2.
    QTest::newRow("below 0.2: a third") << 0.1 << 0.1 / 3;
    QTest::newRow("0.2: a fifth") << 0.2 << 0.04;
    QTest::newRow("0.5: a fifth") << 0.5 << 0.1;
    QTest::newRow("0.6: a third") << 0.6 << 0.2;
    QTest::newRow("0.7: a third") << 0.7 << 0.7 / 3;
    QTest::newRow("0.8: unchanged") << 0.8 << 0.8;
    QTest::newRow("opaque: unchanged") << 1.0 << 1.0;
}

void tst_VqPageFileForms::outlineOpacity()
{
    QFETCH(qreal, alpha);
    QFETCH(qreal, opacity);
    // QCOMPARE allows doubles a small relative tolerance, so 0.6 / 3 need not match 0.2 to the
    // last bit.
    QCOMPARE(VqSvgStrokeWriter::outlineOpacity(alpha), opacity);
}

void tst_VqPageFileForms::polygonElement_opacity_data()
{
    QTest::addColumn<qreal>("alpha");
    QTest::addColumn<QString>("fillOpacity");
    QTest::addColumn<QString>("strokeOpacity"); // empty: no outline attributes
    // The outline opacity is outlineOpacity() of the fill alpha in two decimals: 0.5 / 5 gives
    // "0.10", and 0.7 / 3 = 0.2333 gives "0.23". An opaque piece has no outline at all.
    QTest::newRow("half") << 0.5 << "0.50" << "0.10";
    QTest::newRow("0.7") << 0.7 << "0.70" << "0.23";
    QTest::newRow("0.1") << 0.1 << "0.10" << "0.03";
    QTest::newRow("0.9") << 0.9 << "0.90" << "0.90";
    QTest::newRow("opaque") << 1.0 << "1.00" << "";
}

void tst_VqPageFileForms::polygonElement_opacity()
{
    QFETCH(qreal, alpha);
    QFETCH(QString, fillOpacity);
    QFETCH(QString, strokeOpacity);
    QColor color(10, 20, 250);
    color.setAlphaF(alpha);
    const auto polygon = piecePolygon(color);

    const QList<WrittenElement> elements = writtenElements(
        [&](QXmlStreamWriter &xml) { VqSvgStrokeWriter(xml).writePolygonElement(polygon.get(), false); });

    QCOMPARE(elements.size(), 1);
    const Attributes &attributes = elements.first().attributes;
    // The colour is written without its alpha, as 10, 20, 250 in hex; the transparency appears
    // only in fill-opacity.
    QCOMPARE(attributes.value("fill"), QStringLiteral("#0a14fa"));
    QCOMPARE(attributes.value("fill-opacity"), fillOpacity);
    const bool outlined = !strokeOpacity.isEmpty();
    QCOMPARE(attributes.contains("stroke"), outlined);
    QCOMPARE(attributes.contains("stroke-width"), outlined);
    QCOMPARE(attributes.value("stroke-opacity"), strokeOpacity);
    if (outlined) {
        // The outline has the same colour as the fill and is one unit wide.
        QCOMPARE(attributes.value("stroke"), attributes.value("fill"));
        QCOMPARE(attributes.value("stroke-width"), QStringLiteral("1"));
    }
}

void tst_VqPageFileForms::polygonElement_attributes()
{
    VqGraphicsStrokesGroup group;
    // Ownership passes to the group through release() and addToGroup(), while alone stays with its
    // unique pointer and has no strokes group.
    VqGraphicsPolygonItem *inGroup = piecePolygon(QColor(Qt::red)).release();
    inGroup->setStrokesGroup(&group);
    group.addToGroup(inGroup);
    inGroup->setTransform(QTransform::fromTranslate(5, -2.5));
    inGroup->setFillRule(Qt::WindingFill);
    const auto alone = piecePolygon();
    alone->setFillRule(Qt::OddEvenFill);

    const QList<WrittenElement> elements = writtenElements([&](QXmlStreamWriter &xml) {
        VqSvgStrokeWriter writer(xml);
        writer.writePolygonElement(inGroup, false);
        writer.writePolygonElement(alone.get(), false);
    });

    QCOMPARE(elements.size(), 2);
    const WrittenElement &grouped = elements.at(0);
    QCOMPARE(grouped.name, QStringLiteral("polygon"));
    // QMap returns its keys sorted, so the list must be in alphabetical order, with the vq: names
    // last. Comparing the full list also shows that an opaque piece gets no stroke attributes.
    QCOMPARE(grouped.attributes.keys(),
             QStringList({"fill", "fill-opacity", "fill-rule", "points", "transform", "vq:fill-on-dark-background",
                          "vq:fill-on-light-background", "vq:parent", "vq:uuid", "vq:z-value"}));
    QCOMPARE(grouped.attributes.value("points"), QStringLiteral("0,0 10.5,0 10.5,4 0,4 "));
    QCOMPARE(grouped.attributes.value("transform"), QStringLiteral("matrix(1, 0, 0, 1, 5, -2.5)"));
    QCOMPARE(grouped.attributes.value("fill-rule"), QStringLiteral("winding"));
    QCOMPARE(grouped.attributes.value("vq:z-value"), QStringLiteral("12.5"));
    QCOMPARE(grouped.attributes.value("vq:fill-on-dark-background"), QStringLiteral("#ffffff"));
    QCOMPARE(grouped.attributes.value("vq:fill-on-light-background"), QStringLiteral("#ff0000"));
    QCOMPARE(grouped.attributes.value("vq:uuid"), VqTextUtils::uuidWithoutBraces(inGroup->uuid()));
    QCOMPARE(grouped.attributes.value("vq:parent"), VqTextUtils::uuidWithoutBraces(group.uuid()));

    const WrittenElement &single = elements.at(1);
    QCOMPARE(single.attributes.value("fill-rule"), QStringLiteral("evenodd"));
    // Without a strokes group the parent attribute is missing altogether, not written with some
    // placeholder.
    QVERIFY(!single.attributes.contains("vq:parent"));
}

void tst_VqPageFileForms::withoutPoints_writesNothing()
{
    // A polygon item without points and a stroke without polygons must both be skipped, so the
    // page root stays without children. Both are passed in one page, and a single stray element
    // from either call fails the test.
    VqGraphicsPolygonItem empty;
    VqGraphicsStroke emptyStroke(nullptr);
    const QList<WrittenElement> elements = writtenElements([&](QXmlStreamWriter &xml) {
        VqSvgStrokeWriter writer(xml);
        writer.writePolygonElement(&empty, false);
        VqSvgSubsetWriter::writeStrokeAsOnePolygon(xml, &emptyStroke, false);
    });
    QVERIFY(elements.isEmpty());
}

void tst_VqPageFileForms::lineElement_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<qreal>("alpha");
    QTest::addColumn<Attributes>("expected");
    // Attributes that both rows share. Opacity is not among them because an opaque line leaves it
    // out, unlike the polyline, which writes "1".
    const Attributes common{{"stroke", "#0000ff"}, {"stroke-linecap", "round"},
                            {"vq:fill-on-dark-background", "#ffffff"}, {"vq:fill-on-light-background", "#0000ff"},
                            {"vq:z-value", "12.5"}};
    Attributes line = common;
    // Coordinates are rounded to two decimals, so 33.126 becomes "33.13", while the width keeps
    // six.
    line.insert({{"x1", "10.25"}, {"y1", "-4.00"}, {"x2", "200.00"}, {"y2", "33.13"}, {"stroke-width", "4.500000"}});
    QTest::newRow("opaque") << QLineF(10.25, -4, 200, 33.126) << 1.0 << line;
    Attributes zeroLength = common;
    // A line whose ends coincide is written with x2 moved by 0.01, from 5 to "5.01", so that the
    // element still has a length.
    zeroLength.insert({{"x1", "5.00"}, {"y1", "5.00"}, {"x2", "5.01"}, {"y2", "5.00"}, {"stroke-width", "4.500000"},
                       {"stroke-opacity", "0.50"}});
    QTest::newRow("zero length, translucent") << QLineF(5, 5, 5, 5) << 0.5 << zeroLength;
}

void tst_VqPageFileForms::lineElement()
{
    QFETCH(QLineF, line);
    QFETCH(qreal, alpha);
    QFETCH(Attributes, expected);
    QColor color(Qt::blue);
    color.setAlphaF(alpha);
    const auto polygon = linePolygon(line, 4.5, color);
    // If the writer applied the translation, x1 of the first row would come out as "13.25" and not
    // "10.25".
    polygon->setTransform(QTransform::fromTranslate(3, 3)); // a line element carries none

    const QList<WrittenElement> elements =
        writtenElements([&](QXmlStreamWriter &xml) { VqSvgStrokeWriter(xml).writeLineElement(polygon.get(), false); });

    QCOMPARE(elements.size(), 1);
    QCOMPARE(elements.first().name, QStringLiteral("line"));
    // Compares whole maps, so an extra attribute fails the test as surely as a missing or wrong
    // one.
    QCOMPARE(elements.first().attributes, expected);
}

void tst_VqPageFileForms::polylineElement()
{
    // Six points give five pieces, and the four inner points belong to two pieces each, yet each
    // stands once in the points text. The width 2.126 becomes "2.13": two decimals here, against
    // six in a line element.
    const auto group =
        lineStroke({{0, 0}, {10, 0}, {20, 5.5}, {30, 5.5}, {40, 0}, {50, 0}}, {2.126, 2.126, 2.126, 2.126, 2.126});

    const QList<WrittenElement> elements = writtenElements(
        [&](QXmlStreamWriter &xml) { VqSvgStrokeWriter(xml).writePolylineElement(strokeOf(*group), false); });

    QCOMPARE(elements.size(), 1);
    QCOMPARE(elements.first().name, QStringLiteral("polyline"));
    const Attributes expected{{"points", "0,0 10,0 20,5.5 30,5.5 40,0 50,0 "},
                              {"fill", "none"},
                              {"stroke-width", "2.13"},
                              {"stroke", "#0000ff"},
                              {"stroke-opacity", "1"},
                              {"stroke-linecap", "round"},
                              {"vq:z-value", "12.5"},
                              {"vq:fill-on-dark-background", "#ffffff"},
                              {"vq:fill-on-light-background", "#0000ff"},
                              {"vq:uuid", VqTextUtils::uuidWithoutBraces(group->polygons().first()->uuid())},
                              {"vq:parent", VqTextUtils::uuidWithoutBraces(group->uuid())}};
    QCOMPARE(elements.first().attributes, expected);
}

void tst_VqPageFileForms::polylineElement_zeroLength()
{
    // Both ends are equal, so the repeated point would be dropped and leave a polyline of a single
    // point. Moving the second x by 0.01 keeps two different points.
    const auto group = lineStroke({{7, 8}, {7, 8}}, {3});
    const QList<WrittenElement> elements = writtenElements(
        [&](QXmlStreamWriter &xml) { VqSvgStrokeWriter(xml).writePolylineElement(strokeOf(*group), false); });
    QCOMPARE(elements.first().attributes.value("points"), QStringLiteral("7,8 7.01,8 "));
}

void tst_VqPageFileForms::strokeAsOnePolygon_readsBackAsOnePolygonCoveringTheStroke()
{
    // Three pieces of growing width around a bay that none of them covers.
    const QList<QPointF> corners{{0, 0}, {40, 0}, {40, 30}, {10, 30}};
    // The widths 4, 6 and 8 cannot be given by one stroke-width, so the shape has to come from the
    // outline of the joined pieces.
    const auto group = lineStroke(corners, {4, 6, 8});
    const VqGraphicsPolygonItem *first = group->polygons().first();

    const QByteArray page = writtenPage(
        [&](QXmlStreamWriter &xml) { VqSvgSubsetWriter::writeStrokeAsOnePolygon(xml, strokeOf(*group), false); });
    // Declared before the scene, so the folder is removed only after the scene has been released.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::shared_ptr<VqGraphicsScene> scene =
        VqSvgSubsetReader(VqPageTestEnvironment::makeDocument(dir.path()), page, VqTestPageFiles::screenDpi)
            .loadScene();

    QVERIFY(scene);
    QList<const VqGraphicsPolygonItem *> polygons;
    const QList<QGraphicsItem *> items = scene->items();
    for (const QGraphicsItem *item : items) {
        // items() returns the scene's items of whatever kind, so the type is checked first; it is
        // also what makes the static_cast valid.
        if (item->type() == VqItemType::Polygon)
            polygons.append(static_cast<const VqGraphicsPolygonItem *>(item));
    }
    QCOMPARE(polygons.size(), 1);
    const VqGraphicsPolygonItem *whole = polygons.first();
    // The single polygon takes over the identity and colour of the first piece of the stroke.
    QCOMPARE(whole->uuid(), first->uuid());
    QCOMPARE(whole->color(), first->color());
    // Tests the start, middle and end of each centre line. The corners are therefore tested from
    // both adjoining pieces, where a gap between them would show.
    for (int i = 1; i < corners.size(); ++i) {
        const QLineF line(corners.at(i - 1), corners.at(i));
        for (const qreal t : {0.0, 0.5, 1.0})
            QVERIFY2(whole->polygon().containsPoint(line.pointAt(t), whole->fillRule()),
                     qPrintable(QStringLiteral("piece %1 at %2").arg(i).arg(t)));
    }
    // The point lies in the bay: the nearest piece edges are y = 2, x = 37 and y = 26, at least 11
    // away. A hull around the stroke or a filled-in bay would cover it and fail here.
    QVERIFY(!whole->polygon().containsPoint(QPointF(25, 15), whole->fillRule()));
}

void tst_VqPageFileForms::groupHoldsAttributes_leavesThemOut_data()
{
    // Each row names the element to write, and the same text later serves as the expected element
    // name.
    QTest::addColumn<QString>("element");
    QTest::newRow("polygon") << "polygon";
    QTest::newRow("line") << "line";
    QTest::newRow("polyline") << "polyline";
}

void tst_VqPageFileForms::groupHoldsAttributes_leavesThemOut()
{
    QFETCH(QString, element);
    const auto group = lineStroke({{0, 0}, {10, 0}, {20, 0}, {30, 0}}, {2, 2, 2});
    // This piece belongs to no strokes group, yet its attributes are left out below. The flag
    // passed to the writer decides that, not the membership; polylineElement() shows the reverse,
    // a grouped stroke written in full with false.
    const auto pressurePiece = piecePolygon();

    const QList<WrittenElement> elements = writtenElements([&](QXmlStreamWriter &xml) {
        VqSvgStrokeWriter writer(xml);
        if (element == u"polygon")
            writer.writePolygonElement(pressurePiece.get(), true);
        else if (element == u"line")
            writer.writeLineElement(group->polygons().first(), true);
        else
            writer.writePolylineElement(strokeOf(*group), true);
    });

    QCOMPARE(elements.size(), 1);
    QCOMPARE(elements.first().name, element);
    const Attributes &attributes = elements.first().attributes;
    QVERIFY(!attributes.contains("vq:z-value"));
    QVERIFY(!attributes.contains("vq:fill-on-dark-background"));
    QVERIFY(!attributes.contains("vq:fill-on-light-background"));
    // The element's own colour must remain, as fill for a polygon or as stroke for a line and a
    // polyline; only the z value and the two page colours are left out.
    QVERIFY(attributes.contains("stroke") || attributes.contains("fill"));
}

// The class uses Q_OBJECT inside a .cpp file, so the matching .moc include has to stay below the
// class definition, or its slots and meta-object are not defined.
VQ_TEST_CLASS(tst_VqPageFileForms)
#include "tst_VqPageFileForms.moc"
