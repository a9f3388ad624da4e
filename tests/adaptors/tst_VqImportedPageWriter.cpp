// The files the import's page writer makes of pages handed over to its worker threads.
#include "adaptors/VqImportFixture.h"

#include "formats/VqSamplePage.h"

#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "adaptors/VqImportedPageWriter.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsSvgItem.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointF>
#include <QSignalSpy>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTransform>

#include <memory>
#include <vector>

namespace {
// Strokes, a picture, an SVG image, a group and texts: every kind the import makes a page of.
std::shared_ptr<VqGraphicsScene> lessonPage(const std::shared_ptr<VqDocumentProxy> &document, int index)
{
    std::shared_ptr<VqGraphicsScene> page = VqSamplePage::create(document);
    for (int stroke = 0; stroke < 3; ++stroke)
        VqSamplePage::addPressureStroke(*page, 5, QColor((20 * index) % 256, 40, 200), QPointF(-300 + 40 * stroke, -100));
    QGraphicsItem *picture = VqSamplePage::addImage(*page, QSize(40, 30), Qt::darkCyan,
                                                    QTransform::fromTranslate(-120.5, 40 + index));
    QGraphicsItem *svg = VqSamplePage::addSvg(*page, QTransform(0.8, 0.6, -0.6, 0.8, 150, 120));
    VqSamplePage::group(*page, {picture, svg});
    // Texts of several sizes and styles, made here: workers drawing them side
    // by side must not share what the GUI thread laid them out with.
    for (int line = 0; line < 6; ++line)
        page->addTextWithFont(QStringLiteral("Page %1, line %2: the quick brown fox").arg(index + 1).arg(line + 1),
                              QPointF(-300, -200 + 50 * line), 14 + 5 * line + index % 3, QStringLiteral("Arial"),
                              line % 2 == 1, line % 3 == 0);
    page->setModified(true);
    return page;
}

// Writes pages as pages firstIndex on of document; the number told written.
int writeAll(const std::shared_ptr<VqDocumentProxy> &document,
             const std::vector<std::shared_ptr<VqGraphicsScene>> &pages, int firstIndex,
             VqImportedPageWriter::PageUse use)
{
    VqImportedPageWriter writer(VqThumbnailAdaptor::thumbnailWidth);
    QSignalSpy written(&writer, &VqImportedPageWriter::thumbnailWritten);
    for (size_t i = 0; i < pages.size(); ++i)
        writer.write(document, pages.at(i), firstIndex + int(i), use);
    while (writer.pendingCount() > 0)
        writer.waitForWritten(1000);
    return int(written.size());
}
} // namespace

class tst_VqImportedPageWriter final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void handedOverPages_getTheFilesTheirPagesWriteAndComeBack();

private:
    std::unique_ptr<VqImportFixture> m_fixture;
};

void tst_VqImportedPageWriter::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqImportedPageWriter::cleanup()
{
    m_fixture.reset();
}

void tst_VqImportedPageWriter::handedOverPages_getTheFilesTheirPagesWriteAndComeBack()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::shared_ptr<VqDocumentProxy> document = VqSceneTestEnvironment::makeDocument(folder.path());
    // More pages than workers: each worker is handed several, the GUI thread
    // making the next pages' items meanwhile.
    const int pageCount = 2 * QThread::idealThreadCount() + 1;
    std::vector<std::shared_ptr<VqGraphicsScene>> pages;
    for (int i = 0; i < pageCount; ++i)
        pages.push_back(lessonPage(document, i));

    QCOMPARE(writeAll(document, pages, 0, VqImportedPageWriter::PageUse::HandedOver), pageCount);
    for (const std::shared_ptr<VqGraphicsScene> &page : pages) {
        QCOMPARE(page->thread(), QThread::currentThread());
        QVERIFY(!page->isModified());
    }
    // The same pages kept on the GUI thread, as the page writer writes them there.
    QCOMPARE(writeAll(document, pages, pageCount, VqImportedPageWriter::PageUse::Kept), pageCount);

    for (int i = 0; i < pageCount; ++i) {
        const QByteArray handedOver = VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(folder.path(), i));
        QVERIFY(handedOver.contains("<polygon"));
        QCOMPARE(handedOver,
                 VqTestFiles::readFile(VqSvgSubsetAdaptor::pageFilePath(folder.path(), pageCount + i)));
        // Drawn by the worker, the thumbnail is the one the GUI thread draws.
        const QImage thumbnail(VqThumbnailAdaptor::thumbnailPath(folder.path(), i));
        QVERIFY(!thumbnail.isNull());
        QCOMPARE(thumbnail, QImage(VqThumbnailAdaptor::thumbnailPath(folder.path(), pageCount + i)));
    }
}

VQ_TEST_CLASS(tst_VqImportedPageWriter)
#include "tst_VqImportedPageWriter.moc"
