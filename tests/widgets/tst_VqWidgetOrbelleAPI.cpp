// The "pellam" object of widget pages: what a page's script may do on the
// board, and what it may not do from content outside its package.
#include "widgets/VqWidgetTestFixture.h"
#include "support/VqTestWebEngine.h"

#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"
#include "web/VqDownloadManager.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QHostAddress>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>

#include <limits>
#include <memory>

namespace {

// Tests the script object a widget package's page uses on the board. Before each test row, init
// builds a fixture with one placed widget, and cleanup takes it down again. Calls reach the object
// either as JavaScript run in the widget's page, which also covers the bridge to the script, or
// directly on the C++ object when a test needs its return value or sets its scene. Results are
// then read from shared state: the board, the drawing controller, the scene, the widget's objects
// folder or the download manager. Work that finishes later, such as a download, is polled with a
// time limit.
int countItems(const VqGraphicsScene &page, int type)
{
    // QGraphicsScene::items() also lists child items, so an item nested in a group counts as well
    // as one placed directly on the page.
    int count = 0;
    for (const QGraphicsItem *item : page.items())
        count += item->type() == type ? 1 : 0;
    return count;
}

QByteArray pngBytes()
{
    // The picture is encoded in memory, so the same real PNG can be served over HTTP or written to
    // disk without a data file beside the tests.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing; the buffer appends to bytes,
    // which is complete once save returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs the slots in their declared order. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row with init and cleanup around it.
class tst_VqWidgetOrbelleAPI : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void setTool_selectsOnlyTheNamedTools_data();
    void setTool_selectsOnlyTheNamedTools();
    void toolColours_takeNumbersOrColourNames_data();
    void toolColours_takeNumbersOrColourNames();
    void boardCalls_needFiniteNumbersAndThePageShown_data();
    void boardCalls_needFiniteNumbersAndThePageShown();
    void widgetObject_givesTheDeclaredPreferences();
    void addObject_placesWebContentOnly_data();
    void addObject_placesWebContentOnly();
    void packageOnlyCalls_workFromThePackagesPage();
    void lang_joinsLanguageAndTerritoryWithAHyphen_data();
    void lang_joinsLanguageAndTerritoryWithAHyphen();
    void drop_copiesSupportedFilesIntoTheObjectsFolder_data();
    void drop_copiesSupportedFilesIntoTheObjectsFolder();
    void drop_ofAnAddressDeliversTheDownloadedFile();
    void drop_queuesOnlyWebAddresses_data();
    void drop_queuesOnlyWebAddresses();

private:
    // Owns the running application parts of one test row, including the page that the widget lies
    // on.
    std::unique_ptr<VqWidgetTestFixture> m_fixture;
    // Borrowed from the fixture: valid from init until cleanup, and not to be deleted here.
    VqGraphicsW3CWidgetItem *m_widget = nullptr;
};

void tst_VqWidgetOrbelleAPI::initTestCase()
{
    // The engine has to be up before init places the first widget, because the tests run scripts
    // in that widget's page.
    VqTestWebEngine::start();
    QVERIFY(VqTestFiles::installEtcFiles());
}

void tst_VqWidgetOrbelleAPI::init()
{
    // Qt drops these patterns after each test function, so they are set anew here. From now on a
    // matching warning fails the test unless the test announced it with ignoreMessage.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_fixture = std::make_unique<VqWidgetTestFixture>();
    QVERIFY(m_fixture->isReady());
    // The widget is placed from a package written into the fixture's own folder, so whatever a
    // test stores beside it stays out of the next row.
    m_widget = m_fixture->placeWidget(m_fixture->writeWidget(QStringLiteral("probe")));
    QVERIFY(m_widget);
}

void tst_VqWidgetOrbelleAPI::cleanup()
{
    // The pointer goes first because resetting the fixture ends the life of the widget behind it.
    m_widget = nullptr;
    m_fixture.reset();
    // The language test changes the process-wide default locale. Restoring it here also covers a
    // row that stopped early at a failed comparison.
    QLocale::setDefault(QLocale::c());
}

void tst_VqWidgetOrbelleAPI::setTool_selectsOnlyTheNamedTools_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tool");
    // A refused name must leave the tool as it was, and the test starts from the eraser, which no
    // row selects by name.
    const int unchanged = int(VqStylusTool::Eraser);
    QTest::newRow("Pen") << "Pen" << int(VqStylusTool::Pen);
    // Mixed case shows that names are matched without regard to case.
    QTest::newRow("mArKeR") << "mArKeR" << int(VqStylusTool::Marker);
    // The script's names are not simply the enum's: "arrow" stands for the Selector tool.
    QTest::newRow("arrow") << "arrow" << int(VqStylusTool::Selector);
    QTest::newRow("play") << "play" << int(VqStylusTool::Play);
    QTest::newRow("line") << "line" << int(VqStylusTool::Line);
    // An unknown name is ignored without a fallback tool, so the eraser stays selected.
    QTest::newRow("hand is not offered") << "hand" << unchanged;
    QTest::newRow("empty") << "" << unchanged;
}

