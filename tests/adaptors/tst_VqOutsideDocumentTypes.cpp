// Every reader of XML from outside refuses a document type with an internal
// subset, whose entities Qt's readers would expand without bound, before it
// parses; SVG, which may carry a harmless one, is read within a bound. The
// rule holds on the text as the reader decodes it, and wherever a document
// type stands.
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
#include <QStringEncoder>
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
    // With the Illustrator prolog the root's namespace exists only as a reference to ns_svg, so
    // the picture is recognised as SVG only by a reader that expands that entity.
    const QByteArray svgNamespace = prolog.contains("ns_svg") ? "&ns_svg;" : "http://www.w3.org/2000/svg";
    // The teal rectangle covers the whole 40 by 30 picture, which lets readSvgInLibrary judge the
    // drawing by the thumbnail's centre pixel.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<svg xmlns=\"" + svgNamespace
        + "\" width=\"40\" height=\"30\"><desc>" + text
        + "</desc><rect width=\"40\" height=\"30\" fill=\"teal\"/></svg>\n";
}

// A page drawing a polygon of points.
QByteArray pageFile(const QByteArray &prolog, const QByteArray &points)
{
    // The text goes into the polygon's points, and the readers that load the page look for that
    // polygon through holdsPolygon.
    return VqTestDocumentFiles::pageFile("<g><polygon points=\"" + points + "\"/></g>", prolog);
}

// A form a document takes, made from the document a reader writes (UTF-8,
// declared so).
using Form = QByteArray (*)(const QByteArray &document);

