// Widget items as a page and its user see them: what a package's description
// gives, the live start page, freezing, and the files an item leaves behind.
#include "board/VqRunningBoard.h"
#include "widgets/VqWidgetTestFixture.h"
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "widgets/VqGraphicsAppleWidgetItem.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqWebEngineView.h"

#include "board/VqBoardController.h"
#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "gui/VqToolWidget.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>
#include <QWebEnginePage>

#include <memory>

using Files = QMap<QString, QByteArray>;

namespace {

/// The first web widget on page; null when it holds none.
VqGraphicsWidgetItem *widgetOn(const VqGraphicsScene &page)
{
    // The scene lists its items from the topmost down, so with several widgets the one on top is
    // returned.
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Widget)
            return static_cast<VqGraphicsWidgetItem *>(item);
    }
    return nullptr;
}

/// The placement that the file of page pageIndex in documentFolder keeps for its widget (scene).
QTransform storedWidgetPlacement(const QString &documentFolder, int pageIndex)
{
    QFile file(VqSvgSubsetAdaptor::pageFilePath(documentFolder, pageIndex));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // "[^>]*" keeps the match inside the opening tag, so a transform on a later element is not
    // taken for the widget's. The capture is the text between the quotes.
    static const QRegularExpression placement(QStringLiteral("<foreignObject [^>]*transform=\"([^\"]*)\""));
    const QRegularExpressionMatch match = placement.match(QString::fromUtf8(file.readAll()));
    // A file that can't be opened and one without a match both give the identity. It maps the
    // origin to (0, 0), which differs from the place (120, 80) the caller compares with.
    return match.hasMatch() ? VqSvgSubsetAdaptor::transformFromMatrixText(match.captured(1)) : QTransform();
}

enum class PageChange { LeaveAndReturn, Reload, Duplicate };

} // namespace

// QFETCH and addColumn() pass the value through a QVariant. The macro specializes a Qt template
// and therefore stands outside the unnamed namespace.
Q_DECLARE_METATYPE(PageChange)

class tst_VqGraphicsWidgetItem final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase() once, then init() and cleanup() around each data row. A slot
    // ending in "_data" fills the rows for the test of the same name.
    void initTestCase();
    void init();
    void cleanup();
    void configuration_data();
    void configuration();
    void sizeBeyondAScreen_isClampedWithAWarning_data();
    void sizeBeyondAScreen_isClampedWithAWarning();
    void descriptionNestedTooDeep_isRefusedAsUnreadable_data();
    void descriptionNestedTooDeep_isRefusedAsUnreadable();
    void packageStartPage_getsTheScriptObjects();
    void remoteStartPage_runsWithoutTheScriptObjects();
    void startPageOfNoAddress_isRefused_data();
    void startPageOfNoAddress_isRefused();
    void externalEntity_showsNoFileText();
    void applePackage_startsAtItsMainHtmlWithItsPicturesSize();
    void freeze_showsTheSnapshotSavedWithThePage();
    void deleteSourceFile_removesOnlyFilesOfTheDocumentsWidgets_data();
    void deleteSourceFile_removesOnlyFilesOfTheDocumentsWidgets();
    void toolOnlyWidgetDroppedOnTheBoard_becomesOneToolWindow();
    void pageChange_keepsTheWidgetsPlaceAndStoredState_data();
    void pageChange_keepsTheWidgetsPlaceAndStoredState();

private:
    /// Writes files into the package folder name; its path.
    QString writePackage(const QString &name, const Files &files);

    // Made anew by init() and deleted by cleanup(), so packages written by one row are not seen by
    // the next.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void tst_VqGraphicsWidgetItem::initTestCase()
{
    VqTestWebEngine::start();
    QVERIFY(VqTestFiles::installEtcFiles()); // the widgets' inline scripts
}

