// The document type rule decides on the text exactly as Qt's reader decodes
// it, wherever a document type stands, and a reader that takes a device
// through the guard parses nothing the guard has not checked.
#include "support/VqTestRunner.h"

#include "foundation/VqXmlDocumentTypeGuard.h"
#include "foundation/VqXmlGuardDevice.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <QXmlStreamReader>

namespace {
// A complete document type with an internal subset that declares one entity. It is plain ASCII, so
// that encoded() can turn it into the other encodings.
const QByteArray subset = "<!DOCTYPE a [<!ENTITY e \"x\">]>";

// Reads the text as Latin-1, one character per byte, and encodes that. No byte order mark is
// written for UTF-16LE, so rows that want one put "\xff\xfe" in front themselves.
QByteArray encoded(const char *encoding, const QByteArray &text)
{
    return QStringEncoder(encoding)(QString::fromLatin1(text));
}

QByteArray declaration(const QByteArray &encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}
} // namespace

class tst_VqXmlDocumentTypeGuard final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allows_onlyADocumentWithoutInternalSubset_data();
    void allows_onlyADocumentWithoutInternalSubset();
    void device_givesTheReaderOnlyCheckedText_data();
    void device_givesTheReaderOnlyCheckedText();
    void device_readsNoFurtherThanABoundIntoAPrologWithoutEnd();
    void everyEncodingTheReaderDecodes_isReadAndChecked_data();
    void everyEncodingTheReaderDecodes_isReadAndChecked();
    void device_withoutCommentBodies_readsAsTheReaderReadsTheWhole_data();
    void device_withoutCommentBodies_readsAsTheReaderReadsTheWhole();
};

