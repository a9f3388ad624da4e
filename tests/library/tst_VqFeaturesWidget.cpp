/*
 * Drives the library palette of a running board the way a user does and checks what its list
 * views, the open page and the disk show afterwards. Starting files are written before
 * VqRunningBoard is built, so that its first scan finds them; the helpers then reach the widget,
 * read the rows of a view and click on them by name. Scans, downloads and new page items arrive
 * through the event loop, so their results are awaited with QTRY macros, while plain QCOMPARE
 * marks what has to hold at once. Both classes begin a test from a reset library and fail on
 * unexpected warnings.
 */
#include "library/VqLibraryFixture.h"
#include "board/VqRunningBoard.h"

#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "library/VqActionButton.h"
#include "library/VqFeature.h"
#include "library/VqFeaturesActionBar.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesMimeData.h"
#include "library/VqFeaturesWidget.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqSettings.h"

#include "web/VqDownloadManager.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {
// The pointer is borrowed from the running board, so use it only while that board is alive.
VqFeaturesWidget *libraryOf(VqRunningBoard &running)
{
    return running.board().paletteManager()->featuresWidget();
}

// Searches all descendants by objectName and gives null when none matches. The callers use the
// result unchecked, so a renamed view shows up as a crash here rather than as a failed comparison.
QListView *listNamed(VqFeaturesWidget *library, const char *name)
{
    return library->findChild<QListView *>(QLatin1String(name));
}

// Reads the view's own model and not the controller's list, so the open folder and the search text
// are reflected. Rows keep their order, which makes comparisons with a QStringList depend on order
// too.
QStringList shownNames(const QListView *view)
{
    QStringList names;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data(Qt::DisplayRole).toString();
    return names;
}

// The first match wins, and an invalid index means that no row has the name. Use the index at
// once: a scan still under way can add rows and shift the others.
QModelIndex rowNamed(const QListView *view, const QString &name)
{
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(Qt::DisplayRole).toString() == name)
            return model->index(row, 0);
    }
    return QModelIndex();
}

// A press as the user gives it, which the palette takes as choosing the element.
bool press(QListView *view, const QString &name)
{
    // A missing row gives false instead of a click at an empty rectangle, so QVERIFY(press(...))
    // fails at the step that lacks its element.
    const QModelIndex index = rowNamed(view, name);
    if (!index.isValid())
        return false;
    // visualRect() is in viewport coordinates and lies outside the viewport for a row scrolled
    // away; without scrolling first, the click would miss it. The viewport, not the view, is what
    // receives mouse events over the rows.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    return true;
}

// Counts through the whole scene, child items included, so a test compares the number before and
// after its action.
int itemsOfType(const VqGraphicsScene &page, int type)
{
    const QList<QGraphicsItem *> items = page.items();
    return int(std::count_if(items.cbegin(), items.cend(), [type](const QGraphicsItem *item) {
        return item->type() == type;
    }));
}

// The size is what the tests recognise the picture by once it is stored, so give each served
// picture a size of its own choice and compare it with that of the saved file.
VqLoopbackHttpServer::Reply pictureReply(QSize size)
{
    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "image/png"}};
    reply.body = VqLibraryFixture::pngBytes(size);
    return reply;
}

// Both conditions must hold for the same element: the right file filed under another category does
// not count. The path becomes a file URL first because fullPath() is compared as a QUrl.
bool holdsElement(const VqFeaturesController &controller, const QString &path, const QString &virtualDirectory)
{
    const QList<VqFeature> &elements = *controller.featuresList();
    return std::any_of(elements.cbegin(), elements.cend(), [&](const VqFeature &element) {
        return element.fullPath() == QUrl::fromLocalFile(path) && element.virtualDirectory() == virtualDirectory;
    });
}

// Files written here appear under the Pictures category.
QString picturesFolder()
{
    return VqLibraryFixture::libraryFolder(QStringLiteral("ImageDirectory"));
}
} // namespace

