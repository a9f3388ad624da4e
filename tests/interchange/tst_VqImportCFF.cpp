// IWB packages read into the repository as new documents or appended pages,
// and hostile or broken packages refused without leaving anything behind.
#include "adaptors/VqImportFixture.h"

#include "support/VqResidentMemory.h"
#include "support/VqTestFiles.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSettings.h"

#include "interchange/VqIwbNamespaces.h"

#include "interchange/VqCFFImportReader.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsTextItem.h"
#include "scene/VqItemEnums.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include <QBuffer>
#include <QColor>
#include <QGraphicsItem>
#include <QGraphicsRectItem>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionMatchIterator>
#include <QSet>
#include <QStringConverter>
#include <QStringEncoder>
#include <QStringList>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QTransform>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>

namespace VqImportCFFTest {
// Used both as the name of the zip entry and as the href in the content. The two have to be the
// same text for the reference to resolve.
const QString pictureName = QStringLiteral("images/{5e0f4c3a-1b2d-4e5f-8a9b-0c1d2e3f4a5b}.png");

// Tests pack this picture and later call the function again to compare it with the stored file, so
// both calls have to yield the same bytes.
QByteArray png()
{
    return VqTestPng::filledPng(QSize(40, 30), Qt::darkCyan);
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

// content.xml of the root element around inside; the root declares the svg
// and xlink prefixes unless inside does.
QByteArray rootContent(const QString &inside, bool declarePrefixes = true)
{
    // The prefixes are left out for the test that declares them further inside. The default
    // namespace and the iwb prefix are on the root in both cases.
    const QString prefixes = declarePrefixes ? QStringLiteral(" xmlns:svg=\"%1\" xmlns:xlink=\"%2\"")
                                                   .arg(VqIwbNamespaces::svg, VqIwbNamespaces::xlink)
                                             : QString();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<iwb xmlns=\"%1\" xmlns:iwb=\"%1\"%2"
                          " version=\"1.0\">\n%3\n</iwb>\n")
        .arg(VqIwbNamespaces::iwb, prefixes, inside)
        .toUtf8();
}

// Rectangles 20 wide at steps of 30 do not overlap. A count of zero yields an empty text, hence a
// page without items.
QString rects(int count)
{
    QString elements;
    for (int i = 0; i < count; ++i)
        elements += QStringLiteral("<svg:rect x=\"%1\" y=\"0\" width=\"20\" height=\"10\"/>").arg(i * 30);
    return elements;
}

// One page with a rectangle, a polygon, a picture and a text, and an extension section that refers
// to them by id. It locks the rectangle and groups the picture with the text, so a correct import
// gives one locked item, one polygon and one group of two.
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

// Lists the import's working entries in the temporary folder, hidden ones included. The tests
// require this list to be empty, so anything of that name left over from elsewhere fails them too.
QStringList importScratchFolders()
{
    return QDir::temp().entryList({QStringLiteral("lumo*")}, QDir::AllEntries | QDir::Hidden);
}

// Walks through subfolders and includes hidden files, so that nothing an import writes escapes the
// checks built on it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Searches the contents and not the names, so bytes copied under a new name are found as well. A
// folder without files gives false.
bool anyFileHolds(const QString &folder, const QByteArray &bytes)
{
    const QStringList files = filesBelow(folder);
    return std::any_of(files.cbegin(), files.cend(),
                       [&bytes](const QString &file) { return VqTestFiles::readFile(file).contains(bytes); });
}

int countOfType(const std::shared_ptr<VqGraphicsScene> &page, int type)
{
    // The scene lists the children of groups beside the groups themselves, so an item counts the
    // same whether or not it has been grouped.
    const QList<QGraphicsItem *> items = page->items();
    return int(std::count_if(items.cbegin(), items.cend(), [type](QGraphicsItem *item) {
        return item->type() == type;
    }));
}

// How far the process's peak resident memory rose above what was resident
// before work, in MB; -1 when the peak cannot be reset and read.
double peakGrowthMb(const std::function<void()> &work)
{
    if (!VqResidentMemory::restartPeak())
        return -1;
    // Read right after the restart, the peak is what the process holds at this moment. Test data
    // built before the call is thereby part of the starting value and not of the growth.
    const double before = VqResidentMemory::peakMb();
    work();
    const double peak = VqResidentMemory::peakMb();
    return before < 0 || peak < 0 ? -1 : peak - before;
}

// The scene lists its items from the topmost down, so with several of a type this is the uppermost
// one. The item belongs to the page, so the pointer is good only while the caller holds the page;
// it is null when no item has the type.
QGraphicsItem *firstOfType(const std::shared_ptr<VqGraphicsScene> &page, int type)
{
    const QList<QGraphicsItem *> items = page->items();
    const auto found = std::find_if(items.cbegin(), items.cend(), [type](QGraphicsItem *item) {
        return item->type() == type;
    });
    return found == items.cend() ? nullptr : *found;
}
} // namespace VqImportCFFTest

using namespace VqImportCFFTest;

// Each test writes a package or a bare content file into the fixture's folder, imports it through
// the document manager, and then judges the stored document, mostly by loading its pages from disk
// again. Refusals are judged by what must not be there: no new repository folder, no working
// files, none of the foreign bytes.
class tst_VqImportCFF final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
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
    void viewBox_centreLandsOnThePageCentre_data();
    void viewBox_centreLandsOnThePageCentre();
    void plainXmlFile_imports();
    void plainXmlFile_takesNoMediaFromItsFolder();
    void svgSection_makesItsPages_data();
    void svgSection_makesItsPages();
    void tooDeepPage_isSkippedAlone_data();
    void tooDeepPage_isSkippedAlone();
    void nestedGroups_keepEveryItemInItsPlace();
    void importedPages_eachHoldAUuidOfTheirOwn();
    void namespacesDeclaredInTheSvgSection_reachItsPages();
    void contentCutShort_importsNothing();
    void jpegPicture_isStoredAsAPngOfTheSamePicture();
    void content_isReadInTheEncodingItDeclares_data();
    void content_isReadInTheEncodingItDeclares();
    void manyRootChildren_importWithinBoundedMemory_data();
    void manyRootChildren_importWithinBoundedMemory();
    void longComment_importsWithinBoundedMemory_data();
    void longComment_importsWithinBoundedMemory();
    void oversizedBareContent_isRefusedUnread_data();
    void oversizedBareContent_isRefusedUnread();
    void largePackage_letsTheEventLoopTurnWhileCountedAsAnImport();
    void element_becomesItsItem_data();
    void element_becomesItsItem();
    void flashInAHugeViewBox_isLaidOutAtADisplayableSize();
    void fontSize_isBoundedToWhatAPageShows_data();
    void fontSize_isBoundedToWhatAPageShows();
    void multiLineText_keepsEveryLine();
    void wrappedText_showsEveryLine();
    void openPolylineWithoutFill_isDrawnAsALine();
    void groupsOnTwoPages_bothSurvive();
    void extensionSection_changesTheItemsItNames();
    void readColor_data();
    void readColor();
    void readTransform_data();
    void readTransform();

private:
    /// The first page of the document imported from a package of entries; null on failure.
    std::shared_ptr<VqGraphicsScene> importFirstPage(const QList<VqTestZip::Entry> &entries);

    // Made anew before each test function and each data row and released after it, so no import
    // sees the files of the one before.
    std::unique_ptr<VqImportFixture> m_fixture;
    // The document behind the page that importFirstPage returned, for tests that also look into
    // its folder. It is replaced with each call, so it has a meaning only after that call within
    // the same test.
    std::shared_ptr<VqDocumentProxy> m_imported;
};

void tst_VqImportCFF::initTestCase()
{
    // Flash elements become widget items, which start the web engine.
    VqTestWebEngine::start();
}