// Without a line end: the reader reads on in the encoding named from the character after it.
QByteArray declaration(const QByteArray &encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

// What follows document's XML declaration.
QByteArray body(const QByteArray &document)
{
    // The 2 steps over the closing mark of the declaration; a line end after it stays in the body.
    // Input without a declaration, such as the dropped HTML, comes back whole.
    return document.startsWith("<?xml") ? document.mid(document.indexOf("?>") + 2) : document;
}

// Goes through QString, so the input must be valid UTF-8. The encoder's default flags write no
// byte order mark: a reader has only the declaration and the bytes themselves to tell the encoding
// from.
QByteArray encoded(const char *encoding, const QByteArray &utf8)
{
    return QStringEncoder(encoding)(QString::fromUtf8(utf8));
}

// Declared in ASCII, the body in the encoding named.
template<const char *encoding>
QByteArray declaredOverBody(const QByteArray &document)
{
    // The declaration stays readable as ASCII while everything after it changes encoding, so a
    // check that goes on in ASCII would not see the document type that the reader decodes.
    return declaration(encoding) + encoded(encoding, body(document));
}

// Declared in ASCII, the body left in ASCII.
template<const char *encoding>
QByteArray declaredOnAscii(const QByteArray &document)
{
    // Here the bytes contradict the declaration: read as UTF-16, two ASCII characters of the body
    // would make up one code unit, and read as UTF-32, four of them.
    return declaration(encoding) + body(document);
}

// Written whole, declaration too, in the encoding named.
template<const char *encoding>
QByteArray wholeIn(const QByteArray &document)
{
    // The old declaration is cut off and a new one put in front before encoding, so the name
    // declared and the bytes agree from the first character on.
    return encoded(encoding, declaration(encoding) + body(document));
}

// The byte order flips right after the declaration: the head is big-endian, yet names the
// little-endian encoding its body is written in.
QByteArray utf16BigEndianHeadDeclaringLittleEndian(const QByteArray &document)
{
    return encoded("UTF-16BE", declaration("UTF-16LE")) + encoded("UTF-16LE", body(document));
}

// The reader decodes the bytes again as UTF-32 and reads on at the character
// where the UTF-16 declaration ended, which the declaration's bytes, made
// whole, take as UTF-32 too.
QByteArray utf32AfterUtf16Head(const QByteArray &document)
{
    QByteArray head = encoded("UTF-16LE", declaration("UTF-32"));
    // Pads the head with NULs to a multiple of four bytes, so that the body starts on a UTF-32
    // boundary. The declaration has 39 characters, 78 bytes in UTF-16; -78 & 3 is 2, which makes
    // 80 bytes, or 20 UTF-32 units.
    head.append(-head.size() & 3, '\0');
    return head + encoded("UTF-32LE", body(document));
}

// The root element is complete before the document type comes, so a check that ends at the root's
// start tag would miss it.
QByteArray documentTypeAfterTheRoot(const QByteArray &document)
{
    return document + "<!DOCTYPE root [<!ENTITY e \"x\">]>\n";
}

// 6 MB, past the bound of a prolog, mostly a run of NULs a file keeps sparse.
QByteArray declarationWithoutEnd(const QByteArray &)
{
    // The document passed in is ignored. The declaration never reaches its closing mark, so
    // whoever looks for that mark has 6,291,456 NULs to go through.
    return "<?xml version=\"1.0\"" + QByteArray(6 << 20, '\0');
}

// The declaration is complete here, and it is the comment after it that never closes, so the
// search for the root element runs on instead.
QByteArray commentWithoutEnd(const QByteArray &)
{
    return declaration("UTF-8") + "<!--" + QByteArray(6 << 20, '\0');
}

// These names are arrays, not literals at the place of use, because a template argument of type
// const char * must point to an object with static storage and cannot be a string literal.
const char ibm037[] = "IBM037";
const char ibm500[] = "IBM500";
const char cp1026[] = "cp1026";
const char utf16[] = "UTF-16";
const char utf32[] = "UTF-32";
const char latin1[] = "ISO-8859-1";
// Encodings documents come in, which Qt's reader decodes, one of each kind:
// of one byte, of several, named by an alias, of two bytes each way round.
// The guard's own test takes more of each.
const char windows1252[] = "windows-1252";
const char shiftJis[] = "Shift_JIS";
const char ascii[] = "ASCII";
const char utf16le[] = "UTF-16LE";
const char utf16be[] = "UTF-16BE";
const QHash<QString, Form> &encodingForms()
{
    // Built at the first call and then shared: the data function makes its rows from the keys, and
    // the test looks its form up by the same keys, so the two cannot drift apart.
    static const QHash<QString, Form> forms{
        {"windows-1252", &wholeIn<windows1252>}, {"Shift_JIS", &wholeIn<shiftJis>}, {"ASCII", &wholeIn<ascii>},
        {"UTF-16LE", &wholeIn<utf16le>},         {"UTF-16BE", &wholeIn<utf16be>},
    };
    return forms;
}

// What each reader that tells says of a file it refuses, the refusal (a
// pattern) given as the parser's error.
QHash<QString, QStringList> readersRefusing(const QString &refusal)
{
    // The pattern opens the quotation mark that stands before the parser's error, but does not ask
    // for the closing one, as the expression is not anchored at its end.
    const QString iwb = "^Error:Parseerroratline 0 , column 0 : \"" + refusal;
    const QStringList archivedPage{"^Cannot read UUID from file .*/page00[01]\\.svg to set new UUID$",
                                   "^error parsing file " + refusal};
    // The keys must match those of readers() letter for letter. A reader left out here is one
    // expected to refuse without a warning: the lookup gives an empty list, and a warning from it
    // would then fail the test through init().
    return {
        {"IWB content.xml", {iwb}},
        {"bare IWB content.xml", {iwb}},
        {"page file of a document archive", archivedPage},
        // The page added is read once more to draw its thumbnail.
        {"page added to a document", archivedPage + QStringList{"^error parsing file " + refusal}},
        {"page file exported to IWB", {"^Error:Parseerroratline 0 , column 0 : " + refusal}},
        {"metadata.rdf",
         {"^error parsing metadata\\.rdf file " + refusal, "^Document size not found, using default view size"}},
        {"metadata.rdf exported to IWB", {"^Error:Parseerroratline 0 , column 0 : " + refusal}},
    };
}

// Writes bytes to path, creating its folder; a run of NULs at their end is left sparse.
bool writeSparse(const QString &path, const QByteArray &bytes)
{
    // Counts back over the NULs at the end. For the declaration without end, 19 bytes remain to be
    // written out of 6,291,475.
    qsizetype written = bytes.size();
    while (written > 0 && bytes[written - 1] == '\0')
        --written;
    if (!VqTestFiles::writeFile(path, bytes.first(written)))
        return false;
    // Growing the file brings back the NULs cut off above. This matters for ordinary documents
    // too: in UTF-16LE the last line end is 0A 00, and without this step the file would be one
    // byte short.
    return QFile::resize(path, bytes.size());
}

// An IWB content file of one page, text its creator.
QByteArray iwbContent(const QByteArray &prolog, const QByteArray &text)
{
    // The text becomes an attribute value here, so an entity in it would be expanded while the
    // reader takes in attributes, not element content.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<iwb xmlns=\"" + VqIwbNamespaces::iwb.toUtf8()
        + "\" xmlns:iwb=\"" + VqIwbNamespaces::iwb.toUtf8() + "\" xmlns:svg=\"" + VqIwbNamespaces::svg.toUtf8()
        + "\" version=\"1.0\">\n<iwb:meta name=\"creator\" content=\"" + text
        + "\"/>\n<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page id=\"1\">"
          "<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/></svg:page></svg:pageset></svg:svg>\n</iwb>\n";
}

// A missing page counts as one without a polygon, so callers can pass on the result of loadScene
// unchecked.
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

// Drives all the readers through one signature. The data functions cross the names in readers()
// with prologs, texts and forms; a test sets m_form where its rows have one, announces the
// warnings expected, and calls the reader's method by its name. That method builds the document
// its reader takes, passes it through formed(), feeds it to the program's code and tells from the
// outcome whether the text or drawing got in. The tests compare that answer with the row's read
// column.
class tst_VqOutsideDocumentTypes final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyReader_refusesAnInternalSubset_data();
    void everyReader_refusesAnInternalSubset();
    void everyReader_refusesWhatItWouldDecodeOrReadPastTheGuard_data();
    void everyReader_refusesWhatItWouldDecodeOrReadPastTheGuard();
    void everyReader_readsTheEncodingItsDocumentDeclares_data();
    void everyReader_readsTheEncodingItsDocumentDeclares();

private:
    // Whether the reader read a document of prolog with text where it takes text in.
    using Reader = bool (tst_VqOutsideDocumentTypes::*)(const QByteArray &prolog, const QByteArray &text);
    // These methods return true only if something of the document came through, such as a polygon,
    // a title or a picture. They return false as well when a file they need cannot be written.
    bool readIwbContent(const QByteArray &prolog, const QByteArray &text);
    bool readBareIwbContent(const QByteArray &prolog, const QByteArray &text);
    bool readArchivedPage(const QByteArray &prolog, const QByteArray &text);
    bool readAddedPage(const QByteArray &prolog, const QByteArray &text);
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
    // document in the row's form.
    QByteArray formed(const QByteArray &document) const;

    // Maps the name used in row titles and test data to the method that exercises the reader.
    static const QHash<QString, Reader> &readers();

    // Made anew for each row by init(). It may be gone before cleanup(), as readFolderTree drops
    // it early; resetting it twice does no harm.
    std::unique_ptr<VqImportFixture> m_fixture;
    // Lives as long as the test object, not just for one row, so files of earlier rows are still
    // there and methods overwrite them or clear them away.
    QTemporaryDir m_files;
    // Set by the two tests about encodings and forms before they call a reader, and cleared in
    // cleanup() so that it cannot leak into the next row.
    Form m_form = nullptr; // none: as the reader writes it
};