// A document type may name itself and its external identifiers, but one with an internal subset is
// refused, whatever it declares and wherever it stands. Text that merely looks like a document
// type must not be refused.
void tst_VqXmlDocumentTypeGuard::allows_onlyADocumentWithoutInternalSubset_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("no document type") << QByteArray("<?xml version=\"1.0\"?><a>[x]</a>") << true;
    QTest::newRow("public and system identifiers")
        << QByteArray("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\"><plist/>")
        << true;
    // The '[' stands inside a quoted identifier, so it does not open a subset.
    QTest::newRow("bracket in the system identifier") << QByteArray("<!DOCTYPE a SYSTEM 'a[1].dtd'><a/>") << true;
    QTest::newRow("document type in a comment")
        << QByteArray("<!-- <!DOCTYPE a [<!ENTITY e 'x'>]> --><a/>") << true;
    QTest::newRow("document type in a comment of the content")
        << QByteArray("<a><!-- <!DOCTYPE a [<!ENTITY e 'x'>]> --></a>") << true;
    // Inside CDATA the subset is character data and declares nothing.
    QTest::newRow("document type in a CDATA section") << "<a><![CDATA[" + subset + "]]></a>" << true;
    QTest::newRow("internal subset") << subset + "<a/>" << false;
    QTest::newRow("declarations only") << QByteArray("<!DOCTYPE a [<!ELEMENT a ANY>]><a/>") << false;
    // The ']' in the comment and the instruction after it must not end the search for a document
    // type.
    QTest::newRow("after a declaration, a comment and an instruction")
        << "<?xml version=\"1.0\"?>\n<!-- ] -->\n<?style x?>\n" + subset + "<a/>" << false;
    // Refused although the closing bracket never comes; waiting for a complete document type would
    // let this one through.
    QTest::newRow("subset that never ends") << QByteArray("<!DOCTYPE a [<!ENTITY e 'x'>") << false;
    // Not well-formed in this place, as in the next two rows, but refused all the same: the check
    // does not stop at the root element or at the first document type.
    QTest::newRow("document type after the root") << "<a/>" + subset << false;
    QTest::newRow("document type inside the root") << "<a>" + subset + "&e;</a>" << false;
    QTest::newRow("second document type") << "<!DOCTYPE a>" + subset + "<a/>" << false;
    // The "<!--" is part of the instruction's data. A check that took it for a comment would skip
    // everything up to the "-->" and miss the document type between them.
    QTest::newRow("comment start in an instruction, then a document type")
        << "<a><?x <!-- ?>" + subset + "--></a>" << false;
    QTest::newRow("entity declaration after the root") << QByteArray("<a/><!ENTITY e 'x'>") << false;
    QTest::newRow("declaration longer than 4 KB")
        << "<?xml version=\"1.0\"" + QByteArray(40000, ' ') + "?>" + subset + "<a/>" << false;
    // Turns each pair of dashes into "- ", because "--" may not stand inside a comment. The
    // 100,000 characters then end on a space, and the "-->" closes the comment properly.
    QTest::newRow("comment of 100 KB before the document type")
        << "<!--" + QByteArray(100000, '-').replace("--", "- ") + "-->" + subset + "<a/>" << false;
    // Has no document type at all; the length of the prolog alone gets it refused.
    QTest::newRow("prolog longer than 4 MB")
        << "<!--" + QByteArray(5 * 1024 * 1024, ' ') + "--><a/>" << false;
    QTest::newRow("UTF-16 with byte order mark")
        << "\xff\xfe" + encoded("UTF-16LE", subset + "<a/>") << false;
    // With no mark and no declaration, only the zero bytes around the ASCII characters give the
    // encoding away: in UTF-16BE '<' is 00 3C.
    QTest::newRow("UTF-16 without byte order mark") << encoded("UTF-16BE", subset + "<a/>") << false;
    QTest::newRow("UTF-32 without byte order mark") << encoded("UTF-32LE", subset + "<a/>") << false;
    // The byte E9 is a letter in ISO-8859-1 but not valid UTF-8 here, so the name can be read only
    // by following the declaration.
    QTest::newRow("declared ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE \xe9 [<!ENTITY e 'x'>]><\xe9/>")
        << false;
    QTest::newRow("declared ISO-8859-1, no document type")
        << declaration("ISO-8859-1") + "<\xe9>\xe9</\xe9>" << true;
    QTest::newRow("declared US-ASCII, no document type") << declaration("US-ASCII") + "<a>x</a>" << true;
    QTest::newRow("declared utf-8 in lower case") << declaration("utf-8") + "<a>x</a>" << true;
    // The declaration is itself encoded in UTF-16 and agrees with the mark, so nothing contradicts
    // it.
    QTest::newRow("UTF-16 declared after its byte order mark")
        << "\xff\xfe" + encoded("UTF-16LE", declaration("UTF-16") + "<a>x</a>") << true;
    // The declaration is in ASCII bytes while the rest is EBCDIC. It is refused even though it
    // holds no document type.
    QTest::newRow("IBM037 declared over EBCDIC")
        << declaration("IBM037") + encoded("IBM037", "<a>x</a>") << false;
    QTest::newRow("windows-1252 declared") << declaration("windows-1252") + "<a>x</a>" << true;
    // Text that cannot be decoded cannot be checked, so it is refused rather than let through.
    QTest::newRow("encoding no decoder knows") << declaration("x-unknown-8") + "<a>x</a>" << false;
    // The head is big-endian and the rest little-endian, as a reader that switches at the
    // declaration would expect. A check that stayed with the first byte order would not see the
    // document type as such.
    QTest::newRow("UTF-16BE head declaring UTF-16LE")
        << encoded("UTF-16BE", declaration("UTF-16LE")) + encoded("UTF-16LE", subset + "<a/>") << false;
    // The declared encoding does not fit the bytes that declare it. The next row shows that such a
    // mismatch is refused even without a document type.
    QTest::newRow("UTF-16 declared on ASCII bytes") << declaration("UTF-16") + subset + "<a/>" << false;
    QTest::newRow("UTF-32 declared on ASCII bytes") << declaration("UTF-32") + "<a/>" << false;
    // What Qt's reader takes 48 s to report as a document type.
    QTest::newRow("parameter entity referenced 20,000 times")
        << "<!DOCTYPE a [<!ENTITY % p \"<!ENTITY q '" + QByteArray(4000, 'q') + "'>\">"
               + QByteArray("%p;").repeated(20000) + "]><a/>"
        << false;
}

