// The documents mode as the user drives it: its window, the tree's folders and
// documents, the page grid, the trash, the settings it keeps, and imports and exports, with
// the dialogs answered by the test and the files of the test's repository read back.
#include "support/VqTemporaryDocument.h"
#include "support/VqTestDocumentFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestPdf.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestZip.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentThumbnailWidget.h"
#include "documents/VqDocumentThumbnailsView.h"
#include "documents/VqThumbnail.h"
#include "documents/VqThumbnailArranger.h"
#include "documents/VqThumbnailScene.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeNode.h"
#include "documents/VqDocumentTreeView.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqApplicationController.h"
#include "app/VqDisplayManager.h"
#include "app/VqMainWindow.h"

#include "board/VqBoardController.h"
#include "board/VqBoardPaletteManager.h"

#include "adaptors/VqDocumentManager.h"
#include "adaptors/VqExportAdaptor.h"

#include "library/VqFeaturesController.h"
#include "library/VqFeaturesWidget.h"

#include "document/VqAssetPageFiles.h"
#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqMimeData.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QUuid>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSlider>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {
// Gives an empty text when the file cannot be opened, so a caller that polls for some content just
// goes on waiting until the file is there.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// Each case runs in an application of its own: init() puts up the window, the controllers and the
// documents mode, and cleanup() takes them down and empties the repository. Cases act through tree
// rows, actions, keys and mouse, and read the result from the tree, the files, the settings or the
// last message.
class tst_VqDocumentController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void selectDocument_data();
    void selectDocument();
    void importIntoNoDocumentAsksNothing();
    void form_holdsItsElements();
    void newFolder_twiceNumbersTheSecond();
    void renameFolder_rewritesTheSubjectBelow();
    void delete_movesIntoTheTrashAndEmptyRemovesFolders();
    void delete_mixedSelectionDeletesForGoodOnlyWhatIsInTheTrash();
    void emptyFolder_holdingTheBoardsDocumentOffersANewOne();
    void trashPurge_keepsDocumentsUpToTheLimit_data();
    void trashPurge_keepsDocumentsUpToTheLimit();
    void favorite_renamedInTheTreeStaysAFavorite();
    void splitterAndSlider_writeTheSettingsFile();
    void importDialog_offersDocumentSetsOnlyForNewDocuments_data();
    void importDialog_offersDocumentSetsOnlyForNewDocuments();
    void importArchive_filesIntoTheSelectedFolder_data();
    void importArchive_filesIntoTheSelectedFolder();
    void failedImport_showsTheReasonTheImportFound_data();
    void failedImport_showsTheReasonTheImportFound();
    void exportMenu_listsTheAdaptorsInOrder();
    void addFolderOfImages_addsOnePagePerImage_data();
    void addFolderOfImages_addsOnePagePerImage();
    void addPagesFromFile_showsTheAddedPagesAtOnce_data();
    void addPagesFromFile_showsTheAddedPagesAtOnce();
    void duplicate_documentWithoutFolderAddsNoRow();
    void boardPageImport_asksThroughTheSameDialog();
    void pageDrop_movesTheDraggedPagesToTheDropPlace_data();
    void pageDrop_movesTheDraggedPagesToTheDropPlace();
    void shiftKeys_selectFromTheAnchorToTheMovingEnd();
    void shiftClick_selectsFromTheAnchorToThePage();
    void pressOnASelectedPage_keepsTheSelectionUntilRelease();
    void zoomSlider_setsTheWidthOfTheThumbnails();

private:
    VqDocumentTreeModel *tree() const;
    VqDocumentTreeView *treeView() const;
    std::shared_ptr<VqDocumentProxy> newDocument(const QString &group, const QString &name) const;
    void selectTreeRows(const QModelIndexList &treeIndexes) const;
    QString lastMessage() const;
    QAction *addAction(const QString &text) const;
    VqDocumentThumbnailWidget *thumbnails() const;
    /// A document of pageCount pages in a folder of its own, shown in the pages view.
    std::shared_ptr<VqDocumentProxy> shownDocumentOfPages(int pageCount, QList<QUuid> *pageUuids);
    QList<int> selectedPages() const;
    QPoint positionOfPage(int index, double offsetX = 0) const;

    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<VqTestMainWindow> m_mainWindow;
    // Stands in for the user in dialogs. Cases queue the paths a file dialog is to return before
    // they trigger it, and read askedBoxes() to see what was asked.
    std::unique_ptr<VqAnswerProvider> m_answers;
    VqDocumentController *m_controller = nullptr; // deleted by VqApplication::cleanup()
    // The folder of shownDocumentOfPages(): the repository writes into it in
    // the background until the case's clean-up has stopped it.
    std::unique_ptr<QTemporaryDir> m_pagesDir;
};

void tst_VqDocumentController::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_displays = std::make_unique<VqDisplayManager>();
    VqApplication::displayManager = m_displays.get();
    // Made before the controllers, which take the window in their constructors; the display
    // manager is told of it before they exist as well.
    m_mainWindow = std::make_unique<VqTestMainWindow>();
    VqMainWindow *window = m_mainWindow->window();
    m_displays->setControlWidget(window);
    VqApplication::mainWindow = window;
    VqApplication::boardController = new VqBoardController(window);
    VqPageContext::set(VqApplication::boardController);
    // Runs once the controller is both the application's board controller and the current page
    // context. The application controller below needs the board's two views, so it is made after
    // this.
    VqApplication::boardController->init();
    m_controller = new VqDocumentController(window);
    VqApplication::documentController = m_controller;
    VqApplication::applicationController =
        new VqApplicationController(VqApplication::boardController->controlView(),
                                    VqApplication::boardController->displayView(), window, nullptr, nullptr);
    m_answers = std::make_unique<VqAnswerProvider>(true);
    // A fixed size keeps the page grid's layout, and so the viewport positions that cases click
    // on, the same from run to run.
    window->resize(1024, 768);
    VqApplication::applicationController->showDocument();
    // Waits until the window is really on screen, because cases send mouse and key events to it
    // and measure its widgets.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_VqDocumentController::cleanup()
{
    m_answers.reset();
    // The window is the fixture's to delete.
    VqApplication::mainWindow = nullptr;
    // Has to run while the window and the display manager still exist, since the controllers were
    // built on them. It deletes m_controller too, so that pointer is cleared right after.
    VqApplication::cleanup();
    m_controller = nullptr;
    m_mainWindow.reset();
    VqApplication::displayManager = nullptr;
    m_displays.reset();
    // Comes after the clean-up above, which stops the background writes into this folder.
    m_pagesDir.reset();
    // Each case starts from an empty repository, whatever the last one left.
    QVERIFY(QDir(VqSettings::userDocumentDirectory()).removeRecursively());
}

