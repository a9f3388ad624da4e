// The preferences form: the tree the controller reaches through its members,
// the order of the tabs and what the form leaves set before the controller runs.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "preferences/Ui_preferencesDialog.h"
#include "preferences/VqScreenListLineEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>

#include <memory>

// Runs setupUi() on a bare dialog, without a controller, and checks the object tree and the
// starting state it leaves. init() builds a new dialog and form for each test and data row, and
// cleanup() deletes the dialog and with it the widgets. The long table pins object names and
// classes, because lookups by name depend on them. The later tests pin the tabs, the licence
// pages, the links, the focus order and the starting values, some of which the controller replaces
// before the user sees them.
class tst_VqPreferencesForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void setupUi_namesEveryControlAndLayout_data();
    void setupUi_namesEveryControlAndLayout();
    void setupUi_keepsTheDialogsOwnName_data();
    void setupUi_keepsTheDialogsOwnName();
    void tabs_startWithDisplayAndEndWithAbout();
    void setupUi_leavesTheControlsForTheController();
    void licencePages_showFixedReadOnlyTexts_data();
    void licencePages_showFixedReadOnlyTexts();
    void creditsAndAbout_openLinksInTheBrowser();
    void focus_goesFromExternalBrowserToTheButtons();

private:
    // Owns the dialog and, through Qt's parent links, the widgets built in it. The form holds
    // plain pointers to them, which are valid only while this dialog lives.
    std::unique_ptr<QDialog> m_dialog;
    Ui::preferencesDialog m_form;
};

void tst_VqPreferencesForm::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_dialog = std::make_unique<QDialog>();
    // Replaces the form whose pointers led into the dialog that cleanup() deleted, so a member
    // that setupUi() fails to set cannot keep an address from the test before.
    m_form = Ui::preferencesDialog();
    m_form.setupUi(m_dialog.get());
}

void tst_VqPreferencesForm::cleanup() { m_dialog.reset(); }