class tst_VqFeaturesWidget final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // init() runs before each test function, so no test sees the files left by the one before.
        VqLibraryFixture::reset();
        // Qt forgets this pattern when a test function ends, which is why it is set here and not
        // once in initTestCase().
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    }

    void browsingOpensFoldersAndThePathBarLeadsBack()
    {
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/animals/cat.png")));
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesWidget *library = libraryOf(running);
        QListView *list = listNamed(library, "FeatureList");
        QListView *pathBar = listNamed(library, "PathList");
        // The names are compared in this order, and without waiting: the categories must be there
        // as soon as the board is ready.
        const QStringList categories = {QStringLiteral("Audios"),          QStringLiteral("Movies"),
                                        QStringLiteral("Pictures"),        QStringLiteral("Interactivities"),
                                        QStringLiteral("Applications"),    QStringLiteral("Shapes"),
                                        QStringLiteral("Favorites"),       QStringLiteral("Web search"),
                                        QStringLiteral("Trash")};
        QCOMPARE(shownNames(list), categories);

        QVERIFY(press(list, QStringLiteral("Pictures")));
        QTRY_VERIFY_WITH_TIMEOUT(shownNames(list).contains(QStringLiteral("animals")), 10000);
        // Two elements: the root and Pictures. Opening animals below makes it three.
        QCOMPARE(pathBar->model()->rowCount(), 2);
        // The scan sends a folder before its contents: they may still be on their way.
        QVERIFY(press(list, QStringLiteral("animals")));
        // An exact list, so the subfolder must show its own picture and nothing of its parent.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(list), QStringList{QStringLiteral("cat.png")}, 10000);
        QCOMPARE(pathBar->model()->rowCount(), 3);

        // The root is the path bar's first element.
        QTest::mouseClick(pathBar->viewport(), Qt::LeftButton, Qt::NoModifier,
                          pathBar->visualRect(pathBar->model()->index(0, 0)).center());
        // Going back needs no scan, hence no waiting here.
        QCOMPARE(shownNames(list), categories);
        QCOMPARE(pathBar->model()->rowCount(), 1);
    }

    void rescanShowsFilesAddedAndRemovedWhileTheProgramRuns()
    {
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/a.png")));
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesWidget *library = libraryOf(running);
        QListView *list = listNamed(library, "FeatureList");
        QVERIFY(press(list, QStringLiteral("Pictures")));
        // The first scan must have delivered a.png before the files change, or its later absence
        // would prove nothing.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(list), QStringList{QStringLiteral("a.png")}, 10000);
        VqActionButton *rescan = nullptr;
        // The button is known by the text of its default action. The loop reads defaultAction() of
        // every VqActionButton in the library, so each of them needs one, and the text has to be
        // the untranslated one.
        for (VqActionButton *button : library->findChildren<VqActionButton *>()) {
            if (button->defaultAction()->text() == QLatin1String("Rescan file system"))
                rescan = button;
        }
        QVERIFY(rescan && rescan->isVisible());
        // The bar is locked while a scan runs.
        QTRY_VERIFY_WITH_TIMEOUT(rescan->isEnabled(), 10000);

        // The files change only after the first scan has released the bar. Done earlier, that scan
        // could pick up b.png by itself and the test would pass without a rescan.
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/b.png")));
        QVERIFY(QFile::remove(picturesFolder() + QStringLiteral("/a.png")));
        // The dock may be too narrow in the test's window for a click at the button's centre.
        rescan->click();

        // One exact list checks both halves: b.png was added and a.png was dropped.
        QTRY_COMPARE_WITH_TIMEOUT(shownNames(list), QStringList{QStringLiteral("b.png")}, 10000);
    }

    void searchStartsAtTwoCharactersAndCoversTheLibrary()
    {
        // One picture lies in a subfolder and one directly in Pictures, and both names start with
        // "ca": two letters must find both, the third only cat.png.
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/animals/cat.png")));
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/car.png")));
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesWidget *library = libraryOf(running);
        QListView *list = listNamed(library, "FeatureList");
        // Looked up inside the action bar, so that a line edit elsewhere in the library cannot be
        // taken for the search field.
        QLineEdit *search = library->findChild<VqFeaturesActionBar *>()->findChild<QLineEdit *>();
        QVERIFY(search);
        QVERIFY(press(list, QStringLiteral("Pictures")));
        QTRY_VERIFY_WITH_TIMEOUT(shownNames(list).contains(QStringLiteral("car.png")), 10000);
        // Kept for two comparisons: one letter must leave this list as it is, and clearing the
        // search must bring it back.
        const QStringList folder = shownNames(list);

        QTest::keyClicks(search, QStringLiteral("c"));
        QCOMPARE(shownNames(list), folder);
        QTest::keyClicks(search, QStringLiteral("a"));
        // The scan may still be on its way to the subfolder: the results fill in as it goes.
        QTRY_VERIFY_WITH_TIMEOUT(shownNames(list).contains(QStringLiteral("car.png"))
                                     && shownNames(list).contains(QStringLiteral("cat.png")),
                                 10000);
        QTest::keyClicks(search, QStringLiteral("t"));
        // No waiting: both pictures have already been found, so the third letter only narrows the
        // results.
        QCOMPARE(shownNames(list), QStringList{QStringLiteral("cat.png")});
        search->clear();
        // The user returns to the folder that was open before the search, not to the root.
        QCOMPARE(shownNames(list), folder);
    }

    void addToPagePlacesTheElementOnThePageShown()
    {
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/cat.png")));
        // Set before the board is built, so that it already holds when cat.png is pressed and the
        // button for adding it is expected.
        VqSettings::instance()->libraryShowDetailsForLocalItems->set(true);
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesWidget *library = libraryOf(running);
        QListView *list = listNamed(library, "FeatureList");
        QVERIFY(press(list, QStringLiteral("Pictures")));
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(list, QStringLiteral("cat.png")).isValid(), 10000);
        QVERIFY(press(list, QStringLiteral("cat.png")));

        QPushButton *addToPage = nullptr;
        for (QPushButton *button : library->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Add to page"))
                addToPage = button;
        }
        QVERIFY(addToPage && addToPage->isVisible());
        const VqGraphicsScene &page = *running.board().activeScene();
        // With none on the page beforehand, the single pixmap awaited below can only come from the
        // click.
        QCOMPARE(itemsOfType(page, VqItemType::Pixmap), 0);
        // The dock may be too narrow in the test's window for a click at the button's centre.
        addToPage->click();
        QTRY_COMPARE_WITH_TIMEOUT(itemsOfType(page, VqItemType::Pixmap), 1, 10000);
        // VqSettings::instance() is shared by the whole process, so the flag is put back for the
        // tests that follow.
        VqSettings::instance()->libraryShowDetailsForLocalItems->set(false);
    }

    void libraryElementsDroppedOnTheBoardArriveEach()
    {
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/a.png")));
        QVERIFY(VqLibraryFixture::writePicture(picturesFolder() + QStringLiteral("/b.png")));
        VqRunningBoard running;
        QVERIFY(running.isReady());
        QListView *list = listNamed(libraryOf(running), "FeatureList");
        QVERIFY(press(list, QStringLiteral("Pictures")));
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(list, QStringLiteral("b.png")).isValid(), 10000);
        // QAbstractItemModel::mimeData() hands the new object to its caller, hence the unique_ptr.
        // The indexes come from the same model that is asked, as Qt requires.
        const std::unique_ptr<QMimeData> drag(list->model()->mimeData(
            {rowNamed(list, QStringLiteral("a.png")), rowNamed(list, QStringLiteral("b.png"))}));
        // The model must give the library's own mime type; a plain QMimeData would not be a drag
        // of library elements.
        QVERIFY(qobject_cast<VqFeaturesMimeData *>(drag.get()));

        // The drop is handed to the board directly, without mouse events. The test still owns the
        // data, which stays alive until after the wait below.
        running.board().processMimeData(drag.get(), QPointF(100, 100));
        QTRY_COMPARE_WITH_TIMEOUT(itemsOfType(*running.board().activeScene(), VqItemType::Pixmap), 2, 10000);
    }

    void theDocumentShownIsAFavoriteOfTheRunOnly()
    {
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesController *controller = libraryOf(running)->featuresController();
        const std::shared_ptr<VqDocumentProxy> document = running.document();
        // Of the two favorite checks only the session one may succeed, and the missing favorites
        // file at the end confirms that nothing was saved.
        QVERIFY(controller->isDocumentInSessionFavorites(document->documentFolderName()));
        QVERIFY(!controller->isDocumentInFavorites(document->documentFolderName()));
        // The favorite is looked up by the URL of the metadata file in the document's folder, not
        // by that of the folder itself.
        const QUrl metadata = QUrl::fromLocalFile(document->persistencePath() + QStringLiteral("/metadata.rdf"));
        QCOMPARE(controller->favoriteName(metadata), document->name());
        QVERIFY(!QFile::exists(VqLibraryFixture::favoritesFile()));
    }

    void downloadsForTheLibraryAreStoredInTheirCategory()
    {
        // Declared before the board and therefore destroyed after it, so the server can answer for
        // as long as the board lives.
        VqLoopbackHttpServer server;
        server.setReply(QStringLiteral("/pic"), pictureReply(QSize(20, 10)));
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesController *controller = libraryOf(running)->featuresController();

        sDownloadFileDesc download;
        download.target = eTargetLibrary;
        // The name holds characters unfit for a file name. In the expected result the colon and
        // the space together become one underscore and the question mark another: "My: pic?" is
        // stored as My_pic_.jpg.
        download.name = QStringLiteral("My: pic?");
        download.sourceUrl = server.url(QStringLiteral("/pic")).toString();
        VqDownloadManager::instance()->addFileToDownload(download);
        const QString stored = VqSettings::userImageDirectory() + QStringLiteral("/My_pic_.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stored), 10000);
        QCOMPARE(QImage(stored).size(), QSize(20, 10));
        // Not awaited: by the time the file is seen on disk, the controller must already list it
        // under Pictures.
        QVERIFY(holdsElement(*controller, stored, QStringLiteral("/root/Pictures")));
    }
};