void tst_VqWidgetOrbelleAPI::setTool_selectsOnlyTheNamedTools()
{
    QFETCH(QString, name);
    QFETCH(int, tool);
    // The controller is a singleton that outlives a single call, so the starting tool is set
    // explicitly instead of relying on what an earlier row left.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Eraser));

    // The quotes make the argument a JavaScript string. The result is compared right after this,
    // so the call must have taken effect by the time it returns.
    VqWidgetTestFixture::callFromPage(VqWidgetTestFixture::webPage(m_widget), QStringLiteral("pellam.setTool"),
                 QStringLiteral("'%1'").arg(name));

    QCOMPARE(VqDrawingController::instance()->stylusTool(), tool);
}

void tst_VqWidgetOrbelleAPI::toolColours_takeNumbersOrColourNames_data()
{
    QTest::addColumn<bool>("marker");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("listIndex"); // -1: the colour the text names, or none
    QTest::addColumn<QColor>("named");
    // Pen numbers are offset by two against the colour list: "2" gives index 0 and "5" gives index
    // 3, while "1" falls before the list and changes nothing.
    QTest::newRow("pen 1 is no colour") << false << "1" << -1 << QColor();
    QTest::newRow("pen 2 is the first") << false << "2" << 0 << QColor();
    QTest::newRow("pen 5 is the fourth") << false << "5" << 3 << QColor();
    QTest::newRow("pen in green") << false << "#00ff00" << -1 << QColor(Qt::green);
    QTest::newRow("pen, no colour") << false << "greenish" << -1 << QColor();
    // Marker numbers are offset by one instead: "1" gives index 0, and "5" would be index 4, which
    // is refused.
    QTest::newRow("marker 1 is the first") << true << "1" << 0 << QColor();
    QTest::newRow("marker 5 is no colour") << true << "5" << -1 << QColor();
    // The keyword follows the web's colour names, where green is (0, 128, 0); Qt::green, used in
    // the pen row above, is (0, 255, 0).
    QTest::newRow("marker in a keyword colour") << true << "green" << -1 << QColor(0, 128, 0);
}

void tst_VqWidgetOrbelleAPI::toolColours_takeNumbersOrColourNames()
{
    QFETCH(bool, marker);
    QFETCH(QString, text);
    QFETCH(int, listIndex);
    QFETCH(QColor, named);
    VqBoardController &board = m_fixture->running().board();
    // An unlikely colour marks "not changed". It is given to pen and marker on both backgrounds,
    // since one call is expected to set the dark and the light colour together.
    const QColor before(1, 2, 3);
    board.setPenColorOnDarkBackground(before);
    board.setPenColorOnLightBackground(before);
    board.setMarkerColorOnDarkBackground(before);
    board.setMarkerColorOnLightBackground(before);
    // The spy is made after the colours are preset, so the signals of that preparation are not
    // counted.
    QSignalSpy penChanges(&board, &VqBoardController::penColorChanged);

    VqWidgetTestFixture::callFromPage(VqWidgetTestFixture::webPage(m_widget),
                 marker ? QStringLiteral("pellam.setMarkerColor") : QStringLiteral("pellam.setPenColor"),
                 QStringLiteral("'%1'").arg(text));

    VqSettings *settings = VqSettings::instance();
    // Works out the colour for one background. A list index picks from the settings' list for that
    // background, so dark and light may differ; a named colour is the same on both; with neither,
    // the preset colour must remain. For "pen 5" that is entry 3 of each pen list.
    const auto expected = [&](bool dark) {
        if (listIndex >= 0)
            return (marker ? settings->markerColors(dark) : settings->penColors(dark)).value(listIndex);
        return named.isValid() ? named : before;
    };
    QCOMPARE(marker ? board.markerColorOnDarkBackground() : board.penColorOnDarkBackground(), expected(true));
    QCOMPARE(marker ? board.markerColorOnLightBackground() : board.penColorOnLightBackground(), expected(false));
    // The pen signal must stay silent for a marker call and for a refused pen colour. For "pen 2"
    // both sides are false, as a signal came and the colour changed; for any marker row both are
    // true.
    QCOMPARE(penChanges.isEmpty(), marker || expected(true) == before);
}