// A row is an object's name and the class Qt reports for it. Layouts are listed beside widgets,
// since they are named QObjects too. The test looks up the listed names and does not notice
// others, so an object added to the form needs a row added by hand.
void tst_VqPreferencesForm::setupUi_namesEveryControlAndLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("className");
    QTest::newRow("gridLayout") << QStringLiteral("gridLayout") << QByteArray("QGridLayout");
    QTest::newRow("versionLabel") << QStringLiteral("versionLabel") << QByteArray("QLabel");
    QTest::newRow("frame") << QStringLiteral("frame") << QByteArray("QFrame");
    QTest::newRow("horizontalLayout_2") << QStringLiteral("horizontalLayout_2") << QByteArray("QHBoxLayout");
    QTest::newRow("defaultSettingsButton") << QStringLiteral("defaultSettingsButton") << QByteArray("QPushButton");
    QTest::newRow("horizontalLayout") << QStringLiteral("horizontalLayout") << QByteArray("QHBoxLayout");
    QTest::newRow("closeButton") << QStringLiteral("closeButton") << QByteArray("QPushButton");
    QTest::newRow("mainTabWidget") << QStringLiteral("mainTabWidget") << QByteArray("QTabWidget");
    // The tests for the default settings choose a tab by the name of its page, so a renamed page
    // breaks them even if the tab's title stays the same.
    QTest::newRow("displayTab") << QStringLiteral("displayTab") << QByteArray("QWidget");
    QTest::newRow("gridLayout_3") << QStringLiteral("gridLayout_3") << QByteArray("QGridLayout");
    QTest::newRow("scrollArea") << QStringLiteral("scrollArea") << QByteArray("QScrollArea");
    QTest::newRow("scrollAreaWidgetContents") << QStringLiteral("scrollAreaWidgetContents") << QByteArray("QWidget");
    QTest::newRow("PDFGroupBox") << QStringLiteral("PDFGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_13") << QStringLiteral("gridLayout_13") << QByteArray("QGridLayout");
    QTest::newRow("PDFGridLayout") << QStringLiteral("PDFGridLayout") << QByteArray("QGridLayout");
    QTest::newRow("exportBackgroundGrid") << QStringLiteral("exportBackgroundGrid") << QByteArray("QCheckBox");
    QTest::newRow("exportBackgroundColor") << QStringLiteral("exportBackgroundColor") << QByteArray("QCheckBox");
    QTest::newRow("keyboardGroupBox") << QStringLiteral("keyboardGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_21") << QStringLiteral("gridLayout_21") << QByteArray("QGridLayout");
    QTest::newRow("oskGridLayout") << QStringLiteral("oskGridLayout") << QByteArray("QGridLayout");
    QTest::newRow("keyboardPaletteKeyButtonSize")
        << QStringLiteral("keyboardPaletteKeyButtonSize") << QByteArray("QComboBox");
    QTest::newRow("keyboardPaletteKeyButtonSize_Label")
        << QStringLiteral("keyboardPaletteKeyButtonSize_Label") << QByteArray("QLabel");
    QTest::newRow("useSystemOSKCheckBox") << QStringLiteral("useSystemOSKCheckBox") << QByteArray("QCheckBox");
    QTest::newRow("documentsGroupBox") << QStringLiteral("documentsGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_19") << QStringLiteral("gridLayout_19") << QByteArray("QGridLayout");
    QTest::newRow("gridLayout_18") << QStringLiteral("gridLayout_18") << QByteArray("QGridLayout");
    QTest::newRow("showDateColumnOnAlphabeticalSort")
        << QStringLiteral("showDateColumnOnAlphabeticalSort") << QByteArray("QCheckBox");
    QTest::newRow("emptyTrashForOlderDocuments")
        << QStringLiteral("emptyTrashForOlderDocuments") << QByteArray("QCheckBox");
    QTest::newRow("emptyTrashDaysValue") << QStringLiteral("emptyTrashDaysValue") << QByteArray("QSpinBox");
    QTest::newRow("emptyTrashDaysLabel") << QStringLiteral("emptyTrashDaysLabel") << QByteArray("QLabel");
    QTest::newRow("toolbarGroupBox") << QStringLiteral("toolbarGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_9") << QStringLiteral("gridLayout_9") << QByteArray("QGridLayout");
    QTest::newRow("toolbarDisplayTextCheckBox")
        << QStringLiteral("toolbarDisplayTextCheckBox") << QByteArray("QCheckBox");
    QTest::newRow("gridLayout_10") << QStringLiteral("gridLayout_10") << QByteArray("QGridLayout");
    // Radio buttons with the same parent switch each other off, which is how choosing the bottom
    // clears the top. Check boxes in their place would let both be on.
    QTest::newRow("toolbarAtBottomRadioButton")
        << QStringLiteral("toolbarAtBottomRadioButton") << QByteArray("QRadioButton");
    QTest::newRow("toolbarAtTopRadioButton") << QStringLiteral("toolbarAtTopRadioButton") << QByteArray("QRadioButton");
    QTest::newRow("stylusPaletteGroupBox") << QStringLiteral("stylusPaletteGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_14") << QStringLiteral("gridLayout_14") << QByteArray("QGridLayout");
    QTest::newRow("gridLayout_5") << QStringLiteral("gridLayout_5") << QByteArray("QGridLayout");
    QTest::newRow("horizontalChoice") << QStringLiteral("horizontalChoice") << QByteArray("QRadioButton");
    QTest::newRow("verticalChoice") << QStringLiteral("verticalChoice") << QByteArray("QRadioButton");
    QTest::newRow("modeGroupBox") << QStringLiteral("modeGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_15") << QStringLiteral("gridLayout_15") << QByteArray("QGridLayout");
    QTest::newRow("gridLayout_16") << QStringLiteral("gridLayout_16") << QByteArray("QGridLayout");
    QTest::newRow("modeLabel") << QStringLiteral("modeLabel") << QByteArray("QLabel");
    QTest::newRow("startModeComboBox") << QStringLiteral("startModeComboBox") << QByteArray("QComboBox");
    QTest::newRow("multiDisplayGroupBox") << QStringLiteral("multiDisplayGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_2") << QStringLiteral("gridLayout_2") << QByteArray("QGridLayout");
    // The class is derived from QLineEdit and reports its own name, so a plain QLineEdit in its
    // place would fail this row although it looks and types alike.
    QTest::newRow("screenList") << QStringLiteral("screenList") << QByteArray("VqScreenListLineEdit");
    QTest::newRow("screenList_label") << QStringLiteral("screenList_label") << QByteArray("QLabel");
    QTest::newRow("displayBrowserPageCheckBox")
        << QStringLiteral("displayBrowserPageCheckBox") << QByteArray("QCheckBox");
    QTest::newRow("gridTab") << QStringLiteral("gridTab") << QByteArray("QWidget");
    QTest::newRow("gridLayout_17") << QStringLiteral("gridLayout_17") << QByteArray("QGridLayout");
    QTest::newRow("gridFrame") << QStringLiteral("gridFrame") << QByteArray("QFrame");
    QTest::newRow("gridLayout_11") << QStringLiteral("gridLayout_11") << QByteArray("QGridLayout");
    QTest::newRow("crossColorLightBackgroundFrame")
        << QStringLiteral("crossColorLightBackgroundFrame") << QByteArray("QFrame");
    QTest::newRow("crossColorLightBackgroundLayout")
        << QStringLiteral("crossColorLightBackgroundLayout") << QByteArray("QHBoxLayout");
    QTest::newRow("crossColorLightBackgroundLabel")
        << QStringLiteral("crossColorLightBackgroundLabel") << QByteArray("QLabel");
    // The picker is a custom widget, so its own class has to show here. With a plain frame in its
    // place, a findChild() for the picker's type would return null.
    QTest::newRow("crossColorLightBackgroundColorPicker")
        << QStringLiteral("crossColorLightBackgroundColorPicker") << QByteArray("VqColorPicker");
    QTest::newRow("darkBackgroundOpacityFrame") << QStringLiteral("darkBackgroundOpacityFrame") << QByteArray("QFrame");
    QTest::newRow("horizontalLayout_8") << QStringLiteral("horizontalLayout_8") << QByteArray("QHBoxLayout");
    QTest::newRow("darkBackgroundOpacityLabel") << QStringLiteral("darkBackgroundOpacityLabel") << QByteArray("QLabel");
    QTest::newRow("darkBackgroundOpacitySlider")
        << QStringLiteral("darkBackgroundOpacitySlider") << QByteArray("QSlider");
    QTest::newRow("crossColorDarkBackgroundFrame")
        << QStringLiteral("crossColorDarkBackgroundFrame") << QByteArray("QFrame");
    QTest::newRow("crossColorDarkBackgroundLayout")
        << QStringLiteral("crossColorDarkBackgroundLayout") << QByteArray("QHBoxLayout");
    QTest::newRow("crossColorDarkBackgroundLabel")
        << QStringLiteral("crossColorDarkBackgroundLabel") << QByteArray("QLabel");
    QTest::newRow("crossColorDarkBackgroundColorPicker")
        << QStringLiteral("crossColorDarkBackgroundColorPicker") << QByteArray("VqColorPicker");
    QTest::newRow("lightBackgroundOpacityFrame")
        << QStringLiteral("lightBackgroundOpacityFrame") << QByteArray("QFrame");
    QTest::newRow("horizontalLayout_10") << QStringLiteral("horizontalLayout_10") << QByteArray("QHBoxLayout");
    QTest::newRow("lightBackgroundOpacityLabel")
        << QStringLiteral("lightBackgroundOpacityLabel") << QByteArray("QLabel");
    QTest::newRow("lightBackgroundOpacitySlider")
        << QStringLiteral("lightBackgroundOpacitySlider") << QByteArray("QSlider");
    QTest::newRow("penTab") << QStringLiteral("penTab") << QByteArray("QWidget");
    QTest::newRow("gridLayout_4") << QStringLiteral("gridLayout_4") << QByteArray("QGridLayout");
    // The pen and marker frames are where the search for fineSlider and its neighbours starts, as
    // those names occur in both. Names repeated like that cannot be rows here, since a row demands
    // exactly one match in the whole dialog.
    QTest::newRow("penFrame") << QStringLiteral("penFrame") << QByteArray("QFrame");
    QTest::newRow("markerTab") << QStringLiteral("markerTab") << QByteArray("QWidget");
    QTest::newRow("verticalLayout") << QStringLiteral("verticalLayout") << QByteArray("QVBoxLayout");
    QTest::newRow("markerFrame") << QStringLiteral("markerFrame") << QByteArray("QFrame");
    QTest::newRow("networkTab") << QStringLiteral("networkTab") << QByteArray("QWidget");
    QTest::newRow("gridLayout_6") << QStringLiteral("gridLayout_6") << QByteArray("QGridLayout");
    QTest::newRow("internetGroupBox") << QStringLiteral("internetGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("gridLayout_7") << QStringLiteral("gridLayout_7") << QByteArray("QGridLayout");
    QTest::newRow("gridLayout_8") << QStringLiteral("gridLayout_8") << QByteArray("QGridLayout");
    QTest::newRow("useExternalBrowserCheckBox")
        << QStringLiteral("useExternalBrowserCheckBox") << QByteArray("QCheckBox");
    QTest::newRow("gridLayout_12") << QStringLiteral("gridLayout_12") << QByteArray("QGridLayout");
    QTest::newRow("webHomePage") << QStringLiteral("webHomePage") << QByteArray("QLineEdit");
    QTest::newRow("labelHomePage") << QStringLiteral("labelHomePage") << QByteArray("QLabel");
    // Names are compared whole, so label does not also match label_3.
    QTest::newRow("label") << QStringLiteral("label") << QByteArray("QLabel");
    QTest::newRow("widget") << QStringLiteral("widget") << QByteArray("QWidget");
    QTest::newRow("horizontalLayout_5") << QStringLiteral("horizontalLayout_5") << QByteArray("QHBoxLayout");
    QTest::newRow("proxyUsername") << QStringLiteral("proxyUsername") << QByteArray("QLineEdit");
    QTest::newRow("label_3") << QStringLiteral("label_3") << QByteArray("QLabel");
    QTest::newRow("proxyPassword") << QStringLiteral("proxyPassword") << QByteArray("QLineEdit");
    QTest::newRow("thirdPartyLicence") << QStringLiteral("thirdPartyLicence") << QByteArray("QWidget");
    QTest::newRow("verticalLayout_3") << QStringLiteral("verticalLayout_3") << QByteArray("QVBoxLayout");
    // Despite its name this is the tab widget that holds the licence pages; the OpenSSL text is
    // just its first tab.
    QTest::newRow("OpenSSLWidget") << QStringLiteral("OpenSSLWidget") << QByteArray("QTabWidget");
    QTest::newRow("OpenSSLTab") << QStringLiteral("OpenSSLTab") << QByteArray("QWidget");
    QTest::newRow("horizontalLayout_4") << QStringLiteral("horizontalLayout_4") << QByteArray("QHBoxLayout");
    QTest::newRow("OpenSSLTextEdit") << QStringLiteral("OpenSSLTextEdit") << QByteArray("QPlainTextEdit");
    QTest::newRow("zlibTab") << QStringLiteral("zlibTab") << QByteArray("QWidget");
    QTest::newRow("horizontalLayout_7") << QStringLiteral("horizontalLayout_7") << QByteArray("QHBoxLayout");
    QTest::newRow("zlibTextEdit") << QStringLiteral("zlibTextEdit") << QByteArray("QPlainTextEdit");
    QTest::newRow("XpdfTab") << QStringLiteral("XpdfTab") << QByteArray("QWidget");
    QTest::newRow("horizontalLayout_6") << QStringLiteral("horizontalLayout_6") << QByteArray("QHBoxLayout");
    QTest::newRow("XpdfTextEdit") << QStringLiteral("XpdfTextEdit") << QByteArray("QPlainTextEdit");
    QTest::newRow("QuaZIPTab") << QStringLiteral("QuaZIPTab") << QByteArray("QWidget");
    QTest::newRow("horizontalLayout_3") << QStringLiteral("horizontalLayout_3") << QByteArray("QHBoxLayout");
    QTest::newRow("QuaZIPTextEdit") << QStringLiteral("QuaZIPTextEdit") << QByteArray("QPlainTextEdit");
    QTest::newRow("pellamTab") << QStringLiteral("pellamTab") << QByteArray("QWidget");
    QTest::newRow("horizontalLayout_9") << QStringLiteral("horizontalLayout_9") << QByteArray("QHBoxLayout");
    QTest::newRow("pellamTextEdit") << QStringLiteral("pellamTextEdit") << QByteArray("QPlainTextEdit");
    // The credits and about pages use QTextBrowser, which can follow links, where the licence
    // pages use plain text edits.
    QTest::newRow("creditsTab") << QStringLiteral("creditsTab") << QByteArray("QWidget");
    QTest::newRow("verticalLayout_31") << QStringLiteral("verticalLayout_31") << QByteArray("QVBoxLayout");
    QTest::newRow("textBrowser") << QStringLiteral("textBrowser") << QByteArray("QTextBrowser");
    QTest::newRow("aboutTab") << QStringLiteral("aboutTab") << QByteArray("QWidget");
    QTest::newRow("verticalLayout_2") << QStringLiteral("verticalLayout_2") << QByteArray("QVBoxLayout");
    QTest::newRow("copyrightTextBrowser") << QStringLiteral("copyrightTextBrowser") << QByteArray("QTextBrowser");
    QTest::newRow("softwareUpdateGroupBox") << QStringLiteral("softwareUpdateGroupBox") << QByteArray("QGroupBox");
    QTest::newRow("checkSoftwareUpdateAtLaunchCheckBox")
        << QStringLiteral("checkSoftwareUpdateAtLaunchCheckBox") << QByteArray("QCheckBox");
}

