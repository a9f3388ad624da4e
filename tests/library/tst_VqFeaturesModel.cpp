/*
 * Checks the library's item model through the controller that scans a Pictures folder on disk into
 * it. Before each test the fixture files are written and scanned, and afterwards the views and
 * then the controller are destroyed. A test finds its rows by virtual path, acts on the model, the
 * controller or the delegate, and compares the resulting rows, and often the files on disk, with
 * what it expects. The cases of a data-driven test come from the function of the same name ending
 * in _data.
 */
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "library/VqLibraryFixture.h"

#include "foundation/VqSettings.h"
#include "library/VqFeature.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesItemDelegate.h"
#include "library/VqFeaturesMimeData.h"
#include "library/VqFeaturesModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QLocale>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <memory>

/// The library model, its filters and its drag data, over a scanned fixture
/// Pictures folder holding a.png, the folders foo (x.png), foobar (y.png),
/// dest, A, AB and catalog.
class tst_VqFeaturesModel final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void drag_carriesUrlsAndTypesInOrder();
    void flags_data();
    void flags();
    void drop_ignoredOrOnAColumnChangesNothing();
    void move_ontoAFolderHoldingTheNameKeepsTheSource();
    void move_ofAFolderLeavesItsNamesakesAlone();
    void dropOnTheRoot_takesTheElementOutOfTheTrashIntoTheCategoryOfItsKind_data();
    void dropOnTheRoot_takesTheElementOutOfTheTrashIntoTheCategoryOfItsKind();
    void search_needsTwoCharactersAndListsNoFolders();
    void pathBar_showsTheFoldersDownToTheCurrentOne();
    void delegate_dropsPackageExtensions_data();
    void delegate_dropsPackageExtensions();
    void removeRows_pastTheEndRemovesNothing();
    void removeOfAUrl_takesOnlyTheFirstMatchingRow_data();
    void removeOfAUrl_takesOnlyTheFirstMatchingRow();

private:
    static QString folder() { return VqLibraryFixture::libraryFolder(QStringLiteral("ImageDirectory")); }
    static void writePicture(const QString &path)
    {
        QVERIFY2(VqLibraryFixture::writePicture(path), qPrintable(path));
    }
    // Searches the top-level rows one by one, because folders and files at every depth sit side by
    // side in the model and only the virtual path tells where an element belongs. Gives an invalid
    // index when no row has the path, which tests use to assert that an element is gone.
    QModelIndex indexOf(const QString &virtualPath) const
    {
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const QModelIndex index = m_model->index(row, 0);
            if (index.data(Qt::UserRole + 1).value<VqFeature>().fullVirtualPath() == virtualPath)
                return index;
        }
        return QModelIndex();
    }
    // For a path without a row the invalid index yields an invalid variant, so the result is a
    // default-constructed element rather than an error.
    VqFeature elementAt(const QString &virtualPath) const
    {
        return indexOf(virtualPath).data(Qt::UserRole + 1).value<VqFeature>();
    }
    // Takes any item model, so the same helper reads the filtered models behind the views as well
    // as the source model. The order is that of the rows shown.
    static QStringList virtualPaths(const QAbstractItemModel *model)
    {
        QStringList paths;
        for (int row = 0; row < model->rowCount(); ++row)
            paths << model->index(row, 0).data(Qt::UserRole + 1).value<VqFeature>().fullVirtualPath();
        return paths;
    }

    std::unique_ptr<VqFeaturesController> m_controller;
    std::unique_ptr<QListView> m_list;
    std::unique_ptr<QListView> m_pathBar;
    // Borrowed from the proxy behind the element list, not owned here, and fetched again by each
    // init().
    VqFeaturesModel *m_model = nullptr;
};

void tst_VqFeaturesModel::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    VqLibraryFixture::reset();
    writePicture(folder() + "/a.png");
    writePicture(folder() + "/foo/x.png");
    // The name begins with that of its neighbour foo, so matching folders by a bare text prefix
    // would wrongly catch foobar too.
    writePicture(folder() + "/foobar/y.png");
    // Has the same name as the picture directly in Pictures, which sets up the name clash for the
    // move test.
    writePicture(folder() + "/dest/a.png");
    for (const char *name : {"/A", "/AB", "/catalog"})
        QVERIFY(QDir().mkpath(folder() + name));
    m_controller = std::make_unique<VqFeaturesController>();
    m_list = std::make_unique<QListView>();
    m_pathBar = std::make_unique<QListView>();
    m_controller->attachElementListView(m_list.get());
    m_controller->attachPathListView(m_pathBar.get());
    // The list shows the model through a sort and filter proxy, so the source model has to be
    // taken from beneath it. The static_cast relies on attachElementListView() having installed
    // such a proxy.
    m_model = qobject_cast<VqFeaturesModel *>(
        static_cast<QSortFilterProxyModel *>(m_list->model())->sourceModel());
    QVERIFY(m_model);
    // wait() counts only signals that arrive after it is called, so the scan has to finish through
    // the event loop. Without this wait the tests would look for rows that are not there yet.
    QSignalSpy finished(m_controller.get(), &VqFeaturesController::scanFinished);
    QVERIFY(finished.wait(10000));
}