// The warning pattern is set again each time because Qt Test drops it when a test function
// returns. The fixture is made here, so a set-up that is not ready stops the test before it
// begins.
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

// The main case from file to document, followed in the repository folder and then on the loaded
// page: one page file, a thumbnail, one picture, the document's name, the items and what the
// extension section did to them.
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
    // Page files are counted by looking for the next index, which proves that no second file was
    // written beside the one that pageCount reports.
    QVERIFY(!QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, 1)));
    QVERIFY(QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(folder, 0)));
    const QStringList pictures = QDir(folder + "/images").entryList({"*.png"});
    QCOMPARE(pictures.size(), 1);
    // A picture that is a PNG already is stored byte for byte. A JPEG is converted instead, which
    // a test of its own covers.
    QCOMPARE(VqTestFiles::readFile(folder + "/images/" + pictures.first()), png());
    // The package is called lesson.final.iwb, so the name ends at the first dot and not at the
    // last.
    QCOMPARE(document->name(), QStringLiteral("lesson"));

    // The page is loaded from the stored file, so the checks below cover what was saved and not
    // what the importer had in memory.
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
    // The group has taken the picture and the text as its children, as the extension section
    // asked.
    QCOMPARE(groups.first()->childItems().size(), 2);
    QCOMPARE(countOfType(page, VqItemType::Polygon), 1);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
    QCOMPARE(importScratchFolders(), QStringList());
}

// The same package, added to an existing document instead of making a new one.
void tst_VqImportCFF::package_appendsItsPageToADocument()
{
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(QString(), "Target", true);
    QVERIFY(document);
    const QString package = m_fixture->filePath("pages.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", fixtureContent()}, {pictureName, png()}}));
    // Taken after the target document exists, so an equal list at the end means that the import
    // created no document of its own on the way.
    const QStringList before = VqImportFixture::repositoryFolders();

    QCOMPARE(VqDocumentManager::instance()->addFilesToDocument(document, {package}), 1);

    // The new document had one page already, so the imported page is the second and lies at index
    // 1.
    QCOMPARE(document->pageCount(), 2);
    QVERIFY(QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), 1)));
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
    QCOMPARE(importScratchFolders(), QStringList());
}

void tst_VqImportCFF::importFilter_listsIwbLast()
{
    // The format has to stand at the end of both: as the last of the extensions and as the closing
    // part of the filter text.
    QCOMPARE(VqDocumentManager::instance()->importExtensions(false).last(), QStringLiteral("iwb"));
    QVERIFY(VqDocumentManager::instance()->importFileFilter(false).endsWith("Common File Format (*.iwb)"));
}

void tst_VqImportCFF::refusedPackage_leavesNoDocument_data()
{
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<QString>("warning");
    // The package holds a picture and nothing else. The name also tells the test not to add any
    // content for this row.
    QTest::newRow("no content.xml") << pictureName << "^Cannot open file ";
    QTest::newRow("entry leading upwards") << "../evil.txt" << "^Import failed\\. Cause: unsafe entry name ";
    // The outside folder is created while the test runs, so the row holds a placeholder that the
    // test replaces with the real path.
    QTest::newRow("absolute entry") << "<outside>/abs.txt" << "^Import failed\\. Cause: unsafe entry name ";
}

// Imports a package that must be turned down and then looks for traces in the repository, the
// temporary folder and the places its entry names lead to.
void tst_VqImportCFF::refusedPackage_leavesNoDocument()
{
    QFETCH(QString, entryName);
    QFETCH(QString, warning);
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    entryName.replace("<outside>", outside.path());
    QList<VqTestZip::Entry> entries = {{entryName, "written"}};
    // Except in the row about missing content, a valid content.xml comes before the bad entry. The
    // entry name is then the only reason to refuse the package.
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
    // Where the entry leading upwards would end up if the package were unpacked one level below
    // the temporary folder.
    QVERIFY(!QFileInfo::exists(QDir::temp().filePath("evil.txt")));
}

void tst_VqImportCFF::hostileReference_copiesNothingIntoTheDocument_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("doctype"); // a document type refused whole
    QTest::newRow("href leading upwards")
        << "<svg:image xlink:href=\"../secret.bin\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>" << QString();
    QTest::newRow("absolute href")
        << "<svg:image xlink:href=\"<secret>\" x=\"0\" y=\"0\" width=\"10\" height=\"10\"/>" << QString();
    // The entity asks the parser to insert a file's text into the text area. The document type
    // that defines it is refused, so the import ends before any page is read.
    QTest::newRow("external entity") << "<svg:textarea x=\"0\" y=\"0\" width=\"100\" height=\"50\">&ext;</svg:textarea>"
                                     << "<!DOCTYPE iwb [<!ENTITY ext SYSTEM \"file://<secret>\">]>\n";
}

// A package refers to a file outside it, and none of that file's bytes may reach the user's
// documents. The result of the import itself is left open, because a row may yield a document with
// the remaining items.
void tst_VqImportCFF::hostileReference_copiesNothingIntoTheDocument()
{
    QFETCH(QString, element);
    QFETCH(QString, doctype);
    const QByteArray secret = "secret bytes of the user";
    const QString secretPath = m_fixture->filePath("secret.bin");
    QVERIFY(VqTestFiles::writeFile(secretPath, secret));
    // The place of the file is known only now, so the rows contain a placeholder for it.
    element.replace("<secret>", secretPath);
    doctype.replace("<secret>", secretPath);
    if (!doctype.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Error:Parseerroratline 0 , column 0 : .*internal subset"));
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
    QTest::addColumn<QString>("doctype");
    QTest::addColumn<int>("line"); // of the malformed element in content.xml
    QTest::newRow("beyond the bound") << "1e30" << "" << 5;
    QTest::newRow("negative") << "-5" << "" << 5;
    QTest::newRow("zero") << "0" << "" << 5;
    QTest::newRow("not finite") << "inf" << "" << 5;
    QTest::newRow("after a document type") << "0" << "<!DOCTYPE iwb\nSYSTEM\n\"iwb.dtd\">\n" << 8;
}

// One bad element costs itself and nothing more: it is reported with its line, and the rectangle
// after it still arrives.
void tst_VqImportCFF::malformedElement_isSkippedAlone()
{
    QFETCH(QString, width);
    QFETCH(QString, doctype);
    QFETCH(int, line);
    const QString package = m_fixture->filePath("malformed.iwb");
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml",
                   content(QStringLiteral("<svg:rect x=\"0\" y=\"0\" width=\"%1\" height=\"10\"/>\n"
                                          "<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>")
                               .arg(width),
                           QString(), QStringLiteral("-400 -300 800 600"), doctype)}}));
    // The line number is part of the expected text, so it has to count from the start of
    // content.xml, including a document type in front of the root.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("malformed rect element at line %1 skipped").arg(line)));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    QCOMPARE(countOfType(page, VqItemType::Svg), 1);
}

void tst_VqImportCFF::viewBox_centreLandsOnThePageCentre_data()
{
    QTest::addColumn<QString>("viewBoxAttribute");
    QTest::addColumn<QPointF>("centre"); // of the box, in the package's coordinates
    QTest::addColumn<bool>("refused");
    // The default box is (0, 0, 1000, 1000).
    QTest::newRow("empty box") << "viewbox=\"0 0 0 0\"" << QPointF(500, 500) << true;
    // The value 1e-320 is greater than zero but below the smallest normal double, about 2.2e-308.
    // Dividing by such a width can overflow, so a test for zero alone would not be enough.
    QTest::newRow("denormal box") << "viewbox=\"0 0 1e-320 1e-320\"" << QPointF(500, 500) << true;
    QTest::newRow("box narrower than a unit") << "viewbox=\"0 0 1e-300 0.5\"" << QPointF(500, 500) << true;
    QTest::newRow("lower-case name") << "viewbox=\"0 0 800 600\"" << QPointF(400, 300) << false;
    // Both spellings of the attribute have to give the same box. If one were overlooked, the
    // default box with its centre at 500,500 would apply and the rectangle would land 100 units to
    // the left and 200 above.
    QTest::newRow("name as SVG spells it") << "viewBox=\"0 0 800 600\"" << QPointF(400, 300) << false;
}

