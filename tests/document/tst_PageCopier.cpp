/*
 * Checks copying one page from a document to another: which assets travel with it, how they are
 * renamed and which references are left alone. The tests share CopierFolders, whose make must
 * succeed before anything else, as it creates both documents and the victim folder. A test then
 * writes assets and a page into the source, calls copyPage and reads the result back from the
 * target's files. Where a reference leads out of the document, the page is still copied with that
 * reference unchanged, and the victim folder is compared before and after.
 */
#include "document/VqAssetPageFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"

#include "document/PageCopier.h"
#include "document/VqPageFiles.h"

#include "formats/VqSvgItemWriter.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>

using VqAssetPageFiles::newIdentifier;
using VqAssetPageFiles::writePage;
using VqTestFiles::readFile;
using VqTestFiles::treeWithContents;
using VqTestFiles::writeFile;

namespace {

// Two documents side by side, with a folder beside them that pages must never reach.
struct CopierFolders
{
    // Declared first because the three paths below are initialised from it, in the order of
    // declaration. The folder and all in it are removed when the struct is destroyed.
    QTemporaryDir root;
    QString source = root.filePath(QStringLiteral("documents/source"));
    QString target = root.filePath(QStringLiteral("documents/target"));
    QString victim = root.filePath(QStringLiteral("victim"));

    bool make() const
    {
        return root.isValid() && QDir().mkpath(source) && QDir().mkpath(target)
               && writeFile(victim + QStringLiteral("/keep.txt"), "precious");
    }
    void copyPage(int fromIndex, int toIndex) const
    {
        PageCopier().copyPage(QUrl::fromLocalFile(source), fromIndex, QUrl::fromLocalFile(target), toIndex);
    }
    // The attribute of the first tagName element of the target's first page.
    QString copiedAttribute(const QString &tagName, const QString &attribute) const
    {
        // Reads page000.svg whatever index was copied, so a test that uses this must copy to index
        // 0. A missing element or attribute reads as an empty string.
        const QDomDocument page = loadSvgDocument(target + QStringLiteral("/page000.svg"));
        return page.elementsByTagName(tagName).item(0).toElement().attribute(attribute);
    }
};

} // namespace

class tst_PageCopier final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void assetIsCopiedUnderNewName_data();
    void assetIsCopiedUnderNewName();
    void pageKeepsAllButItsAssetNamesAndItemUuids();
    void pdfKeepsItsReference_data();
    void pdfKeepsItsReference();
    void referenceLeavingTheDocumentIsKept_data();
    void referenceLeavingTheDocumentIsKept();
    void linkLeadingOutsideIsNotFollowed_data();
    void linkLeadingOutsideIsNotFollowed();
};

void tst_PageCopier::init()
{
    // The tests of refused references announce their warning with ignoreMessage, which lifts this
    // rule for that one message and also fails the test if the message does not come.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_PageCopier::assetIsCopiedUnderNewName_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("tagName");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("renamedPattern");

    // A regular expression: an opening brace, 36 lower-case hex digits or hyphens (a UUID has 32
    // digits and 4 hyphens) and a closing brace. The anchors in the patterns below make folder and
    // suffix part of the check, so a copy put into another folder fails.
    const QString uuidName = QStringLiteral("\\{[0-9a-f-]{36}\\}");
    QTest::newRow("image") << "<image xlink:href=\"%1\"/>" << "image" << "xlink:href"
                           << "images/" + newIdentifier() + ".png" << "^images/" + uuidName + "\\.png$";
    // A name without an identifier is kept, so the pattern here is the exact path.
    QTest::newRow("image without braces") << "<image xlink:href=\"%1\"/>" << "image" << "xlink:href"
                                          << "images/photo.png" << "^images/photo\\.png$";
    QTest::newRow("video") << "<video xlink:href=\"%1\"/>" << "video" << "xlink:href"
                           << "videos/" + newIdentifier() + ".mp4" << "^videos/" + uuidName + "\\.mp4$";
    QTest::newRow("audio") << "<audio xlink:href=\"%1\"/>" << "audio" << "xlink:href"
                           << "audios/" + newIdentifier() + ".mp3" << "^audios/" + uuidName + "\\.mp3$";
    QTest::newRow("item action") << "<image vq:actionFirstParameter=\"%1\"/>" << "image" << "vq:actionFirstParameter"
                                 << "audios/" + newIdentifier() + ".wav" << "^audios/" + uuidName + "\\.wav$";
    QTest::newRow("text action") << "<foreignObject vq:type=\"text\" vq:actionFirstParameter=\"%1\"/>"
                                 << "foreignObject" << "vq:actionFirstParameter"
                                 << "videos/" + newIdentifier() + ".ogv" << "^videos/" + uuidName + "\\.ogv$";
    QTest::newRow("widget") << "<foreignObject vq:src=\"%1\"/>" << "foreignObject" << "vq:src"
                            << "widgets/" + newIdentifier() + ".wgt" << "^widgets/" + uuidName + "\\.wgt$";
    QTest::newRow("teacher guide media") << "<teacherGuide><media relativePath=\"%1\"/></teacherGuide>" << "media"
                                         << "relativePath" << "teacherGuideObjects/" + newIdentifier() + ".png"
                                         << "^teacherGuideObjects/" + uuidName + "\\.png$";
}

