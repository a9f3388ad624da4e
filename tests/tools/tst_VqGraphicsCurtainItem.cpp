/*
 * Tests the curtain, a mask laid over part of a page: where it is placed, which colour it takes on
 * each kind of surface, and that saving keeps its rectangle and its stored stacking value. Every
 * test gets a new environment and temporary document from init(), makes a page from that document,
 * adds a curtain and finds it through onlyMask(). The colour test paints the page through a view
 * or straight into an image, then samples the pixel at the scene origin. The two saving tests
 * write the page with VqSvgSubsetAdaptor and load it back from the same document, so their last
 * checks fall on the loaded item.
 */
#include "support/VqPageTestEnvironment.h"
#include "support/VqTemporaryDocument.h"
#include "support/VqTestRunner.h"

#include "tools/VqGraphicsCurtainItem.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "delegates/VqGraphicsDelegateFrame.h"
#include "delegates/VqGraphicsItemDelegate.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QColor>
#include <QFrame>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {
const QColor pictureBeneathMask(40, 120, 200);

enum class MaskSurface { ControlViewOneScreen, ControlViewWithDisplay, RenderingWithoutView };

// Whether seen is what colour painted over beneath looks like, give or take
// the rounding of blending.
bool looksLikeOver(const QColor &seen, const QColor &colour, const QColor &beneath)
{
    // Blends one channel as bottom + (top - bottom) * alpha. For grey 127 with alpha 127 over the
    // red 40 beneath, alphaF() is about 0.498 and the result 83.3, so both 83 and 84 pass. With an
    // opaque colour the channel beneath cancels out.
    const auto near = [&colour](int seenChannel, int top, int bottom) {
        return qAbs(seenChannel - (bottom + (top - bottom) * colour.alphaF())) <= 1.0;
    };
    return near(seen.red(), colour.red(), beneath.red()) && near(seen.green(), colour.green(), beneath.green())
           && near(seen.blue(), colour.blue(), beneath.blue());
}

// Null for a page without a mask and also for one with several, so a QVERIFY on the result catches
// a duplicate as well as a missing item. The cast rests on the type() check before it.
VqGraphicsCurtainItem *onlyMask(const VqGraphicsScene &page)
{
    VqGraphicsCurtainItem *found = nullptr;
    for (QGraphicsItem *item : page.items()) {
        if (item->type() != VqItemType::Curtain)
            continue;
        if (found)
            return nullptr;
        found = static_cast<VqGraphicsCurtainItem *>(item);
    }
    return found;
}
} // namespace

class tst_VqGraphicsCurtainItem final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void addCurtain_placesSelectedMaskOnCurtainLayer();
    void colour_dependsOnWherePainted_data();
    void colour_dependsOnWherePainted();
    void saveAndLoad_twice_keepsRectangle();
    void save_selectedMask_writesStoredZValue();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::unique_ptr<VqTemporaryDocument> m_document;
};

void tst_VqGraphicsCurtainItem::init()
{
    // The pattern matches any text, so one logged warning fails the test. Qt Test drops this
    // setting after each test function, so it has to be made here and not once for the class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    m_document = std::make_unique<VqTemporaryDocument>();
    QVERIFY(m_document->isValid());
}

void tst_VqGraphicsCurtainItem::cleanup()
{
    // Released in the reverse of the order in init(), so the environment is still there while the
    // document goes.
    m_document.reset();
    m_env.reset();
}

void tst_VqGraphicsCurtainItem::addCurtain_placesSelectedMaskOnCurtainLayer()
{
    const auto page = m_document->newPage();

    page->addCurtain(QPointF(100, 50));

    VqGraphicsCurtainItem *mask = onlyMask(*page);
    QVERIFY(mask);
    // Type and layer kind are compared with plain numbers, not with enumerators, so a change of
    // the values themselves fails here.
    QCOMPARE(mask->type(), QGraphicsItem::UserType + 10);
    QCOMPARE(mask->data(VqItemDataKey::LayerKind).toInt(), 1000);
    QCOMPARE(mask->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Curtain));
    // The point given to addCurtain() becomes the centre of the mask, not its top left corner.
    QCOMPARE(mask->rect().center(), QPointF(100, 50));
    QVERIFY(mask->isVisible());
    QVERIFY(mask->isSelected());
    const VqGraphicsDelegateFrame *frame = mask->delegate()->frame();
    QVERIFY(frame && frame->scene() == page.get());
}