const QHash<QString, tst_VqOutsideDocumentTypes::Reader> &tst_VqOutsideDocumentTypes::readers()
{
    using T = tst_VqOutsideDocumentTypes;
    // The names are repeated as plain strings in readersRefusing() and in the lists of the data
    // functions, so renaming one means changing it there too. QHash has no fixed order, so the
    // order of the rows can differ from run to run.
    static const QHash<QString, Reader> all{
        {"IWB content.xml", &T::readIwbContent},
        {"bare IWB content.xml", &T::readBareIwbContent},
        {"page file of a document archive", &T::readArchivedPage},
        {"page added to a document", &T::readAddedPage},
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
    // Set before the fixture is made, so that warnings from its start-up count as well. Messages
    // announced later with ignoreMessage are taken out before this check sees them.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    QVERIFY(m_files.isValid());
    m_fixture = std::make_unique<VqImportFixture>();
    QVERIFY(m_fixture->isReady());
}

// Runs after each row, also after one that failed, so neither the fixture nor the form is carried
// over.
void tst_VqOutsideDocumentTypes::cleanup()
{
    m_fixture.reset();
    m_form = nullptr;
}

void tst_VqOutsideDocumentTypes::everyReader_refusesAnInternalSubset_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("warnings"); // patterns of the warnings the reader gives

    // 1,000 references to the entity of 4,000 characters would grow to 4,000,000 characters from a
    // document of a few kilobytes.
    const QByteArray references = QByteArray("&e;").repeated(1000);
    QByteArray nestedEntities = "<!DOCTYPE root [<!ENTITY l0 \"ha\">";
    // Each level refers ten times to the one below. With l0 two characters long, l1 gives 20, l2
    // gives 200, and l9 gives 2,000,000,000, all from the single reference in the row's text.
    for (int level = 1; level < 10; ++level)
        nestedEntities += "<!ENTITY l" + QByteArray::number(level) + " \""
                          + QByteArray("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    nestedEntities += "]>\n";
    // Declares an element but no entity, so nothing could expand. The row shows that the readers
    // other than the SVG ones refuse the subset as such, whatever it holds.
    const QByteArray declarationsOnly = "<!DOCTYPE root [<!ELEMENT root ANY>]>\n";
    // The full sentence is asked for here, since each refusal in these rows that comes with a
    // warning has the same cause. The other data functions use a looser pattern.
    const QHash<QString, QStringList> refusalWarnings
        = readersRefusing("The document type declares an internal subset, which is not read\\.");
    const QStringList svgReaders{"SVG picture on a page", "SVG decoded as a picture", "SVG in the library"};
    for (auto reader = readers().cbegin(); reader != readers().cend(); ++reader) {
        const QString name = reader.key();
        const QByteArray row = name.toUtf8() + ": ";
        const bool isSvg = svgReaders.contains(name);
        const QStringList warnings = refusalWarnings.value(name);
        // The control row: the same reader must accept the document once the prolog is gone, which
        // shows that the refusals below are due to the prolog.
        QTest::newRow(row + "no document type") << name << QByteArray() << plainText << true << QStringList();
        QTest::newRow(row + "entity referenced 1,000 times")
            << name << entityDocumentType << references << false << warnings;
        QTest::newRow(row + "nested entities (billion laughs)")
            << name << nestedEntities << QByteArray("&l9;") << false << warnings;
        // A harmless document type for an SVG; no format of the program's needs one.
        QTest::newRow(row + "internal subset without entities")
            << name << declarationsOnly << plainText << isSvg << warnings;
        // The rows below hold subsets written for SVG: one that must be read, and one that must be
        // refused although other subsets may pass.
        if (!isSvg)
            continue;
        // The name ns_svg in this prolog makes svgPicture() write the root's namespace as a
        // reference, so the row passes only if the entity is expanded. The entity ns_xlink is
        // declared and never used.
        QTest::newRow(row + "Illustrator's entities naming namespaces")
            << name
            << QByteArray("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                          "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
                          "\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
                          "\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n]>\n")
            << plainText << true << QStringList();
        // The growth happens inside the subset: each of the 1,000 references to p would bring in a
        // declaration of over 4,000 characters, while the text itself refers to nothing. A bound
        // that counted only references in the content would not notice it.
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
    // Each call covers one message, and the test fails if that message does not come. A warning
    // given twice, as for the page added to a document, therefore stands in the list twice.
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    // The value is a pointer to a member function, so it has to be called on this object, and the
    // outer parentheses are needed because the call binds more tightly than the arrow operator.
    QCOMPARE((this->*readers().value(reader))(prolog, text), read);
}

void tst_VqOutsideDocumentTypes::everyReader_refusesWhatItWouldDecodeOrReadPastTheGuard_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("warnings");

    // A subset, harmless but for what it would let in: a reader that reads the document did not see it.
    const QByteArray subset = "<!DOCTYPE root [<!ENTITY e \"x\">]>\n";
    // Looser than in the first test, as the refusals differ with the form: the pattern asks only
    // that the message end its sentence with "not read."
    const QHash<QString, QStringList> refusalWarnings = readersRefusing(".*not read\\.");
    // Forms in which the reader reads the document type, its body in the encoding named.
    const QStringList encodings{"IBM037 declared over an EBCDIC body", "IBM500 declared over an EBCDIC body",
                                "cp1026 declared over an EBCDIC body", "UTF-16BE head declaring UTF-16LE",
                                "UTF-32 after a UTF-16 head", "UTF-16 declared on ASCII bytes",
                                "UTF-32 declared on ASCII bytes"};
    // The bare IWB file is left out of this list although it holds the same content, since it is
    // read straight from disk without being unpacked.
    const QStringList archived{"IWB content.xml", "page file of a document archive", "page added to a document"};
    for (auto reader = readers().cbegin(); reader != readers().cend(); ++reader) {
        const QString name = reader.key();
        const QByteArray row = name.toUtf8() + ": ";
        const QStringList warnings = refusalWarnings.value(name);
        // The SVG readers must refuse these too, though the subset is harmless: in the first test
        // they accept one in plain UTF-8, so here it is the form that decides.
        for (const QString &form : encodings)
            QTest::newRow(row + form.toUtf8()) << name << form << subset << plainText << false << warnings;
        // The prolog is empty because the form itself appends the document type.
        QTest::newRow(row + "document type after the root")
            << name << "document type after the root" << QByteArray() << plainText << false << warnings;
        // An archive unpacks to 100 times its size at most: a prolog that runs on is for a file read as it stands.
        for (const QString &form : {"declaration without end, 6 MB", "comment without end, 6 MB"}) {
            if (!archived.contains(name))
                QTest::newRow(row + form.toUtf8()) << name << form << QByteArray() << plainText << false << warnings;
        }
        // The counterpart to the refusals: ASCII declaration and encoded body, put together as in
        // the EBCDIC rows, must still be read when the encoding is an ordinary one and no document
        // type follows.
        QTest::newRow(row + "ISO-8859-1 declared, no document type")
            << name << "ISO-8859-1 declared over its body" << QByteArray() << plainText << true << QStringList();
    }
}

