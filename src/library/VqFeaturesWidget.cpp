/*
 * Ties the library palette together: the path bar on top, the central pages below it and the
 * action bar at the bottom, with one controller behind them. A press in either list arrives in
 * currentSelected(), which fetches the element from the controller and sets the path filter, the
 * page and the action bar's mode. The slots for deleting and for the favorites buttons hand their
 * elements to the controller one by one and then refresh the proxies. Scan signals run from the
 * controller straight to the central widget and the action bar, while metadata from the board and
 * finished downloads have slots of their own.
 */
#include "library/VqFeaturesWidget.h"

#include "library/VqFeature.h"
#include "library/VqFeaturesActionBar.h"
#include "library/VqFeaturesCentralWidget.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesListView.h"
#include "library/VqFeaturesMimeData.h"

#include "documents/VqDocumentTreeModel.h"

#include "formats/VqDocumentProxy.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqMimeKind.h"
#include "foundation/VqPictureDecoder.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqApplication.h"

#include "board/VqBoardController.h"

#include "web/VqDownloadHttpFile.h"
#include "web/VqDownloadManager.h"

#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// Gives a null string for a missing key, which onDisplayMetadata() takes as "no thumbnail". A
// present value is read as a percent-encoded URL and returned in readable form, so "a%20b.png" at
// its end becomes "a b.png".
QString urlTextOf(const QMap<QString, QString> &metadata, const QString &key)
{
    if (!metadata.contains(key))
        return QString();
    return QUrl::fromEncoded(metadata.value(key).toLatin1()).toString();
}
} // namespace

// The controller comes first, because both lists are attached to it and the action bar takes it in
// its constructor. connectParts() comes last, because it uses all of these parts.
VqFeaturesWidget::VqFeaturesWidget(QWidget *parent, const char *name)
    : VqDockPaletteWidget(parent, "VqDockPaletteWidget")
    , m_controller(nullptr)
{
    // Replaces the fixed object name that the base class was given above.
    setObjectName(QString::fromLatin1(name));
    m_name = QStringLiteral("FeaturesWidget");
    m_visibleState = true;
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));
    m_iconToRight = QPixmap(QStringLiteral(":images/library_open.png"));
    m_iconToLeft = QPixmap(QStringLiteral(":images/library_close.png"));
    setAcceptDrops(true);

    m_controller = new VqFeaturesController(this);
    m_layout = new QVBoxLayout(this);
    m_pathBar = new VqFeaturesListView(this, "PathList");
    m_controller->attachPathListView(m_pathBar);
    m_centralWidget = new VqFeaturesCentralWidget(this);
    m_controller->attachElementListView(m_centralWidget->elementList());
    // Restores the saved slider position after the list has been attached, so that the
    // controller's setup of the list does not come later and override it.
    m_centralWidget->setSliderValue(VqSettings::instance()->boardFeatureSliderPosition->get().toInt());
    m_actionBar = new VqFeaturesActionBar(m_controller, this, "VqFeaturesActionBar");
    m_layout->addWidget(m_pathBar);
    m_layout->addWidget(m_centralWidget);
    m_layout->addWidget(m_actionBar);
    connectParts();
}

VqFeaturesWidget::~VqFeaturesWidget() = default;