// A rectangle is put with its corner on the centre of the view box. A page has its centre at the
// origin, so the corner must arrive at 0,0; in a box of 800 by 600 that corner is at 400,300.
void tst_VqImportCFF::viewBox_centreLandsOnThePageCentre()
{
    QFETCH(QString, viewBoxAttribute);
    QFETCH(QPointF, centre);
    QFETCH(bool, refused);
    if (refused)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^malformed view box \".*\" replaced by \"0 0 1000 1000\"$"));
    const QString inside = QStringLiteral("<svg:svg %1><svg:pageset><svg:page><svg:rect x=\"%2\" y=\"%3\""
                                          " width=\"100\" height=\"100\"/></svg:page></svg:pageset></svg:svg>")
                               .arg(viewBoxAttribute)
                               .arg(centre.x())
                               .arg(centre.y());

    const std::shared_ptr<VqGraphicsScene> page = importFirstPage({{"content.xml", rootContent(inside)}});

    QVERIFY(page);
    const QGraphicsItem *rect = firstOfType(page, VqItemType::Svg);
    QVERIFY(rect);
    const QPointF topLeft = rect->sceneBoundingRect().topLeft();
    // One unit of tolerance leaves room for an outline or for rounding, and is far smaller than
    // the shift that a wrong box would cause.
    QVERIFY2(qAbs(topLeft.x()) <= 1 && qAbs(topLeft.y()) <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(topLeft.x()).arg(topLeft.y())));
}

// The file has the usual extension but holds the bare XML, so what is inside has to decide how it
// is read.
void tst_VqImportCFF::plainXmlFile_imports()
{
    const QString file = m_fixture->filePath("x.iwb");
    QVERIFY(VqTestFiles::writeFile(file, content("<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>")));

    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(file), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 1);
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import successful."));
}

void tst_VqImportCFF::plainXmlFile_takesNoMediaFromItsFolder()
{
    // The folder a bare content file lies in (Downloads, home) is no package.
    const QByteArray secret = "secret bytes of the user";
    // The picture, the film and the sound are placed exactly where the references would lead if
    // they were resolved against the file's folder. A failure to hold back would therefore find
    // real files and copy them.
    QVERIFY(QDir().mkpath(m_fixture->filePath("images")));
    QVERIFY(VqTestFiles::writeFile(m_fixture->filePath(pictureName), png()));
    QVERIFY(VqTestFiles::writeFile(m_fixture->filePath("clip.mp4"), secret));
    QVERIFY(VqTestFiles::writeFile(m_fixture->filePath("song.mp3"), secret));
    const QString file = m_fixture->filePath("bare.iwb");
    QVERIFY(VqTestFiles::writeFile(
        file, content(QStringLiteral("<svg:image xlink:href=\"%1\" x=\"0\" y=\"0\" width=\"40\" height=\"30\"/>\n"
                                     "<svg:video xlink:href=\"clip.mp4\" x=\"0\" y=\"0\" width=\"40\" height=\"30\"/>\n"
                                     "<svg:a xlink:href=\"song.mp3\"><svg:image x=\"0\" y=\"0\" width=\"9\""
                                     " height=\"9\"/></svg:a>\n"
                                     "<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>")
                          .arg(pictureName))));
    // One warning counts the media left out together: the picture, the film and the sound behind
    // the link. The small image inside the link is not counted separately.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("bare\\.iwb holds no package: 3 media elements not imported$"));

    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(file), QString());

    QVERIFY(document);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    // The rectangle needs no file and is imported, so the refusal concerns the media alone and not
    // the page.
    QCOMPARE(countOfType(page, VqItemType::Svg), 1);
    QCOMPARE(countOfType(page, VqItemType::Pixmap), 0);
    QVERIFY(!anyFileHolds(VqSettings::userDocumentDirectory(), secret));
    QVERIFY(!anyFileHolds(VqSettings::userDocumentDirectory(), png()));
    // This message takes the place of the one for success, which tells the user why pictures are
    // absent.
    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("The file holds no package: its media were not imported."));
}

void tst_VqImportCFF::svgSection_makesItsPages_data()
{
    QTest::addColumn<QString>("inside"); // the root's content
    QTest::addColumn<QList<int>>("rectsPerPage");
    const QString page = QStringLiteral("<svg:page>%1</svg:page>");
    const QString pageSet = QStringLiteral("<svg:svg viewbox=\"0 0 800 600\"><svg:pageset>%1</svg:pageset></svg:svg>");
    const QString missingPicture
        = QStringLiteral("<svg:image xlink:href=\"images/gone.png\" x=\"0\" y=\"0\" width=\"9\" height=\"9\"/>");
    QTest::newRow("page set") << pageSet.arg(page.arg(rects(1)) + page.arg(rects(2)) + page.arg(rects(3)))
                              << QList<int>{1, 2, 3};
    QTest::newRow("page set as SVG spells it")
        << QStringLiteral("<svg:svg viewBox=\"0 0 800 600\"><svg:pageSet>%1</svg:pageSet></svg:svg>")
               .arg(page.arg(rects(1)) + page.arg(rects(2)) + page.arg(rects(3)))
        << QList<int>{1, 2, 3};
    // Shapes directly in the section make a page of their own, and the page set after them is not
    // read: two rectangles on one page, and the single one is lost.
    QTest::newRow("children without page set")
        << QStringLiteral("<svg:svg>%1<svg:pageset>%2</svg:pageset></svg:svg>").arg(rects(2), page.arg(rects(1)))
        << QList<int>{2};
    // A section without content still makes one page, which is empty.
    QTest::newRow("empty section") << QStringLiteral("<svg:svg/>") << QList<int>{0};
    // The second page breaks off at the picture that is missing, keeping the rectangle before it
    // and losing the one after it. The third page is not made at all, hence two pages with one
    // rectangle each.
    QTest::newRow("failing page ends its page set")
        << pageSet.arg(page.arg(rects(1)) + page.arg(rects(1) + missingPicture + rects(1)) + page.arg(rects(3)))
        << QList<int>{1, 1};
    // The group between the pages is no page and is passed over, without ending the set as a
    // failing page does.
    QTest::newRow("other elements in the page set")
        << pageSet.arg(page.arg(rects(1)) + QStringLiteral("<svg:g>%1</svg:g>").arg(rects(1)) + page.arg(rects(2)))
        << QList<int>{1, 2};
    QTest::newRow("two sections") << pageSet.arg(page.arg(rects(2))) + pageSet.arg(page.arg(rects(1)))
                                  << QList<int>{2, 1};
}

// The list gives the expected rectangles page by page, so its length is the expected number of
// pages. Each page must also have its thumbnail.
void tst_VqImportCFF::svgSection_makesItsPages()
{
    QFETCH(QString, inside);
    QFETCH(QList<int>, rectsPerPage);
    const QString package = m_fixture->filePath("sections.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", rootContent(inside)}}));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), rectsPerPage.size());
    for (int i = 0; i < rectsPerPage.size(); ++i) {
        const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, i);
        QVERIFY(page);
        QCOMPARE(countOfType(page, VqItemType::Svg), rectsPerPage.at(i));
        QVERIFY(QFileInfo::exists(VqThumbnailAdaptor::thumbnailPath(document->persistencePath(), i)));
    }
}

