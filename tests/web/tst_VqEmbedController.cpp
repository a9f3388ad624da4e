// The "Capture Web Content" dialog on a running board: the application it
// makes of a page or an embedded content (the package in the Web folder, the
// widget on the page, the library entry), the names it accepts and what it
// does when the Web folder cannot be written.
#include "board/VqRunningBoard.h"

#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"
#include "board/VqDrawingController.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "library/VqFeature.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesWidget.h"
#include "web/VqEmbedContent.h"
#include "web/VqEmbedController.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqWebEngineView.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <algorithm>
#include <memory>

namespace {
// Where the packages are expected. init() clears this place, and one test puts a plain file there
// to block it.
QString webFolder()
{
    return VqSettings::userInteractiveContentDirectory() + QStringLiteral("/Web");
}

// Gives an empty string if the file cannot be opened, so a missing start page fails the check of
// its content.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file and folder under folder, as paths relative to it.
QStringList treeOf(const QString &folder)
{
    QStringList paths;
    // Hidden entries are included, so that a stray dot file in a package or beside it is noticed
    // too.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        paths << QDir(folder).relativeFilePath(entries.next());
    // The iterator promises no order, and the callers compare whole lists.
    paths.sort();
    return paths;
}

// Sets no title, so the dialog has to take the entry's name from the URL.
VqEmbedContent iframe(const QUrl &url, int width, int height)
{
    VqEmbedContent content;
    content.setType(VqEmbedContent::IFRAME);
    content.setUrl(url);
    content.setWidth(width);
    content.setHeight(height);
    content.setHtml(QStringLiteral("<iframe src=\"%1\" width=\"%2\" height=\"%3\"/>")
                        .arg(url.toString()).arg(width).arg(height));
    return content;
}

// Sets a title and HTML but no URL, so the application has to carry the HTML itself.
VqEmbedContent rich(const QString &html)
{
    VqEmbedContent content;
    content.setType(VqEmbedContent::RICH);
    content.setTitle(QStringLiteral("Rich card"));
    content.setWidth(400);
    content.setHeight(300);
    content.setHtml(html);
    return content;
}

// Holds quotes, tags and an entity that is already escaped, so a missing or doubled escaping step
// changes the text that the tests look for.
const QString richHtml = QStringLiteral("<p id=\"rich\">Rich &amp; <b>bold</b></p>");

// Tells whether the features list of the library has an entry for the package. Entries hold URLs,
// so the path is turned into a file URL before it is compared.
bool libraryLists(VqRunningBoard &running, const QString &packagePath)
{
    const VqFeaturesController *library = running.board().paletteManager()->featuresWidget()->featuresController();
    const QList<VqFeature> &elements = *library->featuresList();
    return std::any_of(elements.cbegin(), elements.cend(), [&packagePath](const VqFeature &element) {
        return element.fullPath() == QUrl::fromLocalFile(packagePath);
    });
}
} // namespace

class tst_VqEmbedController final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void createApplication_writesPlacesAndListsThePackage_data();
    void createApplication_writesPlacesAndListsThePackage();
    void richContentPreview_keepsItsHtmlInASandboxedFrame();
    void localPage_showsInThePreviewAndTheApplication();
    void newList_returnsToWholePageAndItsName();
    void typedName_losesWhatAFileNameCannotHold_data();
    void typedName_losesWhatAFileNameCannotHold();
    void anyName_writesOnlyInsideTheWebFolder_data();
    void anyName_writesOnlyInsideTheWebFolder();
    void unwritableWebFolder_placesAndListsNothingAndSaysSo();

private:
    /// The dialog on the running board, shown for the site's page and listing contents.
    VqEmbedController *openDialog(const QList<VqEmbedContent> &contents);
    void createApplication(VqEmbedController *controller, int index, const QString &name);

    std::unique_ptr<VqLoopbackHttpServer> m_site;
    std::unique_ptr<VqAnswerProvider> m_answers;
    std::unique_ptr<VqRunningBoard> m_board;
};

