// The PDF and image importers: items per page, their place and the page's size.
#include "support/VqTemporaryDocument.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqImportImage.h"
#include "adaptors/VqImportPDF.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPDFItem.h"
#include "scene/VqGraphicsScene.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Runs the PDF and image importers against pages of a temporary document, with source files
// written on the spot. Each placing test first turns a file into items with importItems, then
// hands each item and a new page to placeImportedItem, and reads the result back from the page's
// background object and nominal size. The last test stops after the first step, as a file that
// cannot be decoded yields nothing to place.
class tst_VqImportPdfAndImage final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void pdfPages_becomeCentredBackgroundsAtTheirSize();
    void image_isScaledDownToThePageOnly_data();
    void image_isScaledDownToThePageOnly();
    void undecodableImage_givesNoItem();
};

void tst_VqImportPdfAndImage::init()
{
    // Qt Test drops these patterns when a test function ends, so they are set again before each
    // one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqImportPdfAndImage::pdfPages_becomeCentredBackgroundsAtTheirSize()
{
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString path = files.filePath("a4.pdf");
    QVERIFY(VqTestPdf::writeTextPdf(path, 2));
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    VqImportPDF importer;

    const QList<VqGraphicsItem *> items = importer.importItems(QUuid::createUuid(), path);

    QCOMPARE(items.size(), 2);
    // Each item gets a page of its own, because the item is expected to become that page's one
    // background object.
    for (VqGraphicsItem *item : items) {
        const std::shared_ptr<VqGraphicsScene> page = document.newPage(false);
        importer.placeImportedItem(page, item);
        auto *pdfItem = dynamic_cast<VqGraphicsPDFItem *>(item);
        QVERIFY(pdfItem);
        QCOMPARE(page->nominalSize(), QSize(793, 1122));
        // The cast gives both sides the same pointer type, which QCOMPARE needs.
        QCOMPARE(page->backgroundObject(), static_cast<QGraphicsItem *>(pdfItem));
        QCOMPARE(pdfItem->sceneBoundingRect().center(), QPointF(0, 0));
        QVERIFY(!(pdfItem->flags() & QGraphicsItem::ItemIsMovable));
    }
    QCOMPARE(importer.assetFolder(), QStringLiteral("objects"));
}

void tst_VqImportPdfAndImage::image_isScaledDownToThePageOnly_data()
{
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<qreal>("scale");
    // Both sides shrink by the same factor on the 1280 by 960 page: 1280 / 4000 and 960 / 3000 are
    // both 0.32.
    QTest::newRow("larger than the page") << QSize(4000, 3000) << 0.32;
    // 200 by 100 fits the page already, so the factor stays 1.0 and nothing is enlarged.
    QTest::newRow("smaller than the page") << QSize(200, 100) << 1.0;
}

void tst_VqImportPdfAndImage::image_isScaledDownToThePageOnly()
{
    QFETCH(QSize, imageSize);
    QFETCH(qreal, scale);
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const QString path = document.filePath("picture.png");
    QImage picture(imageSize, QImage::Format_RGB32);
    picture.fill(QColor(Qt::darkCyan));
    QVERIFY(picture.save(path));
    const std::shared_ptr<VqGraphicsScene> page = document.newPage(false);
    // The size is set before placing, as the expected factors are worked out from it.
    page->setNominalSize(1280, 960);
    VqImportImage importer;

    const QList<VqGraphicsItem *> items = importer.importItems(QUuid(), path);
    QCOMPARE(items.size(), 1);
    importer.placeImportedItem(page, items.first());

    const QGraphicsItem *background = page->backgroundObject();
    QVERIFY(background);
    QCOMPARE(background->sceneBoundingRect().size(), QSizeF(imageSize) * scale);
    QCOMPARE(background->sceneBoundingRect().center(), QPointF(0, 0));
    // Unlike a PDF page, an image leaves the page's size as it was.
    QCOMPARE(page->nominalSize(), QSize(1280, 960));
    QVERIFY(importer.assetFolder().isEmpty());
}

void tst_VqImportPdfAndImage::undecodableImage_givesNoItem()
{
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const QString path = document.filePath("broken.png");
    // The suffix promises a PNG, so only decoding the content can show that there is no picture.
    QVERIFY(VqTestFiles::writeFile(path, "not a picture"));

    QVERIFY(VqImportImage().importItems(QUuid(), path).isEmpty());
    QVERIFY(VqImportImage().importFileFilter().startsWith("Image Format (*."));
}

VQ_TEST_CLASS(tst_VqImportPdfAndImage)
#include "tst_VqImportPdfAndImage.moc"