void tst_VqImportCFF::tooDeepPage_isSkippedAlone_data()
{
    QTest::addColumn<QString>("open"); // an element's start tag, nested in itself
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("around"); // the nesting's first element
    QTest::addColumn<int>("levels");
    QTest::newRow("groups") << "<svg:g>" << "</svg:g>" << "%1" << 300;
    QTest::newRow("switches") << "<svg:switch>" << "</svg:switch>" << "%1" << 5000;
    // The nesting has to stand inside a text area to be read as text, and each level adds a letter
    // so that no span is empty. At 20,000 levels, handling them by recursion could exhaust the
    // stack.
    QTest::newRow("text spans") << "<svg:tspan>a" << "</svg:tspan>"
                                << "<svg:textarea x=\"0\" y=\"0\" width=\"90\" height=\"30\">%1</svg:textarea>"
                                << 20000;
    QTest::newRow("unknown elements") << "<svg:unknown>" << "</svg:unknown>" << "%1" << 2000;
}

// The first page nests too deeply and is dropped; the second, with two rectangles, must remain as
// the only page of the document.
void tst_VqImportCFF::tooDeepPage_isSkippedAlone()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(QString, around);
    QFETCH(int, levels);
    // A rectangle sits at the innermost level, so a reader that went all the way down would find
    // an item there.
    const QString deep = around.arg(open.repeated(levels) + rects(1) + close.repeated(levels));
    const QString package = m_fixture->filePath("deep.iwb");
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml", rootContent(QStringLiteral("<svg:svg viewbox=\"0 0 800 600\"><svg:pageset>\n"
                                                             "<svg:page>%1</svg:page>\n<svg:page>%2</svg:page>\n"
                                                             "</svg:pageset></svg:svg>")
                                                  .arg(deep, rects(2)))},
                  {"noise.bin", VqTestFiles::noise(deep.size() / 20)}}));
    QTest::ignoreMessage(QtWarningMsg, "element at line 4 nested deeper than 256 levels skipped");

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 1);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    QCOMPARE(countOfType(page, VqItemType::Svg), 2);
}

// At 200 levels the nesting stays below the bound of 256, so nothing may be dropped and the
// drawing order must survive the way through all the groups.
void tst_VqImportCFF::nestedGroups_keepEveryItemInItsPlace()
{
    const int levels = 200;
    const QString package = m_fixture->filePath("nested groups.iwb");
    // Each of the 200 levels opens a group and adds a rectangle, and one more lies innermost. Then
    // 199 groups are closed, and the larger rectangle is added to the outermost one before it
    // closes too.
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml", content((QStringLiteral("<svg:g>") + rects(1)).repeated(levels) + rects(1)
                                          + QStringLiteral("</svg:g>").repeated(levels - 1)
                                          + QStringLiteral("<svg:rect id=\"above\" x=\"0\" y=\"0\" width=\"40\" "
                                                           "height=\"40\"/></svg:g>"))}}));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(page);
    // 200 from the levels, the innermost one and the larger one make 202.
    QCOMPARE(countOfType(page, VqItemType::Svg), levels + 2);
    // The rect read after the inner groups is drawn over their rects.
    QList<QGraphicsItem *> rectsOnTop;
    // Topmost first, so the first rectangle of this list is the one drawn last.
    const QList<QGraphicsItem *> items = page->items(Qt::DescendingOrder);
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(rectsOnTop),
                 [](QGraphicsItem *item) { return item->type() == VqItemType::Svg; });
    QVERIFY(!rectsOnTop.isEmpty());
    // The rectangle added at the end is 40 wide and the others are 20. A greater width at the top
    // of the list than at its bottom shows that the late rectangle lies above.
    QVERIFY(rectsOnTop.first()->boundingRect().width() > rectsOnTop.last()->boundingRect().width());
}

void tst_VqImportCFF::importedPages_eachHoldAUuidOfTheirOwn()
{
    const QString package = m_fixture->filePath("twice.iwb");
    // The helper writes a single page around its elements, so closing and reopening the page
    // element in between makes two.
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", content(rects(1) + "</svg:page><svg:page>" + rects(2))}}));

    QSet<QUuid> uuids;
    for (int import = 0; import < 2; ++import) {
        const std::shared_ptr<VqDocumentProxy> document
            = VqDocumentManager::instance()->importFile(QFile(package), QString());
        QVERIFY(document);
        QCOMPARE(document->pageCount(), 2);
        for (int page = 0; page < 2; ++page)
            uuids.insert(VqSvgSubsetAdaptor::sceneUuid(document, page));
    }

    // Two imports of two pages give four different identifiers. Fewer would mean that pages of one
    // document, or of both imports, share one.
    QCOMPARE(uuids.size(), 4);
    QVERIFY(!uuids.contains(QUuid()));
}

// The prefixes are declared on the section and on the page set, not on the root and not on the
// page. A page that is read on its own has to take the declarations of the elements around it
// along, or its elements and hrefs lose their meaning.
void tst_VqImportCFF::namespacesDeclaredInTheSvgSection_reachItsPages()
{
    const QString inside = QStringLiteral("<svg:svg xmlns:svg=\"%1\" viewbox=\"0 0 800 600\"><svg:pageset"
                                          " xmlns:xlink=\"%2\"><svg:page>%3<svg:image xlink:href=\"%4\" x=\"0\""
                                          " y=\"0\" width=\"40\" height=\"30\"/></svg:page></svg:pageset></svg:svg>")
                               .arg(VqIwbNamespaces::svg, VqIwbNamespaces::xlink, rects(1), pictureName);
    const std::shared_ptr<VqGraphicsScene> page
        = importFirstPage({{"content.xml", rootContent(inside, false)}, {pictureName, png()}});

    QVERIFY(m_imported);
    QVERIFY(page);
    QCOMPARE(countOfType(page, VqItemType::Svg), 1);
    QCOMPARE(countOfType(page, VqItemType::Pixmap), 1);
}

void tst_VqImportCFF::contentCutShort_importsNothing()
{
    // The first page is whole; the document is not, so nothing of it is taken.
    const QByteArray whole = content(rects(1) + "</svg:page><svg:page>" + rects(2));
    // The last 33 bytes close the page set, the section and the root. Cutting 40 also removes the
    // end of the second page's closing tag, so the text stops in the middle of that tag, after the
    // first page was complete.
    const QString package = m_fixture->filePath("cut.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", whole.left(whole.size() - 40)}}));
    const QStringList before = VqImportFixture::repositoryFolders();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error:Parseerroratline "));

    QVERIFY(!VqDocumentManager::instance()->importFile(QFile(package), QString()));

    QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import failed."));
    // The repository must look as before, even though the first page could be read before the
    // damage was reached.
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

void tst_VqImportCFF::largePackage_letsTheEventLoopTurnWhileCountedAsAnImport()
{
    // Every shape is drawn and stored on its own: two hundred take far longer than one turn's slice.
    QString shapes;
    for (int i = 0; i < 200; ++i)
        shapes += QStringLiteral("<svg:rect x=\"%1\" y=\"0\" width=\"20\" height=\"10\" fill=\"red\"/>\n").arg(i);
    const QString package = m_fixture->filePath("large.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", content(shapes)}}));
    int turnsWhileImporting = 0;
    // A timer with interval zero fires on each turn of the event loop that has nothing else to do.
    // Its slot runs during the import only if the import lets the loop turn.
    QTimer everyTurn;
    connect(&everyTurn, &QTimer::timeout, this, [&turnsWhileImporting] {
        // Turns outside the import do not count. This also proves that the manager reports itself
        // busy while other code can run, so that code can hold back a second import.
        if (VqDocumentManager::instance()->isImporting())
            ++turnsWhileImporting;
    });
    everyTurn.start(0);

    const std::shared_ptr<VqDocumentProxy> document = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    QVERIFY(turnsWhileImporting > 0);
    QVERIFY(!VqDocumentManager::instance()->isImporting());
}