void tst_VqEmbedController::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqEmbedController::init()
{
    // The name field's tool tip raises itself, which the offscreen platform only notes.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    m_site = std::make_unique<VqLoopbackHttpServer>();
    VqLoopbackHttpServer::Reply page;
    page.headers = {{"Content-Type", "text/html"}};
    page.body = "<html><head><title>Planets</title></head><body style='background:rgb(0,128,0)'></body></html>";
    // Every path gets this page, the embedded video's included, so no test depends on an outside
    // site.
    m_site->setDefaultReply(page);
    // Collects the message boxes that come up; the tests read askedBoxes() to see whether the user
    // was told something.
    m_answers = std::make_unique<VqAnswerProvider>(true);
    // The Web folder outlives a test, and may be a folder with packages or the plain file that
    // blocked it. Either would change the next test, and they need different calls to remove.
    QFileInfo web(webFolder());
    if (web.isDir())
        QVERIFY(VqFileSystemUtils::deleteDir(webFolder()));
    else if (web.exists())
        QVERIFY(QFile::remove(webFolder()));
    m_board = std::make_unique<VqRunningBoard>();
    QVERIFY(m_board->isReady());
    // The fixture's application controller has no main window to switch to
    // the board with; the board is shown already.
    VqApplication::applicationController = nullptr;
    // Placing an application switches to the Selector. Starting from the Pen makes that switch
    // visible, and also its absence when creation fails.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Pen));
}

void tst_VqEmbedController::cleanup()
{
    // The tool tip belongs to the application and not to the board, so it could still be showing
    // when the next test starts.
    QToolTip::hideText();
    // The board goes first, while the answers and the server that its pages load from still exist.
    m_board.reset();
    m_answers.reset();
    m_site.reset();
}

// Title and URL are given before the dialog is shown and the contents after, because a list that
// comes while it is hidden is not taken. The title has spaces around it; the name field is
// expected to show "Planets" without them.
VqEmbedController *tst_VqEmbedController::openDialog(const QList<VqEmbedContent> &contents)
{
    auto *controller = new VqEmbedController(&m_board->window());
    controller->pageTitleChanged(QStringLiteral("  Planets "));
    controller->pageUrlChanged(m_site->url(QStringLiteral("/planets.html")));
    controller->showEmbedDialog();
    controller->updateEmbeddedContentList(contents);
    return controller;
}

void tst_VqEmbedController::createApplication(VqEmbedController *controller, int index, const QString &name)
{
    // Index 0 is the whole page, and the contents follow from 1 in list order. Selecting an entry
    // puts that entry's name in the field, so the name is set afterwards or it would be
    // overwritten.
    controller->dialog()->findChild<QComboBox *>(QStringLiteral("flashCombobox"))->setCurrentIndex(index);
    controller->dialog()->findChild<QLineEdit *>(QStringLiteral("widgetNameLineEdit"))->setText(name);
    QTest::mouseClick(controller->dialog()->findChild<QPushButton *>(QStringLiteral("createWidgetButton")),
                      Qt::LeftButton);
}

void tst_VqEmbedController::createApplication_writesPlacesAndListsThePackage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("startPageHolds");
    // An embedded content gets 20 more in each direction: 560 x 315 becomes 580 x 335, and the
    // rich card's 400 x 300 becomes 420 x 320. The whole page gets 800 x 600. %1 and %2 stand for
    // URLs of the server, which does not exist yet when the rows are made.
    QTest::newRow("iframe 560 x 315") << 1 << QStringLiteral("Tom & Jerry") << QSize(580, 335)
                                      << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; %1\">");
    QTest::newRow("whole page") << 0 << QStringLiteral("Planets") << QSize(800, 600)
                                << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; %2\">");
    // The HTML sits in an attribute, so it is escaped once as a whole: quotes become &quot; and
    // the &amp; it already holds becomes &amp;amp;. The browser undoes that one step and gets the
    // original back.
    QTest::newRow("rich oEmbed") << 2 << QStringLiteral("Rich card") << QSize(420, 320)
                                 << QStringLiteral("<iframe sandbox=\"allow-scripts allow-popups allow-presentation\""
                                                   " srcdoc=\"&lt;style&gt;body{margin:0}&lt;/style&gt;"
                                                   "&lt;p id=&quot;rich&quot;&gt;Rich &amp;amp; "
                                                   "&lt;b&gt;bold&lt;/b&gt;&lt;/p&gt;\"");
}

