// IWB packages read into the repository as new documents or appended pages,
// and hostile or broken packages refused without leaving anything behind.
#include "../adaptors/VqImportFixture.h"

#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSettings.h"

#include "interchange/VqIwbNamespaces.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>

namespace VqImportCFFTest {
const QString pictureName = QStringLiteral("images/{5e0f4c3a-1b2d-4e5f-8a9b-0c1d2e3f4a5b}.png");

QByteArray png()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// content.xml around one page's elements and an extension section.
QByteArray content(const QString &pageElements, const QString &extension = QString(),
                   const QString &viewBox = QStringLiteral("-400 -300 800 600"), const QString &doctype = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n%5"
                          "<iwb xmlns=\"%1\" xmlns:iwb=\"%1\" xmlns:svg=\"%2\" xmlns:xlink=\"%3\" version=\"1.0\">\n"
                          "<iwb:meta name=\"creator\" content=\"\"/>\n"
                          "<svg:svg viewbox=\"%4\"><svg:pageset><svg:page id=\"1\">\n")
               .arg(VqIwbNamespaces::iwb, VqIwbNamespaces::svg, VqIwbNamespaces::xlink, viewBox, doctype)
               .toUtf8()
        + pageElements.toUtf8() + "\n</svg:page></svg:pageset></svg:svg>\n" + extension.toUtf8() + "\n</iwb>\n";
}

QByteArray fixtureContent()
{
    return content(QStringLiteral(
                       "<svg:rect id=\"rect1\" x=\"-300\" y=\"-200\" width=\"200\" height=\"100\" fill=\"red\"/>\n"
                       "<svg:polygon id=\"{0b7c1d2e-3f40-4a5b-8c6d-7e8f90a1b2c3}{1c2d3e4f-5a6b-4c7d-8e9f-a0b1c2d3e4f5}\""
                       " points=\"10,10 60,10 60,40\" fill=\"green\"/>\n"
                       "<svg:image id=\"image1\" xlink:href=\"%1\" x=\"0\" y=\"0\" width=\"100\" height=\"80\"/>\n"
                       "<svg:textarea id=\"text1\" x=\"100\" y=\"100\" width=\"200\" height=\"60\">Hello"
                       "<svg:tbreak/>World</svg:textarea>")
                       .arg(pictureName),
                   QStringLiteral("<iwb:element ref=\"rect1\" locked=\"true\"/>\n"
                                  "<iwb:group><iwb:element ref=\"image1\"/><iwb:element ref=\"text1\"/></iwb:group>"));
}

QStringList importScratchFolders()
{
    return QDir::temp().entryList({QStringLiteral("lumo*")}, QDir::AllEntries | QDir::Hidden);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

bool anyFileHolds(const QString &folder, const QByteArray &bytes)
{
    const QStringList files = filesBelow(folder);
    return std::any_of(files.cbegin(), files.cend(),
                       [&bytes](const QString &file) { return VqTestFiles::readFile(file).contains(bytes); });
}

int countOfType(const std::shared_ptr<VqGraphicsScene> &page, int type)
{
    const QList<QGraphicsItem *> items = page->items();
    return int(std::count_if(items.cbegin(), items.cend(), [type](QGraphicsItem *item) {
        return item->type() == type;
    }));
}
} // namespace VqImportCFFTest

using namespace VqImportCFFTest;

class tst_VqImportCFF final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void package_becomesOneDocumentWithItsPage();
    void package_appendsItsPageToADocument();
    void importFilter_listsIwbLast();
    void refusedPackage_leavesNoDocument_data();
    void refusedPackage_leavesNoDocument();
    void hostileReference_copiesNothingIntoTheDocument_data();
    void hostileReference_copiesNothingIntoTheDocument();
    void malformedElement_isSkippedAlone_data();
    void malformedElement_isSkippedAlone();
    void emptyViewBox_placesByTheDefaultBox();
    void plainXmlFile_imports();

private:
    std::unique_ptr<VqImportFixture> m_fixture;
};

void tst_VqImportCFF::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqImportCFF::cleanup()
{
    m_fixture.reset();
}

void tst_VqImportCFF::package_becomesOneDocumentWithItsPage()
{
    const QString package = m_fixture->filePath("lesson.final.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", fixtureContent()}, {pictureName, png()}}));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 1);
    const QString folder = document->persistencePath();
    QVERIFY(QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, 0)));
    QVERIFY(!QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, 1)));
    QVERIFY(QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(folder, 0)));
    QCOMPARE(QDir(folder + "/images").entryList({"*.png"}).size(), 1);
    QCOMPARE(document->name(), QStringLiteral("lesson"));

    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    int lockedPictures = 0;
    const QList<QGraphicsItem *> items = page->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Svg && VqGraphicsItem::isLocked(item))
            ++lockedPictures;
    }
    QCOMPARE(lockedPictures, 1);
    QList<QGraphicsItem *> groups;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(groups),
                 [](QGraphicsItem *item) { return item->type() == VqItemType::GroupContainer; });
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first()->childItems().size(), 2);
    QCOMPARE(countOfType(page, VqItemType::Polygon), 1);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
    QCOMPARE(importScratchFolders(), QStringList());
}