// The shared way in for tests about single elements. It stores the document in the member first,
// then loads page 0 from the stored files, so the caller can examine the page and the folder. A
// package that cannot be written leaves the member unchanged.
std::shared_ptr<VqGraphicsScene> tst_VqImportCFF::importFirstPage(const QList<VqTestZip::Entry> &entries)
{
    const QString package = m_fixture->filePath("elements.iwb");
    if (!VqTestZip::writeZip(package, entries))
        return nullptr;
    m_imported = VqDocumentManager::instance()->importFile(QFile(package), QString());
    return m_imported ? VqSvgSubsetAdaptor::loadScene(m_imported, 0) : nullptr;
}

void tst_VqImportCFF::element_becomesItsItem_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("mediaName"); // a package file the element names; "" for none
    QTest::addColumn<int>("itemType");
    QTest::addColumn<QString>("documentFolder"); // where the media copy lands; "" for none
    // A sound is written as a link around an image: the link names the sound, and the image only
    // gives its place and size.
    const QString audio = QStringLiteral("<svg:a id=\"a1\" xlink:href=\"audio/song.mp3\">"
                                         "<svg:image x=\"10\" y=\"20\" width=\"50\" height=\"50\"%1/></svg:a>");
    QTest::newRow("video") << "<svg:video id=\"v1\" xlink:href=\"video/clip.mp4\" x=\"0\" y=\"0\" width=\"320\""
                              " height=\"240\"/>"
                           << "video/clip.mp4" << VqItemType::Video << "videos";
    QTest::newRow("audio") << audio.arg(QString()) << "audio/song.mp3" << VqItemType::Audio << "audios";
    QTest::newRow("audio with transform") << audio.arg(" transform=\"rotate(30) translate(5,5)\"")
                                          << "audio/song.mp3" << VqItemType::Audio << "audios";
    QTest::newRow("flash") << "<svg:flash id=\"f1\" xlink:href=\"flash/movie.swf\" x=\"0\" y=\"0\" width=\"200\""
                              " height=\"100\"/>"
                           << "flash/movie.swf" << VqItemType::Widget << "";
    // The element says video but the file is Flash, and the result is the same kind of item as for
    // a flash element. The file decides here, not the element's name.
    QTest::newRow("video naming flash") << "<svg:video id=\"f1\" xlink:href=\"flash/movie.swf\" x=\"0\" y=\"0\""
                                           " width=\"200\" height=\"100\"/>"
                                        << "flash/movie.swf" << VqItemType::Widget << "";
    QTest::newRow("ellipse") << "<svg:ellipse cx=\"100\" cy=\"50\" rx=\"40\" ry=\"20\" fill=\"yellow\""
                                " stroke=\"blue\" stroke-width=\"2\"/>"
                             << "" << VqItemType::Svg << "";
    QTest::newRow("polyline") << "<svg:polyline id=\"line1\" points=\"0,0 50,20 100,0\" stroke=\"red\""
                                 " stroke-width=\"3\"/>"
                              << "" << VqItemType::Svg << "";
    // A text element becomes a picture, while a textarea becomes an editable text item.
    QTest::newRow("text") << "<svg:text x=\"10\" y=\"10\" font-size=\"16\">A line</svg:text>" << ""
                          << VqItemType::Svg << "";
}

// One element per row must become exactly one item of the expected type with a visible extent, and
// its media file must be copied into the matching folder of the document.
void tst_VqImportCFF::element_becomesItsItem()
{
    QFETCH(QString, element);
    QFETCH(QString, mediaName);
    QFETCH(int, itemType);
    QFETCH(QString, documentFolder);
    QList<VqTestZip::Entry> entries = {{"content.xml", content(element)}};
    // The bytes are no playable media; the checks concern how the file is filed and which item
    // stands for it.
    if (!mediaName.isEmpty())
        entries.append({mediaName, "media bytes"});

    const std::shared_ptr<VqGraphicsScene> page = importFirstPage(entries);

    QVERIFY(page);
    QCOMPARE(countOfType(page, itemType), 1);
    const QList<QGraphicsItem *> items = page->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == itemType)
            QVERIFY(!item->sceneBoundingRect().isEmpty());
    }
    // For Flash the row names no folder, so where that copy goes is not checked here.
    if (!documentFolder.isEmpty())
        QCOMPARE(QDir(m_imported->persistencePath() + '/' + documentFolder).entryList(QDir::Files).size(), 1);
    QCOMPARE(importScratchFolders(), QStringList());
}

void tst_VqImportCFF::flashInAHugeViewBox_isLaidOutAtADisplayableSize()
{
    // The flash page is laid out at the view box's size: 20,000 units cost gigabytes.
    const int side = VqGraphicsWidgetItem::maximumSidePx + 1000;
    const QString element = QStringLiteral("<svg:flash xlink:href=\"flash/movie.swf\" x=\"0\" y=\"0\" width=\"200\""
                                           " height=\"100\"/>");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("A widget of %1 x %1 pixels is shown at %2 x %2")
                                                      .arg(side)
                                                      .arg(VqGraphicsWidgetItem::maximumSidePx)));

    const std::shared_ptr<VqGraphicsScene> page = importFirstPage(
        {{"content.xml", content(element, QString(), QStringLiteral("0 0 %1 %1").arg(side))},
         {"flash/movie.swf", "media bytes"}});

    QVERIFY(page);
    QCOMPARE(countOfType(page, VqItemType::Widget), 1);
    const QStringList files = filesBelow(m_imported->persistencePath());
    int descriptions = 0;
    for (const QString &file : files) {
        // Many files may belong to the document; only the widget's description states the size at
        // which its page is laid out.
        if (QFileInfo(file).fileName() != QLatin1String("config.xml"))
            continue;
        ++descriptions;
        const QString text = QString::fromUtf8(VqTestFiles::readFile(file));
        QRegularExpressionMatchIterator sides = QRegularExpression("\\b(?:width|height)=\"(\\d+)\"").globalMatch(text);
        // Without this check a description that gives no size at all would pass, because the loop
        // after it would have nothing to examine.
        QVERIFY(sides.hasNext());
        while (sides.hasNext())
            QVERIFY2(sides.next().captured(1).toInt() <= VqGraphicsWidgetItem::maximumSidePx, qPrintable(text));
    }
    // Exactly one description must have been examined; none at all would leave the size unproved.
    QCOMPARE(descriptions, 1);
}

void tst_VqImportCFF::fontSize_isBoundedToWhatAPageShows_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("itemType");
    const QString text = QStringLiteral("<svg:text x=\"0\" y=\"0\" font-size=\"%1\">Aa</svg:text>");
    const QString area = QStringLiteral("<svg:textarea x=\"0\" y=\"0\" width=\"200\" height=\"60\" font-size=\"%1\">"
                                        "Aa</svg:textarea>");
    QTest::newRow("text of infinite size") << text.arg("inf") << VqItemType::Svg;
    // NaN compares false with any bound, so a plain comparison with a maximum would not hold it
    // back.
    QTest::newRow("text of no number") << text.arg("NaN") << VqItemType::Svg;
    QTest::newRow("text of 1e308") << text.arg("1e308") << VqItemType::Svg;
    QTest::newRow("text area of infinite size") << area.arg("inf") << VqItemType::Text;
    QTest::newRow("text area of a million points") << area.arg("1e6pt") << VqItemType::Text;
}

// Sizes that are infinite, no number or enormous must end in an item with a finite extent that is
// not empty.
void tst_VqImportCFF::fontSize_isBoundedToWhatAPageShows()
{
    QFETCH(QString, element);
    QFETCH(int, itemType);

    const std::shared_ptr<VqGraphicsScene> page = importFirstPage({{"content.xml", content(element)}});

    QVERIFY(page);
    QGraphicsItem *item = firstOfType(page, itemType);
    QVERIFY(item);
    const QRectF bounds = item->sceneBoundingRect();
    QVERIFY(!bounds.isEmpty() && std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    // A text element has become a picture, which has no text document to look into; its bounds are
    // all there is to check.
    if (itemType != VqItemType::Text)
        return;
    const QTextDocument *text = static_cast<VqGraphicsTextItem *>(item)->document();
    // The size is held by the character format of each run, so all fragments of all blocks are
    // examined and not only the item's default font.
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            QVERIFY(fragment.fragment().charFormat().font().pointSizeF() <= 1000);
    }
}