void tst_VqEmbedController::createApplication_writesPlacesAndListsThePackage()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, startPageHolds);
    // The ampersand in the query has to come out as &amp; in the start page.
    const QUrl video = m_site->url(QStringLiteral("/embed/7?a=1&b=2"));
    VqEmbedController *controller = openDialog({iframe(video, 560, 315), rich(richHtml)});

    createApplication(controller, index, name);

    const QString package = webFolder() + QLatin1Char('/') + name + QStringLiteral(".wgt");
    // The tree is sorted by character code, so the start page comes first because the names used
    // here begin with a capital letter.
    QCOMPARE(treeOf(package), QStringList({name + QStringLiteral(".html"), QStringLiteral("config.xml"),
                                           QStringLiteral("icon.png")}));
    const QString startPage = readText(package + QLatin1Char('/') + name + QStringLiteral(".html"));
    // A row holds one placeholder or none. QString::arg() would warn about a missing one, and a
    // warning fails the test; replace() just finds nothing.
    startPageHolds.replace(QStringLiteral("%1"), video.toString().toHtmlEscaped())
        .replace(QStringLiteral("%2"), m_site->url(QStringLiteral("/planets.html")).toString());
    QVERIFY2(startPage.contains(startPageHolds), qPrintable(startPage));
    // Matters for the rich row: the HTML may stand there escaped in the srcdoc, but not as part of
    // the page itself.
    QVERIFY(!startPage.contains(richHtml));

    const QImage icon(package + QStringLiteral("/icon.png"));
    QCOMPARE(icon.size(), QSize(75, 75));
    // Opposite corners are transparent, while the pixel at the left edge, halfway down the rows 0
    // to 74, is solid grey.
    QCOMPARE(icon.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(icon.pixelColor(74, 74).alpha(), 0);
    QCOMPARE(icon.pixelColor(2, 37), QColor(180, 180, 180));

    QDomDocument config;
    QFile configFile(package + QStringLiteral("/config.xml"));
    QVERIFY(configFile.open(QIODevice::ReadOnly));
    // False turns namespace processing off, which is why the attribute is looked up below by its
    // full name, with the prefix.
    QVERIFY(config.setContent(&configFile, false));
    const QDomElement widget = config.documentElement();
    QCOMPARE(widget.attribute(QStringLiteral("width")).toInt(), size.width());
    QCOMPARE(widget.attribute(QStringLiteral("height")).toInt(), size.height());
    QCOMPARE(widget.attribute(QStringLiteral("vq:resizable")), QStringLiteral("true"));
    QCOMPARE(widget.firstChildElement(QStringLiteral("name")).text(), name);
    // The src is a URL reference, where a name like "Tom & Jerry.html" may be percent-encoded, so
    // it is decoded before the comparison.
    QCOMPARE(QUrl::fromPercentEncoding(
                 widget.firstChildElement(QStringLiteral("content")).attribute(QStringLiteral("src")).toUtf8()),
             name + QStringLiteral(".html"));

    QVERIFY(libraryLists(*m_board, package));
    const QList<VqGraphicsW3CWidgetItem *> widgets = m_board->widgetsOnThePage();
    QCOMPARE(widgets.size(), 1);
    QCOMPARE(widgets.first()->sourceUrl(), QUrl::fromLocalFile(package));
    // Centred on the origin at its nominal size, then scaled to the view's zoom.
    QCOMPARE(widgets.first()->pos() + widgets.first()->boundingRect().center(), QPointF(0, 0));
    QCOMPARE(widgets.first()->boundingRect().size(), QSizeF(size));
    QCOMPARE(widgets.first()->mainHtml().fileName(), name + QStringLiteral(".html"));
    // The URL must lead to a real file, so spaces and ampersands in the name have to survive the
    // way into a URL and back.
    QVERIFY(QFileInfo(widgets.first()->mainHtml().toLocalFile()).isFile());
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Selector));
    QVERIFY(!controller->isEmbedDialogShown());
    QVERIFY(m_answers->askedBoxes().isEmpty());
}

void tst_VqEmbedController::richContentPreview_keepsItsHtmlInASandboxedFrame()
{
    VqEmbedController *controller = openDialog({rich(richHtml)});
    auto *preview = controller->dialog()->findChild<QWebEngineView *>(QStringLiteral("webView"));
    // Made before the entry is selected, since selecting it starts the load that is waited for.
    QSignalSpy loaded(preview, &QWebEngineView::loadFinished);

    controller->dialog()->findChild<QComboBox *>(QStringLiteral("flashCombobox"))->setCurrentIndex(1);

    QVERIFY(loaded.wait(10000));
    QVariant found;
    // Three answers joined by "|". The paragraph is not found in the outer document because a
    // frame has a document of its own; then come the sandbox rules; last, the srcdoc read back
    // unescaped ends with the original HTML. It is compared by its end because a style stands in
    // front.
    preview->page()->runJavaScript(
        QStringLiteral("[document.getElementById('rich') === null, document.querySelector('iframe').sandbox.value,"
                       " document.querySelector('iframe').srcdoc.endsWith(%1)].join('|')")
            .arg(QStringLiteral("'<p id=\"rich\">Rich &amp; <b>bold</b></p>'")),
        [&found](const QVariant &result) { found = result; });
    // The script's result comes through a callback, so the event loop has to run until it is
    // there.
    QTRY_VERIFY_WITH_TIMEOUT(found.isValid(), 10000);
    QCOMPARE(found.toString(), QStringLiteral("true|allow-scripts allow-popups allow-presentation|true"));
}

