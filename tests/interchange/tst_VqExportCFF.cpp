/*
 * Checks the conversion of a document folder into an IWB package by running it and reading the
 * result back. Tests build a folder of metadata, pages and media in a temporary place, either
 * through the program's own scenes and writers or as hand-written XML, pass it to VqCFFAdaptor,
 * then open the zip and inspect content.xml and the pictures beside it. The helpers at the top
 * serve that path: some write input files, others turn the package into entry names, raw bytes and
 * a parsed tree. A test that expects a warning has to announce it before it converts.
 */
#include "formats/VqSamplePage.h"

#include "support/VqTemporaryDocument.h"
#include "support/VqTestDocumentFiles.h"
#include "support/VqTestMedia.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "formats/VqDocumentProxy.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include "interchange/VqCFFAdaptor.h"
#include "interchange/VqIwbNamespaces.h"

#include "scene/VqGraphicsScene.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QRegularExpression>
#include <QSize>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

#include <memory>
#include <utility>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// The root element of hand-written pages takes these declarations. SVG is the default namespace,
// so items are written without a prefix, while xlink:href and the vq: attributes need their
// prefixes declared here; without that a namespace-aware parser rejects the page.
const QString pageNamespaces = QStringLiteral(
    "xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    "xmlns:vq=\"http://schemas.kestrix.net/veltro/document\"");

// True only when the file could be opened and took the whole content. A write that fails returns
// -1 and a partial one a smaller count, so both compare unequal to the size and give false.
bool writeFile(const QString &path, const QByteArray &content)
{
    // QFile creates no folders, so a path such as images/strip.svg in a new temporary folder needs
    // its parent first. The result of mkpath is not checked because opening the file fails anyway
    // when the folder is absent.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Builds a whole page file from the root's attributes, such as a viewBox, and the markup of its
// items.
QByteArray pageFile(const QString &rootAttributes, const QString &items)
{
    // The three texts go into one arg call, which replaces the placeholders in a single pass; a
    // percent sign followed by a digit inside the items is therefore left as it is. The bytes are
    // UTF-8, as the XML declaration says.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg %1 %2>\n%3\n</svg>\n")
        .arg(pageNamespaces, rootAttributes, items)
        .toUtf8();
}

// The metadata for tests that write their folder by hand instead of persisting it through the
// adaptor. It gives an identifier, a title and a size, and has a subject of blanks, so that
// conversions also meet an entry that is present but holds no text.
QByteArray metadataFile()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:vq=\"http://schemas.kestrix.net/veltro/document\">\n"
        "  <rdf:Description rdf:about=\"doc-1\">\n"
        "    <dc:title>Rivers of Europe</dc:title>\n"
        "    <vq:size>800x600</vq:size>\n"
        "    <dc:subject>   </dc:subject>\n"
        "  </rdf:Description>\n"
        "</rdf:RDF>\n");
}

/// The entries of the package and its parsed content.xml (namespace aware).
struct Package
{
    // Names of the zip entries, as the package lists them. Tests look up an image's href here to
    // prove that the picture it refers to was really packed.
    QStringList entries;
    // The bytes are kept beside the parsed tree because parsing loses what some checks need:
    // carriage returns and the order in which the root declares its namespaces.
    QByteArray contentXml;
    // Stays null when the package cannot be opened, has no content.xml or holds one that is not
    // well-formed, so a single isNull check covers the three cases.
    QDomDocument content;
};