void VqFeaturesWidget::connectParts()
{
    // Both lists report to the same slot, which tells them apart by the sender's object name,
    // "FeatureList" or "PathList". Renaming a list therefore changes what a press does.
    connect(m_centralWidget->elementList(), &QAbstractItemView::pressed, this, &VqFeaturesWidget::currentSelected);
    connect(this, &VqFeaturesWidget::sendFileNameList, m_centralWidget, &VqFeaturesCentralWidget::sendFileNameList);
    connect(m_actionBar, &VqFeaturesActionBar::searchElement, this, &VqFeaturesWidget::searchStarted);
    connect(m_actionBar, &VqFeaturesActionBar::newFolderToCreate, this, &VqFeaturesWidget::createNewFolder);
    connect(m_actionBar, &VqFeaturesActionBar::deleteElements, this, &VqFeaturesWidget::deleteElements);
    connect(m_actionBar, &VqFeaturesActionBar::deleteSelectedElements, this,
            &VqFeaturesWidget::deleteSelectedElements);
    connect(m_actionBar, &VqFeaturesActionBar::addElementsToFavorite, this, &VqFeaturesWidget::addElementsToFavorite);
    connect(m_actionBar, &VqFeaturesActionBar::removeElementsFromFavorite, this,
            &VqFeaturesWidget::removeElementsFromFavorite);
    connect(m_actionBar, &VqFeaturesActionBar::rescanModel, this, &VqFeaturesWidget::rescanModel);
    connect(m_pathBar, &QAbstractItemView::pressed, this, &VqFeaturesWidget::currentSelected);
    // The board controller may be null. This is the one place that makes the connection, so a
    // palette built before the board controller exists gets no metadata from it.
    if (VqApplication::boardController) {
        connect(VqApplication::boardController, &VqBoardController::displayMetadata, this,
                &VqFeaturesWidget::onDisplayMetadata);
    }
    connect(VqDownloadManager::instance(), &VqDownloadManager::addDownloadedFileToLibrary, this,
            &VqFeaturesWidget::onAddDownloadedFileToLibrary);
    connect(m_centralWidget, &VqFeaturesCentralWidget::lockMainWidget, this, &VqFeaturesWidget::lockIt);
    connect(m_centralWidget, &VqFeaturesCentralWidget::createNewFolderSignal, m_controller,
            &VqFeaturesController::addNewFolder);
    connect(m_controller, &VqFeaturesController::scanStarted, m_centralWidget, &VqFeaturesCentralWidget::scanStarted);
    connect(m_controller, &VqFeaturesController::scanFinished, m_centralWidget,
            &VqFeaturesCentralWidget::scanFinished);
    // The action bar is locked for the length of a scan, so each scanStarted needs its
    // scanFinished to make the bar usable again.
    connect(m_controller, &VqFeaturesController::scanStarted, m_actionBar, &VqFeaturesActionBar::lockIt);
    connect(m_controller, &VqFeaturesController::scanFinished, m_actionBar, &VqFeaturesActionBar::unlockIt);
    connect(m_controller, &VqFeaturesController::maxFilesCountEvaluated, m_centralWidget,
            &VqFeaturesCentralWidget::maxFilesCountEvaluated);
    // One signal for each element added moves the progress bar one step, against the maximum given
    // by maxFilesCountEvaluated.
    connect(m_controller, &VqFeaturesController::featureAddedFromThread, m_centralWidget,
            &VqFeaturesCentralWidget::increaseStatusBarValue);
    connect(m_controller, &VqFeaturesController::scanCategory, m_centralWidget,
            &VqFeaturesCentralWidget::scanCategory);
    connect(m_controller, &VqFeaturesController::scanPath, m_centralWidget, &VqFeaturesCentralWidget::scanPath);
}

bool VqFeaturesWidget::shownInMode(eVqDockPaletteWidgetMode mode)
{
    // A mode not named here gives false, so a new mode does not show the palette until it is
    // added.
    return mode == eVqDockPaletteWidgetMode_Board || mode == eVqDockPaletteWidgetMode_Desktop;
}

void VqFeaturesWidget::importImage(const QByteArray &data, const QString &fileName)
{
    m_controller->importImage(data, fileName);
}