void tst_VqXmlDocumentTypeGuard::allows_onlyADocumentWithoutInternalSubset()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, allowed);

    QCOMPARE(VqXmlDocumentTypeGuard::allows(document), allowed);
}

void tst_VqXmlDocumentTypeGuard::device_givesTheReaderOnlyCheckedText_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("text"); // the decoded text the device gives
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<bool>("refused");
    QTest::newRow("UTF-16 with byte order mark")
        << "\xff\xfe" + encoded("UTF-16LE", declaration("UTF-16") + "<a>x</a>")
        << QString::fromLatin1(declaration("UTF-16") + "<a>x</a>")
        << QStringList{"StartDocument", "StartElement", "Characters", "EndElement", "EndDocument"} << false;
    // The piece the document type stands in is held back whole.
    QTest::newRow("document type after the root") << "<a>x</a>" + subset << QString() << QStringList() << true;
    // The text is longer than one piece of the device, so the first piece passes and the reader
    // reports the root element before the refusal. The characters are still unfinished at that
    // point and give no token.
    QTest::newRow("document type 100 KB after the root")
        << "<a>" + QByteArray(100 * 1024, 'x') + "</a>" + subset << QString()
        << QStringList{"StartDocument", "StartElement"} << true;
}

void tst_VqXmlDocumentTypeGuard::device_givesTheReaderOnlyCheckedText()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, text);
    QFETCH(QStringList, tokens);
    QFETCH(bool, refused);
    QBuffer source;
    source.setData(document);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QString decoded;
    // Keeps pointers to source and decoded, so both are declared before it and outlive it; the
    // reader in turn is declared after the device.
    VqXmlGuardDevice device(&source, &decoded);

    QXmlStreamReader reader(&device);
    QStringList read;
    while (reader.readNext() != QXmlStreamReader::Invalid) {
        read.append(reader.tokenString());
        // EndDocument is not Invalid, so the end is checked here, after the token has been
        // recorded.
        if (reader.atEnd())
            break;
    }

    QCOMPARE(read, tokens);
    QCOMPARE(device.isRefused(), refused);
    // A refusal must reach the reader as an error. If the device simply ended, a cut document
    // could look like one read to its end.
    QCOMPARE(reader.hasError(), refused);
    // The decoded text is compared only for documents that pass, which is why the refused rows
    // leave it empty.
    if (refused)
        QVERIFY(device.errorString().endsWith(QStringLiteral("not read.")));
    else
        QCOMPARE(decoded, text);
}

void tst_VqXmlDocumentTypeGuard::device_readsNoFurtherThanABoundIntoAPrologWithoutEnd()
{
    // 1,000 MB, a few kilobytes on disk.
    QTemporaryFile file;
    QVERIFY(file.open());
    QVERIFY(file.write("<?xml version=\"1.0\"?><!--") > 0);
    // Stretches the file far past the opened comment, which never closes, so only the guard's own
    // bound can stop the reading early.
    QVERIFY(file.resize(qint64(1000) * 1024 * 1024));
    // Writing left the position behind the comment start; reading has to begin at the XML
    // declaration.
    QVERIFY(file.seek(0));
    VqXmlGuardDevice device(&file);

    QXmlStreamReader reader(&device);
    while (!reader.atEnd())
        reader.readNext();

    QVERIFY(device.isRefused());
    // The position tells how much was drawn from the file. 8 MB leaves room above the 4 MB that
    // the prolog row of the allows() test names, and is far below the file's 1,000 MB.
    QVERIFY2(file.pos() < 8 * 1024 * 1024, qPrintable(QString::number(file.pos())));
}