// The indexes of this model are source indexes. The view shows it through a proxy, so they must be
// mapped before they go to the view's selection model or to indexWidget().
VqDocumentTreeModel *tst_VqDocumentController::tree() const
{
    return VqDocumentTreeModel::repositoryTree();
}

VqDocumentTreeView *tst_VqDocumentController::treeView() const
{
    return m_controller->controlWidget()->findChild<VqDocumentTreeView *>(QStringLiteral("documentTreeView"));
}

// Creates a document inside the repository. The group is the folder path in the tree, as in
// MyDocuments/A/S, and the last part of it becomes the document's parent folder. Null when the
// creation fails.
std::shared_ptr<VqDocumentProxy> tst_VqDocumentController::newDocument(const QString &group, const QString &name) const
{
    return VqPersistenceManager::instance()->createDocument(group, name, true, QString(), 0, false);
}

// Replaces the tree's selection with the given source indexes, selected in the order of the list,
// so a case can decide which row comes first.
void tst_VqDocumentController::selectTreeRows(const QModelIndexList &treeIndexes) const
{
    VqDocumentTreeView *view = treeView();
    view->expandAll();
    view->clearSelection();
    // The view's model is the proxy over the repository tree; the selection model accepts only the
    // proxy's own indexes.
    const auto *proxy = static_cast<const QAbstractProxyModel *>(view->model());
    for (const QModelIndex &index : treeIndexes)
        view->selectionModel()->select(proxy->mapFromSource(index), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Called once the whole list is selected, so the controller has taken up the final selection
    // before the case goes on.
    m_controller->pageSelectionChanged();
}

QString tst_VqDocumentController::lastMessage() const
{
    return VqApplication::applicationController->lastMessage();
}

// An entry of the menu of the tool bar's add button.
QAction *tst_VqDocumentController::addAction(const QString &text) const
{
    const QList<QAction *> actions = m_controller->controlWidget()->findChildren<QAction *>();
    // Compares the complete shown text, so the caller must give the label exactly as the menu
    // shows it; null when no action carries it.
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

VqDocumentThumbnailWidget *tst_VqDocumentController::thumbnails() const
{
    return m_controller->controlWidget()->findChild<VqDocumentThumbnailWidget *>(QStringLiteral("thumbnailWidget"));
}

// A document of pageCount pages in dir, each with its own page uuid, shown in the thumbnails.
std::shared_ptr<VqDocumentProxy> tst_VqDocumentController::shownDocumentOfPages(int pageCount,
                                                                                 QList<QUuid> *pageUuids)
{
    // Kept in a member rather than a local variable, because the folder has to outlast the case's
    // own scope: cleanup() removes it after the writer has stopped.
    m_pagesDir = std::make_unique<QTemporaryDir>();
    const QTemporaryDir &dir = *m_pagesDir;
    if (!dir.isValid())
        return nullptr;
    // With their thumbnail files there, no page is rendered to show it.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (int index = 0; index < pageCount; ++index) {
        // Any page or picture that cannot be written ends the set-up with null, so the cases need
        // to check only the returned document.
        if (!VqAssetPageFiles::writePage(dir.path(), index, QString())
            || !picture.save(VqThumbnailAdaptor::thumbnailPath(dir.path(), index)))
            return nullptr;
    }
    // The test's document folder has no metadata file yet.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Document size not found")));
    // Takes over the folder filled above with its pageCount pages. This call must give the warning
    // announced just before: ignoreMessage() fails a case in which the message does not come.
    const auto document = VqPersistenceManager::instance()->createDocument(
        QStringLiteral("MyDocuments"), QStringLiteral("Pages"), false, dir.path(), pageCount, false);
    if (!document)
        return nullptr;
    for (int index = 0; index < pageCount; ++index) {
        const QUuid uuid = QUuid::createUuid();
        // A uuid travels with its page when pages are moved, which lets a case recognise a page
        // after its index has changed.
        if (!VqSvgSubsetAdaptor::setSceneUuid(document, index, uuid))
            return nullptr;
        // The position in this list is the page's original index, so the caller has to pass an
        // empty list.
        pageUuids->append(uuid);
    }
    // Selecting the document's row is what brings it into the pages view.
    selectTreeRows({tree()->indexForProxy(document)});
    const std::shared_ptr<VqDocument> shown = thumbnails()->document();
    // Null also when the pages view shows some other document, so one check by the caller covers
    // both the set-up and the display.
    return shown && shown->proxy() == document ? document : nullptr;
}

QList<int> tst_VqDocumentController::selectedPages() const
{
    QList<int> pages;
    // Page indexes come out in the order in which the widget lists its selection; they are not
    // sorted here, so the comparisons in the cases test that order too.
    const QList<QGraphicsItem *> selection = thumbnails()->selectedThumbnails();
    for (const QGraphicsItem *item : selection)
        pages.append(static_cast<const VqThumbnail *>(item)->pageIndex());
    return pages;
}

// Viewport coordinates of page index's thumbnail centre, moved by offsetX scene units, scrolled into view.
QPoint tst_VqDocumentController::positionOfPage(int index, double offsetX) const
{
    VqDocumentThumbnailWidget *view = thumbnails();
    VqThumbnail *page = view->document()->thumbnailScene()->thumbnail(index);
    // Scrolls first and maps afterwards, because the viewport position depends on the scroll
    // position. For the same reason a position is good only until the next call scrolls the view
    // again.
    view->ensureVisible(page, 0, 0);
    return view->mapFromScene(page->sceneBoundingRect().center() + QPointF(offsetX, 0));
}

void tst_VqDocumentController::selectDocument_data()
{
    QTest::addColumn<bool>("selectedBefore");
    QTest::addColumn<bool>("select");
    QTest::addColumn<int>("announced");

    // Selected again, the document is announced again, so its thumbnails refresh.
    QTest::newRow("new document") << false << true << 1;
    QTest::newRow("the selected document again") << true << true << 1;
    QTest::newRow("none, after a document") << true << false << 1;
    // Nothing was selected and nothing gets selected, so listeners are not told.
    QTest::newRow("none, after none") << false << false << 0;
}

void tst_VqDocumentController::selectDocument()
{
    QFETCH(bool, selectedBefore);
    QFETCH(bool, select);
    QFETCH(int, announced);
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    // Done before the spy is attached, so the announcement of the starting document is not
    // counted.
    m_controller->setDocument(selectedBefore ? document.proxy() : nullptr);
    QSignalSpy announcements(m_controller, &VqDocumentContainer::documentSet);

    // The document lies outside the repository: no tree row to select.
    if (select)
        QTest::ignoreMessage(QtWarningMsg, "an issue occured while trying to select current index in document tree");
    m_controller->selectDocument(select ? document.proxy() : nullptr, true, false, false);

    QCOMPARE(m_controller->selectedDocument(), select ? document.proxy() : nullptr);
    QCOMPARE(announcements.size(), announced);
}

void tst_VqDocumentController::importIntoNoDocumentAsksNothing()
{
    // Without a target document the import gives up before it opens the file dialog, which the
    // provider would otherwise have recorded.
    QVERIFY(!m_controller->importFileIntoDocument(nullptr));
    QVERIFY(m_answers->askedBoxes().isEmpty());
}

// Checks the widgets by the object names through which the helpers and other cases look them up,
// so a renamed widget fails here with a clear cause.
void tst_VqDocumentController::form_holdsItsElements()
{
    QWidget *documents = m_controller->controlWidget();
    auto *splitter = documents->findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *slider = documents->findChild<QSlider *>(QStringLiteral("documentZoomSlider"));
    auto *sortOrder = documents->findChild<QToolButton *>(QStringLiteral("sortOrder"));
    QVERIFY(splitter && slider && sortOrder && treeView());
    // The same widget that thumbnails() returns, looked up here by the type
    // VqDocumentThumbnailsView.
    QVERIFY(documents->findChild<VqDocumentThumbnailsView *>(QStringLiteral("thumbnailWidget")));
    QCOMPARE(splitter->handleWidth(), 6);
    QVERIFY(!splitter->childrenCollapsible());
    QCOMPARE(splitter->minimumWidth(), 400);
    QCOMPARE(slider->minimum(), 50);
    QCOMPARE(slider->singleStep(), 10);
    QCOMPARE(slider->value(), 150);
    QVERIFY(sortOrder->isCheckable());
    QCOMPARE(sortOrder->toolTip(), QStringLiteral("Sort Order"));
    QCOMPARE(documents->windowTitle(), QStringLiteral("Veltro Documents"));
}

void tst_VqDocumentController::newFolder_twiceNumbersTheSecond()
{
    const QModelIndex parent = tree()->findOrCreateFolder(QStringLiteral("Lessons"));
    // The new folder is made below the selected row, so the parent must be selected before
    // createNewDocumentGroup().
    treeView()->setSelectedAndExpanded(parent);

    m_controller->createNewDocumentGroup();
    // A new folder starts with its name open in an editor, and that editor has to be closed before
    // the next folder is made.
    auto *editor = treeView()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return); // keeps the name offered
    // Selected anew so that the second folder goes below Lessons as well, whatever row the first
    // one left selected.
    treeView()->setSelectedAndExpanded(parent);
    m_controller->createNewDocumentGroup();

    QStringList names = tree()->childNames(parent, false);
    // Sorted because the case is about the names given, not about the order of the rows. The
    // second folder keeps its offered name, with 1 added since New Folder is taken.
    names.sort();
    QCOMPARE(names, (QStringList{"New Folder", "New Folder 1"}));
}

