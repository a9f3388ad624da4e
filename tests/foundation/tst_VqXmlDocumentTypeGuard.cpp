// The document type rule finds an internal subset however the prolog is
// written or encoded, without leaving it to Qt's reader, and reads a device
// without moving it.
#include "support/VqTestRunner.h"

#include "foundation/VqXmlDocumentTypeGuard.h"

#include <QBuffer>
#include <QByteArray>
#include <QStringEncoder>
#include <QTest>

namespace {
const QByteArray subset = "<!DOCTYPE a [<!ENTITY e \"x\">]>";


QByteArray encoded(QStringEncoder::Encoding encoding, QStringEncoder::Flags flags, const QByteArray &text)
{
    return QStringEncoder(encoding, flags)(QString::fromLatin1(text));
}
} // namespace

class tst_VqXmlDocumentTypeGuard final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void allows_onlyADocumentWithoutInternalSubset_data();
    void allows_onlyADocumentWithoutInternalSubset();
    void device_isReadWhereItStandsAndLeftThere();
};

void tst_VqXmlDocumentTypeGuard::allows_onlyADocumentWithoutInternalSubset_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("allowed");
    using Flag = QStringEncoder::Flag;
    QTest::newRow("no document type") << QByteArray("<?xml version=\"1.0\"?><a>[x]</a>") << true;
    QTest::newRow("public and system identifiers")
        << QByteArray("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\"><plist/>")
        << true;
    QTest::newRow("bracket in the system identifier") << QByteArray("<!DOCTYPE a SYSTEM 'a[1].dtd'><a/>") << true;
    QTest::newRow("document type in a comment")
        << QByteArray("<!-- <!DOCTYPE a [<!ENTITY e 'x'>]> --><a/>") << true;
    QTest::newRow("document type after the root") << "<a/>" + subset << true;
    QTest::newRow("internal subset") << subset + "<a/>" << false;
    QTest::newRow("declarations only") << QByteArray("<!DOCTYPE a [<!ELEMENT a ANY>]><a/>") << false;
    QTest::newRow("after a declaration, a comment and an instruction")
        << "<?xml version=\"1.0\"?>\n<!-- ] -->\n<?style x?>\n" + subset + "<a/>" << false;
    QTest::newRow("subset that never ends") << QByteArray("<!DOCTYPE a [<!ENTITY e 'x'>") << false;
    QTest::newRow("declaration longer than the first look")
        << "<?xml version=\"1.0\"" + QByteArray(40000, ' ') + "?>" + subset + "<a/>" << false;
    QTest::newRow("comment longer than the first look")
        << "<!--" + QByteArray(100000, '-').replace("--", "- ") + "-->" + subset + "<a/>" << false;
    QTest::newRow("UTF-16 with byte order mark")
        << encoded(QStringEncoder::Utf16LE, Flag::WriteBom, subset + "<a/>") << false;
    QTest::newRow("UTF-16 without byte order mark")
        << encoded(QStringEncoder::Utf16BE, Flag::Default, subset + "<a/>") << false;
    QTest::newRow("UTF-32 with byte order mark")
        << encoded(QStringEncoder::Utf32LE, Flag::WriteBom, subset + "<a/>") << false;
    QTest::newRow("declared ISO-8859-1")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!DOCTYPE \xe9 [<!ENTITY e 'x'>]><\xe9/>")
        << false;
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

void tst_VqXmlDocumentTypeGuard::device_isReadWhereItStandsAndLeftThere()
{
    QBuffer device;
    device.setData("<a/>" + subset + "<a/>");
    QVERIFY(device.open(QIODevice::ReadOnly));
    QVERIFY(VqXmlDocumentTypeGuard::allows(&device));
    QVERIFY(device.seek(4));

    QVERIFY(!VqXmlDocumentTypeGuard::allows(&device));

    QCOMPARE(device.pos(), 4);
    QCOMPARE(device.readAll(), subset + "<a/>");
}

VQ_TEST_CLASS(tst_VqXmlDocumentTypeGuard)
#include "tst_VqXmlDocumentTypeGuard.moc"