void tst_VqEmbedController::localPage_showsInThePreviewAndTheApplication()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lesson.html"));
    QVERIFY(VqTestFiles::writeFile(path, "<!DOCTYPE html><html><head><title>Lesson</title></head>"
                                         "<body style='margin:0;background:rgb(0,0,200)'>Local lesson</body></html>"));
    // Differs from the green page that the server gives, so this colour can come from the local
    // file alone.
    const QColor pageColor(0, 0, 200);
    // Not made with openDialog(), which would set the server's page as the current one.
    auto *controller = new VqEmbedController(&m_board->window());
    controller->pageTitleChanged(QStringLiteral("Lesson"));
    controller->pageUrlChanged(QUrl::fromLocalFile(path));
    controller->showEmbedDialog();
    auto *preview = controller->dialog()->findChild<QWebEngineView *>(QStringLiteral("webView"));

    controller->updateEmbeddedContentList({});

    // The short text starts at the top left, so the middle of the view shows plain background.
    const QPoint middle(preview->width() / 2, preview->height() / 2);
    // Grabs again until the colour is there, because the page is painted some time after the load
    // was asked for.
    QTRY_COMPARE_WITH_TIMEOUT(preview->grab().toImage().pixelColor(middle), pageColor, 10000);

    createApplication(controller, 0, QStringLiteral("Lesson"));

    const QList<VqGraphicsW3CWidgetItem *> widgets = m_board->widgetsOnThePage();
    QCOMPARE(widgets.size(), 1);
    QWidget *application = widgets.first()->webView();
    QTRY_COMPARE_WITH_TIMEOUT(
        application->grab().toImage().pixelColor(application->width() / 2, application->height() / 2), pageColor,
        10000);
    QVERIFY(m_answers->askedBoxes().isEmpty());
}

void tst_VqEmbedController::newList_returnsToWholePageAndItsName()
{
    VqEmbedController *controller = openDialog({rich(richHtml)});
    auto *box = controller->dialog()->findChild<QComboBox *>(QStringLiteral("flashCombobox"));
    auto *name = controller->dialog()->findChild<QLineEdit *>(QStringLiteral("widgetNameLineEdit"));
    // The whole page and the one content.
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QStringLiteral("Rich card"));
    box->setCurrentIndex(1);
    QCOMPARE(name->text(), QStringLiteral("Rich card"));
    name->setText(QStringLiteral("typed"));

    // Without a title, the name is the last part of the URL's path, decoded: "the%20moon" becomes
    // "the moon".
    const VqEmbedContent untitled = iframe(QUrl(QStringLiteral("http://video.example.org/clips/the%20moon")), 1, 1);
    controller->updateEmbeddedContentList({untitled});

    // A new list goes back to the whole page, and the name typed for the old selection gives way
    // to the page's own.
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->itemText(1), QStringLiteral("the moon"));
    QCOMPARE(name->text(), QStringLiteral("Planets"));

    controller->hideEmbedDialog();
    // This empty list comes while the dialog is hidden and is not taken: after showing it again,
    // the box still has its two entries and the controller its one content.
    controller->updateEmbeddedContentList({});
    controller->showEmbedDialog();
    QCOMPARE(box->count(), 2);
    QCOMPARE(controller->embeddedContents().size(), 1);
}

void tst_VqEmbedController::typedName_losesWhatAFileNameCannotHold_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("toolTip");
    QTest::newRow("slash and question mark") << QStringLiteral("a/b?c") << QStringLiteral("abc") << true;
    // The whole entity turns into one underscore, while the single ampersand in the next row stays
    // and brings up no tool tip.
    QTest::newRow("entity") << QStringLiteral("x &amp; y") << QStringLiteral("x _ y") << true;
    QTest::newRow("plain ampersand") << QStringLiteral("Tom & Jerry") << QStringLiteral("Tom & Jerry") << false;
}