void tst_VqOutsideDocumentTypes::everyReader_refusesWhatItWouldDecodeOrReadPastTheGuard()
{
    QFETCH(QString, reader);
    QFETCH(QString, form);
    QFETCH(QByteArray, prolog);
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(QStringList, warnings);
    // The keys repeat the form names of the data function, and each entry is either a template
    // instance for one encoding or a form of its own.
    static const QHash<QString, Form> forms{
        {"IBM037 declared over an EBCDIC body", &declaredOverBody<ibm037>},
        {"IBM500 declared over an EBCDIC body", &declaredOverBody<ibm500>},
        {"cp1026 declared over an EBCDIC body", &declaredOverBody<cp1026>},
        {"UTF-16BE head declaring UTF-16LE", &utf16BigEndianHeadDeclaringLittleEndian},
        {"UTF-32 after a UTF-16 head", &utf32AfterUtf16Head},
        {"UTF-16 declared on ASCII bytes", &declaredOnAscii<utf16>},
        {"UTF-32 declared on ASCII bytes", &declaredOnAscii<utf32>},
        {"document type after the root", &documentTypeAfterTheRoot},
        {"declaration without end, 6 MB", &declarationWithoutEnd},
        {"comment without end, 6 MB", &commentWithoutEnd},
        {"ISO-8859-1 declared over its body", &declaredOverBody<latin1>},
    };
    m_form = forms.value(form);
    // A form name missing from the table gives a null pointer, which formed() would take to mean
    // the plain document; the row would then test something else than its title says.
    QVERIFY(m_form);
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    // The form does not appear in the call: the reader's method picks it up from m_form through
    // formed().
    QCOMPARE((this->*readers().value(reader))(prolog, text), read);
}