// The document keeps pictures as PNG, so a JPEG is converted on import. The result must be a real
// PNG of the same size and colour, and not the old bytes under a new name.
void tst_VqImportCFF::jpegPicture_isStoredAsAPngOfTheSamePicture()
{
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    QVERIFY(photo.save(&jpeg, "JPG"));
    const QString photoName = QStringLiteral("images/photo.jpg");

    const std::shared_ptr<VqGraphicsScene> page = importFirstPage(
        {{"content.xml",
          content(QStringLiteral("<svg:image xlink:href=\"%1\" x=\"0\" y=\"0\" width=\"40\" height=\"30\"/>")
                      .arg(photoName))},
         {photoName, jpeg.data()}});

    QVERIFY(page);
    QStringList stored;
    QDirIterator files(m_imported->persistencePath(), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        stored << files.next();
    QCOMPARE(stored.size(), 1);
    QImageReader storedPicture(stored.first());
    QCOMPARE(storedPicture.format(), QByteArray("png"));
    const QImage picture = storedPicture.read();
    QCOMPARE(picture.size(), photo.size());
    // The middle of the picture is compared with some tolerance because JPEG is lossy. Dark cyan
    // has red 0 and blue 128, so exchanged channels would show as well.
    QVERIFY(qAbs(qRed(picture.pixel(20, 15)) - QColor(Qt::darkCyan).red()) < 8);
    QVERIFY(qAbs(qBlue(picture.pixel(20, 15)) - QColor(Qt::darkCyan).blue()) < 8);
    QCOMPARE(countOfType(page, VqItemType::Pixmap), 1);
}

void tst_VqImportCFF::content_isReadInTheEncodingItDeclares_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // null: the import fails
    // Builds the content as text and not as bytes, so that each row can encode it in its own way.
    // The declaration still says UTF-8 until the next helper changes it.
    const auto withText = [](const QString &text) {
        return QString::fromUtf8(
            content(QStringLiteral("<svg:textarea x=\"0\" y=\"0\" width=\"200\" height=\"90\">%1</svg:textarea>")
                        .arg(text)));
    };
    const auto declaring = [](QString xml, const char *encoding) {
        return xml.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"%1\"").arg(encoding));
    };
    // Far longer than what the reader takes at a time, so characters of
    // several bytes are cut between its reads.
    const QString longText = QStringLiteral("Grüße € 😀 ").repeated(3000).trimmed();
    // The repeated piece takes 17 bytes in UTF-8 and holds characters of two, three and four
    // bytes, so 3000 of them give about 51,000 bytes and boundaries between reads that may fall
    // inside a character.
    QTest::newRow("UTF-8 read in pieces") << withText(longText).toUtf8() << longText;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray utf16Bytes = utf16.encode(declaring(withText(QStringLiteral("Grüße")), "UTF-16"));
    QTest::newRow("UTF-16 with a byte order mark") << utf16Bytes << QStringLiteral("Grüße");
    QTest::newRow("Latin-1 declared") << declaring(withText(QStringLiteral("Grüße")), "ISO-8859-1").toLatin1()
                                      << QStringLiteral("Grüße");
    // Read as UTF-8, each pair of these bytes would make one character.
    const QString pairs = QStringLiteral("Ã©Ã¼").repeated(500);
    QString lateDeclaration = declaring(withText(pairs), "ISO-8859-1");
    // 1100 blanks are put before the word encoding, which moves it past the first 1,024 bytes. A
    // reader that looks for the declaration only there would fall back to UTF-8 and make one
    // character out of each pair.
    lateDeclaration.replace(QStringLiteral(" encoding="), QString(1100, u' ') + QStringLiteral("encoding="));
    QTest::newRow("Latin-1 declared past the first 1,024 bytes") << lateDeclaration.toLatin1() << pairs;
    const QString undeclared = withText(QStringLiteral("Grüße")).remove(QStringLiteral(" encoding=\"UTF-8\""));
    // Only the zero bytes reveal the encoding: the opening angle bracket is 3C 00 in little-endian
    // order and 00 3C in big-endian order, which the next row uses.
    QTest::newRow("UTF-16 LE without byte order mark or declared encoding")
        << QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(undeclared)) << QStringLiteral("Grüße");
    QTest::newRow("UTF-16 BE without byte order mark or declared encoding")
        << QByteArray(QStringEncoder(QStringConverter::Utf16BE).encode(undeclared)) << QStringLiteral("Grüße");
    // The euro sign tells these two apart from Latin-1: it is byte 80 in the first and A4 in the
    // second, and both bytes mean something else in ISO-8859-1.
    for (const char *encoding : {"windows-1252", "ISO-8859-15"}) {
        QTest::addRow("%s declared", encoding)
            << QByteArray(QStringEncoder(encoding).encode(declaring(withText(QStringLiteral("Grüße € 5")), encoding)))
            << QStringLiteral("Grüße € 5");
    }
    QTest::newRow("Shift_JIS declared")
        << QByteArray(QStringEncoder("Shift_JIS").encode(declaring(withText(QStringLiteral("日本語")), "Shift_JIS")))
        << QStringLiteral("日本語");
    QByteArray badlyEncoded = withText(QStringLiteral("Gr#")).toUtf8();
    // The placeholder is replaced only after encoding, because a QString cannot carry these raw
    // bytes. FF and FE do not occur in valid UTF-8.
    badlyEncoded.replace('#', "\xff\xfe");
    QTest::newRow("bytes that are no UTF-8") << badlyEncoded << QString();
}

// A null text in the row means that the import must fail with a parse error. Otherwise the text of
// the one text item must equal the row's text exactly, which shows a wrong decoding at any
// position.
void tst_VqImportCFF::content_isReadInTheEncodingItDeclares()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    if (text.isNull())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error:Parseerroratline "));

    const std::shared_ptr<VqGraphicsScene> page = importFirstPage({{"content.xml", bytes}});

    if (text.isNull()) {
        QVERIFY(!page);
        QCOMPARE(m_fixture->lastMessage(), QStringLiteral("Import failed."));
        // The failing row ends here, because there is no page to read.
        return;
    }
    QVERIFY(page);
    QStringList texts;
    const QList<QGraphicsItem *> items = page->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Text)
            texts << static_cast<VqGraphicsTextItem *>(item)->document()->toPlainText();
    }
    QCOMPARE(texts, QStringList{text});
}

void tst_VqImportCFF::manyRootChildren_importWithinBoundedMemory_data()
{
    QTest::addColumn<QString>("child");
    QTest::newRow("empty meta elements") << "<iwb:meta name=\"\" content=\"\"/>\n";
    QTest::newRow("extension elements that change nothing") << "<iwb:element ref=\"none\"/>\n";
}