void tst_VqWidgetOrbelleAPI::boardCalls_needFiniteNumbersAndThePageShown_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("x");
    QTest::addColumn<bool>("pageShown");
    QTest::addColumn<bool>("zooms");
    // Comparisons with NaN are false, so a plain range check can let it through; it gets a row of
    // its own beside infinity.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("finite, page shown") << 1.5 << 0.0 << true << true;
    QTest::newRow("NaN factor") << nan << 0.0 << true << false;
    QTest::newRow("infinite point") << 1.5 << infinity << true << false;
    // The numbers are the same as in the first row, so the page alone accounts for the different
    // outcome.
    QTest::newRow("page not shown") << 1.5 << 0.0 << false << false;
}

void tst_VqWidgetOrbelleAPI::boardCalls_needFiniteNumbersAndThePageShown()
{
    QFETCH(double, factor);
    QFETCH(double, x);
    QFETCH(bool, pageShown);
    QFETCH(bool, zooms);
    VqBoardController &board = m_fixture->running().board();
    VqWidgetOrbelleAPI *pellam = m_widget->pellam();
    // A second page that the board does not show. It is held here for the whole test, so it is
    // still alive when the script object works with it.
    const std::shared_ptr<VqGraphicsScene> otherPage = VqGraphicsScene::create(nullptr, true);
    if (!pageShown)
        pellam->setScene(otherPage);
    // The tool starts as something other than the pen, so that the setTool call below has a
    // visible effect.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Eraser));
    const double zoomBefore = board.currentZoom();

    // Called in C++ and not through the page, so that NaN and infinity arrive as exact doubles
    // without passing through script text.
    pellam->zoom(factor, x, 0);
    pellam->setTool(QStringLiteral("pen"));

    // The row asks whether the zoom moved at all, not by how much, so limits on the zoom range do
    // not matter here.
    QCOMPARE(board.currentZoom() != zoomBefore, zooms);
    // The tool depends on the page alone. In the NaN and infinity rows the pen is still selected,
    // which shows that the zoom was refused for its numbers and not because the widget was cut off
    // from the board.
    QCOMPARE(VqDrawingController::instance()->stylusTool() == int(VqStylusTool::Pen), pageShown);
}

void tst_VqWidgetOrbelleAPI::widgetObject_givesTheDeclaredPreferences()
{
    QWebEnginePage *page = VqWidgetTestFixture::webPage(m_widget);

    // The expected values come from the package that writeWidget makes: two preferences, with
    // "color" set to red and "mode" in second place, index 1.
    QCOMPARE(VqWidgetTestFixture::callFromPage(page, QStringLiteral("widget.preferences.getItem"),
                                               QStringLiteral("'color'"))
                 .toString(),
             QStringLiteral("red"));
    QCOMPARE(VqWidgetTestFixture::callFromPage(page, QStringLiteral("widget.preferences.key"), QStringLiteral("1"))
                 .toString(),
             QStringLiteral("mode"));
    // Properties are read with evaluate, while functions go through callFromPage, which takes the
    // arguments separately.
    QCOMPARE(VqWidgetTestFixture::evaluate(page, QStringLiteral("widget.preferences.length")).toInt(), 2);
    // The two objects write the same identifier differently: widget.uuid keeps the braces of
    // QUuid::toString and pellam.uuid leaves them out. Scripts may compare these texts, so the
    // forms must not be mixed up.
    QCOMPARE(VqWidgetTestFixture::evaluate(page, QStringLiteral("widget.uuid")).toString(),
             m_widget->uuid().toString());
    QCOMPARE(VqWidgetTestFixture::evaluate(page, QStringLiteral("pellam.uuid")).toString(),
             m_widget->uuid().toString(QUuid::WithoutBraces));
}