void tst_VqOutsideDocumentTypes::everyReader_readsTheEncodingItsDocumentDeclares_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QStringList>("warnings");

    const QByteArray subset = "<!DOCTYPE root [<!ENTITY e \"x\">]>\n";
    // What an SVG reader refuses of a subset, which it may otherwise carry.
    const QByteArray svgSubset = "<!DOCTYPE svg [<!ENTITY % p \"<!ENTITY q 'q'>\">%p;]>\n";
    const QStringList svgReaders{"SVG picture on a page", "SVG decoded as a picture", "SVG in the library"};
    const QHash<QString, QStringList> refusalWarnings = readersRefusing(".*not read\\.");
    // Readers of a string, which no encoding names.
    const QStringList textReaders{"embedded-content description", "dropped HTML"};
    // In these, no byte of the document type is the ASCII of its markup.
    const QStringList hidingEncodings{"UTF-16LE", "UTF-16BE"};
    for (auto reader = readers().cbegin(); reader != readers().cend(); ++reader) {
        const QString name = reader.key();
        // Both take a QString, so the bytes have been decoded before the reader sees them and the
        // declared encoding no longer has a say.
        if (textReaders.contains(name))
            continue;
        const QByteArray row = name.toUtf8() + ": ";
        for (auto form = encodingForms().cbegin(); form != encodingForms().cend(); ++form) {
            const QString encoding = form.key();
            // Qt's image reader, given bytes alone, knows an SVG by markup in ASCII.
            const bool read = !(name == QLatin1String("SVG decoded as a picture") && hidingEncodings.contains(encoding));
            // Without a subset each encoding must be read, which keeps a guard from passing these
            // tests by refusing whatever is not UTF-8. The one exception is the SVG picture in
            // UTF-16.
            QTest::newRow(row + encoding.toUtf8()) << name << encoding << QByteArray() << read << QStringList();
            // The subset is tried in both UTF-16 orders, where a search for ASCII markup finds
            // nothing, and in Shift_JIS, where the markup keeps its ASCII bytes. That makes eight
            // rows a reader: five plain and three with a subset.
            if (hidingEncodings.contains(encoding) || encoding == QLatin1String("Shift_JIS"))
                QTest::newRow(row + encoding.toUtf8() + ", internal subset")
                    << name << encoding << (svgReaders.contains(name) ? svgSubset : subset) << false
                    << refusalWarnings.value(name);
        }
    }
}