// The web search page starts the web engine: a class of its own.
class tst_VqFeaturesWebSearch final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first init(). When the QVERIFY fails here, Qt Test skips the test
    // functions of the class.
    void initTestCase()
    {
        VqTestWebEngine::start();
        QVERIFY(VqTestFiles::installEtcFiles());
    }
    void init()
    {
        VqLibraryFixture::reset();
        QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    }

    void aResourceFoundBySearchIsAddedToTheLibrary()
    {
        // The page's metadata points at this server, so it is declared first and outlives the
        // board that downloads from it.
        VqLoopbackHttpServer server;
        server.setReply(QStringLiteral("/found"), pictureReply(QSize(30, 20)));
        // The search tool is a folder whose name ends in .wgs; its config.xml names search.html as
        // the page to show.
        const QString widget = VqLibraryFixture::libraryFolder(QStringLiteral("SearchDirectory")) + QStringLiteral("/find.wgs");
        // This text is placed inside a double-quoted JavaScript string further down, so it must
        // contain neither double quotes nor line breaks.
        const QByteArray metadata = "<metadata><item><key>Url</key><value>" + server.url(QStringLiteral("/found")).toEncoded()
                                  + "</value></item><item><key>Title</key><value>Found it</value></item></metadata>";
        QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/config.xml"),
                                       "<widget xmlns='http://www.w3.org/ns/widgets'><content src='search.html'/></widget>"));
        // The page sends its metadata only on the pellamready event, before which it does not
        // count on the pellam object.
        QVERIFY(VqTestFiles::writeFile(widget + QStringLiteral("/search.html"),
                                       "<html><head><script>document.addEventListener('pellamready', function () {"
                                       " pellam.sendFileMetadata(\"" + metadata + "\"); });</script></head>"
                                       "<body>search</body></html>"));
        VqRunningBoard running;
        QVERIFY(running.isReady());
        VqFeaturesWidget *library = libraryOf(running);
        QListView *list = listNamed(library, "FeatureList");
        QVERIFY(press(list, QStringLiteral("Web search")));
        QTRY_VERIFY_WITH_TIMEOUT(rowNamed(list, QStringLiteral("find.wgs")).isValid(), 10000);
        QVERIFY(press(list, QStringLiteral("find.wgs")));

        QPushButton *addToLibrary = nullptr;
        // The button is found while it may still be hidden, so existence and visibility are
        // checked apart: it has to show up once the page has loaded and sent its metadata, which
        // takes time.
        for (QPushButton *button : library->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Add to library"))
                addToLibrary = button;
        }
        QVERIFY(addToLibrary);
        QTRY_VERIFY_WITH_TIMEOUT(addToLibrary->isVisible(), 10000);
        addToLibrary->click();
        // The file is named after the Title of the metadata, not after the URL: "Found it" becomes
        // Found_it.jpg, while the address ends in /found.
        const QString stored = VqSettings::userImageDirectory() + QStringLiteral("/Found_it.jpg");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(stored), 10000);
        QCOMPARE(QImage(stored).size(), QSize(30, 20));
    }
};

// The .moc file is included below because the Q_OBJECT classes are declared in this source file
// and not in a header.
VQ_TEST_CLASS(tst_VqFeaturesWidget)
VQ_TEST_CLASS(tst_VqFeaturesWebSearch)
#include "tst_VqFeaturesWidget.moc"