void tst_VqImportCFF::package_appendsItsPageToADocument()
{
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Target", true);
    QVERIFY(document);
    const QString package = m_fixture->filePath("pages.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", fixtureContent()}, {pictureName, png()}}));
    const QStringList before = VqImportFixture::repositoryFolders();

    QCOMPARE(VqDocumentManager::instance()->addFilesToDocument(document, {package}), 1);

    QCOMPARE(document->pageCount(), 2);
    QVERIFY(QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 1)));
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
    QCOMPARE(importScratchFolders(), QStringList());
}

void tst_VqImportCFF::importFilter_listsIwbLast()
{
    QCOMPARE(VqDocumentManager::instance()->importExtensions(false).last(), QStringLiteral("iwb"));
    QVERIFY(VqDocumentManager::instance()->importFileFilter(false).endsWith("Common File Format (*.iwb)"));
}

void tst_VqImportCFF::refusedPackage_leavesNoDocument_data()
{
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no content.xml") << pictureName << "^Cannot open file ";
    QTest::newRow("entry leading upwards") << "../evil.txt" << "^ZIP expand failed";
    QTest::newRow("absolute entry") << "<outside>/abs.txt" << "^ZIP expand failed";
}

void tst_VqImportCFF::refusedPackage_leavesNoDocument()
{
    QFETCH(QString, entryName);
    QFETCH(QString, warning);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    entryName.replace("<outside>", outside.path());
    QList<VqTestZip::Entry> entries = {{entryName, "written"}};
    if (entryName != pictureName)
        entries.prepend({"content.xml", fixtureContent()});
    const QString package = m_fixture->filePath("bad.iwb");
    QVERIFY(VqTestZip::writeZip(package, entries));
    const QStringList before = VqImportFixture::repositoryFolders();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    QVERIFY(!VqDocumentManager::instance()->importFile(QFile(package), QString()));

    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import failed."));
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
    QCOMPARE(importScratchFolders(), QStringList());
    QCOMPARE(filesBelow(outside.path()), QStringList());
    QVERIFY(!QFileInfo::exists(QDir::temp().filePath("evil.txt")));
}

void tst_VqImportCFF::hostileReference_copiesNothingIntoTheDocument_data()
{
    QTest::addColumn<QString>("element");
    QTest::newRow("href leading upwards")
        << "<svg:image xlink:href=\"../secret.bin\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>";
    QTest::newRow("absolute href")
        << "<svg:image xlink:href=\"<secret>\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>";
    QTest::newRow("external entity") << "<svg:textarea x=\"0\" y=\"0\" width=\"100\" height=\"50\">&ext;</svg:textarea>";
}

void tst_VqImportCFF::hostileReference_copiesNothingIntoTheDocument()
{
    QFETCH(QString, element);
    const QByteArray secret = "secret bytes of the user";
    const QString secretPath = m_fixture->filePath("secret.bin");
    QVERIFY(VqTestFiles::writeFile(secretPath, secret));
    element.replace("<secret>", secretPath);
    const QString doctype = QStringLiteral("<!DOCTYPE iwb [<!ENTITY ext SYSTEM \"file://%1\">]>\n").arg(secretPath);
    const QString package = m_fixture->filePath("hostile.iwb");
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml",
                   content("<svg:rect x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>" + element, QString(),
                           QStringLiteral("-400 -300 800 600"), doctype)}}));

    VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(!anyFileHolds(VqSettings::userDocumentDirectory(), secret));
    QCOMPARE(importScratchFolders(), QStringList());
}

void tst_VqImportCFF::malformedElement_isSkippedAlone_data()
{
    QTest::addColumn<QString>("width");
    QTest::newRow("beyond the bound") << "1e30";
    QTest::newRow("negative") << "-5";
    QTest::newRow("zero") << "0";
    QTest::newRow("not finite") << "inf";
}

void tst_VqImportCFF::malformedElement_isSkippedAlone()
{
    QFETCH(QString, width);
    const QString package = m_fixture->filePath("malformed.iwb");
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml",
                   content(QStringLiteral("<svg:rect x=\"0\" y=\"0\" width=\"%1\" height=\"10\"/>\n"
                                          "<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>")
                               .arg(width))}}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^malformed rect element at line \\d+ skipped$"));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    QCOMPARE(countOfType(page, VqItemType::Svg), 1);
}

void tst_VqImportCFF::emptyViewBox_placesByTheDefaultBox()
{
    // The default box is (0, 0, 1000, 1000): its centre lands on the page's centre.
    const QString package = m_fixture->filePath("empty box.iwb");
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml", content("<svg:rect x=\"500\" y=\"500\" width=\"100\" height=\"100\"/>", QString(),
                                          QStringLiteral("0 0 0 0"))}}));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    const QList<QGraphicsItem *> items = page->items();
    const auto rect = std::find_if(items.cbegin(), items.cend(),
                                   [](QGraphicsItem *item) { return item->type() == VqItemType::Svg; });
    QVERIFY(rect != items.cend());
    const QPointF topLeft = (*rect)->sceneBoundingRect().topLeft();
    QVERIFY2(qAbs(topLeft.x()) <= 1 && qAbs(topLeft.y()) <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(topLeft.x()).arg(topLeft.y())));
}

void tst_VqImportCFF::plainXmlFile_imports()
{
    const QString file = m_fixture->filePath("x.iwb");
    QVERIFY(VqTestFiles::writeFile(file, content("<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>")));

    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(file), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 1);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
}

VQ_TEST_CLASS(tst_VqImportCFF)
#include "tst_VqImportCFF.moc"