void tst_VqOutsideDocumentTypes::everyReader_readsTheEncodingItsDocumentDeclares()
{
    QFETCH(QString, reader);
    QFETCH(QString, encoding);
    QFETCH(QByteArray, prolog);
    QFETCH(bool, read);
    QFETCH(QStringList, warnings);
    // Needs no check for null, as the rows take their encoding names from this same table.
    m_form = encodingForms().value(encoding);
    for (const QString &warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

    // The text is the same in each row, so only the prolog and the encoding can change the answer.
    QCOMPARE((this->*readers().value(reader))(prolog, plainText), read);
}

bool tst_VqOutsideDocumentTypes::readIwbContent(const QByteArray &prolog, const QByteArray &text)
{
    const QString package = m_fixture->filePath("lesson.iwb");
    // Only content.xml goes into the package, so a null result from the import can be put down to
    // that file.
    if (!VqTestZip::writeZip(package, {{"content.xml", formed(iwbContent(prolog, text))}}))
        return false;
    return VqDocumentManager::instance()->importFile(QFile(package), QString()) != nullptr;
}

bool tst_VqOutsideDocumentTypes::readBareIwbContent(const QByteArray &prolog, const QByteArray &text)
{
    // The content file saved as a package, read as it stands.
    const QString package = m_fixture->filePath("bare.iwb");
    // The file has the suffix of a package but holds bare XML; the import runs only once the file
    // has been written.
    return writeSparse(package, formed(iwbContent(prolog, text)))
        && VqDocumentManager::instance()->importFile(QFile(package), QString()) != nullptr;
}

bool tst_VqOutsideDocumentTypes::readArchivedPage(const QByteArray &prolog, const QByteArray &text)
{
    const QString archive = m_fixture->filePath("lesson.vqz");
    // The metadata is a plain, valid file in each row, so that the page alone is in the form under
    // test.
    if (!VqTestZip::writeZip(archive, {{"metadata.rdf", VqTestDocumentFiles::metadataFile("Lesson")},
                                       {"page000.svg", formed(pageFile(prolog, text))}}))
        return false;
    const std::shared_ptr<VqDocumentProxy> document
        = VqDocumentManager::instance()->importFile(QFile(archive), QString());
    // A document that comes back is not enough, as a refused page need not stop the import. Page 0
    // is loaded and must hold the polygon drawn from the text.
    return document && holdsPolygon(VqSvgSubsetAdaptor::loadScene(document, 0));
}

bool tst_VqOutsideDocumentTypes::readAddedPage(const QByteArray &prolog, const QByteArray &text)
{
    const QString lesson = m_fixture->filePath("lesson.vqz");
    const QString added = m_fixture->filePath("added.vqz");
    const QByteArray metadata = VqTestDocumentFiles::metadataFile("Lesson");
    // The first archive is valid throughout and only gives a document to add to; the prolog, text
    // and form go into the second.
    if (!VqTestZip::writeZip(lesson, {{"metadata.rdf", metadata}, {"page000.svg", pageFile(QByteArray(), plainText)}})
        || !VqTestZip::writeZip(added, {{"metadata.rdf", metadata}, {"page000.svg", formed(pageFile(prolog, text))}}))
        return false;
    VqDocumentManager *manager = VqDocumentManager::instance();
    const std::shared_ptr<VqDocumentProxy> document = manager->importFile(QFile(lesson), QString());
    // The page added is looked for at the end: with one page there and one added, the count is 2
    // and the index 1. Checking page 0 would find the first archive's polygon and call any
    // document read.
    return document && manager->addFilesToDocument(document, {added}) > 0
        && holdsPolygon(VqSvgSubsetAdaptor::loadScene(document, document->pageCount() - 1));
}

bool tst_VqOutsideDocumentTypes::readCopiedPage(const QByteArray &prolog, const QByteArray &text)
{
    const QString path = m_files.filePath("copied/page000.svg");
    // Calls the loading function directly, without importing a document; a null result stands for
    // a refusal.
    return writeSparse(path, formed(pageFile(prolog, text))) && !loadSvgDocument(path).isNull();
}

bool tst_VqOutsideDocumentTypes::readExportedPage(const QByteArray &prolog, const QByteArray &text)
{
    // The metadata is valid here, so the export can fail only over the page. readExportedMetadata
    // does it the other way round.
    const QString folder
        = writeDocumentFolder(formed(pageFile(prolog, text)), VqTestDocumentFiles::metadataFile("Lesson"));
    return VqCFFAdaptor().convertVQZToIWB(folder, m_files.filePath("exported.iwb"));
}

bool tst_VqOutsideDocumentTypes::readMetadata(const QByteArray &prolog, const QByteArray &text)
{
    const QString folder = m_files.filePath("metadata");
    // The text becomes the document's title, and a title that is missing or empty in the loaded
    // settings means the file was not read.
    return writeSparse(folder + "/metadata.rdf", formed(VqTestDocumentFiles::metadataFile(text, prolog)))
        && !VqMetadataDcSubsetAdaptor::load(folder).value(VqSettings::documentNameKey).toString().isEmpty();
}

bool tst_VqOutsideDocumentTypes::readExportedMetadata(const QByteArray &prolog, const QByteArray &text)
{
    // A valid page beside the metadata under test, so that a failed export points to the metadata.
    const QString folder = writeDocumentFolder(pageFile(QByteArray(), plainText),
                                               formed(VqTestDocumentFiles::metadataFile(text, prolog)));
    return VqCFFAdaptor().convertVQZToIWB(folder, m_files.filePath("exported.iwb"));
}

bool tst_VqOutsideDocumentTypes::readWidgetConfig(const QByteArray &prolog, const QByteArray &text)
{
    // The package is a folder, not an archive: config.xml is written into it, and the reader is
    // given the folder's address and finds the file itself.
    const QString package = m_files.filePath("clock.wgt");
    return writeSparse(package + "/config.xml",
                       formed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog
                              + "<widget xmlns=\"http://www.w3.org/ns/widgets\"><name>" + text + "</name></widget>\n"))
        && !VqGraphicsWidgetItem::widgetName(QUrl::fromLocalFile(package)).isEmpty();
}