void tst_VqDocumentController::renameFolder_rewritesTheSubjectBelow()
{
    const auto document = newDocument(QStringLiteral("MyDocuments/A/S"), QStringLiteral("Lesson"));
    QVERIFY(document);
    // Folder paths start below MyDocuments here: A is the folder that the group MyDocuments/A/S
    // created.
    const QModelIndex folder = tree()->findOrCreateFolder(QStringLiteral("A"));

    treeView()->setSelectedAndExpanded(folder, true, true);
    const QModelIndex viewIndex = static_cast<QAbstractProxyModel *>(treeView()->model())->mapFromSource(folder);
    // The name editor is a widget set on the row, and indexWidget() knows rows by the view's
    // index, hence the mapping above.
    auto *editor = qobject_cast<QLineEdit *>(treeView()->indexWidget(viewIndex));
    QVERIFY(editor);
    // The typed letter has to replace the old name. If it were added to it, the path would read
    // MyDocuments/AB/S and the check below would fail.
    QTest::keyClicks(editor, QStringLiteral("B"));
    QTest::keyClick(editor, Qt::Key_Return);

    const QString metadata = document->persistencePath() + QStringLiteral("/metadata.rdf");
    // The metadata files are written in the background, so the text is polled for up to five
    // seconds. The document lies two levels down, in S, and its path must change though only A was
    // renamed.
    QTRY_VERIFY_WITH_TIMEOUT(fileText(metadata).contains(QStringLiteral("MyDocuments/B/S")), 5000);
}