void tst_VqFeaturesModel::cleanup()
{
    // Both views go first, so the controller they were attached to still exists while they are
    // destroyed.
    m_list.reset();
    m_pathBar.reset();
    m_controller.reset();
}

void tst_VqFeaturesModel::drag_carriesUrlsAndTypesInOrder()
{
    const QModelIndex image = indexOf("/root/Pictures/a.png");
    const QModelIndex folderIndex = indexOf("/root/Pictures/foo");
    // The invalid index in the middle has to be skipped: three indexes go in, two URLs come out.
    std::unique_ptr<QMimeData> data(m_model->mimeData({image, QModelIndex(), folderIndex}));

    QCOMPARE(data->urls(), QList<QUrl>({QUrl::fromLocalFile(folder() + "/a.png"),
                                        QUrl::fromLocalFile(folder() + "/foo")}));
    // One number per element, joined by a colon in the order of the URLs: 8 belongs to the picture
    // and 2 to the folder.
    QCOMPARE(data->data("Pellam/featureTypes"), QByteArray("8:2"));
    auto *library = qobject_cast<VqFeaturesMimeData *>(data.get());
    QVERIFY(library);
    QCOMPARE(library->features().size(), 2);
    // Compares the first entry of the list, not a text prefix, so URLs have to be the first type
    // offered.
    QVERIFY(m_model->mimeTypes().startsWith("text/uri-list"));
}

void tst_VqFeaturesModel::flags_data()
{
    QTest::addColumn<QString>("virtualPath");
    QTest::addColumn<bool>("drag");
    QTest::addColumn<bool>("drop");
    // The root, the categories and the trash accept drops but cannot be dragged themselves.
    QTest::newRow("root") << "/root" << false << true;
    QTest::newRow("category") << "/root/Pictures" << false << true;
    QTest::newRow("trash") << "/root/Trash" << false << true;
    QTest::newRow("folder") << "/root/Pictures/foo" << true << true;
    QTest::newRow("image") << "/root/Pictures/a.png" << true << false;
    // No row has this path, so the model is asked for the flags of an invalid index.
    QTest::newRow("no element") << "/root/nothing" << false << false;
}

void tst_VqFeaturesModel::flags()
{
    QFETCH(QString, virtualPath);
    QFETCH(bool, drag);
    QFETCH(bool, drop);
    const QModelIndex index = indexOf(virtualPath);
    const Qt::ItemFlags flags = m_model->flags(index);
    QCOMPARE(flags.testFlag(Qt::ItemIsDragEnabled), drag);
    QCOMPARE(flags.testFlag(Qt::ItemIsDropEnabled), drop);
    QVERIFY(!flags.testFlag(Qt::ItemIsEditable));
    QCOMPARE(flags.testFlag(Qt::ItemIsEnabled), index.isValid());
}

void tst_VqFeaturesModel::drop_ignoredOrOnAColumnChangesNothing()
{
    std::unique_ptr<QMimeData> data(m_model->mimeData({indexOf("/root/Pictures/a.png")}));
    const QModelIndex target = indexOf("/root/Pictures/A");
    const int rows = m_model->rowCount();

    // An ignored drop counts as handled and returns true, while the drop on column 1 below is
    // refused with false. Row -1 means a drop onto the target itself, not between its children.
    QVERIFY(m_model->dropMimeData(data.get(), Qt::IgnoreAction, -1, 0, target));
    QVERIFY(!m_model->dropMimeData(data.get(), Qt::MoveAction, -1, 1, target));

    QCOMPARE(m_model->rowCount(), rows);
    QVERIFY(QFile::exists(folder() + "/a.png"));
    QVERIFY(QDir(folder() + "/A").isEmpty());
}

