// The HTML document cut out of text dropped or pasted on the board.
#include "support/VqTestRunner.h"

#include "foundation/VqTextUtils.h"

#include <QTest>

class tst_VqTextCleanup final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void extractHtmlDocument_data();
    void extractHtmlDocument();
};

// The cut runs from the doctype to the end of the closing html tag, in upper or lower case. When
// that tag is missing, unfinished or ahead of the doctype, the text comes back unchanged, as does
// a plain fragment.
void tst_VqTextCleanup::extractHtmlDocument_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("header line before an upper-case doctype")
        << "Version:0.9\n<!DOCTYPE html><html><body>a</body></HTML>"
        << "<!DOCTYPE html><html><body>a</body></HTML>";
    QTest::newRow("matter after the document")
        << "<!doctype html><html>b</html>\r\n<!--EndFragment-->" << "<!doctype html><html>b</html>";
    // The end tag reaches to its closing bracket, so the blank belongs to the result and only the
    // x is cut off.
    QTest::newRow("blank inside the end tag") << "<!doctype html><html>c</html >x" << "<!doctype html><html>c</html >";
    QTest::newRow("fragment without markers") << "<b>bold</b>" << "<b>bold</b>";
    QTest::newRow("no end tag") << "<!doctype html><p>d" << "<!doctype html><p>d";
    // Without the closing bracket there is no end to cut at.
    QTest::newRow("end tag never closed") << "<!doctype html><p>e</html" << "<!doctype html><p>e</html";
    QTest::newRow("end tag before the doctype") << "</html><!doctype html>" << "</html><!doctype html>";
    QTest::newRow("empty") << "" << "";
}

void tst_VqTextCleanup::extractHtmlDocument()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(VqTextUtils::extractHtmlDocument(text), html);
}

VQ_TEST_CLASS(tst_VqTextCleanup)
#include "tst_VqTextCleanup.moc"