void tst_VqXmlDocumentTypeGuard::everyEncodingTheReaderDecodes_isReadAndChecked_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text"); // what the root holds, in characters of the encoding
    // Encodings documents come in; in those past US-ASCII, the characters that
    // only they encode so, and the markup in bytes other than ASCII's.
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << QString::fromUtf8("caf\u00e9 \u20ac 5");
    QTest::newRow("windows-1251") << QByteArray("windows-1251") << QString::fromUtf8("\u0434\u043e\u043c");
    QTest::newRow("ISO-8859-2") << QByteArray("ISO-8859-2") << QString::fromUtf8("\u0142\u00f3d\u017a");
    QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << QString::fromUtf8("\u20ac \u0153uvre");
    // Same word as in the windows-1251 row but in different bytes, so only the declared encoding
    // can tell them apart.
    QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QString::fromUtf8("\u0434\u043e\u043c");
    QTest::newRow("Shift_JIS") << QByteArray("Shift_JIS") << QString::fromUtf8("\u65e5\u672c\u8a9e");
    QTest::newRow("EUC-KR") << QByteArray("EUC-KR") << QString::fromUtf8("\ud55c\uad6d\uc5b4");
    QTest::newRow("GB2312") << QByteArray("GB2312") << QString::fromUtf8("\u4e2d\u6587");
    QTest::newRow("ASCII") << QByteArray("ASCII") << QStringLiteral("plain");
    QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << QString::fromUtf8("\u65e5\u672c");
    QTest::newRow("UTF-16BE") << QByteArray("UTF-16BE") << QString::fromUtf8("\u65e5\u672c");
    QTest::newRow("UTF-32LE") << QByteArray("UTF-32LE") << QString::fromUtf8("\u65e5\u672c");
    // Writes Japanese characters in 7-bit bytes between escape sequences. Some of these bytes can
    // equal ASCII markup characters, so a check on raw bytes would misread them.
    QTest::newRow("ISO-2022-JP") << QByteArray("ISO-2022-JP") << QString::fromUtf8("\u65e5\u672c\u8a9e");
    QTest::newRow("UTF-7") << QByteArray("UTF-7") << QString::fromUtf8("\u65e5\u672c");
}

// The reader reads the document whole in the encoding it declares, and the
// guard reads the same text: a document type it hides in bytes of its own is
// refused however the markup is written.
void tst_VqXmlDocumentTypeGuard::everyEncodingTheReaderDecodes_isReadAndChecked()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    // Builds declaration, prolog and root as one text and encodes it in one go, so the declaration
    // too is in the encoding it names. The same root is used with an empty prolog and with the
    // subset.
    const auto document = [&encoding, &text](const QString &prolog) {
        const QString whole = QString::fromLatin1(declaration(encoding)) + prolog + "<a>" + text + "</a>";
        QByteArray bytes = QStringEncoder(encoding.constData())(whole);
        // UTF-7 may write '<' and '!' as themselves or not: the reader reads either.
        if (encoding == "UTF-7")
            bytes.replace("<!DOCTYPE", "+ADwAIQ-DOCTYPE");
        // In UTF-7, "+ADwAIQ-" stands for the units 003C 0021, that is "<!". The bytes then hold
        // no plain "<!DOCTYPE" that a search without decoding could find.
        return bytes;
    };
    const QByteArray legitimate = document(QString());
    QBuffer source;
    source.setData(legitimate);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QString decoded;
    VqXmlGuardDevice device(&source, &decoded);
    QXmlStreamReader reader(&device);
    // Passes the declaration and stops at the root, whose text is read next.
    QVERIFY(reader.readNextStartElement());

    QCOMPARE(reader.readElementText(), text);
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(!device.hasDecodingError());
    // Only the end is compared, so the test sets nothing about how the declaration appears in the
    // decoded text.
    QVERIFY(decoded.endsWith("<a>" + text + "</a>"));
    QVERIFY(VqXmlDocumentTypeGuard::allows(legitimate));
    // A document type before the root, and after it.
    QVERIFY(!VqXmlDocumentTypeGuard::allows(document(QString::fromLatin1(subset))));
    // The subset is encoded on its own and appended. The root ends in ASCII characters, so
    // encodings that switch character sets are back in their initial state at the join.
    QVERIFY(!VqXmlDocumentTypeGuard::allows(legitimate
                                            + QStringEncoder(encoding.constData())(QString::fromLatin1(subset))));
}