void tst_VqGraphicsWidgetItem::init()
{
    // A warning fails the test unless the pattern lets it through or the test announced it with
    // ignoreMessage(). An announced message that never comes fails the test as well, so the tests
    // of refusals and clamping check their warnings both ways.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void tst_VqGraphicsWidgetItem::cleanup()
{
    // configuration() switches the default locale to French. A failed comparison returns from the
    // test at once, so the locale is put back here, where it also happens after a failure.
    QLocale::setDefault(QLocale::c());
    m_folder.reset();
}

// The keys of files are names relative to the package folder. The folder is made first, so tests
// can add further files, such as a picture, next to those written here.
QString tst_VqGraphicsWidgetItem::writePackage(const QString &name, const Files &files)
{
    const QString package = m_folder->filePath(name);
    QDir().mkpath(package);
    for (auto file = files.cbegin(); file != files.cend(); ++file)
        VqTestFiles::writeFile(package + QLatin1Char('/') + file.key(), file.value());
    return package;
}

void tst_VqGraphicsWidgetItem::configuration_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QSize>("nominalSize");
    QTest::addColumn<bool>("content");
    QTest::addColumn<bool>("tool");
    QTest::addColumn<QString>("name");
    // Empty when the package names no start page and holds no index file; mainHtml() is then not
    // compared.
    QTest::addColumn<QString>("startFile");

    // Both index files are present, and index.htm is expected to win. The next row shows that
    // index.html is taken when it stands alone.
    const Files indexes{{"index.htm", "<p/>"}, {"index.html", "<p/>"}};
    QTest::newRow("no description: index.htm first") << indexes << QSize(300, 150) << true << true << "" << "index.htm";
    QTest::newRow("no description: index.html") << Files{{"index.html", "<p/>"}} << QSize(300, 150) << true << true
                                                << "" << "index.html";
    // Each side falls back by itself: "abc" gives the default width of 300, while the readable
    // height of 90 is kept.
    QTest::newRow("width no number") << Files{{"config.xml", "<widget width='abc' height='90'/>"}} << QSize(300, 90)
                                     << true << true << "" << "";
    QTest::newRow("sizes negative and zero") << Files{{"config.xml", "<widget width='-20' height='0'/>"}}
                                             << QSize(300, 150) << true << true << "" << "";
    // These texts can be parsed as floating-point values, so a check for a successful conversion
    // alone would let them through. The defaults are expected instead.
    QTest::newRow("sizes not a number") << Files{{"config.xml", "<widget width='NaN' height='-inf'/>"}}
                                        << QSize(300, 150) << true << true << "" << "";
    // 4096 is the largest side kept as it is; the clamping test starts above it. The height shows
    // that exponent form is read: 1.5e3 is 1500.
    QTest::newRow("largest size shown") << Files{{"config.xml", "<widget width='4096' height='1.5e3'/>"}}
                                        << QSize(4096, 1500) << true << true << "" << "";
    // The role has to be recognized despite the spaces around it and the capitals. The prefix "vq"
    // is not declared in these descriptions, so the reader must also accept an undeclared prefix.
    QTest::newRow("tool in capitals") << Files{{"config.xml", "<widget vq:roles=' TOOL '/>"}} << QSize(300, 150)
                                      << false << true << "" << "";
    // "cwin" counts as content here, as "cunix" does in the next row, while "tmac" does not make
    // the widget a tool. "cmac" alone leaves it neither content nor tool.
    QTest::newRow("content on windows, tool on mac")
        << Files{{"config.xml", "<widget vq:roles='cwin tmac'/>"}} << QSize(300, 150) << true << false << "" << "";
    QTest::newRow("content on unix") << Files{{"config.xml", "<widget vq:roles='cunix'/>"}} << QSize(300, 150) << true
                                     << false << "" << "";
    QTest::newRow("mac only") << Files{{"config.xml", "<widget vq:roles='cmac'/>"}} << QSize(300, 150) << false
                              << false << "" << "";
    // The French name comes second, so taking the first name would give "Clock" and fail. The
    // start file comes from the content element, as the package has no index file.
    QTest::newRow("names by locale")
        << Files{{"config.xml", "<widget><name xml:lang='en'>Clock</name><name xml:lang='fr'>Horloge</name>"
                                "<content src='clock.html'/></widget>"},
                 {"clock.html", "<p/>"}}
        << QSize(300, 150) << true << true << "Horloge" << "clock.html";
}

