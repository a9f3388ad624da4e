/*
 * Checks the PDF library's stream filters against data encoded by other means: Qt's zlib, an LZW
 * encoder written here and short streams written by hand. decodesStream() wraps each row's bytes
 * in an object text with the row's dictionary and compares the decoder's verdict and output.
 * flateRoundTrip() covers the library's own encoder, by decoding what it has encoded.
 */
#include "support/VqTestRunner.h"

#include "pdf-merger/Filter.h"
#include "pdf-merger/FlateDecode.h"
#include "pdf-merger/Object.h"

#include <QByteArray>
#include <QHash>
#include <QTest>

#include <string>

namespace tst_PdfFilters_helpers {

/// The zlib stream of data, made by Qt rather than by the library under test.
QByteArray zlibStream(const QByteArray &data)
{
    // qCompress() puts 4 bytes with the uncompressed size before the zlib stream; /FlateDecode
    // data has no such prefix.
    return qCompress(data).mid(4);
}

/// LZW as PDF writers make it: 9- to 12-bit codes, a clear code first, the
/// code width growing one code early when earlyChange is 1.
QByteArray lzwEncode(const QByteArray &data, int earlyChange)
{
    // Codes 0 to 255 are the single bytes, 256 clears the table and 257 ends the data, so new
    // entries start at 258. The table is not cleared when full, so the input must stay short: 3000
    // bytes add at most 2999 entries, up to code 3256, within 12 bits.
    QHash<QByteArray, int> table;
    for (int i = 0; i < 256; ++i)
        table.insert(QByteArray(1, char(i)), i);
    int next = 258;
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    auto width = [&] {
        // A decoder is one entry behind the encoder, since it completes an entry only with the
        // next code. With earlyChange 1 the codes grow to 10 bits when next reaches 512, with 0
        // when it reaches 513.
        const int decoderNext = next - 1 + earlyChange;
        return decoderNext >= 2048 ? 12 : decoderNext >= 1024 ? 11 : decoderNext >= 512 ? 10 : 9;
    };
    auto put = [&](int code, int codeWidth) {
        // Fewer than 8 bits remain from the call before, so at most 7 + 12 = 19 bits matter. Older
        // bits shift out at the top or are masked away.
        buffer = (buffer << codeWidth) | quint32(code);
        bits += codeWidth;
        while (bits >= 8) {
            out += char((buffer >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    };
    put(256, 9);
    QByteArray word;
    for (char c : data) {
        const QByteArray extended = word + c;
        if (table.contains(extended)) {
            word = extended;
            continue;
        }
        put(table.value(word), width());
        table.insert(extended, next++);
        word = QByteArray(1, c);
    }
    put(table.value(word), width());
    put(257, width());
    // The last bits are moved to the top of their byte and filled up with zeros.
    if (bits > 0)
        out += char((buffer << (8 - bits)) & 0xff);
    return out;
}

QByteArray varied(int size)
{
    QByteArray text;
    // The i / 13 shifts the pattern every 13 letters: at i = 13, 7 * 13 + 1 = 92 is 4 * 23, so the
    // letter is "a" where the plain step would give "w". The text is repeatable and still varied.
    for (int i = 0; i < size; ++i)
        text += char('a' + (i * 7 + i / 13) % 23);
    return text;
}

} // namespace tst_PdfFilters_helpers

using namespace tst_PdfFilters_helpers;

class tst_PdfFilters : public QObject
{
    Q_OBJECT
private slots:
    void decodesStream_data();
    void decodesStream();
    void flateRoundTrip();
};

void tst_PdfFilters::decodesStream_data()
{
    QTest::addColumn<QByteArray>("dictionary");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray text = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET";
    QTest::newRow("Flate") << QByteArray("/Filter /FlateDecode") << zlibStream(text) << true << text;
    // "9jqo^" is "Man ", z stands for four zero bytes, and the 2 characters "5l" give a single
    // byte, "A". The explicit length keeps the zeros in the expected value.
    QTest::newRow("ASCII85 with z and a 2-character final group")
        << QByteArray("/Filter /ASCII85Decode") << QByteArray("9jqo^ z 5l~>") << true
        << QByteArray("Man \0\0\0\0A", 9);
    QTest::newRow("ASCII85 without its end marker") << QByteArray("/Filter /ASCII85Decode") << QByteArray("9jqo^")
                                                    << false << QByteArray();
    QTest::newRow("ASCIIHex, final odd digit dropped")
        << QByteArray("/Filter /ASCIIHexDecode") << QByteArray("48 65 6c6C\n6f7>") << true << QByteArray("Hello");
    // Length byte 2 copies the next 3 bytes, 0xfe repeats "x" 257 - 254 = 3 times, and 0x80 ends
    // the data. The literal is split because "\x02abc" would be read as one hex escape.
    QTest::newRow("RunLength") << QByteArray("/Filter /RunLengthDecode") << QByteArray("\x02" "abc" "\xfe" "x" "\x80")
                               << true << QByteArray("abcxxx");
    const QByteArray longText = varied(3000);
    QTest::newRow("LZW, early change 1 by default")
        << QByteArray("/Filter /LZWDecode") << lzwEncode(longText, 1) << true << longText;
    QTest::newRow("LZW, /EarlyChange 0")
        << QByteArray("/Filter /LZWDecode /DecodeParms << /EarlyChange 0 >>") << lzwEncode(longText, 0) << true
        << longText;
    // A row is a filter byte and 4 columns. Filter 2 adds the row above, which is zero for the
    // first: 1 2 3 4 stays, then 1 1 1 1 becomes 2 3 4 5.
    QTest::newRow("PNG Up predictor")
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>")
        << zlibStream(QByteArray("\x02\x01\x02\x03\x04\x02\x01\x01\x01\x01", 10)) << true
        << QByteArray("\x01\x02\x03\x04\x02\x03\x04\x05", 8);
    // A row takes 1 + 4 bytes here, but only 3 are stored.
    QTest::newRow("PNG row length not a multiple") << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>")
                                                   << zlibStream("\x02\x01\x02") << false << QByteArray();
    // Rows longer than the stream: the sizes' product overflows 64 bits, or
    // wraps round to one byte a row while a pixel would take gigabytes.
    QTest::newRow("PNG sizes whose product overflows")
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 2147483647 /Colors 2147483647 >>")
        << zlibStream(QByteArray("\x02\x01\x02\x03", 4)) << false << QByteArray();
    // The three sizes multiply to 2^64 + 5, which wraps to 5 bits and rounds up to one byte. A
    // single pixel has 36760123 * 609 bits, about 2.8 GB.
    QTest::newRow("PNG sizes whose product wraps around")
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 823996703 /Colors 36760123 "
                      "/BitsPerComponent 609 >>")
        << zlibStream(QByteArray("\x02\x01\x02\x03", 4)) << false << QByteArray();
    // Predictor 1 means no prediction, so 7 bytes must pass although they are no multiple of 3
    // columns. The next row expects the same when /Predictor is left out, as 1 is its default.
    QTest::newRow("/Predictor 1 with an odd length unchanged")
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Predictor 1 /Columns 3 >>") << zlibStream("1234567")
        << true << QByteArray("1234567");
    QTest::newRow("no /Predictor with /Columns unchanged")
        << QByteArray("/Filter /FlateDecode /DecodeParms << /Columns 3 >>") << zlibStream("1234567") << true
        << QByteArray("1234567");
    const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\xff\xd9", 14);
    QTest::newRow("DCT passed through") << QByteArray("/Filter /DCTDecode") << jpeg << true << jpeg;
    QTest::newRow("no filter") << QByteArray() << text << true << text;
    QTest::newRow("Flate that is no zlib stream") << QByteArray("/Filter /FlateDecode") << text << false << QByteArray();
    QTest::newRow("Flate cut short") << QByteArray("/Filter /FlateDecode") << zlibStream(longText).left(40) << false
                                     << QByteArray();
}

void tst_PdfFilters::decodesStream()
{
    QFETCH(QByteArray, dictionary);
    QFETCH(QByteArray, stored);
    QFETCH(bool, decodes);
    QFETCH(QByteArray, expected);

    // No line break comes before endstream, so /Length alone tells where the data stops and the
    // bytes stay exactly those of the row.
    const QByteArray content = "<< " + dictionary + " /Length " + QByteArray::number(stored.size()) + " >>\nstream\n"
                               + stored + "endstream\n";
    merge_lib::Object object(5, 0, content.toStdString(), std::string(), {0, 0}, false);
    object.dropStreamFromText();
    merge_lib::Filter filter(&object);
    std::string bytes;
    QCOMPARE(filter.decodedBytes(bytes), decodes);
    // After a refused stream the content of bytes is not checked, so such rows leave the expected
    // column empty.
    if (decodes)
        QCOMPARE(QByteArray::fromStdString(bytes), expected);
}

void tst_PdfFilters::flateRoundTrip()
{
    // The explicit length 2 keeps the zero byte, so the round trip also covers bytes that are not
    // text.
    const std::string original = varied(200000).toStdString() + std::string("\0\xff", 2);
    std::string bytes = original;
    merge_lib::FlateDecode flate;
    QVERIFY(flate.encode(bytes));
    // Without this check, an encoder that left the data as it was could pass together with a
    // decoder doing the same.
    QVERIFY(bytes.size() < original.size());
    QVERIFY(flate.decode(bytes));
    QVERIFY(bytes == original);
}

VQ_TEST_CLASS(tst_PdfFilters)
#include "tst_PdfFilters.moc"