// 300,000 small children of the root must not add up in memory. At 26 to 31 bytes each they make a
// content of 8 to 9 MB, so the growth allowed is generous for the text but far too small for a
// tree per child.
void tst_VqImportCFF::manyRootChildren_importWithinBoundedMemory()
{
    QFETCH(QString, child);
    // The section follows the children, so the reader has to pass all of them before it reaches
    // the page.
    const QString section = QStringLiteral("<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page>%1</svg:page>"
                                           "</svg:pageset></svg:svg>\n")
                                .arg(rects(1));
    const QString package = m_fixture->filePath("children.iwb");
    const QByteArray content = rootContent(child.repeated(300000) + section);
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", content}, {"noise.bin", VqTestFiles::noise(content.size() / 20)}}));
    std::shared_ptr<VqDocumentProxy> document;

    // Only the import runs inside the measurement; the package is written before, so building it
    // does not count.
    const double growthMb = peakGrowthMb(
        [&document, &package] { document = VqDocumentManager::instance()->importFile(QFile(package), QString()); });

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 1);
    if (growthMb < 0)
        QSKIP("the peak resident memory cannot be measured here");
    // Each child kept as a DOM of its own took 1.35 GB.
    QVERIFY2(growthMb < 150 + VqResidentMemory::freedHeldMb(), qPrintable(QStringLiteral("peak rose by %1 MB").arg(growthMb)));
}

void tst_VqImportCFF::longComment_importsWithinBoundedMemory_data()
{
    QTest::addColumn<bool>("insideThePage");
    QTest::newRow("after the page") << false;
    QTest::newRow("inside the page") << true;
}

void tst_VqImportCFF::longComment_importsWithinBoundedMemory()
{
    QFETCH(bool, insideThePage);
    // 64 MB of text lines, which the reader and the text it is read from each held whole, in UTF-16.
    const QString comment = "<!--" + QStringLiteral("A line of a long comment.\n").repeated(64 * 1024 * 1024 / 26) + "-->";
    // The comment stands either inside the page, whose content is collected, or after the section,
    // where nothing is kept. The two rectangles are the same in both cases and show that the page
    // survives.
    const QString page = QStringLiteral("<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page>%1%2</svg:page>"
                                        "</svg:pageset></svg:svg>\n%3")
                             .arg(rects(2), insideThePage ? comment : QString(), insideThePage ? QString() : comment);
    const QString path = m_fixture->filePath("comment.iwb");
    // Written as a bare content file and not as a zip, so the growth comes from reading the XML
    // and not from unpacking.
    QVERIFY(VqTestFiles::writeFile(path, rootContent(page)));
    std::shared_ptr<VqDocumentProxy> document;

    const double growthMb = peakGrowthMb(
        [&document, &path] { document = VqDocumentManager::instance()->importFile(QFile(path), QString()); });

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 1);
    const std::shared_ptr<VqGraphicsScene> scene = VqSvgSubsetAdaptor::loadScene(document, 0);
    QVERIFY(scene && !scene->items().isEmpty());
    if (growthMb < 0)
        QSKIP("the peak resident memory cannot be measured here");
    // The comment is 64 MB as bytes and twice that in UTF-16, so holding it whole even once as a
    // QString would exceed the allowance.
    QVERIFY2(growthMb < 64 + VqResidentMemory::freedHeldMb(), qPrintable(QStringLiteral("peak rose by %1 MB").arg(growthMb)));
}

void tst_VqImportCFF::oversizedBareContent_isRefusedUnread_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("message"); // the last one shown
    const QString tooLarge = QStringLiteral("The file is larger than 1024 MB: it was not imported.");
    QTest::newRow("50 GB") << (qint64(50) << 30) << tooLarge;
    // The bound is 1 shifted left by 30, which is 1,073,741,824 bytes or 1024 MB. One byte more is
    // refused for its size, while exactly that size is still read.
    QTest::newRow("a byte past the bound") << (qint64(1) << 30) + 1 << tooLarge;
    QTest::newRow("at the bound: read, refused as damaged") << (qint64(1) << 30) << "Import failed.";
}

// A file past the bound must be refused by its size alone. At the bound it is read and found to be
// no XML, so the message at the end tells which of the two ways was taken.
void tst_VqImportCFF::oversizedBareContent_isRefusedUnread()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, message);
    // Sparse: the size costs no disk.
    QFile file(m_fixture->filePath("huge.iwb"));
    // Enlarging an empty file fills it with zero bytes. They are no XML, so the row at the bound
    // has to end in a parse error.
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.resize(bytes), qPrintable(file.errorString()));
    // Closed so that the import opens the file itself, as it does with one that a user picked.
    file.close();
    const QStringList before = VqImportFixture::repositoryFolders();
    if (message == QLatin1String("Import failed."))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error:Parseerroratline "));

    QVERIFY(!VqDocumentManager::instance()->importFile(file, QString()));

    QCOMPARE(m_fixture->lastMessage(), message);
    QCOMPARE(VqImportFixture::repositoryFolders(), before);
}

void tst_VqImportCFF::multiLineText_keepsEveryLine()
{
    const std::shared_ptr<VqGraphicsScene> page = importFirstPage(
        {{"content.xml",
          content("<svg:text id=\"one\" x=\"0\" y=\"0\" font-size=\"16\">first</svg:text>\n"
                  "<svg:text id=\"three\" x=\"0\" y=\"100\" font-size=\"16\">first<svg:tbreak/>second"
                  "<svg:tbreak/>third</svg:text>\n"
                  "<svg:textarea x=\"0\" y=\"200\" width=\"200\" height=\"90\">north<svg:tbreak/>middle"
                  "<svg:tbreak/>south</svg:textarea>")}});

    QVERIFY(page);
    // Finding the last line in the stored files shows that the words were saved and not only the
    // height of three lines.
    QVERIFY(anyFileHolds(m_imported->persistencePath(), "third"));
    QList<qreal> pictureHeights;
    QString areaText;
    const QList<QGraphicsItem *> items = page->items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Svg)
            pictureHeights.append(item->sceneBoundingRect().height());
        else if (item->type() == VqItemType::Text)
            areaText = static_cast<VqGraphicsTextItem *>(item)->document()->toPlainText();
    }
    QCOMPARE(pictureHeights.size(), 2);
    // The order of the items says nothing about their size, so sorting puts the single line first
    // and the three lines last.
    std::sort(pictureHeights.begin(), pictureHeights.end());
    // Three lines should be about three times as high as one. The factor 2.5 leaves room for
    // spacing and margins but excludes a picture with only two lines.
    QVERIFY2(pictureHeights.last() > 2.5 * pictureHeights.first(),
             qPrintable(QStringLiteral("%1 against %2").arg(pictureHeights.last()).arg(pictureHeights.first())));
    QCOMPARE(areaText, QStringLiteral("north\nmiddle\nsouth"));
}

// Text that wraps needs more height than the box in the package grants. The item has to grow
// downwards until its lines fit instead of hiding the second one.
void tst_VqImportCFF::wrappedText_showsEveryLine()
{
    // Too narrow for the words on one line, and only one line high.
    const std::shared_ptr<VqGraphicsScene> page = importFirstPage(
        {{"content.xml", content("<svg:textarea x=\"0\" y=\"0\" width=\"320\" height=\"40\" font-size=\"36pt\">"
                                 "Page two of two</svg:textarea>")}});

    QVERIFY(page);
    const auto *item = static_cast<VqGraphicsTextItem *>(firstOfType(page, VqItemType::Text));
    QVERIFY(item);
    QCOMPARE(item->document()->toPlainText(), QStringLiteral("Page two of two"));
    QCOMPARE(item->document()->firstBlock().layout()->lineCount(), 2);
    // The item's own bounds must reach as far as the laid-out document; otherwise the last line
    // would be cut off when it is drawn.
    QVERIFY(item->boundingRect().height() >= item->document()->size().height());
    // Not squeezed into the box: its lines keep the height its width gives them.
    QCOMPARE(item->transform().m22(), item->transform().m11());
}