void tst_VqGraphicsWidgetItem::configuration()
{
    QFETCH(Files, files);
    QFETCH(QSize, nominalSize);
    QFETCH(bool, content);
    QFETCH(bool, tool);
    QFETCH(QString, name);
    QFETCH(QString, startFile);
    // Set before the widget is built, so that it already holds when the description's names are
    // matched to the locale.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString package = writePackage(QStringLiteral("clock.wgt"), files);

    const VqGraphicsW3CWidgetItem widget(QUrl::fromLocalFile(package));

    QCOMPARE(widget.nominalSize(), nominalSize);
    QCOMPARE(widget.canBeContent(), content);
    QCOMPARE(widget.canBeTool(), tool);
    QCOMPARE(widget.metadata().name, name);
    QCOMPARE(widget.startFileName(), startFile);
    if (!startFile.isEmpty())
        QCOMPARE(widget.mainHtml(), QUrl::fromLocalFile(package + QLatin1Char('/') + startFile));
}

void tst_VqGraphicsWidgetItem::sizeBeyondAScreen_isClampedWithAWarning_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<Files>("files");
    QTest::addColumn<QSizeF>("resizedTo"); // empty: the size read from the package
    QTest::addColumn<QSize>("size");
    // The expected texts print numbers with six significant digits: 100000 stays as it is,
    // 10000000 becomes 1e+07 and 2147483647 becomes 2.14748e+09. A change in how the message
    // formats its sizes breaks these rows.
    QTest::addColumn<QString>("warning");

    QTest::newRow("description wider than a screen")
        << "wide.wgt" << Files{{"config.xml", "<widget width='100000' height='90'/>"}} << QSizeF() << QSize(4096, 90)
        << "A widget of 100000 x 90 pixels is shown at 4096 x 90";
    QTest::newRow("description in exponent form") << "exp.wgt" << Files{{"config.xml", "<widget width='1e7' height='1e7'/>"}}
                                                  << QSizeF() << QSize(4096, 4096)
                                                  << "A widget of 1e+07 x 1e+07 pixels is shown at 4096 x 4096";
    // The sides are clamped separately: the height drops to 4096 while the width of 300 stays, so
    // the proportions are not kept.
    QTest::newRow("description of the largest integer")
        << "max.wgt" << Files{{"config.xml", "<widget width='300' height='2147483647'/>"}} << QSizeF()
        << QSize(300, 4096) << "A widget of 300 x 2.14748e+09 pixels is shown at 300 x 4096";
    // The package's own 200 x 90 lies within the limit, so here the warning has to come from
    // resize() and not from reading the description.
    QTest::newRow("resized from a page file or the page's script")
        << "resized.wgt" << Files{{"config.xml", "<widget width='200' height='90'/>"}} << QSizeF(20000, 120)
        << QSize(4096, 120) << "A widget of 20000 x 120 pixels is shown at 4096 x 120";
}

void tst_VqGraphicsWidgetItem::sizeBeyondAScreen_isClampedWithAWarning()
{
    QFETCH(QString, package);
    QFETCH(Files, files);
    QFETCH(QSizeF, resizedTo);
    QFETCH(QSize, size);
    QFETCH(QString, warning);
    const QString path = writePackage(package, files);
    // Announced before the widget exists, because the constructor already warns when the
    // description holds the oversized value.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    // No page runs: the engine would lay it out at the size asked for.
    VqGraphicsW3CWidgetItem widget(QUrl::fromLocalFile(path), nullptr, VqGraphicsWidgetItem::WebView::None);
    // A default QSizeF is -1 x -1 and counts as empty, so the rows without a new size skip the
    // call.
    if (!resizedTo.isEmpty())
        widget.resize(resizedTo);

    // Both branches are brought to QSizeF: nominalSize() shows what reading the package gave,
    // size() what resize() left.
    QCOMPARE(resizedTo.isEmpty() ? QSizeF(widget.nominalSize()) : widget.size(), QSizeF(size));
}

void tst_VqGraphicsWidgetItem::descriptionNestedTooDeep_isRefusedAsUnreadable_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("refused");

    // The two rows stand on either side of the limit and take it from the class, so they follow
    // when it changes.
    QTest::newRow("as deep as read") << VqGraphicsWidgetItem::maximumDescriptionDepth << false;
    QTest::newRow("one level deeper") << VqGraphicsWidgetItem::maximumDescriptionDepth + 1 << true;
}