void tst_PageCopier::assetIsCopiedUnderNewName()
{
    QFETCH(QString, element);
    QFETCH(QString, tagName);
    QFETCH(QString, attribute);
    QFETCH(QString, path);
    QFETCH(QString, renamedPattern);
    const CopierFolders folders;
    QVERIFY(folders.make());
    const QString asset = folders.source + QLatin1Char('/') + path;
    // A widget package is a folder with a tree of its own.
    const bool written = path.endsWith(QLatin1String(".wgt"))
                             ? writeFile(asset + QStringLiteral("/index.html"), "widget")
                                   && writeFile(asset + QStringLiteral("/objects/a.png"), "a")
                             : writeFile(asset, "media");
    QVERIFY(written);
    // The page has index 3 here and 0 in the target, so that mixing up the two indexes would not
    // go unnoticed.
    QVERIFY(writePage(folders.source, 3, element.arg(path)));

    folders.copyPage(3, 0);

    const QString copiedPath = folders.copiedAttribute(tagName, attribute);
    QVERIFY2(QRegularExpression(renamedPattern).match(copiedPath).hasMatch(), qPrintable(copiedPath));
    // The pattern alone would accept the old identifier, so a braced path must also have changed,
    // while images/photo.png must come out identical.
    QVERIFY(path.contains(QLatin1Char('{')) ? copiedPath != path : copiedPath == path);
    const QString copy = folders.target + QLatin1Char('/') + copiedPath;
    QVERIFY2(QFile::exists(copy), qPrintable(copy));
    // The first comparison covers a folder, the second a file.
    QCOMPARE(treeWithContents(copy), treeWithContents(asset));
    QCOMPARE(readFile(copy), readFile(asset));
}

// The page's own UUID, ending in 300, must come through, while that of the group, ending in 301,
// must be replaced.
void tst_PageCopier::pageKeepsAllButItsAssetNamesAndItemUuids()
{
    const CopierFolders folders;
    QVERIFY(folders.make());
    const QString strokes = QStringLiteral("<g vq:uuid=\"5e6f7a8b-0000-4000-8000-000000000301\">"
                                           "<polygon points=\"0,0 9,0 9,9 \"/></g>");
    QVERIFY(writePage(folders.source, 0, strokes));
    const QByteArray sourcePage = readFile(folders.source + QStringLiteral("/page000.svg"));

    folders.copyPage(0, 4);

    const QDomDocument copied = loadSvgDocument(folders.target + QStringLiteral("/page004.svg"));
    QVERIFY(!copied.isNull());
    QCOMPARE(copied.documentElement().attribute(QStringLiteral("vq:uuid")),
             QStringLiteral("5e6f7a8b-0000-4000-8000-000000000300"));
    // An item of the copy is an item of its own.
    const QString strokesUuid
        = copied.documentElement().firstChildElement(QStringLiteral("g")).attribute(QStringLiteral("vq:uuid"));
    // fromString gives a null UUID for text it cannot read, so this also catches a missing group
    // or attribute, whose empty string would pass the inequality below.
    QVERIFY(!QUuid::fromString(strokesUuid).isNull());
    QVERIFY(strokesUuid != QStringLiteral("5e6f7a8b-0000-4000-8000-000000000301"));
    // Compares bytes, not a parsed page: the source must not even be rewritten in another form.
    QCOMPARE(readFile(folders.source + QStringLiteral("/page000.svg")), sourcePage);
}

void tst_PageCopier::pdfKeepsItsReference_data()
{
    QTest::addColumn<bool>("targetHasPdf");

    QTest::newRow("copied into the target") << false;
    QTest::newRow("already in the target") << true;
}

