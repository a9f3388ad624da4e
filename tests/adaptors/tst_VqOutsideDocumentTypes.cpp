// Every reader of XML from outside refuses a document type with an internal
// subset, whose entities Qt's readers would expand without bound, before it
// parses; SVG, which may carry a harmless one, is read within a bound.
#include "adaptors/VqImportFixture.h"

#include "support/VqTestDocumentFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "app/VqApplication.h"

#include "board/VqBoardController.h"

#include "document/VqDocumentFolderTree.h"
#include "document/VqPageFiles.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include "interchange/VqCFFAdaptor.h"
#include "interchange/VqIwbNamespaces.h"

#include "library/VqFeaturesController.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "web/VqEmbedParser.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace VqOutsideDocumentTypesTest {
// Text that a reader takes in: a title, a name, polygon points.
const QByteArray plainText = "1,2 3,4 5,6";
// An entity of 4,000 characters, each reference to which the readers would expand.
const QByteArray entityDocumentType = "<!DOCTYPE root [<!ENTITY e \"" + QByteArray(1000, '7').replace("7", "1,1 ")
                                      + "\">]>\n";


// The document an SVG picture arrives as, text only in its description; its
// namespace is named by an entity where the prolog declares one, as Illustrator does.
QByteArray svgPicture(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray svgNamespace = prolog.contains("ns_svg") ? "&ns_svg;" : "http://www.w3.org/2000/svg";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<svg xmlns=\"" + svgNamespace
        + "\" width=\"40\" height=\"30\"><desc>" + text
        + "</desc><rect width=\"40\" height=\"30\" fill=\"teal\"/></svg>\n";
}

// A page drawing a polygon of points.
QByteArray pageFile(const QByteArray &prolog, const QByteArray &points)
{
    return VqTestDocumentFiles::pageFile("<g><polygon points=\"" + points + "\"/></g>", prolog);
}

bool holdsPolygon(const std::shared_ptr<VqGraphicsScene> &page)
{
    if (!page)
        return false;
    const QList<QGraphicsItem *> items = page->items();
    return std::any_of(items.cbegin(), items.cend(),
                       [](const QGraphicsItem *item) { return item->type() == VqItemType::Polygon; });
}
} // namespace VqOutsideDocumentTypesTest

using namespace VqOutsideDocumentTypesTest;

class tst_VqOutsideDocumentTypes final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyReader_refusesAnInternalSubset_data();
    void everyReader_refusesAnInternalSubset();

private:
    // Whether the reader read a document of prolog with text where it takes text in.
    using Reader = bool (tst_VqOutsideDocumentTypes::*)(const QByteArray &prolog, const QByteArray &text);
    bool readIwbContent(const QByteArray &prolog, const QByteArray &text);
    bool readArchivedPage(const QByteArray &prolog, const QByteArray &text);
    bool readCopiedPage(const QByteArray &prolog, const QByteArray &text);
    bool readExportedPage(const QByteArray &prolog, const QByteArray &text);
    bool readMetadata(const QByteArray &prolog, const QByteArray &text);
    bool readExportedMetadata(const QByteArray &prolog, const QByteArray &text);
    bool readWidgetConfig(const QByteArray &prolog, const QByteArray &text);
    bool readEmbedDescription(const QByteArray &prolog, const QByteArray &text);
    bool readFolderTree(const QByteArray &prolog, const QByteArray &text);
    bool readDroppedHtml(const QByteArray &prolog, const QByteArray &text);
    bool readSvgOnPage(const QByteArray &prolog, const QByteArray &text);
    bool readSvgAsPicture(const QByteArray &prolog, const QByteArray &text);
    bool readSvgInLibrary(const QByteArray &prolog, const QByteArray &text);
    // A folder holding a document of one page and its metadata.
    QString writeDocumentFolder(const QByteArray &page, const QByteArray &metadata);

    static const QHash<QString, Reader> &readers();

    std::unique_ptr<VqImportFixture> m_fixture;
    QTemporaryDir m_files;
};

const QHash<QString, tst_VqOutsideDocumentTypes::Reader> &tst_VqOutsideDocumentTypes::readers()
{
    using T = tst_VqOutsideDocumentTypes;
    static const QHash<QString, Reader> all{
        {"IWB content.xml", &T::readIwbContent},
        {"page file of a document archive", &T::readArchivedPage},
        {"page file copied to another document", &T::readCopiedPage},
        {"page file exported to IWB", &T::readExportedPage},
        {"metadata.rdf", &T::readMetadata},
        {"metadata.rdf exported to IWB", &T::readExportedMetadata},
        {"widget config.xml", &T::readWidgetConfig},
        {"embedded-content description", &T::readEmbedDescription},
        {"folders.xml", &T::readFolderTree},
        {"dropped HTML", &T::readDroppedHtml},
        {"SVG picture on a page", &T::readSvgOnPage},
        {"SVG decoded as a picture", &T::readSvgAsPicture},
        {"SVG in the library", &T::readSvgInLibrary},
    };
    return all;
}