void tst_VqWidgetOrbelleAPI::addObject_placesWebContentOnly_data()
{
    QTest::addColumn<bool>("fromLoopback");
    QTest::newRow("loopback picture") << true;
    QTest::newRow("local file") << false;
}

void tst_VqWidgetOrbelleAPI::addObject_placesWebContentOnly()
{
    QFETCH(bool, fromLoopback);
    // The server is local to the test and has to outlive the polling at the end, because the
    // picture is fetched after the script call.
    VqLoopbackHttpServer site;
    VqLoopbackHttpServer::Reply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = pngBytes();
    site.setReply(QStringLiteral("/dot.png"), picture);
    // The local picture really exists and is a valid PNG, so its absence from the page can come
    // from the refusal and not from a failed load.
    const QString localPicture = m_fixture->folder() + QStringLiteral("/dot.png");
    QVERIFY(VqTestFiles::writeFile(localPicture, pngBytes()));
    const QUrl url = fromLoopback ? site.url(QStringLiteral("/dot.png")) : QUrl::fromLocalFile(localPicture);
    const VqGraphicsScene &page = *m_fixture->page();
    // The warning has to be announced before the call, or the pattern set in init would fail the
    // test. An announced message that never comes also fails it, so this proves the refusal took
    // place.
    if (!fromLoopback)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^refusing an address named by outside content")));

    // The address is followed by four numbers, here 0, 0, 100 and 50, passed as script numbers
    // without quotes.
    VqWidgetTestFixture::callFromPage(VqWidgetTestFixture::webPage(m_widget), QStringLiteral("pellam.addObject"),
                 QStringLiteral("'%1', 0, 0, 100, 50").arg(url.toString()));

    // A web picture arrives later, so the count is polled for up to ten seconds while the event
    // loop runs.
    if (fromLoopback)
        QTRY_COMPARE_WITH_TIMEOUT(countItems(page, VqItemType::Pixmap), 1, 10000);
    else
        QCOMPARE(countItems(page, VqItemType::Pixmap), 0);
}

// A page from elsewhere gets no "pellam" at all (see the widget item's tests).
void tst_VqWidgetOrbelleAPI::packageOnlyCalls_workFromThePackagesPage()
{
    m_fixture->running().drawStroke();
    VqGraphicsScene &page = *m_fixture->page();
    // A stroke may lie on the page as loose polygons or inside a strokes group, so both kinds are
    // added up.
    const auto strokesLeft = [&page] {
        return countItems(page, VqItemType::Polygon) + countItems(page, VqItemType::StrokesGroup);
    };
    // Without a stroke at the start, the wait for zero further down would succeed without clear
    // having done anything.
    QVERIFY(strokesLeft() > 0);
    QSignalSpy metadata(&m_fixture->running().board(), &VqBoardController::displayMetadata);
    QWebEnginePage *web = VqWidgetTestFixture::webPage(m_widget);

    // The entries probe the edge cases of the parser: a key given twice and an entry with no key.
    // This call comes before clear, because clear removes the widget whose page runs the script.
    VqWidgetTestFixture::callFromPage(web, QStringLiteral("pellam.sendFileMetadata"),
                 QStringLiteral("'<m><e><key>Title</key><value>a</value></e><e><key>Title</key><value>b</value></e>"
                                "<e><value>c</value></e></m>'"));
    // The calling widget leaves the page with everything else: no answer to wait for.
    web->runJavaScript(QStringLiteral("pellam.clear()"));

    // The script was started without waiting for it, so its effect is polled.
    QTRY_COMPARE_WITH_TIMEOUT(strokesLeft(), 0, 5000);
    QCOMPARE(metadata.count(), 1);
    // The later "Title" replaces the earlier one, leaving "b", and the entry without a key is kept
    // under an empty key.
    const QMap<QString, QString> expected{{QStringLiteral("Title"), QStringLiteral("b")},
                                          {QString(), QStringLiteral("c")}};
    using Metadata = QMap<QString, QString>;
    // Takes the first argument of the first signal. The alias is needed because the comma inside
    // QMap<QString, QString> would otherwise split the macro's arguments.
    QCOMPARE(metadata.constFirst().constFirst().value<Metadata>(), expected);
}