// The bytes of the package entry name; empty when it is missing.
QByteArray packageEntry(QuaZip &zip, const QString &name)
{
    // The zip has to be open for reading already. Selecting the entry comes first because the
    // QuaZipFile made from the archive reads whatever entry is current in it.
    if (!zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the finished package and fills the three views of it. The tree is parsed with namespace
// processing on; without it the elements would carry no namespace URI and elementsNS would find
// none of them.
Package readPackage(const QString &path)
{
    Package package;
    QuaZip zip(path);
    // A package that cannot be opened comes back blank rather than as an error. The callers notice
    // through a null tree or through an element count that does not match.
    if (!zip.open(QuaZip::mdUnzip))
        return package;
    package.entries = zip.getFileNameList();
    package.contentXml = packageEntry(zip, QStringLiteral("content.xml"));
    package.content.setContent(package.contentXml, true);
    return package;
}

// The size of the picture the package holds as name.
QSize packagePictureSize(const QString &path, const QString &name)
{
    // A failure shows as a size no test expects: an archive that does not open gives the invalid
    // QSize, and an entry that is missing or cannot be decoded gives the size of a null image.
    QuaZip zip(path);
    return zip.open(QuaZip::mdUnzip) ? QImage::fromData(packageEntry(zip, name)).size() : QSize();
}

// A line, so that a page has something to convert.
const QString lineItem = QStringLiteral("<polyline points=\"0,0 9,0\" stroke=\"#000000\" vq:uuid=\"p\"/>");

// Finds elements by namespace and local name in document order, whatever prefix the package uses.
// The document is passed by value, which copies a handle and not the tree, so nodes returned from
// separate calls can still be compared for identity, as the test of the thousandth page does with
// an image's parent.
QList<QDomElement> elementsNS(QDomDocument document, const QString &ns, const QString &name)
{
    QList<QDomElement> found;
    const QDomNodeList nodes = document.elementsByTagNameNS(ns, name);
    for (int i = 0; i < nodes.count(); ++i)
        found.append(nodes.at(i).toElement());
    // The list holds elements instead of the live QDomNodeList, so that callers can use first,
    // last and range loops on it. It is empty when nothing matches, which is why tests check the
    // size before they take the first.
    return found;
}

// Names the conversion's working folders now present in the temporary folder. A test compares the
// list taken before a conversion with the one after it; comparing with an empty list would also
// count folders that some other process has left there.
QStringList exportScratchFolders()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("CFF_adaptor_filedata_store*")}, QDir::Dirs);
}

} // namespace