void tst_VqOutsideDocumentTypes::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QVERIFY(m_files.isValid());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

void tst_VqOutsideDocumentTypes::cleanup()
{
    m_fixture.reset();
}

void tst_VqOutsideDocumentTypes::everyReader_refusesAnInternalSubset_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("warnings"); // patterns of the warnings the reader gives

    const QByteArray references = QByteArray("&e;").repeated(1000);
    QByteArray nestedEntities = "<!DOCTYPE root [<!ENTITY l0 \"ha\">";
    for (int level = 1; level < 10; ++level)
        nestedEntities += "<!ENTITY l" + QByteArray::number(level) + " \""
                          + QByteArray("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    nestedEntities += "]>\n";
    const QByteArray declarationsOnly = "<!DOCTYPE root [<!ELEMENT root ANY>]>\n";
    // What each reader says of a damaged file, the refusal given as the parser's error where it tells one.
    const QString refusal = "The document type declares an internal subset, which is not read\\.";
    const QHash<QString, QStringList> refusalWarnings{
        {"IWB content.xml", {"^Error:Parseerroratline 0 , column 0 : \"" + refusal}},
        {"page file of a document archive",
         {"^Cannot read UUID from file .*/page000\\.svg to set new UUID$", "^error parsing file " + refusal}},
        {"page file exported to IWB", {"^Error:Parseerroratline 0 , column 0 : " + refusal}},
        {"metadata.rdf",
         {"^error parsing metadata\\.rdf file " + refusal, "^Document size not found, using default view size"}},
        {"metadata.rdf exported to IWB", {"^Error:Parseerroratline 0 , column 0 : " + refusal}},
    };
    const QStringList svgReaders{"SVG picture on a page", "SVG decoded as a picture", "SVG in the library"};
    for (auto reader = readers().cbegin(); reader != readers().cend(); ++reader) {
        const QString name = reader.key();
        const QByteArray row = name.toUtf8() + ": ";
        const bool isSvg = svgReaders.contains(name);
        const QStringList warnings = refusalWarnings.value(name);
        QTest::newRow(row + "no document type") << name << QByteArray() << plainText << true << QStringList();
        QTest::newRow(row + "entity referenced 1,000 times")
            << name << entityDocumentType << references << false << warnings;
        QTest::newRow(row + "nested entities (billion laughs)")
            << name << nestedEntities << QByteArray("&l9;") << false << warnings;
        // A harmless document type for an SVG; no format of the program's needs one.
        QTest::newRow(row + "internal subset without entities")
            << name << declarationsOnly << plainText << isSvg << warnings;
        if (!isSvg)
            continue;
        QTest::newRow(row + "Illustrator's entities naming namespaces")
            << name
            << QByteArray("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                          "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
                          "\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
                          "\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n]>\n")
            << plainText << true << QStringList();
        QTest::newRow(row + "parameter entity referenced 1,000 times")
            << name
            << "<!DOCTYPE svg [<!ENTITY % p \"<!ENTITY q '" + QByteArray(4000, 'q') + "'>\">"
                   + QByteArray("%p;").repeated(1000) + "]>\n"
            << plainText << false << QStringList();
    }
}

void tst_VqOutsideDocumentTypes::everyReader_refusesAnInternalSubset()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, prolog);
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(QStringList, warnings);
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    QCOMPARE((this->*readers().value(reader))(prolog, text), read);
}

bool tst_VqOutsideDocumentTypes::readIwbContent(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<iwb xmlns=\""
        + VqIwbNamespaces::iwb.toUtf8() + "\" xmlns:iwb=\"" + VqIwbNamespaces::iwb.toUtf8() + "\" xmlns:svg=\""
        + VqIwbNamespaces::svg.toUtf8() + "\" version=\"1.0\">\n<iwb:meta name=\"creator\" content=\"" + text
        + "\"/>\n<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page id=\"1\">"
          "<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/></svg:page></svg:pageset></svg:svg>\n</iwb>\n";
    const QString package = m_fixture->filePath("lesson.iwb");
    if (!VqTestZip::writeZip(package, {{"content.xml", content}}))
        return false;
    return VqDocumentManager::instance()->importFile(QFile(package), QString()) != nullptr;
}

bool tst_VqOutsideDocumentTypes::readArchivedPage(const QByteArray &prolog, const QByteArray &text)
{
    const QString archive = m_fixture->filePath("lesson.vqz");
    if (!VqTestZip::writeZip(archive, {{"metadata.rdf", VqTestDocumentFiles::metadataFile("Lesson")},
                                       {"page000.svg", pageFile(prolog, text)}}))
        return false;
    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(archive), QString());
    return document && holdsPolygon(VqSvgSubsetAdaptor::loadScene(document, 0));
}