bool tst_VqOutsideDocumentTypes::readEmbedDescription(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray description = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + prolog
        + "<oembed><version>1.0</version><type>video</type><title>" + text + "</title></oembed>";
    // Decoding as UTF-8 comes first, since the parser takes a string. Bytes of another encoding
    // that are no valid UTF-8 turn into replacement characters and reach the parser as such.
    return !VqEmbedParser::readXmlDescription(QString::fromUtf8(formed(description))).title().isEmpty();
}

bool tst_VqOutsideDocumentTypes::readFolderTree(const QByteArray &prolog, const QByteArray &text)
{
    // The tree file is read with the repository; the board's start-up read it already.
    m_fixture.reset();
    // The repository is emptied only after the fixture is gone, so that nothing of the board's
    // still uses it, and folders.xml then goes into a fresh folder.
    QDir repository(VqSettings::userDocumentDirectory());
    repository.removeRecursively();
    if (!writeSparse(VqSettings::userDocumentDirectory() + "/folders.xml",
                     formed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prolog + "<content><folder name=\"" + text
                            + "\"/></content>\n")))
        return false;
    // The file must be in place before this call, because the manager reads the tree as it is set
    // up.
    VqDocumentFolderTree *tree = VqPersistenceManager::instance()->documentTreeModel();
    const QModelIndex myDocuments = tree->index(0, 0);
    // One folder below the first top-level entry is enough, as the file written holds just one.
    // The count is taken before the manager is destroyed, since the tree came from it.
    const bool read = tree->rowCount(myDocuments) > 0;
    // Drops the manager made here, so that the next row does not meet this row's tree.
    VqPersistenceManager::destroy();
    return read;
}