void tst_VqPreferencesForm::setupUi_namesEveryControlAndLayout()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, className);
    // Searches the whole tree below the dialog. The type is QObject because a search for QWidget
    // would miss the layouts.
    const QList<QObject *> found = m_dialog->findChildren<QObject *>(name);
    // No match means the object is missing or renamed; with two, findChild() would return
    // whichever it meets first. The check also guards first(), which must not be called on an
    // empty list.
    QCOMPARE(found.size(), 1);
    // className() gives the most derived class that has Q_OBJECT, so a base class in place of the
    // expected one fails. The QByteArray makes this a comparison of text, not of pointers.
    QCOMPARE(QByteArray(found.first()->metaObject()->className()), className);
}

// setupUi() names the dialog only when it has no name yet: an unnamed one becomes
// preferencesDialog, while settings, given by the caller, stays.
void tst_VqPreferencesForm::setupUi_keepsTheDialogsOwnName_data()
{
    QTest::addColumn<QString>("ownName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QString() << QStringLiteral("preferencesDialog");
    QTest::newRow("own") << QStringLiteral("settings") << QStringLiteral("settings");
}

void tst_VqPreferencesForm::setupUi_keepsTheDialogsOwnName()
{
    QFETCH(QString, ownName);
    QFETCH(QString, expected);
    // The name must be set before setupUi() runs, and init() has already run it on m_dialog, so
    // this test needs a dialog of its own.
    QDialog dialog;
    dialog.setObjectName(ownName);
    Ui::preferencesDialog form;
    form.setupUi(&dialog);
    QCOMPARE(dialog.objectName(), expected);
    // Size and title do not depend on the name, so both rows expect the same values.
    QCOMPARE(dialog.size(), QSize(1074, 566));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
}

void tst_VqPreferencesForm::tabs_startWithDisplayAndEndWithAbout()
{
    QStringList titles;
    QStringList pages;
    // Titles and page names are gathered in tab order, so each comparison below checks count,
    // order and content at once, and a missing or added tab fails too.
    for (int index = 0; index < m_form.mainTabWidget->count(); ++index) {
        titles << m_form.mainTabWidget->tabText(index);
        pages << m_form.mainTabWidget->widget(index)->objectName();
    }
    QCOMPARE(titles, QStringList({"Display", "Grid", "Pen", "Marker", "Network", "Licences", "Credits", "About"}));
    QCOMPARE(pages,
             QStringList({"displayTab", "gridTab", "penTab", "markerTab", "networkTab", "thirdPartyLicence",
                          "creditsTab", "aboutTab"}));
    // The form leaves About in front, the last of eight tabs counted from 0. An opened dialog
    // shows Display, so the controller has to change the tab itself.
    QCOMPARE(m_form.mainTabWidget->currentIndex(), 7);
}

void tst_VqPreferencesForm::setupUi_leavesTheControlsForTheController()
{
    // A placeholder: once the controller has run, the label reads version: 1.0.0, without the
    // space before the colon.
    QCOMPARE(m_form.versionLabel->text(), QStringLiteral("version : \u2026"));
    // The controller adds the two sizes, 29x29 and 41x41. Entries made by the form would come on
    // top of these and break the count of two expected after opening.
    QCOMPARE(m_form.keyboardPaletteKeyButtonSize->count(), 0);
    // These entries come from the form, and their order carries meaning, because the start mode is
    // stored as an index: 2 is Documents. Moving an entry would change what existing settings
    // mean.
    QCOMPARE(m_form.startModeComboBox->count(), 3);
    QCOMPARE(m_form.startModeComboBox->itemText(0), QStringLiteral("Board"));
    QCOMPARE(m_form.startModeComboBox->itemText(1), QStringLiteral("Desktop"));
    QCOMPARE(m_form.startModeComboBox->itemText(2), QStringLiteral("Documents"));
    QCOMPARE(m_form.startModeComboBox->currentIndex(), 0);
    // Vertical is on here, yet a click on it in an opened dialog must change the setting. The
    // controller therefore has to switch to the stored choice first.
    QVERIFY(m_form.verticalChoice->isChecked());
    QVERIFY(!m_form.horizontalChoice->isChecked());
    QVERIFY(m_form.checkSoftwareUpdateAtLaunchCheckBox->isChecked());
    // This limit is why a stored value of 365 days cannot be shown and has to be kept when the
    // dialog opens.
    QCOMPARE(m_form.emptyTrashDaysValue->maximum(), 99);
    QVERIFY(m_form.screenList->text().isEmpty());
    QVERIFY(m_form.screenList->isClearButtonEnabled());
    QCOMPARE(m_form.proxyPassword->echoMode(), QLineEdit::Password);
    // Enter in a line edit presses the default button, so it stores the typed home page and proxy
    // credentials just as a click on Close does.
    QVERIFY(m_form.closeButton->isDefault());
    // Both sliders work in per cent, and their lower end of 20 is an alpha of 51, so fainter
    // colours cannot be shown. The 50 is a starting value; with default settings an opened dialog
    // shows 78 for dark and 100 for light.
    for (QSlider *slider : {m_form.lightBackgroundOpacitySlider, m_form.darkBackgroundOpacitySlider}) {
        QCOMPARE(slider->minimum(), 20);
        QCOMPARE(slider->maximum(), 100);
        QCOMPARE(slider->value(), 50);
    }
}

// A landmark is a short phrase from the text expected on that page. It ties the text to its tab
// without a copy of the whole licence in the test.
void tst_VqPreferencesForm::licencePages_showFixedReadOnlyTexts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("landmark");
    QTest::newRow("OpenSSL") << 0 << QStringLiteral("OpenSSL") << QStringLiteral("Apache License");
    QTest::newRow("zlib") << 1 << QStringLiteral("zlib") << QStringLiteral("Jean-loup Gailly");
    QTest::newRow("poppler") << 2 << QStringLiteral("Xpdf") << QStringLiteral("GNU GENERAL PUBLIC LICENSE");
    QTest::newRow("QuaZip") << 3 << QStringLiteral("QuaZIP") << QStringLiteral("Sergey A. Tachenov");
    QTest::newRow("program") << 4 << QStringLiteral("Veltro") << QStringLiteral("OpenSSL library");
}

