/*
 * Shows one library element in detail: its picture, buttons to add it to the page or the library,
 * and a table of its metadata. displayElement() keeps a copy of the element and its unscaled
 * picture; show and resize events scale the label's pixmap from that picture, so repeated resizing
 * doesn't degrade it. Adding to the page goes through the controller found among the page's
 * ancestors, while adding to the library hands a remote address to the download manager. Until an
 * element has been displayed, these actions do nothing.
 */
#include "library/VqFeatureProperties.h"

#include "library/VqFeature.h"
#include "library/VqFeatureItemButton.h"
#include "library/VqFeaturesController.h"
#include "library/VqFeaturesWidget.h"

#include "app/VqApplication.h"
#include "foundation/VqLog.h"
#include "foundation/VqTextUtils.h"
#include "web/VqDownloadManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QResizeEvent>
#include <QShowEvent>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {
constexpr int thumbnailWidth = 400;
// Below this page width the thumbnail keeps 20 pixels free on each side.
constexpr int fullThumbnailPageWidth = 440;
constexpr int thumbnailMargin = 40;

QPixmap scaledToWidth(const QPixmap &pixmap, int width)
{
    // An element without picture shows none.
    return pixmap.isNull() ? pixmap : pixmap.scaledToWidth(width, Qt::FastTransformation);
}

// The list keeps pictures only at icon size: the page reads the file again at
// the size it shows. An element without a readable picture file shows its icon.
QImage pictureToShow(const VqFeature &element)
{
    // Other types, and elements whose address isn't a local file, skip the read and go straight to
    // the icon.
    const bool pictureFile = (element.type() == VqFeatureType::Image || element.type() == VqFeatureType::Item)
        && element.fullPath().isLocalFile();
    const QImage read = pictureFile ? VqFeaturesController::detailsPicture(element.localFilePath()) : QImage();
    return read.isNull() ? element.thumbnail() : read;
}
} // namespace

VqFeatureProperties::VqFeatureProperties(QWidget *parent, const char *name)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    m_mainLayout = new QVBoxLayout(this);
    setLayout(m_mainLayout);

    m_thumbnailLabel = new QLabel(this);
    m_thumbnailLabel->setPixmap(QPixmap(QStringLiteral(":images/libpalette/notFound.png")));
    m_thumbnailLabel->setObjectName(QStringLiteral("DockPaletteWidgetBox"));
    m_thumbnailLabel->setStyleSheet(QStringLiteral("background:white;"));
    m_thumbnailLabel->setAlignment(Qt::AlignHCenter);
    m_mainLayout->addWidget(m_thumbnailLabel);

    m_buttonLayout = new QHBoxLayout();
    m_mainLayout->addLayout(m_buttonLayout);
    m_addToPageButton = new VqFeatureItemButton(this);
    m_addToPageButton->setText(tr("Add to page"));
    m_buttonLayout->addWidget(m_addToPageButton);
    m_addToLibButton = new VqFeatureItemButton(this);
    m_addToLibButton->setText(tr("Add to library"));
    m_buttonLayout->addWidget(m_addToLibButton);
    // The stretch takes the spare width, which keeps both buttons at the leading edge.
    m_buttonLayout->addStretch(1);

    m_infoLabel = new QLabel(tr("Object informations"), this);
    m_infoLabel->setStyleSheet(QStringLiteral("color: #888888; font-size : 18px; font-weight:bold;"));
    m_mainLayout->addWidget(m_infoLabel);

    m_infoTree = new QTreeWidget(this);
    m_infoTree->setColumnCount(2);
    m_infoTree->header()->hide();
    m_infoTree->setAlternatingRowColors(true);
    m_infoTree->setRootIsDecorated(false);
    m_infoTree->setObjectName(QStringLiteral("DockPaletteWidgetBox"));
    m_infoTree->setStyleSheet(QStringLiteral("background:white;"));
    // The only stretch factor in this column: the table takes the height that the other rows
    // leave.
    m_mainLayout->addWidget(m_infoTree, 1);

    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    connect(m_addToPageButton, &QPushButton::clicked, this, &VqFeatureProperties::onAddToPage);
    connect(m_addToLibButton, &QPushButton::clicked, this, &VqFeatureProperties::onAddToLib);
}

VqFeatureProperties::~VqFeatureProperties() = default;