// Draws the imported line into an image and looks at single pixels, since a filled area would not
// show in the type or the bounds of the item.
void tst_VqImportCFF::openPolylineWithoutFill_isDrawnAsALine()
{
    const std::shared_ptr<VqGraphicsScene> page = importFirstPage(
        {{"content.xml", content("<svg:polyline points=\"0,0 50,100 100,0\" stroke=\"red\" stroke-width=\"4\""
                                 " fill=\"none\"/>")}});

    QVERIFY(page);
    QGraphicsItem *line = firstOfType(page, VqItemType::Svg);
    QVERIFY(line);
    const QRectF bounds = line->boundingRect();
    QImage picture(bounds.size().toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so that it has finished before the image is
        // read.
        QPainter painter(&picture);
        // Moves the corner of the item's bounds to the corner of the image; bounds that begin left
        // of or above zero would be cut off otherwise.
        painter.translate(-bounds.topLeft());
        const QStyleOptionGraphicsItem option;
        line->paint(&painter, &option);
    }
    // The picture holds the points with half the pen (2) all round: 108 by 108.
    const auto pixelAt = [&picture](QPointF point) {
        return picture.pixelColor(int((point.x() + 2) / 108 * picture.width()),
                                  int((point.y() + 2) / 108 * picture.height()));
    };
    // The point 25,50 is the middle of the first leg, which runs from 0,0 to 50,100.
    QCOMPARE(pixelAt(QPointF(25, 50)), QColor(Qt::red));
    // At height 20 the legs are at x = 10 and x = 90, so 50 lies well clear of both strokes and
    // inside the area that a fill would cover.
    QCOMPARE(pixelAt(QPointF(50, 20)).alpha(), 0); // between the legs, where a fill would lie
}

void tst_VqImportCFF::groupsOnTwoPages_bothSurvive()
{
    // One template serves both pages; the prefix makes the ids p1a, p1b, p2a and p2b, so that no
    // id occurs twice in the package. The name hides the helper function within this test.
    const QString rects = QStringLiteral("<svg:rect id=\"%1a\" x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>\n"
                                         "<svg:rect id=\"%1b\" x=\"50\" y=\"0\" width=\"20\" height=\"10\"/>");
    const QString package = m_fixture->filePath("two pages.iwb");
    QVERIFY(VqTestZip::writeZip(
        package, {{"content.xml",
                   content(rects.arg("p1") + "\n</svg:page><svg:page id=\"2\">\n" + rects.arg("p2"),
                           "<iwb:group><iwb:element ref=\"p1a\"/><iwb:element ref=\"p1b\"/></iwb:group>\n"
                           "<iwb:group><iwb:element ref=\"p2a\"/><iwb:element ref=\"p2b\"/></iwb:group>")}}));

    // Both groups are declared after both pages, so the first page must still be open to change
    // when the section is reached, although another page has been read since.
    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, i);
        QVERIFY(page);
        // One group on each page: had the second replaced the first, or had both landed on one
        // page, the counts would differ.
        QCOMPARE(countOfType(page, VqItemType::GroupContainer), 1);
        QCOMPARE(countOfType(page, VqItemType::Svg), 2);
    }
}

void tst_VqImportCFF::extensionSection_changesTheItemsItNames()
{
    // A page the extension section cannot change is written while the next are read.
    const QString page = QStringLiteral("<svg:page><svg:rect id=\"%1a\" x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>"
                                        "<svg:rect id=\"%1b\" x=\"50\" y=\"0\" width=\"20\" height=\"10\"/></svg:page>");
    // Each page gets a change of its own: the first a locked item, the second a background and the
    // third a group. A page written before the section was read would lack its change.
    const QString inside
        = QStringLiteral("<svg:svg viewbox=\"0 0 800 600\"><svg:pageset>%1%2%3</svg:pageset></svg:svg>\n"
                         "<iwb:element ref=\"p1a\" locked=\"true\"/><iwb:element ref=\"p2a\" background=\"true\"/>"
                         "<iwb:group><iwb:element ref=\"p3a\"/><iwb:element ref=\"p3b\"/></iwb:group>")
              .arg(page.arg("p1"), page.arg("p2"), page.arg("p3"));
    const QString package = m_fixture->filePath("extended.iwb");
    QVERIFY(VqTestZip::writeZip(package, {{"content.xml", rootContent(inside)}}));

    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(package), QString());

    QVERIFY(document);
    QCOMPARE(document->pageCount(), 3);
    QList<int> lockedPerPage;
    QList<int> groupsPerPage;
    for (int i = 0; i < 3; ++i) {
        const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, i);
        QVERIFY(page);
        const QList<QGraphicsItem *> items = page->items();
        lockedPerPage.append(int(std::count_if(items.cbegin(), items.cend(), [](QGraphicsItem *item) {
            return item->type() == VqItemType::Svg && VqGraphicsItem::isLocked(item);
        })));
        groupsPerPage.append(countOfType(page, VqItemType::GroupContainer));
    }
    // Only the rectangle named on the first page is locked. The one made a background on the
    // second page does not count as locked, and the ids of the third page leave the others alone.
    QCOMPARE(lockedPerPage, QList<int>({1, 0, 0}));
    QCOMPARE(groupsPerPage, QList<int>({0, 0, 1}));
}

void tst_VqImportCFF::readColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("numbers") << "rgb(255,128,0)" << QColor(255, 128, 0);
    // Half of 255 is 127.5 and is expected as 127, so the fraction is cut off and not rounded.
    QTest::newRow("percentages") << "rgb(100%,0%,50%)" << QColor(255, 0, 127);
    // A channel out of range makes the whole colour invalid instead of being reduced to 255. The
    // row with only two channels expects the same.
    QTest::newRow("channel beyond 255") << "rgb(256,0,0)" << QColor();
    QTest::newRow("hex") << "#00ff00" << QColor(0, 255, 0);
    QTest::newRow("name") << "blue" << QColor(Qt::blue);
    QTest::newRow("nonsense") << "rgb(1,2)" << QColor();
}

void tst_VqImportCFF::readColor()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(VqCFFImportReader::readColor(text), color);
}

void tst_VqImportCFF::readTransform_data()
{
    // Import reads translations and rotations only; a matrix (written by
    // other programs) is skipped, the export side writes its angle.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("translation");
    QTest::addColumn<qreal>("rotationDeg");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("translate") << "translate(10,-20)" << QPointF(10, -20) << 0.0 << QPointF();
    QTest::newRow("rotate") << "rotate(30)" << QPointF() << 30.0 << QPointF();
    // The angle and the point it turns about go to the item, and the translation goes into the
    // returned matrix, so one text is split over two places.
    QTest::newRow("rotate about a point and translate") << "rotate(45,10,20) translate(5,6)" << QPointF(5, 6)
                                                         << 45.0 << QPointF(10, 20);
    QTest::newRow("matrix") << "matrix(0,1,-1,0,7,8)" << QPointF() << 0.0 << QPointF();
    // A translation beyond the bound is dropped and leaves the result as if the text had been
    // empty.
    QTest::newRow("translation too far") << "translate(1e30,0)" << QPointF() << 0.0 << QPointF();
}

void tst_VqImportCFF::readTransform()
{
    QFETCH(QString, text);
    QFETCH(QPointF, translation);
    QFETCH(qreal, rotationDeg);
    QFETCH(QPointF, origin);
    // A new item has rotation 0 and its origin at 0,0, so in rows that expect no rotation these
    // values show that the call left the item alone.
    QGraphicsRectItem item(0, 0, 10, 10);

    const QTransform transform = VqCFFImportReader::readTransform(text, &item);

    QCOMPARE(QPointF(transform.dx(), transform.dy()), translation);
    // The returned matrix may hold a translation at most. The rotation is set on the item already,
    // and would take effect twice if the matrix contained it too.
    QVERIFY(transform.type() <= QTransform::TxTranslate);
    QCOMPARE(item.rotation(), rotationDeg);
    QCOMPARE(item.transformOriginPoint(), origin);
}

// The moc code for the class is included after it, because the class is declared in this source
// file and not in a header.
VQ_TEST_CLASS(tst_VqImportCFF)
#include "tst_VqImportCFF.moc"