// Handles a press in the path bar or the element list. A folder becomes the current element and
// the new filter path; another element can only open the details page. The favorite buttons are
// updated in both cases.
void VqFeaturesWidget::currentSelected(const QModelIndex &index)
{
    if (!index.isValid()) {
        qCWarning(lcLibrary) << "SLOT:currentSelected, invalid index catched";
        return;
    }
    // sender() is null outside a signal's delivery; the name is then empty, which is logged below
    // without ending the method.
    const QString listName = sender() ? sender()->objectName() : QString();
    if (listName.isEmpty())
        qCWarning(lcLibrary) << "incorrect sender";
    else if (listName == QLatin1String("PathList"))
        m_controller->searchStarted(QString(), m_centralWidget->elementList());

    // An index has meaning only in the list it came from, so the list's name goes with it to the
    // controller.
    const VqFeature element = m_controller->getFeature(index, listName);
    if (element.isFolder()) {
        m_controller->setCurrentElement(element);
        m_controller->filterByPath(element.fullVirtualPath());
        // The list page is the normal page for a folder; the Search case below puts the web page
        // in its place.
        m_centralWidget->setCurrentPage(VqFeaturesCentralWidget::CentralPage::ElementListPage);
        switch (element.type()) {
        case VqFeatureType::Favorite:
            m_actionBar->setMode(VqFeaturesActionBar::Mode::FavoritesMode);
            break;
        case VqFeatureType::Trash:
            m_actionBar->setMode(VqFeaturesActionBar::Mode::TrashMode);
            break;
        case VqFeatureType::Search:
            // From the element list the pressed element is handed to the web page. From the path
            // bar the page is only brought to the front, with whatever it already holds. The
            // action bar keeps its earlier mode in both cases.
            if (listName == QLatin1String("FeatureList"))
                m_centralWidget->showOnPage(element, VqFeaturesCentralWidget::CentralPage::WebSearchPage);
            else
                m_centralWidget->setCurrentPage(VqFeaturesCentralWidget::CentralPage::WebSearchPage);
            break;
        default:
            // The root is recognised by type and name together; other categories are treated as
            // ordinary folders.
            const bool root = element.type() == VqFeatureType::Category && element.name() == QLatin1String("root");
            m_actionBar->setMode(root ? VqFeaturesActionBar::Mode::RootMode : VqFeaturesActionBar::Mode::FolderMode);
            break;
        }
    } else if (VqSettings::instance()->libraryShowDetailsForLocalItems->get().toBool()) {
        // With the setting off, a press on a file leaves both the page and the action bar's mode
        // as they are.
        m_centralWidget->showOnPage(element, VqFeaturesCentralWidget::CentralPage::DetailsPage);
        m_actionBar->setMode(VqFeaturesActionBar::Mode::ElementMode);
    }
    m_actionBar->updateFavoriteButtons(element);
    if (element.isFolder())
        m_actionBar->clearSearchText();
}

void VqFeaturesWidget::searchStarted(const QString &text)
{
    m_controller->searchStarted(text, m_centralWidget->elementList());
}

void VqFeaturesWidget::createNewFolder()
{
    // No folder is made here. The panel opens, the names already in use are sent to it for the
    // duplicate check, and an accepted name travels through createNewFolderSignal to the
    // controller's addNewFolder().
    m_centralWidget->showAdditionalData(VqFeaturesCentralWidget::AddWidget::FolderNamePanel, VqFeaturesCentralWidget::AddWidgetState::LockRest);
    emit sendFileNameList(m_controller->libraryFileNames());
}

void VqFeaturesWidget::deleteElements(const VqFeaturesMimeData *data)
{
    // Null data counts as an empty list, and in both cases the proxies are left alone.
    const QList<VqFeature> elements = data ? data->features() : QList<VqFeature>();
    if (elements.isEmpty())
        return;
    // Rows of trashed elements go with their files, as from the selection.
    for (const VqFeature &element : elements) {
        // Deleting has two stages: an element outside the trash is moved into it, and one already
        // there is removed by deleteItem().
        if (element.inTrash())
            m_controller->deleteItem(element);
        else
            m_controller->moveToTrash(element, true);
    }
    m_controller->invalidateProxies();
}

