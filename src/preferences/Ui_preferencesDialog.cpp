/*
 * Builds the whole preferences dialog in code: a version label, a tab widget and a row of buttons.
 * setupUi creates the tab widget first and then calls one method per tab or pair of tabs, and
 * these add their pages in call order, which fixes the page indexes used at the end. Pages get
 * empty titles at first; retranslateUi looks them up and sets the wording once the controls exist.
 * Small helpers in the namespace create the spacers, grids, group boxes and text pages that recur.
 * The created objects stay reachable through the form's members.
 */
#include "preferences/Ui_preferencesDialog.h"

#include "preferences/VqPreferencesFormParts.h"
#include "preferences/VqScreenListLineEdit.h"
#include "foundation/VqFileSystemUtils.h"
#include "gui/VqColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

using Parts = VqPreferencesFormParts;

namespace Ui_preferencesDialogParts {

// Width and height are the size hint, and the policies say how far the layout may depart from it.
// A spacer has no parent of its own; the layout it is added to takes ownership.
QSpacerItem *spacer(int width, int height, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

// The indent before a group's controls and the filler after them.
QSpacerItem *indentSpacer() { return spacer(40, 20, QSizePolicy::Preferred, QSizePolicy::Minimum); }
// Here 40 is only the preferred width; the spacer grows to take what the controls leave over,
// which holds them to the left.
QSpacerItem *fillerSpacer() { return VqPreferencesFormParts::expandingSpacer(40); }

// Places the group by fixed coordinates, with no layout to move its neighbours. Whoever changes a
// height or inserts a group must adjust the tops of those below: the multi display group runs from
// 0 to 90 and the stylus palette group starts at 102, which leaves a gap of 12 pixels.
QGroupBox *groupBox(QWidget *parent, const char *name, int top, int height)
{
    auto *box = Parts::named(new QGroupBox(parent), name);
    box->setGeometry(0, top, 1011, height);
    return box;
}

// Giving the widget to the constructor installs the grid as that widget's layout, so it should be
// used once per widget.
QGridLayout *gridOn(QWidget *parent, const char *name) { return Parts::named(new QGridLayout(parent), name); }
// Created without a parent: the grid must be handed to another layout with addLayout, which then
// owns it. The widgets placed in it are still children of the group box, not of the grid.
QGridLayout *nestedGrid(const char *name) { return Parts::named(new QGridLayout, name); }

// One page of the licence tabs: a read-only text that can be selected and copied.
QPlainTextEdit *licencePage(QTabWidget *tabs, QWidget *&page, QHBoxLayout *&layout, const char *pageName,
                            const char *layoutName, const char *editName, const char *title, const char *resource)
{
    // The page starts without a parent and is owned by the tab widget from addTab on. Page and
    // layout go back to the caller through the reference parameters, the editor through the return
    // value.
    page = Parts::named(new QWidget, pageName);
    layout = Parts::named(new QHBoxLayout(page), layoutName);
    auto *edit = Parts::named(new QPlainTextEdit(page), editName);
    edit->setAcceptDrops(false);
    edit->setUndoRedoEnabled(false);
    // Leaving out the editable flag is what makes the text read-only; selecting by mouse and
    // keyboard, and so copying, still works. Undo is off because there are no edits to take back.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setPlainText(VqFileSystemUtils::readTextFile(QString::fromLatin1(resource)));
    layout->addWidget(edit);
    tabs->addTab(page, QString());
    // The title is set here directly and is not translated, so retranslateUi leaves the inner tabs
    // alone.
    tabs->setTabText(tabs->indexOf(page), QString::fromLatin1(title));
    return edit;
}

QTextBrowser *richTextBrowser(QWidget *parent, const char *name, const char *resource)
{
    auto *browser = Parts::named(new QTextBrowser(parent), name);
    browser->setHtml(VqFileSystemUtils::readTextFile(QString::fromLatin1(resource)));
    // Links open in the desktop's browser. Without this the text browser would try to load the
    // target itself and replace the page shown.
    browser->setOpenExternalLinks(true);
    return browser;
}

} // namespace Ui_preferencesDialogParts

using namespace Ui_preferencesDialogParts;

// The order of the steps matters. The tab widget must exist before the setup methods run, because
// they add their pages to it; the pages must be in it before the tab order, the texts and the
// current indexes are set; and connecting slots by name comes last, when the children it searches
// for are there.
void Ui_preferencesDialog::setupUi(QDialog *dialog)
{
    // A name given by the caller is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("preferencesDialog"));
    dialog->resize(1074, 566);
    gridLayout = gridOn(dialog, "gridLayout");
    versionLabel = Parts::named(new QLabel(dialog), "versionLabel");
    gridLayout->addWidget(versionLabel, 0, 0);

    frame = Parts::frame(dialog, "frame");
    horizontalLayout_2 = Parts::named(new QHBoxLayout(frame), "horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    defaultSettingsButton = Parts::named(new QPushButton(frame), "defaultSettingsButton");
    horizontalLayout_2->addWidget(defaultSettingsButton, 0);
    // The filler between the two buttons takes the spare width, so the defaults button stays at
    // the left edge and the close button at the right.
    horizontalSpacer = fillerSpacer();
    horizontalLayout_2->addItem(horizontalSpacer);
    horizontalLayout = Parts::named(new QHBoxLayout, "horizontalLayout");
    closeButton = Parts::named(new QPushButton(frame), "closeButton");
    horizontalLayout->addWidget(closeButton);
    horizontalLayout_2->addLayout(horizontalLayout);
    gridLayout->addWidget(frame, 4, 0);

    mainTabWidget = Parts::named(new QTabWidget(dialog), "mainTabWidget");
    // These calls fix the page numbers: display 0, grid 1, pen 2, marker 3, network 4, licences 5,
    // credits 6, about 7. A tab added or moved here shifts the numbers after it, and with them the
    // index selected further down.
    setupDisplayTab();
    setupGridTab();
    setupPenAndMarkerTabs();
    setupNetworkTab();
    setupLicencesTab();
    setupCreditsAndAboutTabs();
    gridLayout->addWidget(mainTabWidget, 1, 0);

    // Qt links two widgets in the tab order only when they are in the same window. The check box
    // sits on the network page, which belongs to the dialog's window once it has been added to the
    // tab widget.
    QWidget::setTabOrder(useExternalBrowserCheckBox, defaultSettingsButton);
    QWidget::setTabOrder(defaultSettingsButton, closeButton);

    retranslateUi(dialog);
    // Pressing Enter in the dialog triggers the default button, so it closes the dialog unless the
    // focused control uses the key itself.
    closeButton->setDefault(true);
    // Page 7 is the about tab, the last one added, so the dialog opens there unless other code
    // selects another page.
    mainTabWidget->setCurrentIndex(7);
    // Index 4 is the fifth and last page added in setupLicencesTab.
    OpenSSLWidget->setCurrentIndex(4);
    QMetaObject::connectSlotsByName(dialog);
}

// Puts the groups on one scrolling surface. The page is created without a parent and becomes part
// of the dialog when it is added to the tab widget at the end.
void Ui_preferencesDialog::setupDisplayTab()
{
    displayTab = Parts::named(new QWidget, "displayTab");
    gridLayout_3 = gridOn(displayTab, "gridLayout_3");
    scrollArea = Parts::named(new QScrollArea(displayTab), "scrollArea");
    // The surface grows with the visible area but not below its minimum of 783 by 765; when the
    // view is smaller than that, scroll bars appear. That minimum height has to cover the lowest
    // group, which ends at 620 + 101 = 721.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = Parts::named(new QWidget, "scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, -285, 1013, 765);
    scrollAreaWidgetContents->setMinimumSize(783, 765);
    // The order of these calls sets the default tab order, not the position on the page, which
    // comes from the coordinates in each group. The PDF group is built first, yet with its top at
    // 416 it is the fifth from the top.
    setupPdfGroup();
    setupKeyboardGroup();
    setupDocumentsGroup();
    setupToolbarGroup();
    setupStylusPaletteGroup();
    setupModeGroup();
    setupMultiDisplayGroup();
    // The scroll area takes ownership of the surface here, together with the groups already built
    // on it.
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout_3->addWidget(scrollArea, 0, 0);
    // The empty title is filled in by retranslateUi, which finds the tab by its page.
    mainTabWidget->addTab(displayTab, QString());
}

// Shows the arrangement that most groups follow with small variations: an indent in the first
// column, a nested grid with the controls beside it and a filler at the right.
void Ui_preferencesDialog::setupPdfGroup()
{
    PDFGroupBox = groupBox(scrollAreaWidgetContents, "PDFGroupBox", 416, 111);
    gridLayout_13 = gridOn(PDFGroupBox, "gridLayout_13");
    horizontalSpacer_2 = indentSpacer();
    gridLayout_13->addItem(horizontalSpacer_2, 0, 0);
    PDFGridLayout = nestedGrid("PDFGridLayout");
    exportBackgroundGrid = Parts::named(new QCheckBox(PDFGroupBox), "exportBackgroundGrid");
    // The rows above this one are left empty and take no space, so the two boxes start at the top
    // of the nested grid.
    PDFGridLayout->addWidget(exportBackgroundGrid, 3, 0);
    exportBackgroundColor = Parts::named(new QCheckBox(PDFGroupBox), "exportBackgroundColor");
    PDFGridLayout->addWidget(exportBackgroundColor, 4, 0);
    gridLayout_13->addLayout(PDFGridLayout, 0, 1, 1, 2);
    horizontalSpacer_3 = fillerSpacer();
    gridLayout_13->addItem(horizontalSpacer_3, 0, 3);
}

void Ui_preferencesDialog::setupKeyboardGroup()
{
    keyboardGroupBox = groupBox(scrollAreaWidgetContents, "keyboardGroupBox", 320, 101);
    gridLayout_21 = gridOn(keyboardGroupBox, "gridLayout_21");
    oskGridLayout = nestedGrid("oskGridLayout");
    // No entries are added here, so the list is empty when setupUi returns.
    keyboardPaletteKeyButtonSize = Parts::named(new QComboBox(keyboardGroupBox), "keyboardPaletteKeyButtonSize");
    oskGridLayout->addWidget(keyboardPaletteKeyButtonSize, 3, 1);
    keyboardPaletteKeyButtonSize_Label
        = Parts::named(new QLabel(keyboardGroupBox), "keyboardPaletteKeyButtonSize_Label");
    oskGridLayout->addWidget(keyboardPaletteKeyButtonSize_Label, 3, 0);
    useSystemOSKCheckBox = Parts::named(new QCheckBox(keyboardGroupBox), "useSystemOSKCheckBox");
    // Row 2 lies above row 3, so this check box appears over the size choice although it is
    // created after it.
    oskGridLayout->addWidget(useSystemOSKCheckBox, 2, 0);
    gridLayout_21->addLayout(oskGridLayout, 0, 1);
    horizontalSpacer_4 = indentSpacer();
    gridLayout_21->addItem(horizontalSpacer_4, 0, 0);
    horizontalSpacer_5 = fillerSpacer();
    gridLayout_21->addItem(horizontalSpacer_5, 0, 2);
}

void Ui_preferencesDialog::setupDocumentsGroup()
{
    documentsGroupBox = groupBox(scrollAreaWidgetContents, "documentsGroupBox", 620, 101);
    gridLayout_19 = gridOn(documentsGroupBox, "gridLayout_19");
    gridLayout_18 = nestedGrid("gridLayout_18");
    showDateColumnOnAlphabeticalSort
        = Parts::named(new QCheckBox(documentsGroupBox), "showDateColumnOnAlphabeticalSort");
    // The expanding policy lets this column take the spare width within the nested grid, and the
    // day count and its label in the next columns move to the right accordingly.
    showDateColumnOnAlphabeticalSort->setSizePolicy(Parts::sizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    gridLayout_18->addWidget(showDateColumnOnAlphabeticalSort, 0, 1);
    // The check box, the number and the label share row 3 so that they read as one sentence. A
    // translation has to keep the two text parts fitting around the number.
    emptyTrashForOlderDocuments = Parts::named(new QCheckBox(documentsGroupBox), "emptyTrashForOlderDocuments");
    gridLayout_18->addWidget(emptyTrashForOlderDocuments, 3, 1);
    emptyTrashDaysValue = Parts::named(new QSpinBox(documentsGroupBox), "emptyTrashDaysValue");
    gridLayout_18->addWidget(emptyTrashDaysValue, 3, 2);
    emptyTrashDaysLabel = Parts::named(new QLabel(documentsGroupBox), "emptyTrashDaysLabel");
    gridLayout_18->addWidget(emptyTrashDaysLabel, 3, 3);
    gridLayout_19->addLayout(gridLayout_18, 0, 1);
    // Unlike the usual indent this one is fixed: it stays 40 pixels wide when the dialog becomes
    // narrow.
    horizontalSpacer_6 = spacer(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout_19->addItem(horizontalSpacer_6, 0, 0, 2, 1);
    horizontalSpacer_7 = fillerSpacer();
    gridLayout_19->addItem(horizontalSpacer_7, 0, 2);
}

void Ui_preferencesDialog::setupToolbarGroup()
{
    toolbarGroupBox = groupBox(scrollAreaWidgetContents, "toolbarGroupBox", 218, 101);
    gridLayout_9 = gridOn(toolbarGroupBox, "gridLayout_9");
    horizontalSpacer_8 = fillerSpacer();
    gridLayout_9->addItem(horizontalSpacer_8, 0, 3);
    toolbarDisplayTextCheckBox = Parts::named(new QCheckBox(toolbarGroupBox), "toolbarDisplayTextCheckBox");
    gridLayout_9->addWidget(toolbarDisplayTextCheckBox, 0, 2);
    gridLayout_10 = nestedGrid("gridLayout_10");
    // Radio buttons with the same parent exclude each other, so checking one unchecks the other.
    // Neither is checked here, which leaves the first choice to the code that uses the form.
    toolbarAtBottomRadioButton = Parts::named(new QRadioButton(toolbarGroupBox), "toolbarAtBottomRadioButton");
    gridLayout_10->addWidget(toolbarAtBottomRadioButton, 1, 0);
    toolbarAtTopRadioButton = Parts::named(new QRadioButton(toolbarGroupBox), "toolbarAtTopRadioButton");
    // Row 0 puts the choice for the top above the one for the bottom, against the order in which
    // they are created.
    gridLayout_10->addWidget(toolbarAtTopRadioButton, 0, 0);
    gridLayout_9->addLayout(gridLayout_10, 0, 1);
    horizontalSpacer_9 = indentSpacer();
    gridLayout_9->addItem(horizontalSpacer_9, 0, 0);
}

void Ui_preferencesDialog::setupStylusPaletteGroup()
{
    stylusPaletteGroupBox = groupBox(scrollAreaWidgetContents, "stylusPaletteGroupBox", 102, 104);
    gridLayout_14 = gridOn(stylusPaletteGroupBox, "gridLayout_14");
    // The margins come from the style, so they are read first and three of them are written back
    // unchanged; only the left one is replaced by 12.
    const QMargins margins = gridLayout_14->contentsMargins();
    gridLayout_14->setContentsMargins(12, margins.top(), margins.right(), margins.bottom());
    horizontalSpacer_10 = indentSpacer();
    gridLayout_14->addItem(horizontalSpacer_10, 0, 0);
    gridLayout_5 = nestedGrid("gridLayout_5");
    horizontalChoice = Parts::named(new QRadioButton(stylusPaletteGroupBox), "horizontalChoice");
    horizontalChoice->setSizePolicy(Parts::sizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed, 1));
    horizontalChoice->setChecked(false);
    gridLayout_5->addWidget(horizontalChoice, 0, 0);
    verticalChoice = Parts::named(new QRadioButton(stylusPaletteGroupBox), "verticalChoice");
    // Vertical is the initial choice. The two buttons share the group box as parent, so checking
    // the other one later clears this one.
    verticalChoice->setChecked(true);
    gridLayout_5->addWidget(verticalChoice, 1, 0);
    // Takes the spare height below the two choices and keeps them together at the top.
    verticalSpacer = spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_5->addItem(verticalSpacer, 2, 0);
    gridLayout_14->addLayout(gridLayout_5, 0, 1);
    horizontalSpacer_11 = indentSpacer();
    gridLayout_14->addItem(horizontalSpacer_11, 0, 2);
}

void Ui_preferencesDialog::setupModeGroup()
{
    modeGroupBox = groupBox(scrollAreaWidgetContents, "modeGroupBox", 540, 71);
    gridLayout_15 = gridOn(modeGroupBox, "gridLayout_15");
    gridLayout_16 = nestedGrid("gridLayout_16");
    modeLabel = Parts::named(new QLabel(modeGroupBox), "modeLabel");
    gridLayout_16->addWidget(modeLabel, 0, 0);
    startModeComboBox = Parts::named(new QComboBox(modeGroupBox), "startModeComboBox");
    // Creates three entries without text, because retranslateUi only renames entries by index and
    // setItemText does nothing for an index that does not exist. A further mode needs both a
    // higher count here and a text there.
    for (int item = 0; item < 3; ++item)
        startModeComboBox->addItem(QString());
    gridLayout_16->addWidget(startModeComboBox, 0, 1);
    horizontalSpacer_12 = fillerSpacer();
    gridLayout_16->addItem(horizontalSpacer_12, 0, 2);
    gridLayout_15->addLayout(gridLayout_16, 0, 1, 2, 1);
    horizontalSpacer_13 = indentSpacer();
    gridLayout_15->addItem(horizontalSpacer_13, 0, 0);
}

void Ui_preferencesDialog::setupMultiDisplayGroup()
{
    multiDisplayGroupBox = groupBox(scrollAreaWidgetContents, "multiDisplayGroupBox", 0, 90);
    gridLayout_2 = gridOn(multiDisplayGroupBox, "gridLayout_2");
    screenList = Parts::named(new VqScreenListLineEdit(multiDisplayGroupBox), "screenList");
    // Shows a button inside the field that empties it, as long as the field has text.
    screenList->setClearButtonEnabled(true);
    gridLayout_2->addWidget(screenList, 2, 4);
    screenList_label = Parts::named(new QLabel(multiDisplayGroupBox), "screenList_label");
    gridLayout_2->addWidget(screenList_label, 2, 2);
    displayBrowserPageCheckBox = Parts::named(new QCheckBox(multiDisplayGroupBox), "displayBrowserPageCheckBox");
    gridLayout_2->addWidget(displayBrowserPageCheckBox, 1, 2);
    horizontalSpacer_14 = indentSpacer();
    gridLayout_2->addItem(horizontalSpacer_14, 1, 0);
    // Standing in the same column as the screen list one row below, this filler makes that column
    // expand, so the field gets the spare width.
    horizontalSpacer_15 = fillerSpacer();
    gridLayout_2->addItem(horizontalSpacer_15, 1, 4);
}

// Arranges two pairs of rows, one for light and one for dark backgrounds. In the inner grid the
// light colour is in row 2 with its opacity in row 3, and the dark colour in row 4 with its
// opacity in row 5. The code builds them in another order, so the row numbers are what keeps an
// opacity under its colour.
void Ui_preferencesDialog::setupGridTab()
{
    gridTab = Parts::named(new QWidget, "gridTab");
    gridLayout_17 = gridOn(gridTab, "gridLayout_17");
    gridFrame = Parts::frame(gridTab, "gridFrame");
    gridFrame->setEnabled(true);
    gridLayout_11 = gridOn(gridFrame, "gridLayout_11");

    // The helper creates the row's parts and returns them through the members passed in, so the
    // frame can be placed in the grid only after the call.
    Parts::colorRow(gridFrame, "crossColorLightBackground", "ColorPicker", crossColorLightBackgroundFrame,
                    crossColorLightBackgroundLayout, crossColorLightBackgroundLabel, horizontalSpacer_16,
                    crossColorLightBackgroundColorPicker);
    gridLayout_11->addWidget(crossColorLightBackgroundFrame, 2, 0);

    // The four strings in braces are object names for the frame, its layout, the label and the
    // slider. They must differ from those of the second opacity row, or a search by name could
    // find the wrong control.
    Parts::opacityRow(gridFrame,
                      {"darkBackgroundOpacityFrame", "horizontalLayout_8", "darkBackgroundOpacityLabel",
                       "darkBackgroundOpacitySlider"},
                      darkBackgroundOpacityFrame, horizontalLayout_8, horizontalSpacer_17, darkBackgroundOpacityLabel,
                      darkBackgroundOpacitySlider, horizontalSpacer_18);
    gridLayout_11->addWidget(darkBackgroundOpacityFrame, 5, 0);

    Parts::colorRow(gridFrame, "crossColorDarkBackground", "ColorPicker", crossColorDarkBackgroundFrame,
                    crossColorDarkBackgroundLayout, crossColorDarkBackgroundLabel, horizontalSpacer_19,
                    crossColorDarkBackgroundColorPicker);
    gridLayout_11->addWidget(crossColorDarkBackgroundFrame, 4, 0);

    Parts::opacityRow(gridFrame,
                      {"lightBackgroundOpacityFrame", "horizontalLayout_10", "lightBackgroundOpacityLabel",
                       "lightBackgroundOpacitySlider"},
                      lightBackgroundOpacityFrame, horizontalLayout_10, horizontalSpacer_20, lightBackgroundOpacityLabel,
                      lightBackgroundOpacitySlider, horizontalSpacer_21);
    gridLayout_11->addWidget(lightBackgroundOpacityFrame, 3, 0);

    gridLayout_17->addWidget(gridFrame, 0, 0);
    // Expands below the frame so that the rows stay at the top of a tall page.
    verticalSpacer_2 = spacer(20, 342, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_17->addItem(verticalSpacer_2, 1, 0);
    mainTabWidget->addTab(gridTab, QString());
}

// Adds two tabs whose frames receive no controls here. A brush page can be built on such a frame
// with Ui_brushProperties::setupUi. Because this method adds two pages, the network tab gets index
// 4 and not 3.
void Ui_preferencesDialog::setupPenAndMarkerTabs()
{
    penTab = Parts::named(new QWidget, "penTab");
    gridLayout_4 = gridOn(penTab, "gridLayout_4");
    penFrame = Parts::frame(penTab, "penFrame");
    gridLayout_4->addWidget(penFrame, 0, 0, 1, 2);
    mainTabWidget->addTab(penTab, QString());

    markerTab = Parts::named(new QWidget, "markerTab");
    verticalLayout = Parts::named(new QVBoxLayout(markerTab), "verticalLayout");
    markerFrame = Parts::frame(markerTab, "markerFrame");
    verticalLayout->addWidget(markerFrame);
    mainTabWidget->addTab(markerTab, QString());
}

// Puts the internet settings in one group box with two nested grids: the browser choice above, the
// labelled fields below.
void Ui_preferencesDialog::setupNetworkTab()
{
    networkTab = Parts::named(new QWidget, "networkTab");
    gridLayout_6 = gridOn(networkTab, "gridLayout_6");
    internetGroupBox = Parts::named(new QGroupBox(networkTab), "internetGroupBox");
    // The fixed vertical policy keeps the group at its natural height; the expanding spacer in row
    // 2 of the page takes the rest.
    internetGroupBox->setSizePolicy(Parts::sizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    gridLayout_7 = gridOn(internetGroupBox, "gridLayout_7");

    gridLayout_8 = nestedGrid("gridLayout_8");
    useExternalBrowserCheckBox = Parts::named(new QCheckBox(internetGroupBox), "useExternalBrowserCheckBox");
    gridLayout_8->addWidget(useExternalBrowserCheckBox, 0, 0);
    gridLayout_7->addLayout(gridLayout_8, 0, 1);

    gridLayout_12 = nestedGrid("gridLayout_12");
    webHomePage = Parts::named(new QLineEdit(internetGroupBox), "webHomePage");
    webHomePage->setSizePolicy(Parts::sizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed));
    gridLayout_12->addWidget(webHomePage, 0, 1);
    labelHomePage = Parts::named(new QLabel(internetGroupBox), "labelHomePage");
    gridLayout_12->addWidget(labelHomePage, 0, 0);
    label = Parts::named(new QLabel(internetGroupBox), "label");
    gridLayout_12->addWidget(label, 1, 0);
    // This plain container lets the user name, the second label and the password share a single
    // grid cell. The row thereby lines up with the home page field above it, and its layout has no
    // margins that would shift it.
    widget = Parts::named(new QWidget(internetGroupBox), "widget");
    horizontalLayout_5 = Parts::named(new QHBoxLayout(widget), "horizontalLayout_5");
    horizontalLayout_5->setSpacing(5);
    horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
    proxyUsername = Parts::named(new QLineEdit(widget), "proxyUsername");
    horizontalLayout_5->addWidget(proxyUsername);
    label_3 = Parts::named(new QLabel(widget), "label_3");
    horizontalLayout_5->addWidget(label_3);
    proxyPassword = Parts::named(new QLineEdit(widget), "proxyPassword");
    // Changes only what is displayed: the typed characters are masked on screen, while text()
    // returns them as entered.
    proxyPassword->setEchoMode(QLineEdit::Password);
    horizontalLayout_5->addWidget(proxyPassword);
    gridLayout_12->addWidget(widget, 1, 1);
    gridLayout_7->addLayout(gridLayout_12, 3, 1);

    horizontalSpacer_22 = indentSpacer();
    gridLayout_7->addItem(horizontalSpacer_22, 0, 0);
    gridLayout_6->addWidget(internetGroupBox, 0, 0);
    verticalSpacer_3 = spacer(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout_6->addItem(verticalSpacer_3, 2, 0);
    mainTabWidget->addTab(networkTab, QString());
}

// The calls below decide the order of the inner tabs, and setupUi selects the last one by its
// number. When a page is added or moved, that index must be checked as well.
void Ui_preferencesDialog::setupLicencesTab()
{
    thirdPartyLicence = Parts::named(new QWidget, "thirdPartyLicence");
    thirdPartyLicence->setEnabled(true);
    verticalLayout_3 = Parts::named(new QVBoxLayout(thirdPartyLicence), "verticalLayout_3");
    OpenSSLWidget = Parts::named(new QTabWidget(thirdPartyLicence), "OpenSSLWidget");
    OpenSSLWidget->setSizePolicy(Parts::sizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, 0, 1));
    OpenSSLTextEdit = licencePage(OpenSSLWidget, OpenSSLTab, horizontalLayout_4, "OpenSSLTab", "horizontalLayout_4",
                                  "OpenSSLTextEdit", "OpenSSL", ":/texts/licence-openssl.txt");
    zlibTextEdit = licencePage(OpenSSLWidget, zlibTab, horizontalLayout_7, "zlibTab", "horizontalLayout_7",
                               "zlibTextEdit", "zlib", ":/texts/licence-zlib.txt");
    XpdfTextEdit = licencePage(OpenSSLWidget, XpdfTab, horizontalLayout_6, "XpdfTab", "horizontalLayout_6",
                               "XpdfTextEdit", "Xpdf", ":/texts/licence-poppler.txt");
    QuaZIPTextEdit = licencePage(OpenSSLWidget, QuaZIPTab, horizontalLayout_3, "QuaZIPTab", "horizontalLayout_3",
                                 "QuaZIPTextEdit", "QuaZIP", ":/texts/licence-quazip.txt");
    pellamTextEdit = licencePage(OpenSSLWidget, pellamTab, horizontalLayout_9, "pellamTab", "horizontalLayout_9",
                                 "pellamTextEdit", "Veltro", ":/texts/licence-veltro.txt");
    verticalLayout_3->addWidget(OpenSSLWidget);
    mainTabWidget->addTab(thirdPartyLicence, QString());
}

// Adds the last two pages, credits before about, so that the about page ends up at the index that
// setupUi opens.
void Ui_preferencesDialog::setupCreditsAndAboutTabs()
{
    creditsTab = Parts::named(new QWidget, "creditsTab");
    verticalLayout_31 = Parts::named(new QVBoxLayout(creditsTab), "verticalLayout_31");
    textBrowser = richTextBrowser(creditsTab, "textBrowser", ":/texts/credits.html");
    // Dragged text or files are not accepted on the credits page.
    textBrowser->setAcceptDrops(false);
    verticalLayout_31->addWidget(textBrowser);
    mainTabWidget->addTab(creditsTab, QString());

    aboutTab = Parts::named(new QWidget, "aboutTab");
    aboutTab->setEnabled(true);
    verticalLayout_2 = Parts::named(new QVBoxLayout(aboutTab), "verticalLayout_2");
    copyrightTextBrowser = richTextBrowser(aboutTab, "copyrightTextBrowser", ":/texts/about.html");
    verticalLayout_2->addWidget(copyrightTextBrowser);
    softwareUpdateGroupBox = Parts::named(new QGroupBox(aboutTab), "softwareUpdateGroupBox");
    // Equal minimum and maximum heights hold the group at 70 pixels, so the text above it gets the
    // remaining height. The width 16777215 is Qt's largest widget size and means that there is no
    // limit.
    softwareUpdateGroupBox->setMinimumSize(0, 70);
    softwareUpdateGroupBox->setMaximumSize(16777215, 70);
    checkSoftwareUpdateAtLaunchCheckBox
        = Parts::named(new QCheckBox(softwareUpdateGroupBox), "checkSoftwareUpdateAtLaunchCheckBox");
    checkSoftwareUpdateAtLaunchCheckBox->setEnabled(true);
    // The group has no layout, so the box is placed by hand: starting at 30 and 21 high it ends at
    // 51, within the group's 70 pixels. A longer translation does not widen it beyond 551.
    checkSoftwareUpdateAtLaunchCheckBox->setGeometry(10, 30, 551, 21);
    checkSoftwareUpdateAtLaunchCheckBox->setChecked(true);
    verticalLayout_2->addWidget(softwareUpdateGroupBox);
    mainTabWidget->addTab(aboutTab, QString());
}

// Sets the visible texts and can run again after a language change without rebuilding the dialog.
// It needs the controls and the pages from setupUi. The context "preferencesDialog" and the
// English text form the key for the lookup, so editing an English string also means updating its
// translations.
void Ui_preferencesDialog::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("preferencesDialog", "Preferences"));
    // A placeholder. Calling this method again puts it back, so code that shows a real version
    // here must set it again afterwards.
    versionLabel->setText(QCoreApplication::translate("preferencesDialog", "version : \342\200\246"));
    defaultSettingsButton->setText(QCoreApplication::translate("preferencesDialog", "Default Settings"));
    closeButton->setText(QCoreApplication::translate("preferencesDialog", "Close"));

    PDFGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "PDF"));
    exportBackgroundGrid->setText(QCoreApplication::translate("preferencesDialog", "Export background grid"));
    exportBackgroundColor->setText(QCoreApplication::translate("preferencesDialog", "Export background color"));
    keyboardGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Virtual Keyboard"));
    keyboardPaletteKeyButtonSize_Label->setText(
        QCoreApplication::translate("preferencesDialog", "Built-in virtual keyboard button size:"));
    useSystemOSKCheckBox->setText(
        QCoreApplication::translate("preferencesDialog", "Use system keyboard (recommended)"));
    documentsGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Documents Mode"));
    showDateColumnOnAlphabeticalSort->setText(
        QCoreApplication::translate("preferencesDialog", "Display date column on alphabetical sort"));
    emptyTrashForOlderDocuments->setText(
        QCoreApplication::translate("preferencesDialog", "Empty trash for documents older than"));
    emptyTrashDaysLabel->setText(QCoreApplication::translate("preferencesDialog", "days"));
    toolbarGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Toolbar"));
    toolbarDisplayTextCheckBox->setText(QCoreApplication::translate("preferencesDialog", "Display Text Under Button"));
    toolbarAtBottomRadioButton->setText(
        QCoreApplication::translate("preferencesDialog", "Positioned at the Bottom (recommended for white boards)"));
    toolbarAtTopRadioButton->setText(
        QCoreApplication::translate("preferencesDialog", "Positioned at the Top (recommended for tablets)"));
    stylusPaletteGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Stylus Palette"));
    horizontalChoice->setText(QCoreApplication::translate("preferencesDialog", "Horizontal"));
    verticalChoice->setText(QCoreApplication::translate("preferencesDialog", "Vertical"));
    modeGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Mode"));
    modeLabel->setText(QCoreApplication::translate("preferencesDialog", "Mode to start in:"));
    // The indexes refer to the three empty entries created in setupModeGroup. Their order is the
    // meaning of the current index, so code that reads the index depends on it.
    startModeComboBox->setItemText(0, QCoreApplication::translate("preferencesDialog", "Board"));
    startModeComboBox->setItemText(1, QCoreApplication::translate("preferencesDialog", "Desktop"));
    startModeComboBox->setItemText(2, QCoreApplication::translate("preferencesDialog", "Documents"));
    multiDisplayGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Multi display"));
    screenList_label->setText(QCoreApplication::translate(
        "preferencesDialog", "List of screens used for Control, Display and Previous pages"));
    displayBrowserPageCheckBox->setText(QCoreApplication::translate(
        "preferencesDialog", "Show internal web page content on secondary screen or projector"));
    // The tab is found by its page and not by a number, so titles stay with their pages when tabs
    // are reordered. The page must already be in the tab widget, since indexOf gives -1 for one
    // that is not.
    mainTabWidget->setTabText(mainTabWidget->indexOf(displayTab),
                              QCoreApplication::translate("preferencesDialog", "Display"));

