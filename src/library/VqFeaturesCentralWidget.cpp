/*
 * Stacks the pages of the palette's middle above a small panel that is hidden until a dialog or a
 * scan needs it. The enum values are used directly as stack indices, so the order in which widgets
 * are added is part of the contract. Elements and pictures are passed on to the page that shows
 * them, and the signals for the panels are relayed through this widget. The web page replaces an
 * empty placeholder on first use, and showing or hiding a panel also tells the rest of the palette
 * whether to lock.
 */
#include "library/VqFeaturesCentralWidget.h"

#include "library/VqFeature.h"
#include "library/VqFeatureProperties.h"
#include "library/VqFeaturesListView.h"
#include "library/VqFeaturesNavigatorWidget.h"
#include "library/VqFeaturesNewFolderDialog.h"
#include "library/VqFeaturesProgressInfo.h"
#include "library/VqFeaturesWebView.h"

#include "foundation/VqLog.h"
#include "foundation/VqFileSystemUtils.h"

#include <QStackedWidget>
#include <QVBoxLayout>

VqFeaturesCentralWidget::VqFeaturesCentralWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VqFeaturesCentralWidget"));
    // Qt does not paint a style sheet background for a plain QWidget subclass unless this
    // attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(VqFileSystemUtils::readTextFile(QStringLiteral(":style.qss")));

    m_stack = new QStackedWidget(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_navigator = new VqFeaturesNavigatorWidget(this);
    m_properties = new VqFeatureProperties(this, "VqFeatureProperties");
    // The order must follow CentralPage: navigator 0, properties 1, web search 2. currentPage()
    // casts the index straight back to the enum.
    m_stack->addWidget(m_navigator);
    m_stack->addWidget(m_properties);
    // The web search page starts the web engine: a placeholder stands in until it is shown.
    m_stack->addWidget(new QWidget(m_stack));

    m_additionalData = new QStackedWidget(this);
    m_additionalData->setObjectName(QStringLiteral("mAdditionalDataContainer"));
    m_additionalData->hide();
    m_newFolderDialog = new VqFeaturesNewFolderDialog(m_additionalData);
    // Made without a parent; addWidget() below gives it to the stack, which then owns it. The
    // panels are added in the order of AddWidget.
    m_progressInfo = new VqFeaturesProgressInfo();
    m_additionalData->addWidget(m_newFolderDialog);
    m_additionalData->addWidget(m_progressInfo);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack, 1);
    layout->addWidget(m_additionalData, 0);
    m_stack->setCurrentIndex(int(CentralPage::ElementListPage));
    m_additionalData->setCurrentIndex(int(AddWidget::ScanProgressPanel));

    connect(m_newFolderDialog, &VqFeaturesNewFolderDialog::createNewFolder, this,
            &VqFeaturesCentralWidget::createNewFolderSlot);
    connect(m_newFolderDialog, &VqFeaturesNewFolderDialog::closeDialog, this,
            &VqFeaturesCentralWidget::hideAdditionalData);
    // The panels' slots are private: connected by signature.
    connect(this, SIGNAL(sendFileNameList(QStringList)), m_newFolderDialog, SLOT(setFileNameList(QStringList)));
    // String-based connections are checked at run time: renaming one of these slots, including the
    // odd spelling of setCommmonInfoText, still compiles but leaves the relay dead with just a
    // warning.
    connect(this, SIGNAL(maxFilesCountEvaluated(int)), m_progressInfo, SLOT(setProgressMax(int)));
    connect(this, SIGNAL(increaseStatusBarValue()), m_progressInfo, SLOT(increaseProgressValue()));
    connect(this, SIGNAL(scanCategory(QString)), m_progressInfo, SLOT(setCommmonInfoText(QString)));
    connect(this, SIGNAL(scanPath(QString)), m_progressInfo, SLOT(setDetailedInfoText(QString)));
}

VqFeaturesCentralWidget::~VqFeaturesCentralWidget() = default;

