/*
 * Checks that the compass and set square elements survive a round trip through a page file, and
 * that unusual triangle attributes lead to defined fallback values. One data-driven test places an
 * instrument, saves page 0, loads it, saves it again and compares the element text of the two
 * saves. The other hands the loader a small hand-written page and inspects the item that comes
 * out. Both run after init(), which builds a new environment for each data row and turns warnings
 * into failures.
 */
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "tools/VqGraphicsCompass.h"
#include "tools/VqGraphicsTriangle.h"

#include "foundation/VqSettings.h"

#include <QRegularExpression>
#include <QTest>
#include <QTransform>

#include <functional>
#include <memory>

namespace {

using PlaceInstrument = std::function<void(VqGraphicsScene &)>;

// The cast is unchecked, so the caller must pass the type number that belongs to Instrument. The
// result is the first match in the scene's item order, or null when the page has none; the page
// keeps ownership.
template <typename Instrument>
Instrument *firstInstrument(const VqGraphicsScene &page, int type)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type)
            return static_cast<Instrument *>(item);
    }
    return nullptr;
}

// Returns the text of the first matching start tag, attributes included, or an empty string when
// nothing matches. Two missing elements would therefore compare equal, so callers must also check
// that the text is not empty.
QString elementText(const QByteArray &pageFile, const QString &name)
{
    const QRegularExpression element(QStringLiteral("<vq:%1 [^>]*>").arg(name));
    return element.match(QString::fromUtf8(pageFile)).captured();
}

// Builds the smallest page that holds one triangle element. The attributes are pasted in as raw
// XML, so a row can leave some out or give them malformed values.
QByteArray pageWithTriangle(const QString &attributes)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:vq=\"%1\" vq:version=\"%2\">"
                          "<vq:triangle %3/></svg>")
        .arg(VqSettings::documentNamespaceUri, VqSettings::currentFileVersion, attributes)
        .toUtf8();
}

} // namespace

// Lets the callable be stored in a test data column and fetched again with QFETCH. The macro has
// to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(PlaceInstrument)

// The compass and set square elements of page files.
class tst_VqInstrumentFiles final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void savedAgain_writesSameElement_data();
    void savedAgain_writesSameElement();
    void readTriangle_data();
    void readTriangle();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqInstrumentFiles::init()
{
    // The pattern matches any text, so a single warning fails the running test. Qt drops such
    // patterns after each test function, which is why this is set in init() and not once for the
    // class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqInstrumentFiles::cleanup()
{
    // Runs after the test function has returned, so the pages and documents held in its local
    // variables are already gone when the environment goes.
    m_env.reset();
}

void tst_VqInstrumentFiles::savedAgain_writesSameElement_data()
{
    QTest::addColumn<PlaceInstrument>("place");
    QTest::addColumn<QString>("element");

    QTest::newRow("set square turned and flipped") << PlaceInstrument([](VqGraphicsScene &page) {
        page.addTriangle(QPointF(30, 40));
        auto *setSquare = firstInstrument<VqGraphicsTriangle>(page, VqItemType::Triangle);
        setSquare->rotateAroundCenter(30);
        setSquare->setOrientation(VqGraphicsTriangle::Orientation::TopRight);
    }) << QStringLiteral("triangle");
    QTest::newRow("compass turned") << PlaceInstrument([](VqGraphicsScene &page) {
        page.addCompass(QPointF(30, 40));
        // The second argument combines the turn with the transform the compass already has, where
        // false would replace it.
        firstInstrument<VqGraphicsCompass>(page, VqItemType::Compass)->setTransform(QTransform().rotate(30), true);
    }) << QStringLiteral("compass");
}

void tst_VqInstrumentFiles::savedAgain_writesSameElement()
{
    QFETCH(PlaceInstrument, place);
    QFETCH(QString, element);
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const std::shared_ptr<VqGraphicsScene> page = document.newPage();
    place(*page);
    QString error;

    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), page, 0, &error), qPrintable(error));
    // The element must be read before the next save, because both saves write page 0 of the same
    // document.
    const QString saved = elementText(VqSvgSubsetAdaptor::readPageFile(document.proxy(), 0), element);
    const std::shared_ptr<VqGraphicsScene> loaded = VqSvgSubsetAdaptor::loadScene(document.proxy(), 0);
    QVERIFY(loaded);
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), loaded, 0, &error), qPrintable(error));
    const QString savedAgain = elementText(VqSvgSubsetAdaptor::readPageFile(document.proxy(), 0), element);

    // Without this check the comparison below would also pass if neither save had written the
    // element.
    QVERIFY(!saved.isEmpty());
    QCOMPARE(savedAgain, saved);
    // Ties the text to a known size, 800 for the set square and 300 for the compass, so that two
    // equally wrong saves do not pass.
    QVERIFY(saved.contains(QStringLiteral("width=\"%1\"").arg(element == QLatin1String("triangle") ? 800 : 300)));
}

