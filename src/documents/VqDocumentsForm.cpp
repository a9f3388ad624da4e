/*
 * Builds the documents window in code: a splitter with the sort controls and tree on the left, the
 * thumbnails and zoom slider on the right. setupUi() creates each element with its object name and
 * places it in its layout, then has retranslateUi() fill in the texts, and last connects slots by
 * object name. That order matters, since the texts need existing elements and the connections need
 * the names.
 */
#include "documents/VqDocumentsForm.h"

#include "documents/VqDocumentThumbnailWidget.h"
#include "documents/VqDocumentTreeView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QMetaObject>
#include <QSizePolicy>
#include <QSlider>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
// The height-for-width flag stays the element's own.
void setPolicy(QWidget *widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
               int horizontalStretch = 0)
{
    // The new policy replaces the widget's old one completely, and a fresh QSizePolicy has
    // height-for-width off, so the flag has to be carried over before the policy is set.
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
    widget->setSizePolicy(policy);
}

void clearLayoutSpacing(QLayout *layout)
{
    // Without explicit zeros a layout takes its spacing and outer margins from the widget style,
    // which would leave gaps around the panes.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
}
} // namespace

void VqDocumentsForm::setupUi(QWidget *top)
{
    // A name the caller has already given is kept.
    if (top->objectName().isEmpty())
        top->setObjectName(QStringLiteral("documents"));
    top->setEnabled(true);
    top->resize(796, 646);
    setPolicy(top, QSizePolicy::Preferred, QSizePolicy::Preferred);
    top->setContextMenuPolicy(Qt::DefaultContextMenu);
    top->setStyleSheet(QString());

    gridLayout = new QGridLayout(top);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    clearLayoutSpacing(gridLayout);
    topWidget = new QWidget(top);
    topWidget->setObjectName(QStringLiteral("topWidget"));
    horizontalLayout = new QHBoxLayout(topWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    clearLayoutSpacing(horizontalLayout);
    splitter = new QSplitter(topWidget);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setMinimumSize(400, 0);
    splitter->setOrientation(Qt::Horizontal);
    // The panes are resized when the handle is released, not continuously while it is dragged,
    // which spares the thumbnails and the tree repeated layouts.
    splitter->setOpaqueResize(false);
    splitter->setHandleWidth(6);
    // Neither pane can be dragged down to nothing; each stops at its minimum size.
    splitter->setChildrenCollapsible(false);

    topLeftWidget = new QWidget(splitter);
    topLeftWidget->setObjectName(QStringLiteral("topLeftWidget"));
    setPolicy(topLeftWidget, QSizePolicy::Expanding, QSizePolicy::Preferred);
    verticalLayout_2 = new QVBoxLayout(topLeftWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    clearLayoutSpacing(verticalLayout_2);
    // Created without a parent; addLayout() below gives it one. As a nested layout it has no
    // margins by default, so only its spacing is cleared.
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setSizeConstraint(QLayout::SetMinimumSize);
    verticalLayout_2->addLayout(horizontalLayout_3);

    sortKind = new QComboBox(topLeftWidget);
    // Three empty entries are placeholders: retranslateUi() sets their texts by index 0 to 2, and
    // setItemText() does nothing for an index that does not exist. Adding a sort kind means
    // changing both places.
    sortKind->addItem(QString());
    sortKind->addItem(QString());
    sortKind->addItem(QString());
    sortKind->setObjectName(QStringLiteral("sortKind"));
    // The stretch of 4 favours the box over its neighbours, which have none, when the row's width
    // is shared out.
    setPolicy(sortKind, QSizePolicy::Minimum, QSizePolicy::Fixed, 4);
    // Only the width is limited. 16777215 is Qt's largest widget size, so the height stays free.
    sortKind->setMaximumSize(200, 16777215);
    sortKind->setStyleSheet(QString());
    sortKind->setMinimumContentsLength(0);
    horizontalLayout_3->addWidget(sortKind);
    horizontalLayout_3->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    sortOrder = new QToolButton(topLeftWidget);
    sortOrder->setObjectName(QStringLiteral("sortOrder"));
    setPolicy(sortOrder, QSizePolicy::Fixed, QSizePolicy::Fixed);
    sortOrder->setStyleSheet(QStringLiteral(
        "QToolButton { border-style:none; border-width: 0px;margin-left:2px;margin-right:2px}"));
    sortOrder->setText(QString());
    // The two pictures belong to the icon's off and on states, so the button shows asc.png
    // unchecked and desc.png checked with no code to swap them. This depends on the button being
    // checkable.
    QIcon sortIcon;
    sortIcon.addFile(QStringLiteral(":/images/asc.png"), QSize(), QIcon::Normal, QIcon::Off);
    sortIcon.addFile(QStringLiteral(":/images/desc.png"), QSize(), QIcon::Normal, QIcon::On);
    sortOrder->setIcon(sortIcon);
    sortOrder->setCheckable(true);
    horizontalLayout_3->addWidget(sortOrder);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    documentTreeView = new VqDocumentTreeView(topLeftWidget);
    // Replaces the object name that the view's constructor gives itself.
    documentTreeView->setObjectName(QStringLiteral("documentTreeView"));
    documentTreeView->setMinimumSize(0, 0);
    documentTreeView->setMaximumSize(16777215, 16777215);
    documentTreeView->setFrameShape(QFrame::NoFrame);
    documentTreeView->setFrameShadow(QFrame::Plain);
    documentTreeView->setAutoScroll(true);
    // During a drag the tree starts scrolling once the pointer is within 65 pixels of the
    // viewport's edge.
    documentTreeView->setAutoScrollMargin(65);
    // Several rows can be selected and dragged together; the view's drop handling moves all the
    // selected rows.
    documentTreeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    documentTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    documentTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    documentTreeView->setAnimated(true);
    documentTreeView->setHeaderHidden(true);
    documentTreeView->header()->setVisible(false);
    verticalLayout_2->addWidget(documentTreeView);
    // The pane is already in the splitter, having been created as its child. Adding it again puts
    // it last, which is the left place as long as the right frame does not exist yet.
    splitter->addWidget(topLeftWidget);

    topRightFrame = new QFrame(splitter);
    topRightFrame->setObjectName(QStringLiteral("topRightFrame"));
    topRightFrame->setStyleSheet(QString());
    verticalLayout_3 = new QVBoxLayout(topRightFrame);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    clearLayoutSpacing(verticalLayout_3);
    thumbnailWidget = new VqDocumentThumbnailWidget(topRightFrame);
    thumbnailWidget->setObjectName(QStringLiteral("thumbnailWidget"));
    // Qt leaves the context menu to the parent widget under this policy.
    thumbnailWidget->setContextMenuPolicy(Qt::NoContextMenu);
    thumbnailWidget->setStyleSheet(QString());
    thumbnailWidget->setFrameShape(QFrame::NoFrame);
    thumbnailWidget->setFrameShadow(QFrame::Plain);
    thumbnailWidget->setLineWidth(1);
    thumbnailWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    thumbnailWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    thumbnailWidget->setDragMode(QGraphicsView::NoDrag);
    verticalLayout_3->addWidget(thumbnailWidget);

    bottomRightFrame = new QWidget(topRightFrame);
    bottomRightFrame->setObjectName(QStringLiteral("bottomRightFrame"));
    horizontalLayout_2 = new QHBoxLayout(bottomRightFrame);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    clearLayoutSpacing(horizontalLayout_2);
    // The expanding spacer takes up the free width and so pushes the slider to the right.
    horizontalLayout_2->addItem(new QSpacerItem(300, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    documentZoomSlider = new QSlider(bottomRightFrame);
    documentZoomSlider->setObjectName(QStringLiteral("documentZoomSlider"));
    setPolicy(documentZoomSlider, QSizePolicy::Fixed, QSizePolicy::Fixed);
    documentZoomSlider->setMinimumSize(150, 0);
    documentZoomSlider->setStyleSheet(QString());
    // The range must be set before the value, because a slider clamps its value to the current
    // range: with the default maximum of 99, a value of 150 would end up as 99.
    documentZoomSlider->setMinimum(50);
    documentZoomSlider->setMaximum(500);
    documentZoomSlider->setSingleStep(10);
    documentZoomSlider->setValue(150);
    // A QSlider made with only a parent starts out vertical.
    documentZoomSlider->setOrientation(Qt::Horizontal);
    documentZoomSlider->setInvertedAppearance(false);
    documentZoomSlider->setInvertedControls(false);
    horizontalLayout_2->addWidget(documentZoomSlider);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    verticalLayout_3->addWidget(bottomRightFrame);
    splitter->addWidget(topRightFrame);

    horizontalLayout->addWidget(splitter);
    gridLayout->addWidget(topWidget, 0, 0, 1, 1);

    retranslateUi(top);
    // Qt looks among the children for the object names contained in top's slots of the form
    // on_name_signal, so renaming an element's object name here can break such a connection
    // without a compile error.
    QMetaObject::connectSlotsByName(top);
}

void VqDocumentsForm::retranslateUi(QWidget *top)
{
    // Only texts are set, so this can be called again after a language change without rebuilding
    // anything.
    top->setWindowTitle(tr("Veltro Documents"));
    sortKind->setItemText(0, tr("Creation date"));
    sortKind->setItemText(1, tr("Update date"));
    sortKind->setItemText(2, tr("Alphabetical order"));
    sortOrder->setToolTip(tr("Sort Order"));
}