// The two contents tell the files apart: a PDF of that name already in the target must be left as
// it is, otherwise the source's file is brought over under the same name.
void tst_PageCopier::pdfKeepsItsReference()
{
    QFETCH(bool, targetHasPdf);
    const CopierFolders folders;
    QVERIFY(folders.make());
    const QString pdf = QStringLiteral("objects/") + newIdentifier() + QStringLiteral(".pdf");
    QVERIFY(writeFile(folders.source + QLatin1Char('/') + pdf, "source pdf"));
    if (targetHasPdf)
        QVERIFY(writeFile(folders.target + QLatin1Char('/') + pdf, "target pdf"));
    // The fragment points into the PDF and is no part of the file name, so the file is written and
    // looked up without it while the copied page must keep the whole reference.
    const QString href = pdf + QStringLiteral("#page=2");
    QVERIFY(writePage(folders.source, 0, QStringLiteral("<foreignObject requiredExtensions=\"%1\" xlink:href=\"%2\"/>")
                                             .arg(VqSvgItemWriter::pdfRequiredExtensionsUri, href)));

    folders.copyPage(0, 0);

    QCOMPARE(folders.copiedAttribute(QStringLiteral("foreignObject"), QStringLiteral("xlink:href")), href);
    QCOMPARE(readFile(folders.target + QLatin1Char('/') + pdf),
             QByteArray(targetHasPdf ? "target pdf" : "source pdf"));
}

void tst_PageCopier::referenceLeavingTheDocumentIsKept_data()
{
    QTest::addColumn<QString>("reference");

    // Relative paths here lead to the victim folder from either document.
    QTest::newRow("parent folders") << "../../victim";
    // Begins with a proper asset folder: from widgets, the three steps up pass the source and the
    // documents folder and end at the root, which holds victim. Looking at the first folder name
    // alone would let this through.
    QTest::newRow("parent folders after a sub-folder") << "widgets/../../../victim";
    QTest::newRow("absolute path") << "%1";
    QTest::newRow("file URL") << "file://%1";
    // On Unix this row and the next are plain relative names, as neither a drive letter nor a
    // backslash has a meaning there; they must be refused all the same.
    QTest::newRow("drive letter") << "C:/victim";
    QTest::newRow("backslashes") << "..\\..\\victim";
    QTest::newRow("the document itself") << ".";
    QTest::newRow("empty") << "";
}

void tst_PageCopier::referenceLeavingTheDocumentIsKept()
{
    QFETCH(QString, reference);
    const CopierFolders folders;
    QVERIFY(folders.make());
    if (reference.contains(QLatin1String("%1")))
        reference = reference.arg(folders.victim);
    QVERIFY(writePage(folders.source, 0, QStringLiteral("<foreignObject vq:src=\"%1\"/>").arg(reference)));
    const QStringList victim = treeWithContents(folders.victim);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Skipping asset ")));

    folders.copyPage(0, 0);

    QCOMPARE(folders.copiedAttribute(QStringLiteral("foreignObject"), QStringLiteral("vq:src")), reference);
    QCOMPARE(treeWithContents(folders.victim), victim);
    // The refused asset does not stop the page from being copied, but it leaves nothing beside the
    // page.
    QCOMPARE(VqTestFiles::namesIn(folders.target), QStringList{QStringLiteral("page000.svg")});
}

void tst_PageCopier::linkLeadingOutsideIsNotFollowed_data()
{
    QTest::addColumn<bool>("linkInSource");

    QTest::newRow("asset of the source is a link") << true;
    QTest::newRow("folder of the target is a link") << false;
}

// The reference looks proper in both cases, so the text of the path gives nothing away. In the
// source case the asset itself is a link to victim. In the target case the asset is a real folder,
// but widgets in the target leads to victim, so writing the copy would put it there.
void tst_PageCopier::linkLeadingOutsideIsNotFollowed()
{
    QFETCH(bool, linkInSource);
    const CopierFolders folders;
    QVERIFY(folders.make());
    const QString reference = QStringLiteral("widgets/") + newIdentifier() + QStringLiteral(".wgt");
    if (linkInSource) {
        // Makes the parent folder only: the link takes the place of the widget folder itself.
        QVERIFY(QDir().mkpath(folders.source + QStringLiteral("/widgets")));
        QVERIFY(QFile::link(folders.victim, folders.source + QLatin1Char('/') + reference));
    } else {
        QVERIFY(writeFile(folders.source + QLatin1Char('/') + reference + QStringLiteral("/index.html"), "widget"));
        QVERIFY(QFile::link(folders.victim, folders.target + QStringLiteral("/widgets")));
    }
    QVERIFY(writePage(folders.source, 0, QStringLiteral("<foreignObject vq:src=\"%1\"/>").arg(reference)));
    const QStringList victim = treeWithContents(folders.victim);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Skipping asset ")));

    folders.copyPage(0, 0);

    QCOMPARE(folders.copiedAttribute(QStringLiteral("foreignObject"), QStringLiteral("vq:src")), reference);
    QCOMPARE(treeWithContents(folders.victim), victim);
}

VQ_TEST_CLASS(tst_PageCopier)
#include "tst_PageCopier.moc"