void tst_VqFeaturesModel::move_ontoAFolderHoldingTheNameKeepsTheSource()
{
    QFile kept(folder() + "/dest/a.png");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray keptBytes = kept.readAll();
    std::unique_ptr<QMimeData> data(m_model->mimeData({indexOf("/root/Pictures/a.png")}));
    // Has to be set before the drop, since init() makes unexpected warnings fail the test. It also
    // demands the warning: the test fails if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not moved: .*a.png.* already exists"));

    // Returns true although the picture stays where it was, so the return value does not tell
    // whether a file was moved.
    QVERIFY(m_model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf("/root/Pictures/dest")));

    QVERIFY(QFile::exists(folder() + "/a.png"));
    QVERIFY(indexOf("/root/Pictures/a.png").isValid());
    QFile after(folder() + "/dest/a.png");
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), keptBytes);
}

void tst_VqFeaturesModel::move_ofAFolderLeavesItsNamesakesAlone()
{
    // Taken before the move, so that the element can be compared as a whole afterwards.
    const VqFeature foobarPicture = elementAt("/root/Pictures/foobar/y.png");

    m_model->moveFeature(elementAt("/root/Pictures/foo"), elementAt("/root/Pictures/dest"), Qt::MoveAction, true);

    QVERIFY(!QFileInfo::exists(folder() + "/foo"));
    QVERIFY(QFileInfo::exists(folder() + "/dest/foo/x.png"));
    // The contents of the folder move with it: both the virtual path and the file URL of x.png
    // must have the new folder in them.
    QCOMPARE(elementAt("/root/Pictures/dest/foo/x.png").fullPath(), QUrl::fromLocalFile(folder() + "/dest/foo/x.png"));
    QCOMPARE(elementAt("/root/Pictures/dest/foo").type(), VqFeatureType::Folder);
    QVERIFY(!indexOf("/root/Pictures/foo").isValid());
    QCOMPARE(elementAt("/root/Pictures/foobar/y.png"), foobarPicture);
    QCOMPARE(elementAt("/root/Pictures/foobar/y.png").fullPath(), QUrl::fromLocalFile(folder() + "/foobar/y.png"));
}

// The file extension decides the category: song.mp3 dropped on /root must end up in /root/Audios
// and in the user's audio folder.
void tst_VqFeaturesModel::dropOnTheRoot_takesTheElementOutOfTheTrashIntoTheCategoryOfItsKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("folder");
    QTest::newRow("sound") << "song.mp3" << "/root/Audios" << VqSettings::userAudioDirectory();
    QTest::newRow("video") << "film.mp4" << "/root/Movies" << VqSettings::userVideoDirectory();
    QTest::newRow("widget") << "clock.wgt" << "/root/Interactivities"
                            << VqLibraryFixture::libraryFolder(QStringLiteral("InteractivitiesDirectory"));
    QTest::newRow("picture") << "p.png" << "/root/Pictures" << VqSettings::userImageDirectory();
}

void tst_VqFeaturesModel::dropOnTheRoot_takesTheElementOutOfTheTrashIntoTheCategoryOfItsKind()
{
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, folder);
    const QString trashed = VqSettings::userTrashDirPath() + '/' + name;
    // A widget is a folder with a config.xml and a start page, while the sound and the video are
    // plain text, since nothing here decodes them.
    if (name.endsWith(".png"))
        writePicture(trashed);
    else if (name.endsWith(".wgt"))
        QVERIFY(VqTestFiles::writeFile(trashed + "/config.xml", "<widget xmlns=\"http://www.w3.org/ns/widgets\"/>")
                && VqTestFiles::writeFile(trashed + "/index.html", "<html/>"));
    else
        QVERIFY(VqTestFiles::writeFile(trashed, "not decoded here"));
    // The file was written after the scan in init(), so the trash has to be scanned again. The row
    // is looked up right after the call, without waiting.
    m_controller->scanFolderNow(QUrl::fromLocalFile(VqSettings::userTrashDirPath()), "/root/Trash");
    std::unique_ptr<QMimeData> data(m_model->mimeData({indexOf("/root/Trash/" + name)}));
    // Catches a failed scan early: without a row the index is invalid and the drag data would hold
    // no URL.
    QVERIFY(data->hasUrls());

    QVERIFY(m_model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf("/root")));

    QVERIFY(!QFileInfo::exists(trashed));
    QVERIFY(QFileInfo::exists(folder + '/' + name));
    QCOMPARE(elementAt(category + '/' + name).fullPath(), QUrl::fromLocalFile(folder + '/' + name));
    QVERIFY(!indexOf("/root/Trash/" + name).isValid());
}