void tst_VqGraphicsWidgetItem::descriptionNestedTooDeep_isRefusedAsUnreadable()
{
    QFETCH(int, depth);
    QFETCH(bool, refused);
    // The widget element counts as the first level.
    const int nested = depth - 1;
    const QByteArray config = "<widget width='200' height='90' version='2'><name>Deep</name>"
                              + QByteArray("<g>").repeated(nested) + QByteArray("</g>").repeated(nested)
                              + "</widget>";
    const QString package = writePackage(QStringLiteral("deep.wgt"), {{"config.xml", config}});
    if (refused) {
        // The description is read twice below, once by the constructor and once by widgetName().
        // Each ignoreMessage() call covers one message, so two are needed.
        for (int reader = 0; reader < 2; ++reader)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Refused the widget description %1/config.xml: "
                                                                         "its elements nest deeper than %2 levels")
                                                              .arg(package)
                                                              .arg(VqGraphicsWidgetItem::maximumDescriptionDepth)));
    }

    const VqGraphicsW3CWidgetItem widget(QUrl::fromLocalFile(package), nullptr, VqGraphicsWidgetItem::WebView::None);
    const QString name = VqGraphicsWidgetItem::widgetName(QUrl::fromLocalFile(package));

    // The size and the name stand before the deep part in the text, yet a refused description
    // gives the defaults of 300 x 150 and an empty name. Nothing read before the refusal may be
    // kept.
    QCOMPARE(widget.nominalSize(), refused ? QSize(300, 150) : QSize(200, 90));
    QCOMPARE(widget.metadata().name, refused ? QString() : QStringLiteral("Deep"));
    // widgetName() adds the version, giving "Deep 2", while the metadata keeps the bare name.
    QCOMPARE(name, refused ? QString() : QStringLiteral("Deep 2"));
}

void tst_VqGraphicsWidgetItem::packageStartPage_getsTheScriptObjects()
{
    VqWidgetTestFixture fixture;
    QVERIFY(fixture.isReady());

    // placeWidget() comes back only after the page has bound "pellam", so the script call below
    // can use it at once.
    VqGraphicsW3CWidgetItem *placed = fixture.placeWidget(fixture.writeWidget(QStringLiteral("probe")));

    QVERIFY(placed);
    QVERIFY(placed->pellam());
    QVERIFY(placed->widgetApi());
    // The call waits for the answer through the channel, so the item has handled the change before
    // its preference is read. The package declares "red", so "blue" can only come from the page.
    VqWidgetTestFixture::callFromPage(VqWidgetTestFixture::webPage(placed), QStringLiteral("pellam.setPreference"),
                                      QStringLiteral("'color', 'blue'"));
    QCOMPARE(placed->preference(QStringLiteral("color")), QStringLiteral("blue"));
}

void tst_VqGraphicsWidgetItem::remoteStartPage_runsWithoutTheScriptObjects()
{
    VqWidgetTestFixture fixture;
    QVERIFY(fixture.isReady());
    VqLoopbackHttpServer server;
    VqLoopbackHttpServer::Reply page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body = "<html><head><title>remote widget</title></head><body/></html>";
    server.setReplies(QStringLiteral("/w.html"), {page});
    const QUrl address = server.url(QStringLiteral("/w.html"));
    const QString package = writePackage(
        QStringLiteral("remote.wgt"), {{"config.xml", "<widget><content src='" + address.toEncoded() + "'/></widget>"}});

    // The widget is added directly, since placeWidget() waits for "pellam" and would give null for
    // a page that never gets it.
    auto *widget =
        static_cast<VqGraphicsWidgetItem *>(fixture.page()->addW3CWidget(QUrl::fromLocalFile(package), QPointF()));

    QCOMPARE(widget->mainHtml(), address);
    // Loading goes on in the event loop, and the title and the script checks below need the
    // finished page.
    QTRY_VERIFY_WITH_TIMEOUT(widget->loadSucceeded(), 10000);
    QCOMPARE(widget->webView()->title(), QStringLiteral("remote widget"));
    QVERIFY(!widget->pellam());
    QVERIFY(!static_cast<VqGraphicsW3CWidgetItem *>(widget)->widgetApi());
    // The script gives true when the transport is absent. If no answer comes, evaluate() returns
    // an invalid variant, which does not equal true, so a silent page can't pass.
    QCOMPARE(VqWidgetTestFixture::evaluate(widget->webView()->page(),
                                           QStringLiteral("!(window.qt && window.qt.webChannelTransport)")),
             QVariant(true));
}