void tst_VqPreferencesForm::licencePages_showFixedReadOnlyTexts()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    QFETCH(QString, landmark);
    // The last of these pages is in front after setupUi(). The form is built anew for each row, so
    // this holds whichever page the row goes on to check.
    QCOMPARE(m_form.OpenSSLWidget->currentIndex(), 4);
    QCOMPARE(m_form.OpenSSLWidget->tabText(index), title);
    // Searched by type alone, so the page's first plain text edit is taken whatever its name. The
    // check that follows ends the test before a null pointer could be used.
    auto *edit = m_form.OpenSSLWidget->widget(index)->findChild<QPlainTextEdit *>();
    QVERIFY(edit);
    QVERIFY(edit->toPlainText().contains(landmark));
    // The flags must match exactly. Without an editable flag the text can be selected and copied
    // but not changed.
    QCOMPARE(edit->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QVERIFY(!edit->isUndoRedoEnabled());
    QVERIFY(!edit->acceptDrops());
}

void tst_VqPreferencesForm::creditsAndAbout_openLinksInTheBrowser()
{
    for (QTextBrowser *browser : {m_form.textBrowser, m_form.copyrightTextBrowser}) {
        // Without this property QTextBrowser would try to load a clicked web link as its own
        // document, in place of the page. With it, the link goes to the desktop's browser.
        QVERIFY(browser->openExternalLinks());
        // toPlainText() leaves out the markup, so the name has to stand in the visible text and
        // not just in a link's target.
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Veltro")));
    }
    QVERIFY(m_form.textBrowser->toPlainText().contains(QStringLiteral("QuaZip")));
}

void tst_VqPreferencesForm::focus_goesFromExternalBrowserToTheButtons()
{
    // The focus chain follows the order in which widgets are created unless the form sets another.
    // These two steps lead from the last network option to the buttons, so the Tab key reaches
    // "Default Settings" before Close.
    QCOMPARE(m_form.useExternalBrowserCheckBox->nextInFocusChain(), m_form.defaultSettingsButton);
    QCOMPARE(m_form.defaultSettingsButton->nextInFocusChain(), m_form.closeButton);
}

VQ_TEST_CLASS(tst_VqPreferencesForm)
#include "tst_VqPreferencesForm.moc"