bool tst_VqOutsideDocumentTypes::readDroppedHtml(const QByteArray &prolog, const QByteArray &text)
{
    // There is no XML declaration in this document, so the forms that replace one put theirs in
    // front of the whole of it. The text is the image's address, and an empty URL means nothing
    // was read.
    return !VqApplication::sourceUrlFromHtml(QString::fromUtf8(formed(prolog + "<img src=\"" + text + "\"/>")))
                .isEmpty();
}

bool tst_VqOutsideDocumentTypes::readSvgOnPage(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray svg = formed(svgPicture(prolog, text));
    // Needs the fixture's board for a scene to add to. The bytes are passed in directly and the
    // URL is left empty, so no file is involved.
    return m_fixture->board().activeScene()->addSvg(QUrl(), QPointF(), svg) != nullptr;
}

bool tst_VqOutsideDocumentTypes::readSvgAsPicture(const QByteArray &prolog, const QByteArray &text)
{
    const QByteArray svg = formed(svgPicture(prolog, text));
    // The decoder gets nothing but the bytes, with no file name or type to go by, which is why the
    // UTF-16 rows expect no picture from it.
    return !VqGraphicsScene::decodePicture(svg).picture.isNull();
}

bool tst_VqOutsideDocumentTypes::readSvgInLibrary(const QByteArray &prolog, const QByteArray &text)
{
    const QString path = m_files.filePath("library/drawing.svg");
    if (!writeSparse(path, formed(svgPicture(prolog, text))))
        return false;
    const QImage thumbnail = VqFeaturesController::createThumbnail(path);
    // A thumbnail alone does not prove that the drawing was read, so its centre must have the
    // rectangle's colour. The null check comes first, because a null image has no pixel to ask
    // for.
    return !thumbnail.isNull() && thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2) == QColor("teal");
}

QString tst_VqOutsideDocumentTypes::writeDocumentFolder(const QByteArray &page, const QByteArray &metadata)
{
    const QString folder = m_files.filePath("document");
    // The folder's name is the same for each row, so what an earlier row left is removed before
    // the new files go in.
    QDir(folder).removeRecursively();
    writeSparse(folder + "/page000.svg", page);
    writeSparse(folder + "/metadata.rdf", metadata);
    return folder;
}

QByteArray tst_VqOutsideDocumentTypes::formed(const QByteArray &document) const
{
    // Without a form the document stays as built, which is how the whole first test runs.
    return m_form ? m_form(document) : document;
}

VQ_TEST_CLASS(tst_VqOutsideDocumentTypes)
#include "tst_VqOutsideDocumentTypes.moc"