void tst_VqWidgetOrbelleAPI::lang_joinsLanguageAndTerritoryWithAHyphen_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("lang");
    QTest::newRow("French of France") << "fr_FR" << "fr-FR";
    QTest::newRow("English of the US") << "en_US" << "en-US";
    // The C locale has no territory to join, so its name comes through without a hyphen.
    QTest::newRow("C") << "C" << "C";
}

void tst_VqWidgetOrbelleAPI::lang_joinsLanguageAndTerritoryWithAHyphen()
{
    QFETCH(QString, locale);
    QFETCH(QString, lang);
    // The widget already exists at this point, so the test also shows that a changed default
    // locale is picked up without making a new widget.
    QLocale::setDefault(QLocale(locale));

    QCOMPARE(m_widget->pellam()->lang(), lang);
    // locale() keeps Qt's own form with an underscore: for French of France it gives "fr_FR" where
    // lang() gives "fr-FR".
    QCOMPARE(m_widget->pellam()->locale(), QLocale(locale).name());
}

void tst_VqWidgetOrbelleAPI::drop_copiesSupportedFilesIntoTheObjectsFolder_data()
{
    QTest::addColumn<QString>("dropped"); // "@" stands for the test's folder
    QTest::addColumn<bool>("ready");
    QTest::newRow("PNG file") << "file://@/dot.png" << true;
    QTest::newRow("text file") << "file://@/notes.txt" << false;
    // The name ends in .png like the accepted file, so the scheme must be what rules it out.
    QTest::newRow("other scheme") << "ftp://127.0.0.1/dot.png" << false;
}

void tst_VqWidgetOrbelleAPI::drop_copiesSupportedFilesIntoTheObjectsFolder()
{
    QFETCH(QString, dropped);
    QFETCH(bool, ready);
    // Both files exist in every row; a text file left out of the objects folder is thus refused
    // for its type.
    QVERIFY(VqTestFiles::writeFile(m_fixture->folder() + QStringLiteral("/dot.png"), pngBytes()));
    QVERIFY(VqTestFiles::writeFile(m_fixture->folder() + QStringLiteral("/notes.txt"), "notes"));
    VqWidgetOrbelleAPI *pellam = m_widget->pellam();
    auto *data = new QMimeData; // the event does not own it
    const std::unique_ptr<QMimeData> owned(data);
    data->setUrls({QUrl(dropped.replace(QLatin1Char('@'), m_fixture->folder()))});
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(data);
    // Until dropping is enabled the event is declined. The same event is then used again below, so
    // this first call must leave it usable.
    QVERIFY(!pellam->ProcessDropEvent(&event));

    pellam->enableDropOnWidget(true, true);
    QSignalSpy described(pellam, &VqWidgetOrbelleAPI::dropDataChanged);
    // The event counts as handled even when the dropped file is refused; the description, not the
    // return value, tells the page whether there is something to use.
    QVERIFY(pellam->ProcessDropEvent(&event));

    const QStringList stored = QDir(pellam->objectsPath()).entryList(QDir::Files);
    QCOMPARE(stored.size(), ready ? 1 : 0);
    // By now the event carries new mime data, whose plain text describes the drop for the page.
    // The script object keeps the same text as its dropData.
    const QString description = QString::fromLatin1(event.mimeData()->data(QStringLiteral("text/plain")));
    QCOMPARE(pellam->dropData(), description);
    QCOMPARE(described.count(), 1);
    QCOMPARE(description.contains(QStringLiteral("<ready>true</ready>")), ready);
    if (ready) {
        // The stored name is taken from the folder and not assumed to be "dot.png"; the extension
        // is what has to survive.
        QVERIFY(stored.constFirst().endsWith(QStringLiteral(".png")));
        QVERIFY(description.contains(QStringLiteral("<type>image/png</type>")));
        // The path is relative to the package, so the page can use it directly as an address.
        QVERIFY(description.contains(QStringLiteral("<path>objects/%1</path>").arg(stored.constFirst())));
    }
    // The description's mime data replaced the original in the event and is deleted here, while
    // the original is freed by the unique pointer.
    delete event.mimeData();
}