void tst_VqDocumentController::delete_movesIntoTheTrashAndEmptyRemovesFolders()
{
    const auto document = newDocument(QStringLiteral("MyDocuments/Old"), QStringLiteral("Draft"));
    QVERIFY(document);
    selectTreeRows({tree()->indexForProxy(document)});

    // The first deletion only files the document under the trash: its folder on disk is still
    // there afterwards.
    m_controller->deleteSelectedItem();

    QVERIFY(tree()->isInTrash(tree()->indexForProxy(document)));
    QVERIFY(QFileInfo(document->persistencePath()).isDir());
    selectTreeRows({tree()->trashIndex()});
    // With the trash itself selected, the same action is labelled Empty, and the same
    // deleteSelectedItem() then deletes for good.
    QCOMPARE(m_mainWindow->window()->actionDelete->text(), QStringLiteral("Empty"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("deleting dir with path: .*")));
    m_controller->deleteSelectedItem();
    QVERIFY(!QFileInfo::exists(document->persistencePath()));
    // No row is left below the trash, so folders that came along with the document are gone as
    // well as the document.
    QCOMPARE(tree()->rowCount(tree()->trashIndex()), 0);
}

void tst_VqDocumentController::delete_mixedSelectionDeletesForGoodOnlyWhatIsInTheTrash()
{
    const auto trashed = newDocument(QStringLiteral("MyDocuments/Old"), QStringLiteral("Trashed"));
    const auto kept = newDocument(QStringLiteral("MyDocuments/Current"), QStringLiteral("Kept"));
    QVERIFY(trashed && kept);
    // Put into the trash through the model, so the deletion under test is the first one the
    // controller carries out.
    tree()->moveIndex(tree()->indexForProxy(trashed), tree()->trashIndex());
    treeView()->expandAll();
    // The document in the trash comes first in the selection.
    selectTreeRows({tree()->indexForProxy(trashed), tree()->indexForProxy(kept)});
    // This covers one message, so it allows for one deleted folder. If the kept document were
    // deleted too, the second warning would fail the case through failOnWarning() in init().
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("deleting dir with path: .*")));

    m_controller->deleteSelectedItem();

    // Each document is judged by its own place and not by the first one in the selection: the
    // trashed one leaves the disk, the other moves to the trash with its files intact.
    QVERIFY(!QFileInfo::exists(trashed->persistencePath()));
    QVERIFY(QFileInfo(kept->persistencePath()).isDir());
    QVERIFY(tree()->isInTrash(tree()->indexForProxy(kept)));
}

void tst_VqDocumentController::emptyFolder_holdingTheBoardsDocumentOffersANewOne()
{
    const auto shown = newDocument(QStringLiteral("Models"), QStringLiteral("Template"));
    QVERIFY(shown);
    VqBoardController *board = VqApplication::boardController;
    // Makes the document the board's own, which is the condition under which its removal calls for
    // a replacement.
    board->setActiveDocumentScene(shown, 0, true, false);
    QCOMPARE(board->selectedDocument(), shown);
    const QModelIndex models = tree()->indexForProxy(shown).parent();
    // Models is a top-level folder of the tree, so the deletion below is aimed at the folder's
    // content.
    QVERIFY(tree()->isTopLevelIndex(models));
    // The folder row, not the document, is selected: the selection holds no document.
    selectTreeRows({models});

    m_controller->deleteSelectedItem();

    QVERIFY(tree()->isInTrash(tree()->indexForProxy(shown)));
    // A new document, outside the trash, takes the trashed one's place.
    const std::shared_ptr<VqDocumentProxy> replacement = m_controller->selectedTreeDocument();
    // The controller must have selected the replacement in the tree as well, since it is read from
    // there.
    QVERIFY(replacement);
    QVERIFY(replacement != shown);
    QVERIFY(tree()->isOutsideTrash(tree()->indexForProxy(replacement)));
}

void tst_VqDocumentController::trashPurge_keepsDocumentsUpToTheLimit_data()
{
    QTest::addColumn<QString>("updatedAt");
    QTest::addColumn<int>("folderAgeDays");
    QTest::addColumn<bool>("kept");
    // The date is worked out in UTC when the rows are built, shortly before the document is
    // checked.
    const auto daysAgo = [](int days) { return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODate); };
    // By the time of the check this document is 30 days and a moment old and is still kept, so a
    // limit of 30 includes the thirtieth day. The next row, at 31 days, is past it.
    QTest::newRow("30 days ago") << daysAgo(30) << 0 << true;
    QTest::newRow("31 days ago") << daysAgo(31) << 0 << false;
    // A readable date decides on its own: changed yesterday, the document stays although its
    // folder is 40 days old.
    QTest::newRow("recent, in an old folder") << daysAgo(1) << 40 << true;
    QTest::newRow("empty, in a new folder") << QString() << 0 << true;
    // A date that cannot be read gives way to the age of the folder: a new folder keeps the
    // document, one of 40 days, as in the next row, loses it.
    QTest::newRow("unreadable, in a new folder") << "last week" << 0 << true;
    QTest::newRow("unreadable, in an old folder") << "last week" << 40 << false;
}

void tst_VqDocumentController::trashPurge_keepsDocumentsUpToTheLimit()
{
    QFETCH(QString, updatedAt);
    QFETCH(int, folderAgeDays);
    QFETCH(bool, kept);
    VqSettings *settings = VqSettings::instance();
    settings->documentEmptyTrashForOlderDocuments->set(true);
    settings->documentEmptyTrashDaysValue->set(30);
    const auto document = newDocument(QStringLiteral("MyDocuments/Old"), QStringLiteral("Aged"));
    QVERIFY(document);
    tree()->moveIndex(tree()->indexForProxy(document), tree()->trashIndex());
    // Set after the move into the trash, so nothing the move writes into the record can replace
    // the row's date.
    document->setMetaData(VqSettings::documentUpdatedAtKey, updatedAt);
    if (folderAgeDays > 0) {
        // A page write still under way would date the folder anew.
        VqPersistenceManager::instance()->waitUntilWritten(document);
        // Dates the folder back by whole days given in hours: 40 days are 960 hours before now.
        std::filesystem::last_write_time(QFile::encodeName(document->persistencePath()).toStdString(),
                                         std::filesystem::file_time_type::clock::now()
                                             - std::chrono::hours(24 * folderAgeDays));
    }

    // The check works both ways. An awaited deletion that does not happen leaves the message
    // outstanding and fails the case, and an unexpected deletion warns and fails it through
    // init().
    if (!kept)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("deleting dir with path: .*")));
    // What the application does as it quits.
    const QPersistentModelIndex trash = tree()->trashIndex();
    // The trash is held as a persistent index, which stays valid while rows are removed below it.
    m_controller->deleteDocumentsOlderThan(trash, settings->documentEmptyTrashDaysValue->get().toInt());
    // Deleting the documents can leave their folders behind without content, so these are cleared
    // in a second step, and only if the trash still has children.
    if (tree()->hasChildren(trash))
        m_controller->deleteEmptyFolders(trash);

    QCOMPARE(QFileInfo(document->persistencePath()).isDir(), kept);
    // The settings object is shared by all cases, so both values go back to their defaults.
    settings->documentEmptyTrashForOlderDocuments->reset();
    settings->documentEmptyTrashDaysValue->reset();
}

