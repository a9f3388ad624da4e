/*
 * Builds a dialog from Qt widgets in code, as four rows stacked in one vertical layout. setupUi()
 * creates and names the elements row by row, then calls retranslateUi() for the texts and finally
 * connects slots by name. retranslateUi() uses the widgets setupUi() has stored, so it can be
 * repeated after a language change but must not come first.
 */
#include "web/Ui_trapFlashDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEngineView>

namespace {
// Returns the object with its own type, so that creating, naming and storing it fit in one
// statement.
template<typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
} // namespace

void Ui_trapFlashDialog::setupUi(QDialog *dialog)
{
    // A name the caller has already given is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("trapFlashDialog"));
    dialog->resize(508, 417);
    // Given the dialog as parent, this becomes its top layout; the row layouts are made without a
    // parent and get theirs from addLayout().
    verticalLayout = named(new QVBoxLayout(dialog), "verticalLayout");

    horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
    selectFlashLabel = named(new QLabel(dialog), "selectFlashLabel");
    horizontalLayout_3->addWidget(selectFlashLabel);
    flashCombobox = named(new QComboBox(dialog), "flashCombobox");
    horizontalLayout_3->addWidget(flashCombobox);
    // Item 1, the combo box, takes the spare width of the row.
    horizontalLayout_3->setStretch(1, 1);
    verticalLayout->addLayout(horizontalLayout_3);

    scrollArea = named(new QScrollArea(dialog), "scrollArea");
    // The scroll area sizes its contents to fit, so the geometry set below is only a starting
    // value.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(QRect(0, 0, 488, 298));
    horizontalLayout_2 = named(new QHBoxLayout(scrollAreaWidgetContents), "horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    webView = named(new QWebEngineView(scrollAreaWidgetContents), "webView");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // setSizePolicy() replaces the whole policy, so the view's own height-for-width flag is
    // carried over.
    policy.setHeightForWidth(webView->sizePolicy().hasHeightForWidth());
    webView->setSizePolicy(policy);
    webView->setProperty("url", QVariant(QUrl(QStringLiteral("about:blank"))));
    horizontalLayout_2->addWidget(webView);
    // Comes after the contents have their layout, as QScrollArea requires, and hands the so far
    // parentless widget to the scroll area.
    scrollArea->setWidget(scrollAreaWidgetContents);
    verticalLayout->addWidget(scrollArea);

    horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
    verticalLayout_2 = named(new QVBoxLayout(), "verticalLayout_2");
    label = named(new QLabel(dialog), "label");
    verticalLayout_2->addWidget(label);
    horizontalLayout->addLayout(verticalLayout_2);
    widgetNameLineEdit = named(new QLineEdit(dialog), "widgetNameLineEdit");
    horizontalLayout->addWidget(widgetNameLineEdit);
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_4 = named(new QHBoxLayout(), "horizontalLayout_4");
    // The expanding spacer takes the free width and pushes the button to the end of the row.
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    createWidgetButton = named(new QPushButton(dialog), "createWidgetButton");
    horizontalLayout_4->addWidget(createWidgetButton);
    verticalLayout->addLayout(horizontalLayout_4);

    retranslateUi(dialog);
    // Must stay last: it searches the dialog's children by object name, so that a slot called
    // on_createWidgetButton_clicked finds its button.
    QMetaObject::connectSlotsByName(dialog);
}

void Ui_trapFlashDialog::retranslateUi(QDialog *dialog)
{
    // The English texts are also the lookup keys, so a changed wording loses its translations
    // until they are updated.
    dialog->setWindowTitle(QCoreApplication::translate("trapFlashDialog", "Capture Web Content"));
    selectFlashLabel->setText(QCoreApplication::translate("trapFlashDialog", "Select a content to capture"));
    label->setText(QCoreApplication::translate("trapFlashDialog", "Application name"));
    createWidgetButton->setText(QCoreApplication::translate("trapFlashDialog", "Create Application"));
}