void VqFeaturesCentralWidget::showAdditionalData(AddWidget pWidgetType, AddWidgetState pState)
{
    QWidget *panel = m_additionalData->widget(int(pWidgetType));
    if (!panel) {
        qCDebug(lcLibrary) << "can't find widget specified by VqFeaturesCentralWidget::showAdditionalData(AddWidget "
                              "pWidgetType, AddWidgetState pState)";
        return;
    }
    // A stacked widget asks for the height of its largest page, so the limit is set anew for each
    // panel to keep a small one from taking the space of the bigger.
    m_additionalData->setMaximumHeight(panel->sizeHint().height());
    m_additionalData->setCurrentWidget(panel);
    m_additionalData->show();
    // Sent for NoLock as well, so showing an unlocked panel lifts a lock left by the previous one.
    emit lockMainWidget(pState == AddWidgetState::LockRest);
}

void VqFeaturesCentralWidget::showAdditionalData(AddWidget pWidgetType)
{
    showAdditionalData(pWidgetType, AddWidgetState::NoLock);
}

void VqFeaturesCentralWidget::hideAdditionalData()
{
    emit lockMainWidget(false);
    m_additionalData->hide();
}

void VqFeaturesCentralWidget::createNewFolderSlot(QString pStr)
{
    // Directly connected receivers create the folder while the dialog is still open; the panel
    // closes and the lock goes afterwards.
    emit createNewFolderSignal(pStr);
    hideAdditionalData();
}

void VqFeaturesCentralWidget::scanStarted()
{
    // The progress panel replaces whichever panel is showing, so a new-folder dialog open at that
    // moment gives way to it.
    showAdditionalData(AddWidget::ScanProgressPanel, AddWidgetState::NoLock);
}

void VqFeaturesCentralWidget::scanFinished()
{
    hideAdditionalData();
}

VqFeaturesWebView *VqFeaturesCentralWidget::webView()
{
    if (!m_webView) {
        QWidget *placeholder = m_stack->widget(int(CentralPage::WebSearchPage));
        m_webView = new VqFeaturesWebView(this, "VqFeaturesWebView");
        // Inserting at index 2 pushes the placeholder to 3, and removing it brings the stack back
        // to three pages with the web page at its enum number. removeWidget() does not delete,
        // hence the explicit delete.
        m_stack->insertWidget(int(CentralPage::WebSearchPage), m_webView);
        m_stack->removeWidget(placeholder);
        delete placeholder;
    }
    return m_webView;
}

void VqFeaturesCentralWidget::showOnPage(const VqFeature &element, CentralPage page)
{
    // The page gets its element before it becomes visible, so the previous element does not flash
    // up.
    switch (page) {
    case CentralPage::WebSearchPage:
        webView()->displayElement(element);
        setCurrentPage(page);
        break;
    case CentralPage::DetailsPage:
        m_properties->displayElement(element);
        setCurrentPage(page);
        break;
    default:
        break;
    }
}

void VqFeaturesCentralWidget::setCurrentPage(CentralPage page)
{
    // The real page has to stand in the stack before the index is chosen, else the empty
    // placeholder would be shown.
    if (page == CentralPage::WebSearchPage)
        webView();
    m_stack->setCurrentIndex(int(page));
}

VqFeaturesCentralWidget::CentralPage VqFeaturesCentralWidget::currentPage() const
{
    return CentralPage(m_stack->currentIndex());
}

void VqFeaturesCentralWidget::keepDetailsPicture(const QPixmap &pixmap)
{
    m_properties->setOriginalPixmap(pixmap);
}

void VqFeaturesCentralWidget::showDetailsPicture(const QPixmap &pixmap)
{
    m_properties->setThumbnail(pixmap);
}

VqFeature VqFeaturesCentralWidget::detailsElement() const
{
    return m_properties->currentElement();
}

void VqFeaturesCentralWidget::lockPages(bool lock)
{
    m_stack->setEnabled(!lock);
}

VqFeaturesListView *VqFeaturesCentralWidget::elementList() const
{
    return m_navigator->elementList();
}

void VqFeaturesCentralWidget::setSliderValue(int value)
{
    m_navigator->setSliderValue(value);
}