void tst_VqXmlDocumentTypeGuard::device_withoutCommentBodies_readsAsTheReaderReadsTheWhole_data()
{
    QTest::addColumn<QByteArray>("document");
    // 400 KB over pieces of 64 KB that the device reads, a line every 1,000 characters.
    const QByteArray large = (QByteArray("a-b ").repeated(250) + "\n").repeated(400);
    // "--" whose dashes stand in two pieces.
    const QByteArray splitDashes = "<a><!--" + QByteArray(64 * 1024 - 8, 'x') + "-- y --></a>";
    // The second comment's body starts with a dash, "-x". That dash must not be counted with the
    // two of the opening, nor taken for the start of the end.
    QTest::newRow("comments on several lines") << QByteArray("<a>\n<!-- one\ntwo -->\n<b/><!---x-->\n<c/></a>\n");
    QTest::newRow("comment of 400 KB, past a piece") << "<a><!--" + large + "--><b/>\n<!--" + large + "--></a>";
    // The body ends in a dash, which puts "--" before the final "->". XML forbids "--" inside a
    // comment, so dropping the body must not hide from the reader what it would object to.
    QTest::newRow("comment ending on a dash") << QByteArray("<a><!-- x ---><b/></a>");
    QTest::newRow("double dash inside") << QByteArray("<a><!-- x -- y --><b/></a>");
    // "<a><!--" takes 7 bytes and the filler 65,528, so the first dash is byte 65,536, the last of
    // a 64 KB piece, and the second dash opens the next piece.
    QTest::newRow("double dash across pieces") << splitDashes;
    // The character 01 is not allowed in XML 1.0, not even in a comment, so it must still lead to
    // the same error on the same line.
    QTest::newRow("character XML refuses") << QByteArray("<a><!-- x \x01 y --><b/></a>");
    // The error comes only at the end of the input, after 400 line breaks inside the comment, so
    // the dropped body must still count towards the line number.
    QTest::newRow("comment without end") << "<a><!--" + large;
    QTest::newRow("comment after the root") << "<a/>\n<!--\n" + large + "-->\n";
}

// A reader given the text without comment bodies reads the same tokens, the
// same errors on the same lines, as one given the whole.
void tst_VqXmlDocumentTypeGuard::device_withoutCommentBodies_readsAsTheReaderReadsTheWhole()
{
    QFETCH(QByteArray, document);
    // Notes each token with its name and line, then the error text, empty if there was none, and
    // the last line. Comment tokens are left out because their text is meant to differ; a wrong
    // line count would still show in the tokens after them.
    const auto readThrough = [](QXmlStreamReader &reader) {
        QStringList read;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::Invalid && reader.tokenType() != QXmlStreamReader::Comment)
                read.append(reader.tokenString() + reader.name().toString() + "@" + QString::number(reader.lineNumber()));
        }
        read.append(reader.hasError() ? reader.errorString() : QString());
        read.append(QString::number(reader.lineNumber()));
        return read;
    };
    QXmlStreamReader whole(document);
    QBuffer source;
    source.setData(document);
    QVERIFY(source.open(QIODevice::ReadOnly));
    QString text;
    VqXmlGuardDevice device(&source, &text, VqXmlGuardDevice::Comments::BodiesDropped);
    QXmlStreamReader throughDevice(&device);

    // Runs the reader on the device to its end, which also fills text for the size check below.
    QCOMPARE(readThrough(throughDevice), readThrough(whole));
    // The large row holds two comments of 400,400 characters each. Their 800 line breaks would fit
    // under this limit, their bodies would not.
    QVERIFY2(text.size() < 2048, qPrintable(QString::number(text.size())));
}

VQ_TEST_CLASS(tst_VqXmlDocumentTypeGuard)
#include "tst_VqXmlDocumentTypeGuard.moc"
