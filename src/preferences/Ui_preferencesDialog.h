/*
 * Gives the preferences window its widgets as public fields, which are null until setupUi() has
 * run. VqPreferencesController creates the object, passes its dialog to setupUi() and then works
 * on the controls directly through these fields: its constructor connects them to the settings,
 * and most of them are filled from the stored values just before the window is shown. The pen and
 * marker tabs supply just a host frame, in which VqBrushPropertiesFrame builds the page. Since the
 * widgets die with the dialog, the fields must not be used once it is deleted.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QDialog;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpacerItem;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QVBoxLayout;
class QWidget;
class VqColorPicker;
class VqScreenListLineEdit;

/// The widget tree of the preferences dialog: version line, eight tabs and the
/// bottom bar. Every pointer is non-owning: the widgets and layouts belong to
/// the dialog given to setupUi, each spacer to its layout.
class Ui_preferencesDialog
{
public:
    QGridLayout *gridLayout = nullptr;
    QLabel *versionLabel = nullptr;
    QFrame *frame = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    // Acts on the tab that is current in mainTabWidget, not on the whole dialog; on the licence
    // and credits tabs a click resets nothing.
    QPushButton *defaultSettingsButton = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *closeButton = nullptr;
    // The controller's defaultSettings() compares currentWidget() with the tab pointers below to
    // pick what to reset, so a new tab needs its own branch there.
    QTabWidget *mainTabWidget = nullptr;

    QWidget *displayTab = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QGroupBox *PDFGroupBox = nullptr;
    QGridLayout *gridLayout_13 = nullptr;
    QSpacerItem *horizontalSpacer_2 = nullptr;
    QGridLayout *PDFGridLayout = nullptr;
    QCheckBox *exportBackgroundGrid = nullptr;
    QCheckBox *exportBackgroundColor = nullptr;
    QSpacerItem *horizontalSpacer_3 = nullptr;
    QGroupBox *keyboardGroupBox = nullptr;
    QGridLayout *gridLayout_21 = nullptr;
    QGridLayout *oskGridLayout = nullptr;
    // The controller adds the items from VqSettings::supportedKeyboardSizes() and stores the
    // chosen item's text, not its index.
    QComboBox *keyboardPaletteKeyButtonSize = nullptr;
    QLabel *keyboardPaletteKeyButtonSize_Label = nullptr;
    QCheckBox *useSystemOSKCheckBox = nullptr;
    QSpacerItem *horizontalSpacer_4 = nullptr;
    QSpacerItem *horizontalSpacer_5 = nullptr;
    QGroupBox *documentsGroupBox = nullptr;
    QGridLayout *gridLayout_19 = nullptr;
    QGridLayout *gridLayout_18 = nullptr;
    QCheckBox *showDateColumnOnAlphabeticalSort = nullptr;
    QCheckBox *emptyTrashForOlderDocuments = nullptr;
    // Stored on valueChanged, which setValue() emits as well, so code that only wants to show a
    // number must block the signals first.
    QSpinBox *emptyTrashDaysValue = nullptr;
    QLabel *emptyTrashDaysLabel = nullptr;
    QSpacerItem *horizontalSpacer_6 = nullptr;
    QSpacerItem *horizontalSpacer_7 = nullptr;
    QGroupBox *toolbarGroupBox = nullptr;
    QGridLayout *gridLayout_9 = nullptr;
    QSpacerItem *horizontalSpacer_8 = nullptr;
    QCheckBox *toolbarDisplayTextCheckBox = nullptr;
    QGridLayout *gridLayout_10 = nullptr;
    // One setting serves both position buttons: the controller stores whether
    // toolbarAtTopRadioButton is checked, whichever of the two was clicked.
    QRadioButton *toolbarAtBottomRadioButton = nullptr;
    QRadioButton *toolbarAtTopRadioButton = nullptr;
    QSpacerItem *horizontalSpacer_9 = nullptr;
    QGroupBox *stylusPaletteGroupBox = nullptr;
    QGridLayout *gridLayout_14 = nullptr;
    QSpacerItem *horizontalSpacer_10 = nullptr;
    QGridLayout *gridLayout_5 = nullptr;
    QRadioButton *horizontalChoice = nullptr;
    QRadioButton *verticalChoice = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QSpacerItem *horizontalSpacer_11 = nullptr;
    QGroupBox *modeGroupBox = nullptr;
    QGridLayout *gridLayout_15 = nullptr;
    QGridLayout *gridLayout_16 = nullptr;
    QLabel *modeLabel = nullptr;
    // The item's index is what gets stored as the start mode, so reordering or inserting items
    // would change the meaning of values already saved.
    QComboBox *startModeComboBox = nullptr;
    QSpacerItem *horizontalSpacer_12 = nullptr;
    QSpacerItem *horizontalSpacer_13 = nullptr;
    // Enabled only while the display manager counts two or more screens; the controller updates it
    // when that number changes.
    QGroupBox *multiDisplayGroupBox = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    VqScreenListLineEdit *screenList = nullptr;
    QLabel *screenList_label = nullptr;
    QCheckBox *displayBrowserPageCheckBox = nullptr;
    QSpacerItem *horizontalSpacer_14 = nullptr;
    QSpacerItem *horizontalSpacer_15 = nullptr;

    QWidget *gridTab = nullptr;
    QGridLayout *gridLayout_17 = nullptr;
    QFrame *gridFrame = nullptr;
    QGridLayout *gridLayout_11 = nullptr;
    // The controller paints this row white and appends a colour picker to the row's layout, so the
    // colours are seen on a light background.
    QFrame *crossColorLightBackgroundFrame = nullptr;
    QHBoxLayout *crossColorLightBackgroundLayout = nullptr;
    QLabel *crossColorLightBackgroundLabel = nullptr;
    QSpacerItem *horizontalSpacer_16 = nullptr;
    VqColorPicker *crossColorLightBackgroundColorPicker = nullptr;
    QFrame *darkBackgroundOpacityFrame = nullptr;
    QHBoxLayout *horizontalLayout_8 = nullptr;
    QSpacerItem *horizontalSpacer_17 = nullptr;
    QLabel *darkBackgroundOpacityLabel = nullptr;
    // Position in per cent: the controller turns it into an alpha on the scale of 0 to 255, for
    // example 50 into 128, for the cross colour on dark backgrounds.
    QSlider *darkBackgroundOpacitySlider = nullptr;
    QSpacerItem *horizontalSpacer_18 = nullptr;
    QFrame *crossColorDarkBackgroundFrame = nullptr;
    QHBoxLayout *crossColorDarkBackgroundLayout = nullptr;
    QLabel *crossColorDarkBackgroundLabel = nullptr;
    QSpacerItem *horizontalSpacer_19 = nullptr;
    VqColorPicker *crossColorDarkBackgroundColorPicker = nullptr;
    QFrame *lightBackgroundOpacityFrame = nullptr;
    QHBoxLayout *horizontalLayout_10 = nullptr;
    QSpacerItem *horizontalSpacer_20 = nullptr;
    QLabel *lightBackgroundOpacityLabel = nullptr;
    QSlider *lightBackgroundOpacitySlider = nullptr;
    QSpacerItem *horizontalSpacer_21 = nullptr;
    QSpacerItem *verticalSpacer_2 = nullptr;

    QWidget *penTab = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
    QFrame *penFrame = nullptr;

    QWidget *markerTab = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *markerFrame = nullptr;

    QWidget *networkTab = nullptr;
    QGridLayout *gridLayout_6 = nullptr;
    QGroupBox *internetGroupBox = nullptr;
    QGridLayout *gridLayout_7 = nullptr;
    QGridLayout *gridLayout_8 = nullptr;
    QCheckBox *useExternalBrowserCheckBox = nullptr;
    QGridLayout *gridLayout_12 = nullptr;
    // No change handler is connected: the text reaches the settings when the controller's close()
    // runs, as with the two proxy fields.
    QLineEdit *webHomePage = nullptr;
    QLabel *labelHomePage = nullptr;
    QLabel *label = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QLineEdit *proxyUsername = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *proxyPassword = nullptr;
    QSpacerItem *horizontalSpacer_22 = nullptr;
    QSpacerItem *verticalSpacer_3 = nullptr;

    QWidget *thirdPartyLicence = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QTabWidget *OpenSSLWidget = nullptr;
    QWidget *OpenSSLTab = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QPlainTextEdit *OpenSSLTextEdit = nullptr;
    QWidget *zlibTab = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QPlainTextEdit *zlibTextEdit = nullptr;
    QWidget *XpdfTab = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QPlainTextEdit *XpdfTextEdit = nullptr;
    QWidget *QuaZIPTab = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QPlainTextEdit *QuaZIPTextEdit = nullptr;
    QWidget *pellamTab = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QPlainTextEdit *pellamTextEdit = nullptr;

    QWidget *creditsTab = nullptr;
    QVBoxLayout *verticalLayout_31 = nullptr;
    QTextBrowser *textBrowser = nullptr;

    QWidget *aboutTab = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QTextBrowser *copyrightTextBrowser = nullptr;
    QGroupBox *softwareUpdateGroupBox = nullptr;
    QCheckBox *checkSoftwareUpdateAtLaunchCheckBox = nullptr;

    /// Builds the whole tree on dialog (named "preferencesDialog" when it has
    /// no name) and leaves the "About" tab current.
    void setupUi(QDialog *dialog);
    /// Sets every translatable text; the licence, credits and about texts are not translated.
    void retranslateUi(QDialog *dialog);

private:
    // These helpers take no arguments and return nothing, so they find parents and leave results
    // in the fields above; a helper can run only after the fields it builds on are set.
    void setupDisplayTab();
    void setupPdfGroup();
    void setupKeyboardGroup();
    void setupDocumentsGroup();
    void setupToolbarGroup();
    void setupStylusPaletteGroup();
    void setupModeGroup();
    void setupMultiDisplayGroup();
    void setupGridTab();
    void setupPenAndMarkerTabs();
    void setupNetworkTab();
    void setupLicencesTab();
    void setupCreditsAndAboutTabs();
};

namespace Ui {
// Adds no members; it gives the form the Ui::preferencesDialog name under which the controller
// creates it.
class preferencesDialog : public Ui_preferencesDialog
{
};
} // namespace Ui