void tst_VqDocumentController::favorite_renamedInTheTreeStaysAFavorite()
{
    const auto document = newDocument(QStringLiteral("MyDocuments"), QStringLiteral("Before"));
    QVERIFY(document);
    const QModelIndex index = tree()->indexForProxy(document);
    selectTreeRows({index});
    // Acts on the document selected just before, so the favorite is made under the old name.
    m_mainWindow->window()->actionAddDocumentToFavorites->trigger();

    treeView()->setSelectedAndExpanded(index, true, true);
    const QModelIndex viewIndex = static_cast<QAbstractProxyModel *>(treeView()->model())->mapFromSource(index);
    auto *editor = qobject_cast<QLineEdit *>(treeView()->indexWidget(viewIndex));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("After"));
    QTest::keyClick(editor, Qt::Key_Return);

    const VqFeaturesController *library =
        VqApplication::boardController->paletteManager()->featuresWidget()->featuresController();
    // The library's entry for a document is addressed by the metadata file in the document's
    // folder. The rename leaves that path alone, so the entry is still found.
    const QUrl url = QUrl::fromLocalFile(document->persistencePath() + QStringLiteral("/metadata.rdf"));
    // Looked up by the folder's name, which is not the document's name; the shown name is checked
    // separately in the next line.
    QVERIFY(library->isDocumentInFavorites(document->documentFolderName()));
    QCOMPARE(library->favoriteName(url), QStringLiteral("After"));
}

void tst_VqDocumentController::splitterAndSlider_writeTheSettingsFile()
{
    QWidget *documents = m_controller->controlWidget();
    // A width of 1000 makes the right side predictable: with the handle at 300, 1000 - 300 = 700
    // is what the settings file must hold.
    documents->resize(1000, documents->height());
    auto *splitter = documents->findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *slider = documents->findChild<QSlider *>(QStringLiteral("documentZoomSlider"));

    // Sent by hand in place of a drag on the handle: position 300 of handle 1, the one between the
    // two panes.
    Q_EMIT splitter->splitterMoved(300, 1);
    slider->setValue(175);
    // The values are read back from the file, so the settings must be written out first.
    VqSettings::instance()->save();

    QCOMPARE(VqTestSettings::userFileValue(QStringLiteral("Document/SplitterLeftSize")).toInt(), 300);
    QCOMPARE(VqTestSettings::userFileValue(QStringLiteral("Document/SplitterRightSize")).toInt(), 700);
    QCOMPARE(VqTestSettings::userFileValue(QStringLiteral("Document/ThumbnailWidth")).toInt(), 175);
    VqSettings *settings = VqSettings::instance();
    // These settings outlive the case; left changed, they would carry over into the cases that
    // follow.
    for (VqSetting *setting : {settings->documentSplitterLeftSize, settings->documentSplitterRightSize,
                               settings->documentThumbnailWidth})
        setting->reset();
}

void tst_VqDocumentController::importDialog_offersDocumentSetsOnlyForNewDocuments_data()
{
    QTest::addColumn<bool>("intoDocument");
    QTest::newRow("import") << false;
    QTest::newRow("Add Pages from File") << true;
}

void tst_VqDocumentController::importDialog_offersDocumentSetsOnlyForNewDocuments()
{
    QFETCH(bool, intoDocument);
    const auto document = newDocument(QStringLiteral("MyDocuments"), QStringLiteral("Target"));
    QVERIFY(document);
    selectTreeRows({tree()->indexForProxy(document)});
    // Queued before the action is triggered, because the dialog is answered while trigger() is
    // still running.
    m_answers->queueAnswers({QVariant()}); // cancelled

    if (intoDocument)
        addAction(QStringLiteral("Add Pages from File"))->trigger();
    else
        m_mainWindow->window()->actionImport->trigger();

    const QList<VqAnswerProvider::AskedBox> boxes = m_answers->askedBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, VqAnswerProvider::BoxKind::OpenFileDialog);
    // The filter is the only difference between the two rows. It is compared with what the
    // document manager offers for the same flag, not with a fixed text.
    QCOMPARE(boxes.first().text, VqDocumentManager::instance()->importFileFilter(intoDocument));
}

void tst_VqDocumentController::importArchive_filesIntoTheSelectedFolder_data()
{
    QTest::addColumn<bool>("valid");
    QTest::newRow("an archive") << true;
    QTest::newRow("a broken archive") << false;
}

void tst_VqDocumentController::importArchive_filesIntoTheSelectedFolder()
{
    QFETCH(bool, valid);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString archive = dir.filePath(QStringLiteral("lesson.vqz"));
    if (valid) {
        const auto source = newDocument(QStringLiteral("MyDocuments"), QStringLiteral("Source"));
        QVERIFY(source);
        // The archive takes the files on disk: the queued metadata must be there first.
        VqPersistenceManager::instance()->persistDocumentMetadata(source, true);
        // The first adaptor in the manager's list is the one that writes the archive read back
        // below, so this case depends on the order of that list.
        VqExportAdaptor *exporter = VqDocumentManager::instance()->supportedExportAdaptors().first();
        exporter->setVerbose(false);
        QVERIFY(exporter->persistToFile(source, archive));
        // The adaptor belongs to the document manager and not to this case, so its setting is put
        // back.
        exporter->setVerbose(true);
    } else {
        // Closed when this block ends, so the text is on disk before the import opens the file.
        QFile broken(archive);
        QVERIFY2(broken.open(QIODevice::WriteOnly), qPrintable(broken.errorString()));
        broken.write("not an archive");
    }
    // Named after the data row, which gives each row a folder of its own and lets the row count
    // below start from zero.
    const QModelIndex folder = tree()->findOrCreateFolder(QTest::currentDataTag());
    selectTreeRows({folder});
    // The import dialog lets the user choose several files, so its answer is a list of paths, even
    // for one file.
    m_answers->queueAnswers({QStringList{archive}});
    if (!valid)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Import failed. Cause .*")));

    m_controller->importFile();

    // A broken archive must leave no half-made document behind in the folder.
    QCOMPARE(tree()->rowCount(folder), valid ? 1 : 0);
    QCOMPARE(lastMessage(),
             valid ? QStringLiteral("Import successful.") : QStringLiteral("Import of file lesson failed."));
}