void tst_VqGraphicsWidgetItem::startPageOfNoAddress_isRefused_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("scheme");

    // The angle brackets are escaped because the source stands in an XML attribute; the reader
    // turns them back into a title element.
    QTest::newRow("data") << "data:text/html,&lt;title&gt;ran&lt;/title&gt;" << "data";
    // The scheme is written in mixed case and expected in lower case, so a refusal that compared
    // the text as written would miss it.
    QTest::newRow("javascript in capitals") << "JavaScript:document.title='ran'" << "javascript";
}

void tst_VqGraphicsWidgetItem::startPageOfNoAddress_isRefused()
{
    QFETCH(QString, source);
    QFETCH(QString, scheme);
    VqWidgetTestFixture fixture;
    QVERIFY(fixture.isReady());
    // The attribute is put in double quotes because the "javascript" source contains single
    // quotes.
    const QString package = writePackage(QStringLiteral("inline.wgt"),
                                         {{"config.xml", "<widget><content src=\"" + source.toUtf8() + "\"/></widget>"}});
    // A pattern is used because the text between "start page" and the colon is not fixed by the
    // test. The anchors still hold the rest of the message to the full wording, with the scheme
    // filled in.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Refused the widget start page .*: a %1: address is no "
                                                           "page of the widget$")
                                                .arg(scheme)));

    auto *widget =
        static_cast<VqGraphicsWidgetItem *>(fixture.page()->addW3CWidget(QUrl::fromLocalFile(package), QPointF()));

    // The item is still created and has a view, but no address reaches it: the main page, the
    // view's address and the script object are all expected to be empty.
    QVERIFY(widget->mainHtml().isEmpty());
    QVERIFY(!widget->loadSucceeded());
    QVERIFY(widget->webView()->url().isEmpty());
    QVERIFY(!widget->pellam());
}

void tst_VqGraphicsWidgetItem::externalEntity_showsNoFileText()
{
    const QString secret = m_folder->filePath(QStringLiteral("secret.txt"));
    QVERIFY(VqTestFiles::writeFile(secret, "top secret"));
    // The document type declares "leak" as an external entity whose text is the file written
    // above. It is used in the name and in the description, so both ways into the metadata are
    // covered.
    const QByteArray config = "<?xml version='1.0'?><!DOCTYPE widget [<!ENTITY leak SYSTEM '"
                              + QUrl::fromLocalFile(secret).toEncoded()
                              + "'>]><widget><name>a&leak;</name><description>&leak;</description></widget>";
    const QString package = writePackage(QStringLiteral("entity.wgt"), {{"config.xml", config}});

    const VqGraphicsW3CWidgetItem widget(QUrl::fromLocalFile(package));

    // Only the absence of the file's text is checked. Dropping the entity and refusing the whole
    // description both pass.
    QVERIFY(!widget.metadata().name.contains(QLatin1String("secret")));
    QVERIFY(!widget.metadata().description.contains(QLatin1String("secret")));
}

void tst_VqGraphicsWidgetItem::applePackage_startsAtItsMainHtmlWithItsPicturesSize()
{
    // The property list names the start page but gives no width or height, which leaves the
    // picture as the source of the size.
    const QString package = writePackage(
        QStringLiteral("timer.wdgt"),
        {{"Info.plist", "<plist><dict><key>CFBundleName</key><string>Timer</string>"
                        "<key>MainHTML</key><string>timer.html</string></dict></plist>"},
         {"timer.html", "<html><head><title>timer</title></head></html>"}});
    // The picture is saved before the widget is built, so that the constructor finds it. Its 120 x
    // 80 differs from the default of 300 x 150, so a fallback would show.
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(package + QStringLiteral("/Default.png")));

    VqGraphicsAppleWidgetItem widget(QUrl::fromLocalFile(package));

    QCOMPARE(widget.nominalSize(), QSize(120, 80));
    QCOMPARE(widget.startFileName(), QStringLiteral("timer.html"));
    QTRY_VERIFY_WITH_TIMEOUT(widget.loadSucceeded(), 10000);
    QCOMPARE(widget.webView()->title(), QStringLiteral("timer"));
}