void tst_VqWidgetOrbelleAPI::drop_ofAnAddressDeliversTheDownloadedFile()
{
    VqLoopbackHttpServer site;
    VqLoopbackHttpServer::Reply picture;
    picture.headers = {{"Content-Type", "image/png"}};
    picture.body = pngBytes();
    site.setReply(QStringLiteral("/dot.png"), picture);
    VqWidgetOrbelleAPI *pellam = m_widget->pellam();
    pellam->enableDropOnWidget(true, true);
    QMimeData data;
    // No URL list is set: the address has to be found in the src attribute of the dropped HTML, as
    // when a picture is dragged out of a web page.
    data.setHtml(QStringLiteral("<img src=\"%1\"/>").arg(site.url(QStringLiteral("/dot.png")).toString()));
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(&data);

    QVERIFY(pellam->ProcessDropEvent(&event));
    // The drop is answered before the download has finished, so the description reports a file
    // that is not ready yet.
    QVERIFY(pellam->dropData().contains(QStringLiteral("<ready>false</ready>")));
    delete event.mimeData();

    // The file arrives after the drop has been answered and its replacement mime data deleted, so
    // the download cannot depend on either.
    QTRY_COMPARE_WITH_TIMEOUT(QDir(pellam->objectsPath()).entryList(QDir::Files).size(), 1, 10000);
}

void tst_VqWidgetOrbelleAPI::drop_queuesOnlyWebAddresses_data()
{
    // "@" stands for the test's folder, "#" for the port of a server that never answers.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("queued");
    QTest::newRow("local file") << "file://@/dot.png" << false;
    // A file address can be written without the two slashes and still name a local file, so this
    // spelling must be refused too.
    QTest::newRow("local file without host") << "file:@/dot.png" << false;
    QTest::newRow("http") << "http://127.0.0.1:#/dot.png" << true;
    QTest::newRow("https") << "https://127.0.0.1:#/dot.png" << true;
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << true;
}

void tst_VqWidgetOrbelleAPI::drop_queuesOnlyWebAddresses()
{
    QFETCH(QString, source);
    QFETCH(bool, queued);
    QVERIFY(VqTestFiles::writeFile(m_fixture->folder() + QStringLiteral("/dot.png"), pngBytes()));
    // The server accepts connections at the system level but sends nothing, so a queued transfer
    // stays pending until it is cancelled and cannot fail with a warning first.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // The port is known only once the server listens, which is why the address is completed here
    // and not in the table.
    source.replace(QLatin1Char('@'), m_fixture->folder())
        .replace(QLatin1Char('#'), QString::number(silent.serverPort()));
    VqWidgetOrbelleAPI *pellam = m_widget->pellam();
    pellam->enableDropOnWidget(true, true);
    QMimeData data;
    data.setHtml(QStringLiteral("<img src=\"%1\"/>").arg(source));
    QGraphicsSceneDragDropEvent event(QEvent::GraphicsSceneDrop);
    event.setMimeData(&data);
    // Made before the drop so that it catches the queueing. The manager is shared by the whole
    // process, but the spy starts from zero for every row.
    QSignalSpy added(VqDownloadManager::instance(), &VqDownloadManager::fileAddedToDownload);

    // Even a refused address leaves the drop handled, so the signal count is what tells the rows
    // apart.
    QVERIFY(pellam->ProcessDropEvent(&event));
    delete event.mimeData();
    VqDownloadManager::instance()->cancelDownloads();
    // The cancelled transfers go before their server does, silently.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The signal marks the queueing and not a finished transfer, so cancelling beforehand does not
    // lower the count.
    QCOMPARE(added.count(), queued ? 1 : 0);
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it, at the end.
VQ_TEST_CLASS(tst_VqWidgetOrbelleAPI)
#include "tst_VqWidgetOrbelleAPI.moc"