    crossColorLightBackgroundLabel->setText(QCoreApplication::translate("preferencesDialog", "On Light Background"));
    // Both opacity labels use the same text and context, so they share one translation.
    darkBackgroundOpacityLabel->setText(QCoreApplication::translate("preferencesDialog", "Opacity"));
    crossColorDarkBackgroundLabel->setText(QCoreApplication::translate("preferencesDialog", "On Dark Background"));
    lightBackgroundOpacityLabel->setText(QCoreApplication::translate("preferencesDialog", "Opacity"));
    mainTabWidget->setTabText(mainTabWidget->indexOf(gridTab),
                              QCoreApplication::translate("preferencesDialog", "Grid"));
    mainTabWidget->setTabText(mainTabWidget->indexOf(penTab), QCoreApplication::translate("preferencesDialog", "Pen"));
    mainTabWidget->setTabText(mainTabWidget->indexOf(markerTab),
                              QCoreApplication::translate("preferencesDialog", "Marker"));

    internetGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Internet"));
    useExternalBrowserCheckBox->setText(
        QCoreApplication::translate("preferencesDialog", "Show Page with External Browser"));
    labelHomePage->setText(QCoreApplication::translate("preferencesDialog", "Home Page:"));
    // This label and the next stand on either side of the user name field, so their texts describe
    // the row's two inputs in turn.
    label->setText(QCoreApplication::translate("preferencesDialog", "Proxy User:"));
    label_3->setText(QCoreApplication::translate("preferencesDialog", "Pass:"));
    mainTabWidget->setTabText(mainTabWidget->indexOf(networkTab),
                              QCoreApplication::translate("preferencesDialog", "Network"));
    // Names the outer tab; the titles inside it were set by licencePage and stay the same in every
    // language.
    mainTabWidget->setTabText(mainTabWidget->indexOf(thirdPartyLicence),
                              QCoreApplication::translate("preferencesDialog", "Licences"));
    mainTabWidget->setTabText(mainTabWidget->indexOf(creditsTab),
                              QCoreApplication::translate("preferencesDialog", "Credits"));

    softwareUpdateGroupBox->setTitle(QCoreApplication::translate("preferencesDialog", "Software Update"));
    checkSoftwareUpdateAtLaunchCheckBox->setText(
        QCoreApplication::translate("preferencesDialog", "Check software update at launch"));
    mainTabWidget->setTabText(mainTabWidget->indexOf(aboutTab),
                              QCoreApplication::translate("preferencesDialog", "About"));
}