void tst_VqEmbedController::typedName_losesWhatAFileNameCannotHold()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, toolTip);
    VqEmbedController *controller = openDialog({});
    auto *name = controller->dialog()->findChild<QLineEdit *>(QStringLiteral("widgetNameLineEdit"));
    // Showing the dialog filled in the page's name, which would otherwise stand in front of the
    // typed text.
    name->clear();
    QToolTip::hideText();

    // Sends the text key by key, so the name is corrected while it is being typed, as it is for a
    // user.
    QTest::keyClicks(name, typed);

    QCOMPARE(name->text(), kept);
    QCOMPARE(QToolTip::isVisible(), toolTip);
    if (toolTip)
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("Application name can`t contain")));
}

void tst_VqEmbedController::anyName_writesOnlyInsideTheWebFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("package"); // empty: nothing is written and the user is told
    // Slashes are dropped and dots are kept, so "../../outside" becomes "....outside" and is a
    // plain name inside the Web folder. In the next row, ".." and ".wgt" together give "...wgt".
    QTest::newRow("parent folders") << QStringLiteral("../../outside") << QStringLiteral("....outside.wgt");
    QTest::newRow("two dots") << QStringLiteral("..") << QStringLiteral("...wgt");
    QTest::newRow("absolute path") << QStringLiteral("/tmp/outside") << QStringLiteral("tmpoutside.wgt");
    QTest::newRow("no name") << QString() << QString();
}

void tst_VqEmbedController::anyName_writesOnlyInsideTheWebFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, package);
    const QString content = VqSettings::userInteractiveContentDirectory();
    // Taken as a path from the Web folder, "../../outside" would end up in this folder, one above
    // the content folder. Its entries are therefore compared before and after as well.
    const QString beside = QFileInfo(content).path();
    const QStringList before = treeOf(content);
    const QStringList besideBefore = QDir(beside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    VqEmbedController *controller = openDialog({});
    if (package.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be created")));

    createApplication(controller, 0, name);

    const QStringList after = treeOf(content);
    for (const QString &path : after) {
        // Entries from before the call do not count. The Web folder itself may be new, because
        // init() removed it.
        if (!before.contains(path))
            QVERIFY2(path.startsWith(QStringLiteral("Web/")) || path == QStringLiteral("Web"), qPrintable(path));
    }
    QCOMPARE(QDir(beside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), besideBefore);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/outside.wgt")));
    if (package.isEmpty()) {
        // An empty name ends in one message box and no widget on the page.
        QCOMPARE(m_answers->askedBoxes().size(), 1);
        QVERIFY(m_board->widgetsOnThePage().isEmpty());
    } else {
        QVERIFY(QFileInfo(webFolder() + QLatin1Char('/') + package).isDir());
    }
}

void tst_VqEmbedController::unwritableWebFolder_placesAndListsNothingAndSaysSo()
{
    // A plain file with the folder's name keeps the folder from being made, without depending on
    // the permissions of the user who runs the tests.
    QFile inTheWay(webFolder());
    QVERIFY2(inTheWay.open(QIODevice::WriteOnly), qPrintable(inTheWay.errorString()));
    inTheWay.close();
    VqEmbedController *controller = openDialog({});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be created")));

    createApplication(controller, 0, QStringLiteral("Planets"));

    // The file that was in the way must still be there; the controller may not clear it to make
    // room.
    QVERIFY(QFileInfo(webFolder()).isFile());
    QVERIFY(m_board->widgetsOnThePage().isEmpty());
    QVERIFY(!libraryLists(*m_board, webFolder() + QStringLiteral("/Planets.wgt")));
    // Nothing was placed, so the tool set in init() has to remain.
    QCOMPARE(VqDrawingController::instance()->stylusTool(), int(VqStylusTool::Pen));
    const QList<VqAnswerProvider::AskedBox> boxes = m_answers->askedBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, VqAnswerProvider::BoxKind::Warning);
    QVERIFY2(boxes.first().text.contains(QStringLiteral("Planets")), qPrintable(boxes.first().text));
    // The dialog stays open after a failure, so the chosen entry and name are not lost; after a
    // success it closes.
    QVERIFY(controller->isEmbedDialogShown());
}

VQ_TEST_CLASS(tst_VqEmbedController)
#include "tst_VqEmbedController.moc"