void VqFeatureProperties::displayElement(const VqFeature &element)
{
    // A copy of its own, so later changes to the caller's element don't reach the page or its
    // buttons.
    m_element = std::make_unique<VqFeature>(element);
    m_originalPixmap = std::make_unique<QPixmap>(QPixmap::fromImage(pictureToShow(element)));
    // Starts at the full width of 400; fitThumbnail() narrows it at the next show or resize event
    // if the page is smaller. Pictures narrower than that are enlarged.
    m_thumbnailLabel->setPixmap(scaledToWidth(*m_originalPixmap, thumbnailWidth));

    m_infoTree->clear();
    const QMap<QString, QString> metadata = element.metadata();
    // QMap iterates in key order, so the rows come out sorted by key.
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry)
        m_infoTree->addTopLevelItem(new QTreeWidgetItem(QStringList{entry.key(), entry.value()}));
    // Runs after the rows are in, since the width is taken from their contents.
    m_infoTree->resizeColumnToContents(0);

    // Only a remote element can be downloaded into the library; onAddToLib() repeats this test
    // before it starts.
    m_addToLibButton->setVisible(VqApplication::isRemoteUrl(element.fullPath().toString()));
    m_addToPageButton->setVisible(true);
}

VqFeature VqFeatureProperties::currentElement() const
{
    // Before the first displayElement() the caller gets the default element, whose type is
    // Invalid.
    return m_element ? *m_element : VqFeature();
}

// Only stores the pixmap; the label follows at the next fitThumbnail(). setThumbnail() ends with
// that refit from the stored pixmap, so a new original has to be set before it is called.
void VqFeatureProperties::setOriginalPixmap(const QPixmap &pixmap)
{
    m_originalPixmap = std::make_unique<QPixmap>(pixmap);
}

void VqFeatureProperties::setThumbnail(const QPixmap &pixmap)
{
    m_thumbnailLabel->setPixmap(scaledToWidth(pixmap, thumbnailWidth));
    fitThumbnail();
}

void VqFeatureProperties::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event)
    fitThumbnail();
}

void VqFeatureProperties::showEvent(QShowEvent *event)
{
    Q_UNUSED(event)
    fitThumbnail();
}

void VqFeatureProperties::fitThumbnail()
{
    // With no original yet, the label keeps the pixmap it has, at first the "not found" picture
    // from the constructor.
    if (!m_originalPixmap)
        return;
    // A page 500 wide shows the picture at 400, one 300 wide at 260. Both branches meet at 440,
    // where 440 - 40 is also 400, so the picture doesn't jump while the page is resized.
    const int shownWidth = width() >= fullThumbnailPageWidth ? thumbnailWidth : width() - thumbnailMargin;
    m_thumbnailLabel->setPixmap(scaledToWidth(*m_originalPixmap, shownWidth));
}

VqFeaturesController *VqFeatureProperties::libraryController() const
{
    // The page lies in the central widget's stack, inside the library palette.
    QWidget *stack = parentWidget();
    // The walk relies on the palette being exactly three parents up. Each step passes a null on,
    // and qobject_cast turns both null and a parent of another class into null, so a page placed
    // elsewhere gets no controller and its page actions do nothing.
    QWidget *central = stack ? stack->parentWidget() : nullptr;
    auto *palette = qobject_cast<VqFeaturesWidget *>(central ? central->parentWidget() : nullptr);
    return palette ? palette->featuresController() : nullptr;
}

void VqFeatureProperties::onAddToPage()
{
    VqFeaturesController *controller = libraryController();
    if (controller && m_element)
        controller->addItemToPage(*m_element);
}

void VqFeatureProperties::onSetAsBackground()
{
    VqFeaturesController *controller = libraryController();
    if (controller && m_element)
        controller->addItemAsBackground(*m_element);
}

void VqFeatureProperties::onAddToLib()
{
    // Guards the slot itself, apart from the button's visibility: it needs an element and a remote
    // address.
    if (!m_element || !VqApplication::isRemoteUrl(m_element->fullPath().toString()))
        return;
    sDownloadFileDesc desc;
    desc.target = eTargetLibrary;
    desc.modal = false;
    desc.isBackground = false;
    // Empty when the metadata has no "Title" entry.
    desc.name = m_element->metadata().value(QStringLiteral("Title"));
    desc.sourceUrl = m_element->fullPath().toString();

    // Addresses from web pages may carry credentials and tokens: only their safe form is logged.
    const QString logged = VqTextUtils::urlForLog(m_element->fullPath());
    qCDebug(lcLibrary) << desc.name;
    // The same text in the four Unicode normal forms, so that composed and decomposed letters can
    // be compared in the log.
    qCDebug(lcLibrary).noquote() << logged << "\nstr1:" << logged.normalized(QString::NormalizationForm_C)
                                 << "\nstr2:" << logged.normalized(QString::NormalizationForm_D)
                                 << "\nstr3:" << logged.normalized(QString::NormalizationForm_KC)
                                 << "\nstr4:" << logged.normalized(QString::NormalizationForm_KD);
    // The description carries the full address, not the shortened form made for the log.
    VqDownloadManager::instance()->addFileToDownload(desc);
}