// The class has no members, so tests share nothing through it. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once for each
// row and reads its columns by name with QFETCH.
class tst_VqExportCFF final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Set before each test function and each data row, because Qt Test forgets such patterns
        // when a test function returns. A warning that a test expects must be announced with
        // ignoreMessage beforehand, and an announced message that does not arrive fails the test
        // as well.
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    }

    // Follows one document with three different pages through the whole conversion: metadata, page
    // boxes, backgrounds, the packed picture, the video that has no counterpart, and the removal
    // of working folders.
    void documentBecomesPackage()
    {
        // Pages as the program writes them: a dark page with a picture, a larger
        // light page with a video and, after a gap in the numbers, a stroke.
        VqTemporaryDocument document;
        QTemporaryDir output;
        QVERIFY(document.isValid() && output.isValid());
        // The name and the identifier are given fixed values because they come back as the title
        // and about entries of the package, which are compared as text further down.
        document.proxy()->setMetaData(VqSettings::documentNameKey, QStringLiteral("Rivers of Europe"));
        document.proxy()->setMetaData(VqSettings::documentIdentifierKey, QStringLiteral("doc-1"));
        QString error;
        QVERIFY2(VqMetadataDcSubsetAdaptor::persist(document.proxy(), &error), qPrintable(error));

        const std::shared_ptr<VqGraphicsScene> pictured = VqSamplePage::create(document.proxy());
        pictured->setBackground(true, VqPageBackground::Plain);
        // Left of the page: its box reaches beyond the others'.
        VqSamplePage::addImage(*pictured, QSize(8, 8), Qt::red, QTransform::fromTranslate(-700, -20));
        const std::shared_ptr<VqGraphicsScene> filmed = VqSamplePage::create(document.proxy());
        // Larger than the other two pages, so this page decides the top, the right and the bottom
        // of the package's box, while the picture on the first page decides its left side.
        filmed->setNominalSize(QSize(1000, 700));
        const QString clip = document.filePath(QStringLiteral("videos/clip.mp4"));
        QVERIFY(VqTestMedia::writeY4mClip(clip));
        VqGraphicsMediaItem *video = VqGraphicsMediaItem::createMediaItem(QUrl::fromLocalFile(clip), nullptr);
        // The scene takes ownership of the item. The pointer is read again at the end of the test
        // for its uuid, which works because the scene is still held there.
        filmed->addItem(video);
        const std::shared_ptr<VqGraphicsScene> drawn = VqSamplePage::create(document.proxy());
        VqSamplePage::addLine(*drawn, QLineF(-100, 0, 100, 50), 4, Qt::green);
        // Index 9 directly after 1 leaves numbers without a page file. The ids expected later are
        // 1, 2 and 3, so pages are numbered in the package by their order and not by their file
        // names.
        for (const auto &[scene, pageIndex] : {std::pair(pictured, 0), std::pair(filmed, 1), std::pair(drawn, 9)})
            QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), scene, pageIndex, &error), qPrintable(error));
        const QStringList foldersBefore = exportScratchFolders();

        VqCFFAdaptor adaptor;
        const QString target = output.filePath(QStringLiteral("lesson.iwb"));
        QVERIFY(adaptor.convertVQZToIWB(document.path(), target));

        const Package package = readPackage(target);
        QVERIFY2(!package.content.isNull(), package.contentXml.constData());
        QVERIFY(!package.contentXml.contains('\r'));
        const QDomElement root = package.content.documentElement();
        QCOMPARE(root.localName(), QStringLiteral("iwb"));
        QCOMPARE(root.namespaceURI(), VqIwbNamespaces::iwb);
        QCOMPARE(root.attribute(QStringLiteral("version")), QStringLiteral("1.0"));
        // The root is read a second time with a stream reader because it lists the namespace
        // declarations in the order written. They are available only while the reader stands on
        // the start element, hence the single step before the loop.
        QXmlStreamReader reader(package.contentXml);
        reader.readNextStartElement();
        QStringList declarations;
        for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations())
            declarations << declaration.prefix().toString() + QLatin1Char('=') + declaration.namespaceUri().toString();
        // The default namespace appears with an empty prefix, so its text starts with the equals
        // sign. The same URI is expected once as default and once under the iwb prefix.
        QCOMPARE(declarations, QStringList({QLatin1Char('=') + VqIwbNamespaces::iwb,
                                            QStringLiteral("iwb=") + VqIwbNamespaces::iwb,
                                            QStringLiteral("svg=") + VqIwbNamespaces::svg,
                                            QStringLiteral("xlink=") + VqIwbNamespaces::xlink}));

        QStringList meta;
        for (const QDomElement &element : elementsNS(package.content, VqIwbNamespaces::iwb, QStringLiteral("meta")))
            meta << element.attribute(QStringLiteral("name")) + QLatin1Char('=') + element.attribute(QStringLiteral("content"));
        // Only the first five entries are compared, in order; what follows them is left open here.
        // A document without creator, owner or description still gets those entries, with empty
        // content.
        QCOMPARE(meta.mid(0, 5), QStringList({QStringLiteral("creator="), QStringLiteral("owner="),
                                              QStringLiteral("description="), QStringLiteral("about=doc-1"),
                                              QStringLiteral("title=Rivers of Europe")}));
        QVERIFY(meta.filter(QRegularExpression(QStringLiteral("^size="))).isEmpty());

        const QList<QDomElement> svg = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("svg"));
        QCOMPARE(svg.size(), 1);
        // Page boxes as written: the items' bounds (the picture's rounded outwards) and the page, 50 more on each side.
        QCOMPARE(svg.first().attribute(QStringLiteral("viewbox")), QStringLiteral("-751 -400 1301 800"));
        QStringList pageIds;
        for (const QDomElement &page : elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("page")))
            pageIds << page.attribute(QStringLiteral("id"));
        QCOMPARE(pageIds, QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

        QStringList backgroundRefs;
        // An extension entry points at a page element through its ref attribute. Collecting the
        // refs of those marked as background allows a comparison with the rectangles' ids as whole
        // lists, which checks number and order at once.
        for (const QDomElement &entry : elementsNS(package.content, VqIwbNamespaces::iwb, QStringLiteral("element"))) {
            if (entry.attribute(QStringLiteral("background")) == QLatin1String("true"))
                backgroundRefs << entry.attribute(QStringLiteral("ref"));
        }
        const QList<QDomElement> rects = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("rect"));
        // None of the three scenes draws a rectangle of its own, so the rectangles found are the
        // backgrounds, one for each page.
        QCOMPARE(rects.size(), 3);
        QStringList rectIds;
        for (const QDomElement &rect : rects)
            rectIds << rect.attribute(QStringLiteral("id"));
        // The extension section follows the pages' order.
        QCOMPARE(backgroundRefs, rectIds);
        // Each page's background covers the boxes of the pages up to it.
        const auto box = [](const QDomElement &rect) {
            return QStringList({rect.attribute(QStringLiteral("x")), rect.attribute(QStringLiteral("y")),
                                rect.attribute(QStringLiteral("width")), rect.attribute(QStringLiteral("height"))})
                .join(QLatin1Char(' '));
        };
        // The first page is 800 by 600, so its right edge with the margin is 400 + 50 = 450. From
        // -751 that makes 1201, and the height is 600 + 100 = 700. The larger second page has not
        // been counted yet.
        QCOMPARE(box(rects.first()), QStringLiteral("-751 -350 1201 700"));
        QCOMPARE(box(rects.last()), svg.first().attribute(QStringLiteral("viewbox")));

        const QList<QDomElement> images = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("image"));
        QCOMPARE(images.size(), 1);
        const QString href = images.first().attributeNS(VqIwbNamespaces::xlink, QStringLiteral("href"));
        // The packed picture is named by a uuid in braces, made of 36 hexadecimal digits and
        // dashes. The pattern is anchored at both ends, so a path leading elsewhere or another
        // file type would not match.
        QVERIFY2(QRegularExpression(QStringLiteral("^images/\\{[0-9a-f-]{36}\\}\\.png$")).match(href).hasMatch(),
                 qPrintable(href));
        QVERIFY(package.entries.contains(href));
        QVERIFY(elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("video")).isEmpty());

        // The video is left out of the page, and this text is the one trace of it. Comparing the
        // whole list also proves that the picture, the stroke and the backgrounds raised no
        // message.
        QCOMPARE(adaptor.getConversionMessages(),
                 QStringList(QStringLiteral("Element ID = %1 \r\nSource file  = %2 \r\n"
                                            "Content is not supported in destination format.")
                                 .arg(video->uuid().toString(QUuid::WithoutBraces), clip)));
        QCOMPARE(exportScratchFolders(), foldersBefore);
    }

    // The last page has a number of four digits. In an order by text, 1001 would come between 100
    // and 101, so the picture is put on that page alone and has to turn up under the last page of
    // the package.
    void pagePastTheThousandth_isExportedWithItsPicture()
    {
        // A year of lessons, the last page alone showing a picture.
        constexpr int pageCount = 1001;
        QTemporaryDir folder;
        QTemporaryDir output;
        QVERIFY(folder.isValid() && output.isValid());
        const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
        const QByteArray picture = "images/{" + uuid + "}.png";
        QList<QByteArray> bodies(pageCount, lineItem.toUtf8());
        // The page element and the file saved below must agree on the name: the uuid stands bare
        // in the element's attribute but in braces in the file name.
        bodies.last() = VqTestDocumentFiles::pictureElement(uuid, picture);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(VqTestDocumentFiles::writeDocumentFolder(folder.path(), "Year", bodies));
        // The folder is made first because QImage::save does not create it.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("images")) && red.save(folder.filePath(QString(picture))));

        VqCFFAdaptor adaptor;
        const QString target = output.filePath(QStringLiteral("year.iwb"));
        QVERIFY(adaptor.convertVQZToIWB(folder.path(), target));

        const Package package = readPackage(target);
        const QList<QDomElement> pages = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("page"));
        QCOMPARE(pages.size(), pageCount);
        const QList<QDomElement> images = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("image"));
        QCOMPARE(images.size(), 1);
        // Compares the nodes themselves and not their text. The other 1000 pages look alike, so
        // identity is what shows that the picture is on the last one.
        QCOMPARE(images.first().parentNode(), pages.last());
        QVERIFY(package.entries.contains(images.first().attributeNS(VqIwbNamespaces::xlink, QStringLiteral("href"))));
    }

    void unreadablePageFailsAndKeepsTarget_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("warning");
        // The image element is still open when the root closes, which is a plain syntax error. The
        // reported position is not part of the pattern, only the start of the message.
        QTest::newRow("not well-formed") << QByteArray("<svg><image></svg>")
                                         << QStringLiteral("^Error:Parseerroratline");
        // Well-formed, but far deeper than any page the program writes.
        const int depth = 3000;
        // With the root this makes 3001 levels, against the 256 named in the warning. The tags
        // balance, so the syntax is correct and depth is the only reason left to refuse the page.
        QTest::newRow("nested too deep")
            << QByteArray("<svg>" + QByteArray("<g>").repeated(depth) + QByteArray("</g>").repeated(depth) + "</svg>")
            << QStringLiteral("^page page002.svg nests its elements deeper than 256 levels$");
    }

    // A conversion that fails must return false and leave an existing file at the target as it
    // was. The first page is valid, so the failure comes from the second one while there is
    // something to export.
    void unreadablePageFailsAndKeepsTarget()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, warning);
        VqTemporaryDocument document;
        QTemporaryDir output;
        QVERIFY(document.isValid() && output.isValid());
        QString error;
        QVERIFY2(VqMetadataDcSubsetAdaptor::persist(document.proxy(), &error), qPrintable(error));
        QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), VqSamplePage::create(document.proxy()), 0, &error),
                 qPrintable(error));
        QVERIFY(writeFile(document.filePath(QStringLiteral("page002.svg")), page));
        const QString target = output.filePath(QStringLiteral("lesson.iwb"));
        const QByteArray old("an earlier package");
        // Stands for a package from an earlier export. The conversion has to keep these bytes,
        // which rules out opening the target for writing before the pages have been read.
        QVERIFY(writeFile(target, old));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        VqCFFAdaptor adaptor;
        QVERIFY(!adaptor.convertVQZToIWB(document.path(), target));
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }

    // Follows the rich text of a text item into the package's textarea: the font name containing
    // blanks, nested spans and the break between two paragraphs.
    void textKeepsFontNamesAndNestedRuns()
    {
        QTemporaryDir document;
        QTemporaryDir output;
        QVERIFY(document.isValid() && output.isValid());
        const QString html = QStringLiteral(
            "<html><body style=\" font-family:'Times New Roman'; font-size:12pt;\">"
            "<p align=\"center\">plain <span style=\"font-weight:600;\">bold <span style=\"font-style:italic;\">"
            "and italic</span></span></p><p>second</p></body></html>");
        // The HTML is stored as the text of an XML element, so it is escaped first. Unescaped, its
        // tags would become child elements of the page file.
        const QString item = QStringLiteral("<foreignObject vq:type=\"text\" x=\"1\" y=\"2\" width=\"300\" "
                                            "height=\"80\" vq:uuid=\"tt\"><itemTextContent>%1</itemTextContent>"
                                            "</foreignObject>")
                                 .arg(html.toHtmlEscaped());
        QVERIFY(writeFile(document.filePath(QStringLiteral("metadata.rdf")), metadataFile()));
        QVERIFY(writeFile(document.filePath(QStringLiteral("page001.svg")),
                          pageFile(QStringLiteral("viewBox=\"0 0 800 600\""), item)));
        VqCFFAdaptor adaptor;
        const QString target = output.filePath(QStringLiteral("text.iwb"));
        QVERIFY(adaptor.convertVQZToIWB(document.path(), target));

        const Package package = readPackage(target);
        const QList<QDomElement> textareas =
            elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("textarea"));
        QCOMPARE(textareas.size(), 1);
        const QDomElement textarea = textareas.first();
        QCOMPARE(textarea.attribute(QStringLiteral("font-family")), QStringLiteral("Times New Roman"));
        QCOMPARE(textarea.attribute(QStringLiteral("font-size")), QStringLiteral("12pt"));
        QCOMPARE(textarea.attribute(QStringLiteral("id")), QStringLiteral("{tt}"));
        QStringList runs;
        // Turns the children into comparable strings: bare text stays as it is, an element becomes
        // its name, a colon and its whole text. The nested italic span is thus joined to the bold
        // one as "bold and italic", and the paragraph boundary shows as an empty tbreak.
        for (QDomNode child = textarea.firstChild(); !child.isNull(); child = child.nextSibling())
            runs << (child.isText() ? child.nodeValue() : child.localName() + QLatin1Char(':') + child.toElement().text());
        QCOMPARE(runs, QStringList({QStringLiteral("plain "), QStringLiteral("tspan:bold and italic"),
                                    QStringLiteral("tbreak:"), QStringLiteral("second")}));
        // The first child is the bare text "plain ", so the first child element is the span. It
        // carries the weight from its own style and the alignment from the paragraph around it.
        const QDomElement tspan = textarea.firstChildElement();
        QCOMPARE(tspan.attribute(QStringLiteral("font-weight")), QStringLiteral("600"));
        QCOMPARE(tspan.attribute(QStringLiteral("text-align")), QStringLiteral("center"));
    }

    void hostilePageViewBoxIsLeftOut_data()
    {
        QTest::addColumn<QString>("viewBox");
        QTest::addColumn<QString>("packageViewBox");

        const QString kept = QStringLiteral("0 0 800 600");
        // Adding this width to this position exceeds the range of a 32-bit int. The expected box
        // is that of the first page alone, as in the other rows whose box is refused.
        QTest::newRow("position at the largest int") << "2147483647 2147483647 2147483647 2147483647" << kept;
        QTest::newRow("position at the smallest int") << "-2147483648 -2147483648 100 100" << kept;
        QTest::newRow("width past a million") << "0 0 1000001 600" << kept;
        // Exactly a million is still accepted while one unit more is not. United with the first
        // page's 800 by 600 it gives the same box again, since it contains that page.
        QTest::newRow("width of a million") << "0 0 1000000 600" << "0 0 1000000 600";
    }

    // A page box out of range must not distort the box of the package, and the page itself is
    // still exported. Rows whose expected box differs from the one written are those that announce
    // warnings.
    void hostilePageViewBoxIsLeftOut()
    {
        QFETCH(QString, viewBox);
        QFETCH(QString, packageViewBox);
        QTemporaryDir document;
        QTemporaryDir output;
        QVERIFY(document.isValid() && output.isValid());
        QVERIFY(writeFile(document.filePath(QStringLiteral("metadata.rdf")), metadataFile()));
        QVERIFY(writeFile(document.filePath(QStringLiteral("page001.svg")),
                          pageFile(QStringLiteral("viewBox=\"0 0 800 600\""), lineItem)));
        QVERIFY(writeFile(document.filePath(QStringLiteral("page002.svg")),
                          pageFile(QStringLiteral("viewBox=\"%1\"").arg(viewBox), lineItem)));
        // Read once to unite the pages' boxes and once with the page's items.
        if (packageViewBox != viewBox) {
            // Each call to ignoreMessage accounts for one message, so two are announced. A change
            // in how often the box is read would show here, as a missing or an additional warning.
            for (int read = 0; read < 2; ++read)
                QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral(
                                                       "page view box beyond 1000000 units left out: ") + viewBox));
        }
        VqCFFAdaptor adaptor;
        const QString target = output.filePath(QStringLiteral("boxes.iwb"));

        QVERIFY(adaptor.convertVQZToIWB(document.path(), target));

        const Package package = readPackage(target);
        const QList<QDomElement> svg = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("svg"));
        QCOMPARE(svg.size(), 1);
        QCOMPARE(svg.first().attribute(QStringLiteral("viewbox")), packageViewBox);
        // One line from each page: refusing the box does not cost the page its content.
        QCOMPARE(elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("polyline")).size(), 2);
    }

    void pictureIsDrawnWithinWhatAPageShows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QSize>("drawnSize"); // of the PNG in the package
        QTest::addColumn<QSize>("shownSize"); // of the picture on the page
        QTest::addColumn<QString>("warning"); // empty: none

        const QString picture = QStringLiteral(
            "<image xlink:href=\"images/strip.svg\" x=\"0\" y=\"0\" width=\"512\" height=\"1\" vq:uuid=\"aa\" "
            "transform=\"matrix(%1,0,0,%1,0,0)\"/>");
        // The strip is 512 by 1, so a scale of 2 gives 1024 by 2 and a scale of 8 gives 4096 by 8,
        // the widest that is still drawn at full size.
        QTest::newRow("picture drawn at its size") << picture.arg(2) << QSize(1024, 2) << QSize(1024, 2) << QString();
        QTest::newRow("picture as wide as the bound") << picture.arg(8) << QSize(4096, 8) << QSize(4096, 8) << QString();
        // A scale of 10 asks for 5120 by 10. Held to 4096 wide, the factor is 0.8 and the height
        // becomes 8. The page still shows the picture at 5120 by 10, so only the resolution
        // suffers.
        QTest::newRow("picture past the bound keeps its proportions")
            << picture.arg(10) << QSize(4096, 8) << QSize(5120, 10)
            << "^picture .*/images/strip.svg drawn at 4096 x 8 pixels instead of 5120 x 10$";
        // A sound is exported as the picture of an icon, and the same bound applies to it. At 4100
        // by 4100 both sides are cut to 4096.
        QTest::newRow("sound icon past the bound")
            << QStringLiteral("<audio xlink:href=\"audios/sound.mp3\" x=\"0\" y=\"0\" width=\"4100\" height=\"4100\" "
                              "vq:uuid=\"bb\" transform=\"matrix(1,0,0,1,0,0)\"/>")
            << QSize(4096, 4096) << QSize(4100, 4100)
            << "^picture :/images/soundOn.svg drawn at 4096 x 4096 pixels instead of 4100 x 4100$";
    }

    // Checks two sizes that may differ: the one the page gives the picture, and the pixels of the
    // file in the package.
    void pictureIsDrawnWithinWhatAPageShows()
    {
        QFETCH(QString, item);
        QFETCH(QSize, drawnSize);
        QFETCH(QSize, shownSize);
        QFETCH(QString, warning);
        QTemporaryDir document;
        QTemporaryDir output;
        QVERIFY(document.isValid() && output.isValid());
        QVERIFY(writeFile(document.filePath(QStringLiteral("images/strip.svg")),
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"1\">"
                          "<rect width=\"512\" height=\"1\" fill=\"red\"/></svg>"));
        // The bytes are no real sound. The row for the sound icon looks only at the icon, so it is
        // enough that the file exists.
        QVERIFY(writeFile(document.filePath(QStringLiteral("audios/sound.mp3")), "sound"));
        QVERIFY(writeFile(document.filePath(QStringLiteral("metadata.rdf")), metadataFile()));
        QVERIFY(writeFile(document.filePath(QStringLiteral("page001.svg")),
                          pageFile(QStringLiteral("viewBox=\"0 0 800 600\""), item)));
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
        VqCFFAdaptor adaptor;
        const QString target = output.filePath(QStringLiteral("picture.iwb"));

        QVERIFY(adaptor.convertVQZToIWB(document.path(), target));

        const Package package = readPackage(target);
        const QList<QDomElement> images = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("image"));
        QCOMPARE(images.size(), 1);
        const QDomElement image = images.first();
        // The attributes are compared as numbers, so the way they are written, with or without
        // decimals, plays no part.
        QCOMPARE(QSizeF(image.attribute(QStringLiteral("width")).toDouble(),
                        image.attribute(QStringLiteral("height")).toDouble()),
                 QSizeF(shownSize));
        QCOMPARE(packagePictureSize(target, image.attributeNS(VqIwbNamespaces::xlink, QStringLiteral("href"))),
                 drawnSize);
    }

    void attributesAreConverted_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("elementName");
        QTest::addColumn<QVariantMap>("attributes"); // an invalid value: the attribute is absent
        QTest::addColumn<QVariantMap>("entry");      // the extension entry's attributes but "ref"

        // Shared by the image rows; the open place takes the one attribute the row is about. The
        // file name matches the picture that the test saves.
        const QString image = QStringLiteral(
            "<image xlink:href=\"images/{0a1b2c3d-0000-0000-0000-000000000001}.png\" x=\"5\" y=\"6\" "
            "width=\"40\" height=\"30\" vq:uuid=\"aa\" %1/>");
        // In this matrix the cosine is 0 and the sine 1, which is a quarter turn. Width and height
        // stay 40 and 30: the turn is expressed by the transform and the sides are not exchanged.
        QTest::newRow("quarter turn") << image.arg(QStringLiteral("transform=\"matrix(0,1,-1,0,0,0)\""))
                                      << QStringLiteral("image")
                                      << QVariantMap{{QStringLiteral("transform"), QStringLiteral("rotate(90) translate(0,0)")},
                                                     {QStringLiteral("width"), 40.0},
                                                     {QStringLiteral("height"), 30.0}}
                                      << QVariantMap();
        // Cosine -1 and sine 0 make 180 degrees, and the last two numbers of the matrix return as
        // the translation.
        QTest::newRow("half turn") << image.arg(QStringLiteral("transform=\"matrix(-1,0,0,-1,10,20)\""))
                                   << QStringLiteral("image")
                                   << QVariantMap{{QStringLiteral("transform"), QStringLiteral("rotate(180) translate(10,20)")},
                                                  {QStringLiteral("width"), 40.0},
                                                  {QStringLiteral("height"), 30.0}}
                                   << QVariantMap();
        // The value "ref" for the id is a marker and not a literal. It tells the test to compare
        // the element's id with the ref of the extension entry, whatever the id is.
        QTest::newRow("locked") << image.arg(QStringLiteral("vq:locked=\"true\"")) << QStringLiteral("image")
                                << QVariantMap{{QStringLiteral("id"), QStringLiteral("ref")}}
                                << QVariantMap{{QStringLiteral("locked"), QStringLiteral("true")}};
        QTest::newRow("background false dropped")
            << image.arg(QStringLiteral("vq:background=\"false\"")) << QStringLiteral("image")
            << QVariantMap{{QStringLiteral("id"), QStringLiteral("{aa}")}} << QVariantMap();
        QTest::newRow("requiredExtensions not written")
            << image.arg(QStringLiteral("requiredExtensions=\"x\"")) << QStringLiteral("image")
            << QVariantMap{{QStringLiteral("requiredExtensions"), QVariant()}} << QVariantMap();
        // With a parent the id consists of two uuids in braces, the parent's first. The colour
        // moves to the fill attribute and must not stay behind under its old name.
        QTest::newRow("color becomes fill")
            << QStringLiteral("<polygon points=\"0,0 9,0 9,9\" vq:uuid=\"p\" vq:parent=\"s\" color=\"#ff0000\"/>")
            << QStringLiteral("polygon")
            << QVariantMap{{QStringLiteral("fill"), QStringLiteral("#ff0000")},
                           {QStringLiteral("color"), QVariant()},
                           {QStringLiteral("id"), QStringLiteral("{s}{p}")}}
            << QVariantMap();
        // A polyline takes no fill here, so the colour is lost altogether, while the stroke has to
        // stay untouched.
        QTest::newRow("color dropped where fill is not allowed")
            << QStringLiteral("<polyline points=\"0,0 9,0\" stroke=\"#000000\" vq:uuid=\"p\" color=\"#ff0000\"/>")
            << QStringLiteral("polyline")
            << QVariantMap{{QStringLiteral("fill"), QVariant()}, {QStringLiteral("stroke"), QStringLiteral("#000000")}}
            << QVariantMap();
    }

    // Converts a page holding the row's single item, then checks the element it became and the
    // entry in the extension section. A row without entry attributes requires that section to hold
    // no entry at all.
    void attributesAreConverted()
    {
        QFETCH(QString, item);
        QFETCH(QString, elementName);
        QFETCH(QVariantMap, attributes);
        QFETCH(QVariantMap, entry);

        QTemporaryDir document;
        QTemporaryDir output;
        QVERIFY(document.isValid() && output.isValid());
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        QVERIFY(QDir().mkpath(document.filePath(QStringLiteral("images"))));
        // Saved for each row, though only the image rows refer to it, under the name used in their
        // href.
        QVERIFY(picture.save(document.filePath(QStringLiteral("images/{0a1b2c3d-0000-0000-0000-000000000001}.png"))));
        QVERIFY(writeFile(document.filePath(QStringLiteral("metadata.rdf")), metadataFile()));
        // A page box at the origin is a valid box.
        QVERIFY(writeFile(document.filePath(QStringLiteral("page001.svg")),
                          pageFile(QStringLiteral("viewBox=\"0 0 800 600\""), item)));
        VqCFFAdaptor adaptor;
        const QString target = output.filePath(QStringLiteral("item.iwb"));
        QVERIFY(adaptor.convertVQZToIWB(document.path(), target));

        const Package package = readPackage(target);
        const QList<QDomElement> svg = elementsNS(package.content, VqIwbNamespaces::svg, QStringLiteral("svg"));
        QCOMPARE(svg.size(), 1);
        // The half-turned image reaches from -35 to 5, beyond the left edge of the page, and still
        // the box is the one written in the page's viewBox.
        QCOMPARE(svg.first().attribute(QStringLiteral("viewbox")), QStringLiteral("0 0 800 600"));
        const QList<QDomElement> found = elementsNS(package.content, VqIwbNamespaces::svg, elementName);
        QCOMPARE(found.size(), 1);
        const QDomElement element = found.first();
        const QList<QDomElement> entries =
            elementsNS(package.content, VqIwbNamespaces::iwb, QStringLiteral("element"));
        // The kind of the expected value selects the check: an invalid variant demands that the
        // attribute is absent, a double is compared as a number, the ref marker links the id to
        // the entry, and other values are compared as text.
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (!it.value().isValid()) {
                QVERIFY2(!element.hasAttribute(it.key()), qPrintable(it.key()));
            } else if (it.value().userType() == QMetaType::Double) {
                QCOMPARE(element.attribute(it.key()).toDouble(), it.value().toDouble());
            } else if (it.key() == QLatin1String("id") && it.value() == QLatin1String("ref")) {
                QCOMPARE(entries.size(), 1);
                // Two missing attributes would both read as empty and compare equal, so the id is
                // first required to hold something.
                QVERIFY(!element.attribute(QStringLiteral("id")).isEmpty());
                QCOMPARE(entries.first().attribute(QStringLiteral("ref")), element.attribute(QStringLiteral("id")));
            } else {
                QCOMPARE(element.attribute(it.key()), it.value().toString());
            }
        }
        if (entry.isEmpty()) {
            QVERIFY(entries.isEmpty());
        } else {
            QCOMPARE(entries.size(), 1);
            for (auto it = entry.cbegin(); it != entry.cend(); ++it)
                QCOMPARE(entries.first().attribute(it.key()), it.value().toString());
        }
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
VQ_TEST_CLASS(tst_VqExportCFF)
#include "tst_VqExportCFF.moc"