void tst_VqDocumentController::failedImport_showsTheReasonTheImportFound_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    const QByteArray locked = VqTestPdf::passwordProtectedPdf();
    // Starts like a PDF but breaks off after the header, so the file is taken for a PDF and fails
    // when it is opened.
    const QByteArray damaged("%PDF-1.4 torn");
    // Five ways into the import times two kinds of file make ten rows. All of them must end in a
    // message with the same wording.
    for (const char *road : {"Import", "Add Pages from File", "board's Import Page", "board's added file",
                             "file opened with the program"}) {
        QTest::addRow("%s, PDF protected by a password", road)
            << road << locked << QStringLiteral("the PDF is protected by a password");
        QTest::addRow("%s, damaged PDF", road)
            << road << damaged << QStringLiteral("the file is not a PDF or is damaged");
    }
}

void tst_VqDocumentController::failedImport_showsTheReasonTheImportFound()
{
    QFETCH(QString, road);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    // Empty content means that the protected file could not be made. Without this check the import
    // would fail for a different reason and the message comparison would mislead.
    QVERIFY2(!content.isEmpty(), "qpdf could not write the protected PDF");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lesson.pdf"));
    QVERIFY(VqTestFiles::writeFile(path, content));
    const auto document = newDocument(QStringLiteral("MyDocuments"), QStringLiteral("Target"));
    QVERIFY(document);
    selectTreeRows({tree()->indexForProxy(document)});
    // Whichever way the file comes in, opening it gives this one warning, so it is awaited before
    // the ways part.
    QTest::ignoreMessage(QtWarningMsg, "an error occured while trying to open the PDF file");
    VqBoardController *board = VqApplication::boardController;

    if (road == QLatin1String("Import")) {
        // The new document made for the file goes again.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^deleting dir with path: ")));
        m_answers->queueAnswers({QStringList{path}});
        m_mainWindow->window()->actionImport->trigger();
    } else if (road == QLatin1String("Add Pages from File")) {
        // This dialog returns a single file, so the answer is a plain path and not a list as for
        // Import.
        m_answers->queueAnswers({path});
        addAction(QStringLiteral("Add Pages from File"))->trigger();
    } else if (road == QLatin1String("board's Import Page")) {
        m_answers->queueAnswers({path});
        board->importPage();
    } else if (road == QLatin1String("board's added file")) {
        board->downloadURL(QUrl::fromLocalFile(path));
    } else {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^deleting dir with path: ")));
        VqApplication::applicationController->importFile(path);
    }

    // The message names the file with its suffix and ends with the reason the import found, not
    // with a general failure text.
    QCOMPARE(lastMessage(), QStringLiteral("Import of file lesson.pdf failed: %1.").arg(reason));
}

void tst_VqDocumentController::exportMenu_listsTheAdaptorsInOrder()
{
    QStringList expected;
    const QList<VqExportAdaptor *> adaptors = VqDocumentManager::instance()->supportedExportAdaptors();
    for (const VqExportAdaptor *adaptor : adaptors)
        expected.append(adaptor->exportName());

    QToolButton *button = nullptr;
    // The button is reached through the action: a tool bar that shows an action makes a
    // QToolButton for it, and this is among the action's associated objects.
    const QList<QObject *> shownBy = m_mainWindow->window()->actionExport->associatedObjects();
    for (QObject *object : shownBy) {
        if (auto *candidate = qobject_cast<QToolButton *>(object))
            button = candidate;
    }
    QVERIFY(button && button->menu());
    QStringList shown;
    const QList<QAction *> actions = button->menu()->actions();
    for (const QAction *action : actions)
        shown.append(action->text());
    // Compares the lists as they are, so both the names and their order must follow the document
    // manager's adaptors.
    QCOMPARE(shown, expected);
    QCOMPARE(button->objectName(), QStringLiteral("vqButtonMenu"));
}

void tst_VqDocumentController::addFolderOfImages_addsOnePagePerImage_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<bool>("damagedImage");
    QTest::addColumn<QString>("message");
    QTest::newRow("two images") << 2 << false << "";
    QTest::newRow("no image") << 0 << false << "Folder does not contain any image files";
    // Reading the folder succeeds here, but its one image does not: no page is added, and the
    // message names the file and the cause.
    QTest::newRow("a damaged image only")
        << 0 << true << "Import of file broken.png failed: the file is not an image that can be read.";
}

void tst_VqDocumentController::addFolderOfImages_addsOnePagePerImage()
{
    QFETCH(int, images);
    QFETCH(bool, damagedImage);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < images; ++i) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("picture%1.png").arg(i))));
    }
    if (damagedImage)
        QVERIFY(VqTestFiles::writeFile(dir.filePath(QStringLiteral("broken.png")), "not a picture"));
    const auto document = newDocument(QStringLiteral("MyDocuments"), QStringLiteral("Album"));
    QVERIFY(document);
    // Counted instead of assumed, since a new document already has pages of its own.
    const int pagesBefore = document->pageCount();
    selectTreeRows({tree()->indexForProxy(document)});
    m_answers->queueAnswers({dir.path()});

    addAction(QStringLiteral("Add Folder of Images"))->trigger();

    QCOMPARE(document->pageCount(), pagesBefore + images);
    // The row with two good images leaves the message open and checks only the number of pages.
    if (!message.isEmpty())
        QCOMPARE(lastMessage(), message);
}