void tst_VqGraphicsCurtainItem::colour_dependsOnWherePainted_data()
{
    QTest::addColumn<bool>("darkPage");
    QTest::addColumn<MaskSurface>("surface");
    QTest::addColumn<QColor>("maskColour");

    QTest::newRow("dark page, control view, one screen")
        << true << MaskSurface::ControlViewOneScreen << QColor(63, 63, 63);
    QTest::newRow("light page, control view, one screen")
        << false << MaskSurface::ControlViewOneScreen << QColor(191, 191, 191);
    QTest::newRow("dark page, control view, display screen")
        << true << MaskSurface::ControlViewWithDisplay << QColor(127, 127, 127, 127);
    QTest::newRow("dark page, rendering without a view")
        << true << MaskSurface::RenderingWithoutView << QColor(Qt::black);
    QTest::newRow("light page, rendering without a view")
        << false << MaskSurface::RenderingWithoutView << QColor(Qt::white);
}

void tst_VqGraphicsCurtainItem::colour_dependsOnWherePainted()
{
    QFETCH(bool, darkPage);
    QFETCH(MaskSurface, surface);
    QFETCH(QColor, maskColour);
    const auto page = m_document->newPage();
    page->setBackground(darkPage, VqPageBackground::Plain);
    QPixmap picture(100, 100);
    picture.fill(pictureBeneathMask);
    page->addPixmap(picture, nullptr, QPointF(0, 0));
    page->addCurtain(QPointF(0, 0));
    // A new curtain arrives selected; the colours expected here are those of an unselected one.
    page->clearSelection();

    m_env->context().setDisplayScreen(surface == MaskSurface::ControlViewWithDisplay);

    QImage seen;
    if (surface == MaskSurface::RenderingWithoutView) {
        seen = QImage(100, 100, QImage::Format_ARGB32);
        seen.fill(Qt::transparent);
        QPainter painter(&seen);
        // The source rectangle has the size of the image, so the page is painted 1:1 and scene
        // point (0, 0) lands on pixel (50, 50).
        page->render(&painter, QRectF(seen.rect()), QRectF(-50, -50, 100, 100));
    } else {
        QGraphicsView view;
        view.setFrameShape(QFrame::NoFrame);
        view.setScene(page.get());
        view.resize(300, 200);
        view.centerOn(0, 0);
        m_env->context().setControlView(&view);
        seen = view.viewport()->grab().toImage();
        // Cuts out the same 100 x 100 scene area that the other branch renders, so one sampling
        // point serves both.
        seen = seen.copy(QRect(view.mapFromScene(QPointF(-50, -50)), QSize(100, 100)));
    }

    const QColor centre = seen.pixelColor(50, 50);
    QVERIFY2(looksLikeOver(centre, maskColour, pictureBeneathMask), qPrintable(centre.name(QColor::HexArgb)));
}

void tst_VqGraphicsCurtainItem::saveAndLoad_twice_keepsRectangle()
{
    auto page = m_document->newPage();
    page->addCurtain(QPointF(100, 50));
    const QRectF placed = onlyMask(*page)->rect();

    // The second cycle saves a page that was itself loaded, which shows a rectangle that shifts or
    // grows with each round trip. The loaded page replaces the old one, so the rectangle to
    // compare with was copied before the loop.
    for (int cycle = 0; cycle < 2; ++cycle) {
        QString error;
        QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0, &error), qPrintable(error));
        page = VqSvgSubsetAdaptor::loadScene(m_document->proxy(), 0);
        QVERIFY(page);
        const VqGraphicsCurtainItem *mask = onlyMask(*page);
        QVERIFY(mask);
        QCOMPARE(mask->rect(), placed);
        QVERIFY(mask->isVisible());
        QVERIFY(page->isToolItem(mask));
        QCOMPARE(mask->data(VqItemDataKey::LayerKind).toInt(), 1000);
    }
}

void tst_VqGraphicsCurtainItem::save_selectedMask_writesStoredZValue()
{
    const auto page = m_document->newPage();
    page->addCurtain(QPointF(0, 0));
    VqGraphicsCurtainItem *mask = onlyMask(*page);
    const qreal storedZ = VqGraphicsItem::storedZValue(mask);
    mask->setSelected(true);
    // Selection has to change the z value first. Were both values equal, the comparison after
    // loading could not tell which of them had been written.
    QVERIFY(mask->zValue() != storedZ);

    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(m_document->proxy(), page, 0, &error), qPrintable(error));
    const auto reloaded = VqSvgSubsetAdaptor::loadScene(m_document->proxy(), 0);

    QVERIFY(reloaded);
    QCOMPARE(onlyMask(*reloaded)->zValue(), storedZ);
}

VQ_TEST_CLASS(tst_VqGraphicsCurtainItem)
#include "tst_VqGraphicsCurtainItem.moc"