void VqFeaturesWidget::deleteSelectedElements()
{
    // The elements are copied out before the first is deleted. Each deletion can change the
    // model's rows, after which the remaining selected indexes could no longer be relied on.
    QList<VqFeature> elements;
    for (const QModelIndex &index : m_centralWidget->elementList()->selectionModel()->selectedIndexes())
        elements.append(m_controller->getFeature(index, QStringLiteral("FeatureList")));
    for (const VqFeature &element : std::as_const(elements)) {
        // An element that may not be deleted is passed over, and the rest of the selection is
        // still handled.
        if (!element.isDeletable())
            continue;
        if (element.inTrash())
            m_controller->deleteItem(element);
        else
            m_controller->moveToTrash(element, true);
    }
    m_controller->invalidateProxies();
}

void VqFeaturesWidget::addElementsToFavorite()
{
    // The page in front decides what is added: the one element shown in the details, or the
    // selection in the list. Other pages add nothing.
    switch (m_centralWidget->currentPage()) {
    case VqFeaturesCentralWidget::CentralPage::DetailsPage: {
        const VqFeature element = m_centralWidget->detailsElement();
        // A default-constructed element means there is nothing to add, and an element with a
        // remote address is not taken either.
        if (element != VqFeature() && !VqApplication::isRemoteUrl(element.fullPath().toString()))
            m_controller->addToFavorite(element.fullPath(), QString(), false);
        break;
    }
    case VqFeaturesCentralWidget::CentralPage::ElementListPage:
        for (const QModelIndex &index : m_centralWidget->elementList()->selectionModel()->selectedIndexes()) {
            const VqFeature element = index.data(Qt::UserRole + 1).value<VqFeature>();
            // Elements other than documents are added by their URL alone. A document is added as a
            // whole element and is also marked in the document tree.
            if (element.type() != VqFeatureType::Document) {
                m_controller->addToFavorite(element.fullPath(), QString(), false);
                continue;
            }
            m_controller->addFeatureToFavorite(element);
            // Takes the next-to-last part of the path, the folder that holds the file: ".../Lesson
            // 1/page.jpg" gives "Lesson 1".
            const QString folderName = element.fullPath().toString().section(QLatin1Char('/'), -2, -2);
            const VqDocumentTreeModel *documents = VqDocumentTreeModel::repositoryTree();
            // Without a tree or a matching document only the mark is left out; the favorite itself
            // has been added above.
            if (const auto document = documents ? documents->findDocumentByFolderName(folderName) : nullptr)
                document->setIsInFavoriteList(true);
        }
        break;
    default:
        break;
    }
    m_controller->invalidateProxies();
}

void VqFeaturesWidget::removeElementsFromFavorite()
{
    // The URLs are collected first, because removing a favorite changes the rows that the selected
    // indexes refer to.
    QList<QUrl> urls;
    for (const QModelIndex &index : m_centralWidget->elementList()->selectionModel()->selectedIndexes())
        urls.append(index.data(Qt::UserRole + 1).value<VqFeature>().fullPath());
    for (const QUrl &url : std::as_const(urls))
        m_controller->removeFromFavorite(url, true);
    m_controller->invalidateProxies();
}

void VqFeaturesWidget::addToFavorite(const VqFeaturesMimeData *data)
{
    // Missing data or data without URLs ends the call before the proxies are refreshed.
    if (!data || !data->hasUrls())
        return;
    for (const QUrl &url : data->urls())
        m_controller->addToFavorite(url, QString(), false);
    m_controller->invalidateProxies();
}

void VqFeaturesWidget::removeFromFavorite(const VqFeaturesMimeData *data)
{
    if (!data || !data->hasUrls())
        return;
    for (const QUrl &url : data->urls())
        m_controller->removeFromFavorite(url, false);
}

void VqFeaturesWidget::rescanModel()
{
    m_controller->rescanModel();
}

void VqFeaturesWidget::lockIt(bool pLock)
{
    // For the two bars the lock is a state and not a count: one call with false undoes any number
    // of calls with true. The central widget is asked to lock its pages instead of being disabled,
    // since disabling a widget in Qt also disables its children, the folder name panel among them.
    m_actionBar->setEnabled(!pLock);
    m_pathBar->setEnabled(!pLock);
    m_centralWidget->lockPages(pLock);
}