void tst_VqDocumentController::addPagesFromFile_showsTheAddedPagesAtOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a document archive") << "lesson.vqz";
    QTest::newRow("a PDF") << "lesson.pdf";
}

void tst_VqDocumentController::addPagesFromFile_showsTheAddedPagesAtOnce()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(file);
    // Both files carry two pages, so the same expectations hold for either format.
    if (file.endsWith(QLatin1String(".pdf")))
        QVERIFY(VqTestPdf::writeTextPdf(path, 2));
    else
        QVERIFY(VqTestZip::writeZip(path, {{"metadata.rdf", VqTestDocumentFiles::metadataFile("Lesson")},
                                           {"page000.svg", VqTestDocumentFiles::pageFile(QByteArray())},
                                           {"page001.svg", VqTestDocumentFiles::pageFile(QByteArray())}}));
    const auto document = newDocument(QStringLiteral("MyDocuments"), QStringLiteral("Target"));
    QVERIFY(document);
    selectTreeRows({tree()->indexForProxy(document)});
    // The document must be on show before the import; otherwise the thumbnails read below would
    // not prove that a view already open was refreshed.
    QCOMPARE(thumbnails()->document()->proxy(), document);
    m_answers->queueAnswers({path});

    addAction(QStringLiteral("Add Pages from File"))->trigger();

    // The page the new document started with plus the two added ones.
    QCOMPARE(document->pageCount(), 3);
    QList<int> shown;
    const QList<QGraphicsItem *> items = thumbnails()->scene()->items();
    for (const QGraphicsItem *item : items) {
        // The scene holds other items besides the thumbnails, so only those of the right type are
        // counted.
        if (const auto *page = dynamic_cast<const VqThumbnail *>(item))
            shown.append(page->pageIndex());
    }
    // QGraphicsScene::items() lists by stacking order and not by page, so the indexes are sorted
    // before the comparison. Nothing waits between the action and this reading, which is what
    // shown at once means here.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, QList<int>({0, 1, 2}));
}

void tst_VqDocumentController::duplicate_documentWithoutFolderAddsNoRow()
{
    // A record whose folder never was on disk: nothing the writer queued can bring it back.
    const auto document = std::make_shared<VqDocumentProxy>();
    document->setPersistencePath(VqSettings::userDocumentDirectory() + QStringLiteral("/gone"));
    document->setMetaData(VqSettings::documentNameKey, QStringLiteral("Lost"));
    // Entered into the tree by hand, because the record was made without the persistence manager.
    tree()->addDocument(document, tree()->findOrCreateFolder(QStringLiteral("Gone")));
    const QModelIndex folder = tree()->indexForProxy(document).parent();
    selectTreeRows({tree()->indexForProxy(document)});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot copy the document .*")));

    m_mainWindow->window()->actionDuplicate->trigger();

    // One row is the original itself; a failed copy must not add a second.
    QCOMPARE(tree()->rowCount(folder), 1);
    QCOMPARE(lastMessage(), QStringLiteral("Failed to duplicate document Lost"));
}

void tst_VqDocumentController::boardPageImport_asksThroughTheSameDialog()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(path));
    VqBoardController *board = VqApplication::boardController;
    const int pagesBefore = board->selectedDocument()->pageCount();
    m_answers->queueAnswers({path});

    board->importPage();

    QCOMPARE(m_answers->askedBoxes().size(), 1);
    // The filter for adding to an existing document, the same one that Add Pages from File shows.
    QCOMPARE(m_answers->askedBoxes().first().text, VqDocumentManager::instance()->importFileFilter(true));
    // The image becomes one page of the document the board already shows.
    QCOMPARE(board->selectedDocument()->pageCount(), pagesBefore + 1);
}

void tst_VqDocumentController::pageDrop_movesTheDraggedPagesToTheDropPlace_data()
{
    QTest::addColumn<QList<int>>("dragged");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("afterTarget"); // dropped on the target's right half
    QTest::addColumn<QList<int>>("order"); // the former page indexes, read back in page order

    // Taking out 1 and 3 leaves 0, 2, 4, 5, 6. The two then go in together before 5, which gives
    // 0, 2, 4, 1, 3, 5, 6.
    QTest::newRow("1 and 3 before 5") << QList<int>{1, 3} << 5 << false << QList<int>{0, 2, 4, 1, 3, 5, 6};
    QTest::newRow("4 and 6 before 1") << QList<int>{4, 6} << 1 << false << QList<int>{0, 4, 6, 1, 2, 3, 5};
    QTest::newRow("2 after 6, to the end") << QList<int>{2} << 6 << true << QList<int>{0, 1, 3, 4, 5, 6, 2};
    QTest::newRow("a page onto itself") << QList<int>{2} << 2 << true << QList<int>{0, 1, 2, 3, 4, 5, 6};
    // The right half of page 1 means the gap between 1 and 2, where page 2 already stands, so
    // nothing moves. The next row names the gap on the other side of page 2.
    QTest::newRow("a page just after itself") << QList<int>{2} << 1 << true << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("a page just before itself") << QList<int>{2} << 3 << false << QList<int>{0, 1, 2, 3, 4, 5, 6};
}

void tst_VqDocumentController::pageDrop_movesTheDraggedPagesToTheDropPlace()
{
    QFETCH(QList<int>, dragged);
    QFETCH(int, target);
    QFETCH(bool, afterTarget);
    QFETCH(QList<int>, order);
    QList<QUuid> uuids;
    const auto document = shownDocumentOfPages(7, &uuids);
    QVERIFY(document);
    VqDocumentThumbnailWidget *view = thumbnails();
    // Selected last page first: the drag carries them in page order all the same.
    for (auto page = dragged.crbegin(); page != dragged.crend(); ++page)
        view->selectPage(*page);
    // Owned here for the whole drag, because the three events below only point to the data.
    const std::unique_ptr<VqMimeData> data = view->selectedPagesMimeData();
    QVERIFY(data);
    // Twenty units to either side of the centre puts the point in the left or right half, which
    // decides between before and after the target.
    const QPoint at = positionOfPage(target, afterTarget ? 20 : -20);

    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // Sent between enter and drop at the same point, in the order in which a real drag delivers
    // its events.
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);

    QList<int> pages;
    // Turns the uuid found at each position back into the page's original index. In the first row,
    // position 3 holds the uuid of former page 1.
    for (int index = 0; index < uuids.size(); ++index)
        pages.append(uuids.indexOf(VqSvgSubsetAdaptor::sceneUuid(document, index)));
    QCOMPARE(pages, order);
    QList<int> stillSelected;
    // The moved pages must still be selected, at their new places: in the first row the former
    // pages 1 and 3 are now 3 and 4.
    for (const int page : std::as_const(dragged))
        stillSelected.append(order.indexOf(page));
    QCOMPARE(selectedPages(), stillSelected);
}