void tst_VqFeaturesModel::search_needsTwoCharactersAndListsNoFolders()
{
    QAbstractItemModel *folderList = m_list->model();
    m_controller->filterByPath("/root/Pictures");
    const QStringList shown = virtualPaths(folderList);

    // One character is too short to search, so the view keeps the very same model and rows.
    m_controller->searchStarted("a", m_list.get());
    QCOMPARE(m_list->model(), folderList);
    QCOMPARE(virtualPaths(m_list->model()), shown);

    // Matches y.png in spite of the capital and finds it in the subfolder foobar, although the
    // current folder is Pictures. The results come from a different model set on the view.
    m_controller->searchStarted("Y.p", m_list.get());
    QVERIFY(m_list->model() != folderList);
    QCOMPARE(virtualPaths(m_list->model()), QStringList({"/root/Pictures/foobar/y.png"}));

    // An empty result passes as well; the loop only demands that no listed element is a folder.
    m_controller->searchStarted("ca", m_list.get());
    for (const QString &path : virtualPaths(m_list->model()))
        QVERIFY2(!elementAt(path).isFolder(), qPrintable(path)); // "catalog" is a folder

    m_controller->searchStarted("", m_list.get());
    QCOMPARE(m_list->model(), folderList);
    QCOMPARE(virtualPaths(m_list->model()), shown);
}

void tst_VqFeaturesModel::pathBar_showsTheFoldersDownToTheCurrentOne()
{
    m_controller->filterByPath("/root/Pictures/A");
    QCOMPARE(virtualPaths(m_pathBar->model()), QStringList({"/root", "/root/Pictures", "/root/Pictures/A"}));
    // The folder A is empty, so the list has no rows while the path bar has three.
    QCOMPARE(virtualPaths(m_list->model()), QStringList());
}

void tst_VqFeaturesModel::delegate_dropsPackageExtensions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("widget") << "clock.wgt" << "clock";
    // The extension is cut out wherever it stands in the name, not just at the end.
    QTest::newRow("inside the name") << "a.swf.txt" << "a.txt";
    QTest::newRow("picture") << "a.png" << "a.png";
}

void tst_VqFeaturesModel::delegate_dropsPackageExtensions()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const VqFeaturesItemDelegate delegate(nullptr, nullptr);
    QCOMPARE(delegate.displayText(name, QLocale()), shown);
}

void tst_VqFeaturesModel::removeRows_pastTheEndRemovesNothing()
{
    const int rows = m_model->rowCount();
    QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
    // A range reaching past the last row is refused as a whole, not cut down to the rows that
    // exist.
    QVERIFY(!m_model->removeRows(0, rows + 1));
    QVERIFY(!m_model->removeRows(-1, 1));
    QCOMPARE(m_model->rowCount(), rows);
    QCOMPARE(removed.count(), 0);
}

void tst_VqFeaturesModel::removeOfAUrl_takesOnlyTheFirstMatchingRow_data()
{
    QTest::addColumn<bool>("favoritesOnly");
    QTest::addColumn<QString>("urlText"); // "" for a.png's own URL text
    QTest::addColumn<QStringList>("remaining"); // the rows of a.png's URL left
    // The match ignores case, and the Pictures row comes before the Favorites row, so the
    // Favorites entry is the one left.
    QTest::newRow("any row, the URL in capitals") << false << "upper" << QStringList({"/root/Favorites/a.png"});
    QTest::newRow("the Favorites entry") << true << "" << QStringList({"/root/Pictures/a.png"});
    QTest::newRow("a URL no row has") << false << "file:///nowhere/a.png"
                                      << QStringList({"/root/Pictures/a.png", "/root/Favorites/a.png"});
}

void tst_VqFeaturesModel::removeOfAUrl_takesOnlyTheFirstMatchingRow()
{
    QFETCH(bool, favoritesOnly);
    QFETCH(QString, urlText);
    QFETCH(QStringList, remaining);
    const QUrl url = QUrl::fromLocalFile(folder() + "/a.png");
    // Gives a.png a second row with the same URL, so that there are two candidates for removal.
    m_controller->addToFavorite(url, QString(), true);
    if (urlText.isEmpty())
        urlText = url.toString();
    else if (urlText == "upper")
        urlText = url.toString().toUpper();
    const int rows = m_model->rowCount();

    if (favoritesOnly)
        m_model->removeFavoriteEntry(urlText);
    else
        m_model->removeByUrl(urlText);

    QStringList left;
    for (const VqFeature &element : std::as_const(*m_controller->featuresList()))
        if (element.fullPath() == url)
            left << element.fullVirtualPath();
    QCOMPARE(left, remaining);
    // Two rows left means nothing matched and the count stays; one left means exactly one row
    // went.
    QCOMPARE(m_model->rowCount(), rows - (remaining.size() == 2 ? 0 : 1));
}

VQ_TEST_CLASS(tst_VqFeaturesModel)
#include "tst_VqFeaturesModel.moc"