void VqFeaturesWidget::onDisplayMetadata(const QMap<QString, QString> &metadata)
{
    // This picture stays when the kind of the URL is not handled below and no thumbnail address is
    // given.
    QString icon = QStringLiteral(":images/libpalette/notFound.png");
    const QString urlText = urlTextOf(metadata, QStringLiteral("Url"));
    const QString thumbnailText = urlTextOf(metadata, QStringLiteral("thumbnailUrl"));
    // The kind is judged from the file name in the URL, so nothing has to be downloaded to choose
    // the icon.
    switch (VqFileSystemUtils::mimeTypeKind(VqFileSystemUtils::mimeTypeFromFileName(urlText))) {
    case VqMimeKind::RasterImage:
    case VqMimeKind::VectorImage:
        icon = urlText;
        break;
    case VqMimeKind::Video:
        icon = QStringLiteral(":images/libpalette/movieIcon.svg");
        break;
    case VqMimeKind::Audio:
        icon = QStringLiteral(":images/libpalette/soundIcon.svg");
        break;
    case VqMimeKind::Flash:
        icon = QStringLiteral(":images/libpalette/FlashIcon.svg");
        break;
    default:
        break;
    }
    // A thumbnail address overrides the icon chosen above: the page shows the loading picture
    // until onPreviewLoaded() delivers the preview.
    if (!thumbnailText.isNull()) {
        icon = QStringLiteral(":/images/libpalette/loading.png");
        // Made on first use and then kept as a child of this widget, so the connection is made
        // once and a preview is not delivered twice.
        if (!m_previewDownloader) {
            m_previewDownloader = new VqDownloadHttpFile(0, this);
            connect(m_previewDownloader, &VqDownloadHttpFile::downloadFinished, this,
                    &VqFeaturesWidget::onPreviewLoaded);
        }
        m_previewDownloader->get(QUrl(thumbnailText), QPointF(0, 0), QSize(), false);
    }
    // A temporary element that serves the details page; nothing here adds it to the library's
    // list.
    VqFeature element(QStringLiteral("/root"), VqPictureDecoder::decodeFile(icon), QString(), QUrl(urlText),
                      VqFeatureType::Item);
    element.setMetadata(metadata);
    m_centralWidget->showOnPage(element, VqFeaturesCentralWidget::CentralPage::DetailsPage);
    m_actionBar->setMode(VqFeaturesActionBar::Mode::ElementMode);
}

// Puts the downloaded thumbnail in place of the loading picture that onDisplayMetadata() chose.
void VqFeaturesWidget::onPreviewLoaded(int id, bool pSuccess, QUrl sourceUrl, QUrl originalUrl,
                                       QString pContentTypeHeader, QByteArray pData, QPointF pPos, QSize pSize,
                                       bool isBackground)
{
    Q_UNUSED(id) Q_UNUSED(pSuccess) Q_UNUSED(sourceUrl) Q_UNUSED(originalUrl) Q_UNUSED(pContentTypeHeader)
    Q_UNUSED(pPos) Q_UNUSED(pSize) Q_UNUSED(isBackground)
    const QPixmap preview = QPixmap::fromImage(VqPictureDecoder::decode(pData));
    m_centralWidget->keepDetailsPicture(preview);
    m_centralWidget->showDetailsPicture(preview);
}

void VqFeaturesWidget::onAddDownloadedFileToLibrary(bool success, QUrl sourceUrl, QString contentType,
                                                    QByteArray data, QString pTitle)
{
    // A failed download leaves the library and its proxies untouched.
    if (!success)
        return;
    // Only the size is logged, not the address or the title.
    qCDebug(lcLibrary) << "downloaded for the library:" << data.size() << "bytes";
    m_controller->addDownloadedFile(sourceUrl, data, contentType, pTitle);
    // Refreshed after the file is added, so that the filters judge the list with the new element
    // in it.
    m_controller->invalidateProxies();
}