void tst_VqDocumentController::shiftKeys_selectFromTheAnchorToTheMovingEnd()
{
    QList<QUuid> uuids;
    QVERIFY(shownDocumentOfPages(10, &uuids));
    VqDocumentThumbnailWidget *view = thumbnails();
    // A width that fits four and a half columns leaves room for a scroll bar either way.
    const double available = view->arranger()->availableViewWidth();
    // With gaps of 20, n columns take n * (width + 20) - 20. If 880 were available, the width
    // would be 900 / 4.5 - 20 = 180: four columns need 780 and fit, five need 980 and do not.
    view->setThumbnailWidth((available + 20) / 4.5 - 20);
    QCOMPARE(view->columnCount(), 4);
    // Makes page 3 the anchor, which the Shift steps below leave in place while the other end
    // moves.
    view->selectItemAt(3, false);

    QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(selectedPages(), (QList<int>{3, 4, 5, 6, 7, 8, 9}));
    // Moves the far end back by one, from 9 to 8; the anchor does not take part.
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(selectedPages(), (QList<int>{3, 4, 5, 6, 7, 8}));
    // The moving end jumps across the anchor to page 0, so the range turns round and pages 4 to 8
    // fall out of it.
    QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(selectedPages(), (QList<int>{0, 1, 2, 3}));
    // The moving end is page 0 now.
    QTest::keyClick(view, Qt::Key_Down);
    // Without Shift the step starts from the moving end: one row down from page 0 in four columns
    // is page 4. It stands first in its row, so Left has nowhere to go.
    QCOMPARE(selectedPages(), QList<int>{4});
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(selectedPages(), QList<int>{4}); // no wrap to the row above
}

void tst_VqDocumentController::shiftClick_selectsFromTheAnchorToThePage()
{
    QList<QUuid> uuids;
    QVERIFY(shownDocumentOfPages(10, &uuids));
    QWidget *viewport = thumbnails()->viewport();
    // A plain click selects page 2 and makes it the anchor for the two Shift clicks.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, positionOfPage(2));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, positionOfPage(7));
    QCOMPARE(selectedPages(), (QList<int>{2, 3, 4, 5, 6, 7}));
    // Measured from page 2 again and not from page 7, so the range shrinks to 2 to 4.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, positionOfPage(4));
    QCOMPARE(selectedPages(), (QList<int>{2, 3, 4}));
}

void tst_VqDocumentController::pressOnASelectedPage_keepsTheSelectionUntilRelease()
{
    QList<QUuid> uuids;
    QVERIFY(shownDocumentOfPages(5, &uuids));
    VqDocumentThumbnailWidget *view = thumbnails();
    view->selectRange(1, 3);
    QSignalSpy clicks(view, &VqDocumentThumbnailsView::mouseClick);

    // A press on a page that is already selected changes nothing, with or without Ctrl, so the
    // whole selection is still there if a drag starts from it. With Ctrl the release changes
    // nothing either.
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ControlModifier, positionOfPage(2));
    QCOMPARE(selectedPages(), (QList<int>{1, 2, 3}));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ControlModifier, positionOfPage(2));
    QCOMPARE(selectedPages(), (QList<int>{1, 2, 3}));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, positionOfPage(3));
    QCOMPARE(selectedPages(), (QList<int>{1, 2, 3}));
    // The plain release without a drag is the moment when the selection narrows to the page under
    // the pointer.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, positionOfPage(3));
    QCOMPARE(selectedPages(), QList<int>{3});
    // One click is reported for each pair of press and release.
    QCOMPARE(clicks.size(), 2);
}

void tst_VqDocumentController::zoomSlider_setsTheWidthOfTheThumbnails()
{
    QList<QUuid> uuids;
    QVERIFY(shownDocumentOfPages(3, &uuids));
    VqDocumentThumbnailWidget *view = thumbnails();
    auto *slider = m_controller->controlWidget()->findChild<QSlider *>(QStringLiteral("documentZoomSlider"));
    // Puts the slider at a known value before the spy is attached, so that this change is not
    // counted.
    slider->setValue(150);
    QSignalSpy widths(view, &VqDocumentThumbnailsView::thumbnailWidthChanged);
    VqThumbnail *first = view->document()->thumbnailScene()->thumbnail(0);
    // The thumbnail's rectangle is wider than the set width by a fixed frame. It is measured here,
    // so the checks below hold whatever the frame's size.
    const double frame = first->rect().width() - view->arranger()->thumbnailWidth();

    slider->setValue(210);
    QCOMPARE(widths.size(), 1);
    QCOMPARE(view->arranger()->thumbnailWidth(), 210.0);
    QCOMPARE(first->rect().width(), 210 + frame);
    // Setting the width that is already in force is not announced again, so the count stays at 1.
    view->setThumbnailWidth(210);
    QCOMPARE(widths.size(), 1);
    view->setThumbnailWidth(175.9);
    // Fractions are cut off and not rounded: 175.9 becomes 175, in the announced value and in the
    // layout alike.
    QCOMPARE(widths.last().first().toInt(), 175);
    QCOMPARE(first->rect().width(), 175 + frame);
    // The slider's value is kept in this setting, which outlives the case.
    VqSettings::instance()->documentThumbnailWidth->reset();
}

VQ_TEST_CLASS(tst_VqDocumentController)
#include "tst_VqDocumentController.moc"
#include "scene/VqPageContext.h"