void tst_VqGraphicsWidgetItem::freeze_showsTheSnapshotSavedWithThePage()
{
    VqRunningBoard running;
    QVERIFY(running.isReady());
    const QString package = writePackage(QStringLiteral("clock.wgt"), {{"config.xml", "<widget width='200' height='100'/>"},
                                                                       {"index.html", "<p>clock</p>"}});
    VqGraphicsWidgetItem *widget = running.board().addW3cWidget(QUrl::fromLocalFile(package), QPointF());
    QVERIFY(widget);
    // The page has to be loaded before it is frozen, or the snapshot could be taken of a page that
    // has not come up yet.
    QTRY_VERIFY_WITH_TIMEOUT(widget->loadSucceeded(), 10000);

    widget->freeze();
    running.board().persistCurrentScene(false, true);

    QVERIFY(widget->isFrozen());
    // The snapshot lies in the document's "widgets" folder and is named by the widget's uuid
    // without braces, not by the package "clock.wgt".
    const QString snapshot = running.document()->persistencePath() + QStringLiteral("/widgets/")
                             + widget->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    QCOMPARE(widget->snapshotUrl(), QUrl::fromLocalFile(snapshot));
    // The reader gives an invalid size for a missing or unreadable file, so this line also checks
    // that the snapshot was written. 200 x 100 is the size the description declares.
    QCOMPARE(QImageReader(snapshot).size(), QSize(200, 100));
    widget->unFreeze();
    QVERIFY(!widget->isFrozen());
    QVERIFY(widget->isWebActive());
}

void tst_VqGraphicsWidgetItem::deleteSourceFile_removesOnlyFilesOfTheDocumentsWidgets_data()
{
    QTest::addColumn<QString>("package"); // relative to the test folder; the document is "doc"
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<bool>("removed");

    // The package name has braces around its id and the snapshot name has none; both are expected
    // to go.
    QTest::newRow("the document's copy") << "doc/widgets/{1}.wgt" << "doc/widgets/1.png" << true;
    QTest::newRow("a folder outside the document") << "library/clock.wgt" << "library/clock.png" << false;
    // As text this path begins inside the document, but its two ".." steps lead to "library"
    // beside it. A plain comparison of the beginning would delete files that are not the
    // document's.
    QTest::newRow("leading out of the widgets folder") << "doc/widgets/../../library/clock.wgt"
                                                       << "doc/widgets/../../library/clock.png" << false;
}

void tst_VqGraphicsWidgetItem::deleteSourceFile_removesOnlyFilesOfTheDocumentsWidgets()
{
    QFETCH(QString, package);
    QFETCH(QString, snapshot);
    QFETCH(bool, removed);
    // filePath() only joins the parts and keeps "..", so the widget gets the path just as the row
    // spells it.
    const QString packagePath = m_folder->filePath(package);
    const QString snapshotPath = m_folder->filePath(snapshot);
    // The folder is made in every row: a path such as "doc/widgets/../.." can be followed on disk
    // only when the folders it passes through exist.
    QVERIFY(QDir().mkpath(m_folder->filePath(QStringLiteral("doc/widgets"))));
    QVERIFY(VqTestFiles::writeFile(packagePath + QStringLiteral("/config.xml"), "<widget/>"));
    QVERIFY(VqTestFiles::writeFile(snapshotPath));
    VqGraphicsW3CWidgetItem widget(QUrl::fromLocalFile(packagePath), nullptr, VqGraphicsWidgetItem::WebView::None);
    widget.setSnapshotUrl(QUrl::fromLocalFile(snapshotPath));

    // The argument is the document's folder, not its "widgets" subfolder. The package and the
    // snapshot set above are judged against it and have to share the same fate.
    widget.deleteSourceFile(m_folder->filePath(QStringLiteral("doc")));

    QCOMPARE(QFileInfo::exists(packagePath), !removed);
    QCOMPARE(QFileInfo::exists(snapshotPath), !removed);
}

void tst_VqGraphicsWidgetItem::toolOnlyWidgetDroppedOnTheBoard_becomesOneToolWindow()
{
    VqRunningBoard running;
    QVERIFY(running.isReady());
    const QString package =
        writePackage(QStringLiteral("ruler.wgt"), {{"config.xml", "<widget vq:roles='tool'/>"}, {"index.html", "<p/>"}});

    running.board().downloadURL(QUrl::fromLocalFile(package));

    // The window is looked for among all descendants of the control view. The exact count catches
    // a drop that opens two windows as well as one that opens none.
    QCOMPARE(running.board().controlView()->findChildren<VqToolWidget *>().size(), 1);
    const QList<QGraphicsItem *> items = running.board().activeScene()->items();
    // The tool window must take the place of an item on the page, not come in addition to it.
    QVERIFY(std::none_of(items.cbegin(), items.cend(),
                         [](const QGraphicsItem *item) { return item->type() == VqItemType::Widget; }));
}