bool tst_VqOutsideDocumentTypes::readCopiedPage(const QByteArray &prolog, const QByteArray &text)
{
    const QString path = m_files.filePath("copied/page000.svg");
    return VqTestFiles::writeFile(path, pageFile(prolog, text)) && !loadSvgDocument(path).isNull();
}

bool tst_VqOutsideDocumentTypes::readExportedPage(const QByteArray &prolog, const QByteArray &text)
{
    const QString folder = writeDocumentFolder(pageFile(prolog, text), VqTestDocumentFiles::metadataFile("Lesson"));
    return VqCFFAdaptor().convertVQZToIWB(folder, m_files.filePath("exported.iwb"));
}

bool tst_VqOutsideDocumentTypes::readMetadata(const QByteArray &prolog, const QByteArray &text)
{
    const QString folder = m_files.filePath("metadata");
    return VqTestFiles::writeFile(folder + "/metadata.rdf", VqTestDocumentFiles::metadataFile(text, prolog))
        && !VqMetadataDcSubsetAdaptor::load(folder).value(VqSettings::documentNameKey).toString().isEmpty();
}

bool tst_VqOutsideDocumentTypes::readExportedMetadata(const QByteArray &prolog, const QByteArray &text)
{
    const QString folder
        = writeDocumentFolder(pageFile(QByteArray(), plainText), VqTestDocumentFiles::metadataFile(text, prolog));
    return VqCFFAdaptor().convertVQZToIWB(folder, m_files.filePath("exported.iwb"));
}

bool tst_VqOutsideDocumentTypes::readWidgetConfig(const QByteArray &prolog, const QByteArray &text)
{
    const QString package = m_files.filePath("clock.wgt");
    return VqTestFiles::writeFile(package + "/config.xml",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
                                      + "<widget xmlns=\"http://www.w3.org/ns/widgets\"><name>" + text
                                      + "</name></widget>\n")
        && !VqGraphicsWidgetItem::widgetName(QUrl::fromLocalFile(package)).isEmpty();
}

bool tst_VqOutsideDocumentTypes::readEmbedDescription(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray description = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + prolog
        + "<oembed><version>1.0</version><type>video</type><title>" + text + "</title></oembed>";
    return !VqEmbedParser::readXmlDescription(QString::fromUtf8(description)).title().isEmpty();
}

bool tst_VqOutsideDocumentTypes::readFolderTree(const QByteArray &prolog, const QByteArray &text)
{
    // The tree file is read with the repository; the board's start-up read it already.
    m_fixture.reset();
    QDir repository(VqSettings::userDocumentDirectory());
    repository.removeRecursively();
    if (!VqTestFiles::writeFile(VqSettings::userDocumentDirectory() + "/folders.xml",
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<content><folder name=\""
                                    + text + "\"/></content>\n"))
        return false;
    VqDocumentFolderTree *tree = VqPersistenceManager::instance()->documentTreeModel();
    const QModelIndex myDocuments = tree->index(0, 0);
    const bool read = tree->rowCount(myDocuments) > 0;
    VqPersistenceManager::destroy();
    return read;
}

bool tst_VqOutsideDocumentTypes::readDroppedHtml(const QByteArray &prolog, const QByteArray &text)
{
    return !VqApplication::sourceUrlFromHtml(QString::fromUtf8(prolog + "<img src=\"" + text + "\"/>")).isEmpty();
}

bool tst_VqOutsideDocumentTypes::readSvgOnPage(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray svg = svgPicture(prolog, text);
    return m_fixture->board().activeScene()->addSvg(QUrl(), QPointF(), svg) != nullptr;
}

bool tst_VqOutsideDocumentTypes::readSvgAsPicture(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray svg = svgPicture(prolog, text);
    return !VqGraphicsScene::decodePicture(svg).picture.isNull();
}

bool tst_VqOutsideDocumentTypes::readSvgInLibrary(const QByteArray &prolog, const QByteArray &text)
{
    const QString path = m_files.filePath("library/drawing.svg");
    const QByteArray svg = svgPicture(prolog, text);
    if (!VqTestFiles::writeFile(path, svg))
        return false;
    const QImage thumbnail = VqFeaturesController::createThumbnail(path);
    return !thumbnail.isNull() && thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2) == QColor("teal");
}

QString tst_VqOutsideDocumentTypes::writeDocumentFolder(const QByteArray &page, const QByteArray &metadata)
{
    const QString folder = m_files.filePath("document");
    QDir(folder).removeRecursively();
    VqTestFiles::writeFile(folder + "/page000.svg", page);
    VqTestFiles::writeFile(folder + "/metadata.rdf", metadata);
    return folder;
}

VQ_TEST_CLASS(tst_VqOutsideDocumentTypes)
#include "tst_VqOutsideDocumentTypes.moc"
