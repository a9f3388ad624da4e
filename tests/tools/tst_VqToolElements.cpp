/*
 * Puts one of each page tool on a single page, gives several of them settings that differ from a
 * new tool, and checks that saving, loading and saving again writes the same elements.
 * writtenToolElements() takes the raw text from the file on disk, so a change in attribute order
 * or number format also counts as a difference. A hidden ruler is added beside the visible one to
 * show that closed instruments are left out of the file.
 */
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "tools/VqGraphicsAxes.h"
#include "tools/VqGraphicsCache.h"
#include "tools/VqGraphicsProtractor.h"
#include "tools/VqGraphicsRuler.h"
#include "tools/VqGraphicsTriangle.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// The page file's tool elements as written, in file order.
QStringList writtenToolElements(const VqTemporaryDocument &document)
{
    QFile file(VqSvgSubsetAdaptor::pageFilePath(document.path(), 0));
    // A file that cannot be opened gives an empty list, which the test catches by its check for
    // seven elements.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList elements;
    // The word boundary keeps a longer element name that merely begins with one of these from
    // matching. The match covers the start tag with its attributes, not the content.
    const QRegularExpression element(QStringLiteral("<vq:(curtain|ruler|axes|compass|protractor|triangle|cache)\\b[^>]*>"));
    for (auto match = element.globalMatch(text); match.hasNext();)
        elements.append(match.next().captured());
    return elements;
}

// The cast is unchecked, so Tool and type must belong together. The result is null when the page
// has no such item.
template <typename Tool>
Tool *toolOnPage(const QGraphicsScene &page, int type)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type)
            return static_cast<Tool *>(item);
    }
    return nullptr;
}

} // namespace

// Holds a single test on one crowded page, so the tools are also checked for not disturbing each
// other's elements.
class tst_VqToolElements final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void everyInstrument_saveLoadSave_giveIdenticalElements();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqToolElements::init()
{
    // Any warning while saving or loading fails the test, even if the elements agree.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqToolElements::cleanup()
{
    m_env.reset();
}

void tst_VqToolElements::everyInstrument_saveLoadSave_giveIdenticalElements()
{
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const std::shared_ptr<VqGraphicsScene> page = document.newPage();
    page->addCurtain(QPointF(-300, -200));
    page->addRuler(QPointF(0, 300));
    page->addAxes(QPointF(-100, 50));
    page->addCompass(QPointF(400, -100));
    page->addProtractor(QPointF(300, 200));
    page->addTriangle(QPointF(-200, 100));
    page->addCache();
    // A closed instrument stays on the page but not in its file.
    auto *closedRuler = new VqGraphicsRuler;
    // The page takes the ruler over, and hiding it afterwards puts it in the same state as one
    // closed by its handle.
    page->addToolItem(closedRuler);
    closedRuler->hide();

    // The settings from here on are the ones looked up in the file text below, so the two places
    // must be changed together.
    toolOnPage<VqGraphicsAxes>(*page, VqItemType::Axes)->setShowNumbers(false);
    auto *protractor = toolOnPage<VqGraphicsProtractor>(*page, VqItemType::Protractor);
    protractor->setAngle(30);
    protractor->setMarkerAngle(40);
    auto *setSquare = toolOnPage<VqGraphicsTriangle>(*page, VqItemType::Triangle);
    setSquare->rotateAroundCenter(30);
    setSquare->setOrientation(VqGraphicsTriangle::Orientation::TopRight);
    VqGraphicsCache *spotlight = page->cacheInstance();
    spotlight->setCacheColor(Qt::red);
    spotlight->setHoleShape(VqGraphicsCache::Square);
    spotlight->setHoleSize(150);
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), page, 0, &error), qPrintable(error));
    // Taken before the second save, which writes to the same page file.
    const QStringList first = writtenToolElements(document);

    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(document.proxy(), 0);
    QVERIFY(read);
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), read, 0, &error), qPrintable(error));

    // Eight tools are on the page, and the hidden ruler is not written, which leaves seven. The
    // count of ruler elements below shows that it is a ruler that is missing.
    QCOMPARE(first.size(), 7);
    const QString written = first.join(QLatin1Char('\n'));
    QCOMPARE(written.count(QStringLiteral("<vq:ruler ")), 1);
    // Comparing two saves cannot reveal a setting that was lost in the first one, so the changed
    // values are looked up in the text: an angle of 30 appears with six decimals, and the square
    // hole as shape 1.
    for (const char *expected :
         {"vq:angle=\"30.000000\"", "vq:marker-angle=\"40.000000\"", "numbers=\"0\"", "orientation=\"TopRight\"",
          "colorR=\"255\" colorG=\"0\" colorB=\"0\"", "shape=\"1\" shapeSize=\"150\""})
        QVERIFY2(written.contains(QLatin1String(expected)), expected);
    QCOMPARE(writtenToolElements(document), first);
    // The loader must also restore the page's view of its tools: the protractor counts as a tool
    // item, the axes do not.
    QVERIFY(read->isToolItem(toolOnPage<VqGraphicsProtractor>(*read, VqItemType::Protractor)));
    QVERIFY(!read->isToolItem(toolOnPage<VqGraphicsAxes>(*read, VqItemType::Axes)));
}

VQ_TEST_CLASS(tst_VqToolElements)
#include "tst_VqToolElements.moc"