void tst_VqGraphicsWidgetItem::pageChange_keepsTheWidgetsPlaceAndStoredState_data()
{
    QTest::addColumn<PageChange>("change");
    QTest::newRow("next page and back") << PageChange::LeaveAndReturn;
    QTest::newRow("page saved and read again") << PageChange::Reload;
    QTest::newRow("page duplicated") << PageChange::Duplicate;
}

void tst_VqGraphicsWidgetItem::pageChange_keepsTheWidgetsPlaceAndStoredState()
{
    QFETCH(PageChange, change);
    VqWidgetTestFixture fixture;
    QVERIFY(fixture.isReady());
    VqBoardController &board = fixture.running().board();
    VqGraphicsW3CWidgetItem *placed = fixture.placeWidget(fixture.writeWidget(QStringLiteral("probe")));
    QVERIFY(placed);
    // Differs from the (0, 0) at which placeWidget() adds the item, so a widget put back at its
    // first position fails the checks below.
    const QPointF place(120, 80);
    placed->setPos(place);
    VqWidgetTestFixture::callFromPage(VqWidgetTestFixture::webPage(placed), QStringLiteral("pellam.setPreference"),
                                      QStringLiteral("'color', 'blue'"));
    VqWidgetTestFixture::callFromPage(VqWidgetTestFixture::webPage(placed),
                                      QStringLiteral("pellam.datastore.document.setItem"),
                                      QStringLiteral("'note', 'kept'"));
    // Checked before the page changes, so a later failure points to the change and not to the two
    // script calls. "blue" also differs from the "red" in the package, which is what a fresh copy
    // would show.
    QCOMPARE(placed->preference(QStringLiteral("color")), QStringLiteral("blue"));
    QCOMPARE(placed->datastoreEntry(QStringLiteral("note")), QStringLiteral("kept"));

    switch (change) {
    case PageChange::LeaveAndReturn:
        // A second page is needed for nextScene() to have somewhere to go.
        fixture.running().growTo(2);
        board.nextScene();
        board.previousScene();
        break;
    case PageChange::Reload:
        // Saving comes first, because the page is then read again and the preference and the note
        // must come back from what was stored.
        board.persistCurrentScene(false, true);
        board.setActiveDocumentScene(fixture.running().document(), 0, true);
        break;
    case PageChange::Duplicate:
        board.duplicateSceneAt(0);
        break;
    }

    // The widget is looked up again on the scene now active, since the change may have replaced
    // the scene and its items. The old pointer is not used from here on.
    auto *shown = static_cast<VqGraphicsW3CWidgetItem *>(widgetOn(*board.activeScene()));
    QVERIFY(shown);
    QCOMPARE(shown->mapToScene(QPointF(0, 0)), place);
    QWebEnginePage *web = VqWidgetTestFixture::webPage(shown);
    // The page shown may have been loaded afresh, so it must bind "pellam" before it can be asked
    // for the stored values.
    QVERIFY(VqWidgetTestFixture::waitForPellam(web));
    // The values are asked for by the page's own script, as a widget would do it. The empty second
    // argument is not the expected answer, so falling back to it would fail.
    QCOMPARE(VqWidgetTestFixture::callFromPage(web, QStringLiteral("pellam.preference"), QStringLiteral("'color', ''")),
             QVariant(QStringLiteral("blue")));
    QCOMPARE(VqWidgetTestFixture::callFromPage(web, QStringLiteral("pellam.datastore.document.getItem"),
                                               QStringLiteral("'note'")),
             QVariant(QStringLiteral("kept")));
    // The page is saved once more so that its file holds the widget now shown. The active index
    // selects the file, whichever page the change left on show.
    board.persistCurrentScene(false, true);
    // Mapping the origin gives the translation part of the stored matrix, which must be (120, 80)
    // again. This catches a widget that is shown in the right place but saved in another.
    QCOMPARE(storedWidgetPlacement(fixture.running().document()->persistencePath(), board.activeSceneIndex())
                 .map(QPointF(0, 0)),
             place);
}

VQ_TEST_CLASS(tst_VqGraphicsWidgetItem)
#include "tst_VqGraphicsWidgetItem.moc"