void tst_VqInstrumentFiles::readTriangle_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<VqGraphicsTriangle::Orientation>("orientation");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("orientation by name")
        << QStringLiteral("x=\"5\" y=\"6\" width=\"500\" height=\"300\" orientation=\"TopRight\"")
        << VqGraphicsTriangle::Orientation::TopRight << QRectF(5, 6, 500, 300);
    // Orientation names are matched with their letter case: "topright" is not recognised and gives
    // BottomLeft, while the rectangle is still taken over.
    QTest::newRow("lower-case orientation")
        << QStringLiteral("x=\"5\" y=\"6\" width=\"500\" height=\"300\" orientation=\"topright\"")
        << VqGraphicsTriangle::Orientation::BottomLeft << QRectF(5, 6, 500, 300);
    // One unusable dimension replaces both: width 0 with height 300 gives 240 by 120, not 240 by
    // 300. The position (5, 6) is kept.
    QTest::newRow("zero width")
        << QStringLiteral("x=\"5\" y=\"6\" width=\"0\" height=\"300\" orientation=\"TopLeft\"")
        << VqGraphicsTriangle::Orientation::TopLeft << QRectF(5, 6, 240, 120);
    QTest::newRow("negative height")
        << QStringLiteral("x=\"5\" y=\"6\" width=\"500\" height=\"-3\" orientation=\"TopLeft\"")
        << VqGraphicsTriangle::Orientation::TopLeft << QRectF(5, 6, 240, 120);
    QTest::newRow("height not a number")
        << QStringLiteral("x=\"5\" y=\"6\" width=\"500\" height=\"nan\" orientation=\"TopLeft\"")
        << VqGraphicsTriangle::Orientation::TopLeft << QRectF(5, 6, 240, 120);
    // A missing height is handled differently from a bad one: the position is dropped too, and the
    // set square gets the rectangle (0, 0, 800, 400).
    QTest::newRow("geometry missing") << QStringLiteral("x=\"5\" y=\"6\" width=\"500\"")
                                      << VqGraphicsTriangle::Orientation::BottomLeft << QRectF(0, 0, 800, 400);
}

void tst_VqInstrumentFiles::readTriangle()
{
    QFETCH(QString, attributes);
    QFETCH(VqGraphicsTriangle::Orientation, orientation);
    QFETCH(QRectF, rect);
    VqTemporaryDocument document;
    QVERIFY(document.isValid());

    const std::shared_ptr<VqGraphicsScene> page =
        VqSvgSubsetAdaptor::loadSceneFromData(document.proxy(), pageWithTriangle(attributes));

    QVERIFY(page);
    const auto *setSquare = firstInstrument<VqGraphicsTriangle>(*page, VqItemType::Triangle);
    QVERIFY(setSquare);
    QCOMPARE(setSquare->orientation(), orientation);
    QCOMPARE(setSquare->rect(), rect);
    QVERIFY(setSquare->isVisible());
    // A loaded set square must be a tool in both respects, by the layer stored in its item data
    // and by the page's own isToolItem().
    QCOMPARE(setSquare->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    QVERIFY(page->isToolItem(setSquare));
}

VQ_TEST_CLASS(tst_VqInstrumentFiles)
#include "tst_VqInstrumentFiles.moc"
