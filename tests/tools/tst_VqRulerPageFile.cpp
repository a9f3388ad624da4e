/*
 * Checks where a new ruler lands on a page and that its element in the page file is stable. The
 * placing test looks at the item in memory alone. The round trip test changes the ruler's size,
 * angle and position, saves page 0, loads it, saves again, and compares the attributes that
 * rulerElements() parses from each file. The parsing goes through the XML namespace, so the
 * comparison does not depend on the prefix or the spacing in the file.
 */
#include "support/VqTestRunner.h"

#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "tools/VqGraphicsRuler.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "foundation/VqSettings.h"

#include <QDomDocument>
#include <QDomNamedNodeMap>
#include <QTest>

#include <memory>

namespace {
// Returns the first ruler in the scene's item order, or null. The page keeps ownership, so the
// pointer must not outlive it.
VqGraphicsRuler *theRuler(const QGraphicsScene &page)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Ruler)
            return static_cast<VqGraphicsRuler *>(item);
    }
    return nullptr;
}

// The page file's "ruler" elements, each as its attributes "name=value" in file order.
QStringList rulerElements(const QByteArray &pageFile)
{
    QDomDocument document;
    // The second argument turns on namespace processing, without which the lookup by namespace
    // below finds nothing. Text that cannot be parsed ends in an empty list, so callers should
    // check the number of elements.
    document.setContent(pageFile, true);
    QStringList rulers;
    const QDomNodeList found = document.elementsByTagNameNS(VqSettings::documentNamespaceUri, QStringLiteral("ruler"));
    for (int i = 0; i < found.size(); ++i) {
        const QDomNamedNodeMap attributes = found.at(i).attributes();
        QStringList texts;
        for (int a = 0; a < attributes.size(); ++a)
            texts.append(attributes.item(a).nodeName() + QLatin1Char('=') + attributes.item(a).nodeValue());
        rulers.append(texts.join(QLatin1Char(' ')));
    }
    return rulers;
}
} // namespace

// A ruler placed through the page, and the page file's "ruler" element.
class tst_VqRulerPageFile final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addRuler_placesToolCentredOnPoint();
    void savedLoadedSaved_givesIdenticalElement();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
};

void tst_VqRulerPageFile::init()
{
    m_env = std::make_unique<VqPageTestEnvironment>();
}

void tst_VqRulerPageFile::cleanup()
{
    m_env.reset();
}

void tst_VqRulerPageFile::addRuler_placesToolCentredOnPoint()
{
    const auto page = VqGraphicsScene::create(nullptr, true);

    page->addRuler(QPointF(500, 300));

    const VqGraphicsRuler *ruler = theRuler(*page);
    QVERIFY(ruler);
    // The type and the layer are compared with plain numbers, so renumbering the enumerators fails
    // here even though the code would still compile.
    QCOMPARE(ruler->type(), QGraphicsItem::UserType + 11);
    QCOMPARE(ruler->data(VqItemDataKey::LayerKind).toInt(), 1000);
    QCOMPARE(ruler->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::DrawingTool));
    // The point given to addRuler() is the centre, not the top left corner: 800 by 96 around (500,
    // 300) reaches from x = 100 to 900 and from y = 252 to 348.
    QCOMPARE(ruler->sceneBoundingRect().center(), QPointF(500, 300));
    QCOMPARE(ruler->rect().size(), QSizeF(800, 96));
    QVERIFY(ruler->isVisible());
}

void tst_VqRulerPageFile::savedLoadedSaved_givesIdenticalElement()
{
    const VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const auto page = document.newPage();
    page->addRuler(QPointF(300, 200));
    VqGraphicsRuler *ruler = theRuler(*page);
    // The fractional width, the turn and the uneven offset all differ from a newly placed ruler,
    // so a loader that fell back to defaults would show up in the second save.
    ruler->setRect(QRectF(ruler->rect().topLeft(), QSizeF(1234.5, 96)));
    ruler->rotateAroundCenter(30);
    ruler->moveBy(15.25, -7);
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), page, 0, &error), qPrintable(error));
    const QStringList saved = rulerElements(VqSvgSubsetAdaptor::readPageFile(document.proxy(), 0));
    // Makes sure that there is something to compare, since two empty lists would also be equal.
    QCOMPARE(saved.size(), 1);

    const auto loaded = VqSvgSubsetAdaptor::loadScene(document.proxy(), 0);
    QVERIFY(loaded);
    const VqGraphicsRuler *loadedRuler = theRuler(*loaded);
    QVERIFY(loadedRuler);
    QCOMPARE(loadedRuler->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    // The ruler keeps its identity across the file: the loaded item is a new object with the same
    // uuid.
    QCOMPARE(loadedRuler->uuid(), ruler->uuid());
    QVERIFY(loadedRuler->isVisible());
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), loaded, 0, &error), qPrintable(error));

    // The second save replaced page 0, so this reads the new file, while the first result is still
    // held in memory.
    QCOMPARE(rulerElements(VqSvgSubsetAdaptor::readPageFile(document.proxy(), 0)), saved);
}

VQ_TEST_CLASS(tst_VqRulerPageFile)
#include "tst_VqRulerPageFile.moc"
