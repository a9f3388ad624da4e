/*
 * Connects the preferences dialog to the stored settings, in both directions. The constructor
 * builds the form, loads the screen list for the connected displays and wires the controls; show()
 * then copies most stored values into the controls with signals blocked and runs the dialog
 * modally. From there a user's change is stored at once by the connected handler, except for the
 * home page and proxy texts, which close() stores. Shared handlers look at sender() to find the
 * control that changed, and small row structures tie a control to its setting. The defaults button
 * resets the current tab only.
 */
#include "preferences/VqPreferencesController.h"

#include "preferences/VqBrushPropertiesFrame.h"
#include "preferences/VqPreferencesDialog.h"
#include "preferences/VqScreenListLineEdit.h"
#include "preferences/Ui_preferencesDialog.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"

#include "documents/VqDocumentController.h"

#include "gui/VqCircleFrame.h"
#include "gui/VqColorPicker.h"

#include "scene/VqGraphicsScene.h"

#include "foundation/VqColorListSetting.h"
#include "foundation/VqLog.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsView>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>
#include <vector>

namespace VqPreferencesControllerHelpers {

VqSettings *settings()
{
    return VqSettings::instance();
}

// Turns a stored width into a slider position; widthSliderChanged() divides by the same ratio on
// the way back. The fraction is cut off, so a width between two slider steps shows as the lower
// one, and a value that is not a number gives 0.
int sliderPosition(const QVariant &width)
{
    return int(std::trunc(width.toDouble() * VqPreferencesController::sliderRatio));
}

// Maps a stored alpha of 0.0 to 1.0 onto per cent, cutting fractions: 0.567 becomes 56.
// opacitySliderChanged() divides by 100.0 to go back.
int opacityPosition(const QVariant &alpha)
{
    return int(std::trunc(alpha.toDouble() * 100.0));
}

/// Silences every widget below root for the blockers' lifetime, so filling
/// the controls runs none of the handlers that store values.
std::vector<QSignalBlocker> blockSignalsBelow(QWidget *root)
{
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(widgets.size());
    for (QWidget *widget : widgets)
        blockers.emplace_back(widget);
    // The blockers move out with the vector, so the widgets stay silent until the caller's vector
    // goes out of scope; each blocker then restores the state its widget had before.
    return blockers;
}

void setColourRowBackground(QFrame *frame, const QColor &window)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, window);
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}

} // namespace VqPreferencesControllerHelpers

using namespace VqPreferencesControllerHelpers;

// The order matters. The form is built on the dialog before anything touches its fields, and
// adjustScreensPreferences() runs before wire() connects screenListChanged, so showing the
// remembered list cannot write it back. VqApplication::displayManager must exist by now, as it is
// used at once.
VqPreferencesController::VqPreferencesController(QWidget *parent)
    : QObject(parent)
{
    dialog = new VqPreferencesDialog(this, parent, Qt::Dialog);
    form = new Ui::preferencesDialog();
    form->setupUi(dialog);
    adjustScreensPreferences();
    connect(VqApplication::displayManager, &VqDisplayManager::availableScreenCountChanged, this,
            &VqPreferencesController::adjustScreensPreferences);
    wire();
}

// Deleting the dialog destroys the widgets built on it. The form and the two brush pages only hold
// pointers into that tree, so they are deleted separately.
VqPreferencesController::~VqPreferencesController()
{
    delete dialog;
    delete form;
    delete penProperties;
    delete markerProperties;
}

// Rounds to the nearest per cent: alpha 128 gives 50.2 and so 50. Several alphas share one per
// cent value, so going to per cent and back can change the alpha: 127 also gives 50, which returns
// as 128.
int VqPreferencesController::percentFromAlpha(int alpha)
{
    return qRound(alpha * 100 / 255.0);
}

// Steps of one per cent are 2.55 alpha units apart, so from 0 to 100 each result is distinct and
// percentFromAlpha() returns the per cent it started from; 50 gives 127.5, rounded to 128.
int VqPreferencesController::alphaFromPercent(int percent)
{
    return qRound(percent * 255 / 100.0);
}

// Builds a key part that identifies a set of screens. Each run of other characters becomes one
// hyphen, so screens named "DP 1" and "HDMI-2" give "DP-1_HDMI-2". An underscore in a name is
// replaced too, which keeps it for the joins. The order of the screens counts, and an empty list
// gives an empty string.
QString VqPreferencesController::screenConfigurationName(const QList<QScreen *> &screens)
{
    static const QRegularExpression notAlphanumeric(QStringLiteral("[^a-zA-Z0-9]+"));
    QStringList names;
    for (const QScreen *screen : screens)
        names << screen->name().replace(notAlphanumeric, QStringLiteral("-"));
    return names.join(QLatin1Char('_'));
}

void VqPreferencesController::wire()
{
    form->mainTabWidget->setCurrentWidget(form->displayTab);
    form->versionLabel->setText(tr("version: ") + QCoreApplication::applicationVersion());
    connect(form->closeButton, &QPushButton::released, this, &VqPreferencesController::close);
    connect(form->defaultSettingsButton, &QPushButton::released, this, &VqPreferencesController::defaultSettings);
    connect(form->screenList, &VqScreenListLineEdit::screenListChanged, this,
            &VqPreferencesController::storeScreenList);
    // Done before wireDisplayTab() connects currentIndexChanged: filling an empty combo box
    // selects its first item and emits that signal, which would overwrite the stored key size.
    form->keyboardPaletteKeyButtonSize->addItems(settings()->supportedKeyboardSizes());
    wireDisplayTab();
    wireGridTab();
    wireBrushPages();
    connect(form->checkSoftwareUpdateAtLaunchCheckBox, &QCheckBox::clicked,
            settings()->appEnableAutomaticSoftwareUpdates, &VqSetting::setBool);
}

// Two kinds of signal are used. clicked comes from the user and not from setChecked(), so check
// boxes can be set from code without storing anything. valueChanged and currentIndexChanged also
// fire on changes made by code, which is why fillFromSettings() blocks signals.
void VqPreferencesController::wireDisplayTab()
{
    VqSettings *store = settings();
    connect(form->useSystemOSKCheckBox, &QCheckBox::clicked, store->appUseSystemOnScreenKeyboard, &VqSetting::setBool);
    connect(form->useSystemOSKCheckBox, &QCheckBox::clicked, this, &VqPreferencesController::systemOSKCheckBoxToggled);
    connect(form->exportBackgroundGrid, &QCheckBox::clicked, store->pdfExportBackgroundGrid, &VqSetting::setBool);
    connect(form->exportBackgroundColor, &QCheckBox::clicked, store->pdfExportBackgroundColor, &VqSetting::setBool);
    connect(form->showDateColumnOnAlphabeticalSort, &QCheckBox::clicked,
            store->documentShowDateColumnOnAlphabeticalSort, &VqSetting::setBool);
    connect(form->showDateColumnOnAlphabeticalSort, &QCheckBox::clicked, this, [] {
        VqApplication::documentController->refreshDateColumns();
    });
    connect(form->emptyTrashForOlderDocuments, &QCheckBox::clicked, store->documentEmptyTrashForOlderDocuments,
            &VqSetting::setBool);
    connect(form->emptyTrashDaysValue, &QSpinBox::valueChanged, store->documentEmptyTrashDaysValue,
            &VqSetting::setInt);
    // Stores the item's text, which fillFromSettings() looks up again with findText(), so the
    // saved choice does not depend on the order of the sizes.
    VqSetting *keySize = store->boardKeyboardPaletteKeyBtnSize;
    connect(form->keyboardPaletteKeyButtonSize, &QComboBox::currentIndexChanged, keySize, [this, keySize](int index) {
        keySize->setString(form->keyboardPaletteKeyButtonSize->itemText(index));
    });
    // The index is the start mode's number (0 board, 1 desktop, 2 documents) as stored.
    connect(form->startModeComboBox, &QComboBox::currentIndexChanged, store->appStartMode, &VqSetting::setInt);
    connect(form->useExternalBrowserCheckBox, &QCheckBox::clicked, store->webUseExternalBrowser, &VqSetting::setBool);
    connect(form->displayBrowserPageCheckBox, &QCheckBox::clicked, store->webShowPageImediatelyOnMirroredScreen,
            &VqSetting::setBool);
    connect(form->toolbarAtTopRadioButton, &QRadioButton::clicked, this,
            &VqPreferencesController::toolbarPositionChanged);
    connect(form->toolbarAtBottomRadioButton, &QRadioButton::clicked, this,
            &VqPreferencesController::toolbarPositionChanged);
    connect(form->horizontalChoice, &QRadioButton::clicked, this,
            &VqPreferencesController::toolbarOrientationHorizontal);
    connect(form->verticalChoice, &QRadioButton::clicked, this, &VqPreferencesController::toolbarOrientationVertical);
    connect(form->toolbarDisplayTextCheckBox, &QCheckBox::clicked, store->appToolBarDisplayText, &VqSetting::setBool);
}

void VqPreferencesController::wireGridTab()
{
    setColourRowBackground(form->crossColorLightBackgroundFrame, Qt::white);
    QPalette dark = QGuiApplication::palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    form->crossColorDarkBackgroundFrame->setPalette(dark);
    form->crossColorDarkBackgroundFrame->setAutoFillBackground(true);
    form->crossColorDarkBackgroundLabel->setPalette(dark);

    // lightRow() copies the picker pointer into the row it returns, so the picker has to be
    // created and assigned before the row is wired; the same holds for the dark row below.
    lightBackgroundCrossColorPicker
        = addCrossColorPicker(form->crossColorLightBackgroundFrame, form->crossColorLightBackgroundLayout);
    wireCrossColorRow(lightRow(), &VqPreferencesController::setCrossColorOnLightBackground,
                      &VqPreferencesController::lightBackgroundCrossOpacityValueChanged);
    darkBackgroundCrossColorPicker
        = addCrossColorPicker(form->crossColorDarkBackgroundFrame, form->crossColorDarkBackgroundLayout);
    wireCrossColorRow(darkRow(), &VqPreferencesController::setCrossColorOnDarkBackground,
                      &VqPreferencesController::darkBackgroundCrossOpacityValueChanged);
}

void VqPreferencesController::wireCrossColorRow(const CrossColorRow &row,
                                                void (VqPreferencesController::*colorSlot)(QColor),
                                                void (VqPreferencesController::*opacitySlot)(int))
{
    // Shown before the connections, so that setting the slider stores nothing.
    showCrossColor(row);
    connect(row.picker, &VqColorPicker::colorSelected, this, colorSlot);
    connect(row.opacitySlider, &QSlider::valueChanged, this, opacitySlot);
}

VqColorPicker *VqPreferencesController::addCrossColorPicker(QFrame *frame, QHBoxLayout *layout)
{
    auto *picker = new VqColorPicker(frame);
    picker->setObjectName(frame->objectName());
    picker->setMinimumSize(32, 32);
    picker->setFrameShape(QFrame::StyledPanel);
    picker->setFrameShadow(QFrame::Raised);
    layout->addWidget(picker);
    return picker;
}

void VqPreferencesController::wireBrushPages()
{
    VqSettings *store = settings();
    // Passing this makes each page connect its pickers from 1 up to colorSelected(). The colour
    // lists are taken from the settings at this point; fillFromSettings() does not refresh them.
    penProperties = new VqBrushPropertiesFrame(
        form->penFrame, store->boardPenLightBackgroundColors->colors(), store->boardPenDarkBackgroundColors->colors(),
        store->boardPenLightBackgroundSelectedColors->colors(), store->boardPenDarkBackgroundSelectedColors->colors(),
        this);
    // Both pages come from the same form, so the parts that do not apply are hidden: opacity for
    // the pen, the preview circle for the marker.
    penProperties->opacityFrame->hide();
    markerProperties = new VqBrushPropertiesFrame(form->markerFrame, store->boardMarkerLightBackgroundColors->colors(),
                                                  store->boardMarkerDarkBackgroundColors->colors(),
                                                  store->boardMarkerLightBackgroundSelectedColors->colors(),
                                                  store->boardMarkerDarkBackgroundSelectedColors->colors(), this);
    markerProperties->pressureSensitiveCheckBox->setText(tr("Marker is pressure sensitive"));
    markerProperties->circleFrame->hide();

    // widthControls() reads through both page pointers, so this loop has to follow their creation.
    for (const WidthControl &control : widthControls())
        connect(control.slider, &QSlider::valueChanged, this, &VqPreferencesController::widthSliderChanged);
    connect(penProperties->pressureSensitiveCheckBox, &QCheckBox::clicked, store,
            &VqSettings::setPenPressureSensitive);
    connect(penProperties->circleCheckBox, &QCheckBox::clicked, store, &VqSettings::setPenPreviewCircle);
    connect(penProperties->circleSpinBox, &QSpinBox::valueChanged, this,
            &VqPreferencesController::penPreviewFromSizeChanged);
    connect(markerProperties->pressureSensitiveCheckBox, &QCheckBox::clicked, store,
            &VqSettings::setMarkerPressureSensitive);
    connect(markerProperties->opacitySlider, &QSlider::valueChanged, this,
            &VqPreferencesController::opacitySliderChanged);
}

void VqPreferencesController::show()
{
    fillFromSettings();
    dialog->exec();
}

// Copies the stored values into the controls. As the blocked handlers do not run, the key size's
// visibility and the width previews are brought up to date by hand at the end, after the inner
// scope has lifted the blocking. The grid tab's rows are not touched here: showCrossColor() fills
// them.
void VqPreferencesController::fillFromSettings()
{
    VqSettings *store = settings();
    {
        const auto blockers = blockSignalsBelow(dialog);
        form->checkSoftwareUpdateAtLaunchCheckBox->setChecked(store->appEnableAutomaticSoftwareUpdates->get().toBool());
        // The match is exact and case-sensitive; findText() gives -1 for a size that is not
        // offered, and the combo box then keeps its current item.
        const int keySize = form->keyboardPaletteKeyButtonSize->findText(
            store->boardKeyboardPaletteKeyBtnSize->get().toString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (keySize >= 0)
            form->keyboardPaletteKeyButtonSize->setCurrentIndex(keySize);
        form->useSystemOSKCheckBox->setChecked(store->appUseSystemOnScreenKeyboard->get().toBool());
        form->exportBackgroundGrid->setChecked(store->pdfExportBackgroundGrid->get().toBool());
        form->exportBackgroundColor->setChecked(store->pdfExportBackgroundColor->get().toBool());
        form->showDateColumnOnAlphabeticalSort->setChecked(
            store->documentShowDateColumnOnAlphabeticalSort->get().toBool());
        form->emptyTrashForOlderDocuments->setChecked(store->documentEmptyTrashForOlderDocuments->get().toBool());
        form->emptyTrashDaysValue->setValue(store->documentEmptyTrashDaysValue->get().toInt());
        form->startModeComboBox->setCurrentIndex(store->appStartMode->get().toInt());
        form->useExternalBrowserCheckBox->setChecked(store->webUseExternalBrowser->get().toBool());
        form->displayBrowserPageCheckBox->setChecked(store->webShowPageImediatelyOnMirroredScreen->get().toBool());
        form->screenList->setScreenList(store->appScreenList->get().toStringList());
        form->webHomePage->setText(store->webHomepage->get().toString());
        form->proxyUsername->setText(store->proxyUsername());
        form->proxyPassword->setText(store->proxyPassword());
        const bool atTop = store->appToolBarPositionedAtTop->get().toBool();
        form->toolbarAtTopRadioButton->setChecked(atTop);
        form->toolbarAtBottomRadioButton->setChecked(!atTop);
        form->toolbarDisplayTextCheckBox->setChecked(store->appToolBarDisplayText->get().toBool());
        const bool vertical = store->appToolBarOrientationVertical->get().toBool();
        form->verticalChoice->setChecked(vertical);
        form->horizontalChoice->setChecked(!vertical);
        // With signals on, widthSliderChanged() would store the truncated slider position in place
        // of the exact width.
        for (const WidthControl &control : widthControls())
            control.slider->setValue(sliderPosition(control.setting->get()));
        penProperties->pressureSensitiveCheckBox->setChecked(store->boardPenPressureSensitive->get().toBool());
        penProperties->circleCheckBox->setChecked(store->boardShowPenPreviewCircle->get().toBool());
        penProperties->circleSpinBox->setValue(store->boardPenPreviewFromSize->get().toInt());
        markerProperties->pressureSensitiveCheckBox->setChecked(store->boardMarkerPressureSensitive->get().toBool());
        markerProperties->opacitySlider->setValue(opacityPosition(store->boardMarkerAlpha->get()));
    }
    systemOSKCheckBoxToggled(form->useSystemOSKCheckBox->isChecked());
    showWidthPreviews();
}

// The text fields have no change handler, so their contents are stored here, before accept() ends
// the exec() that show() is waiting in.
void VqPreferencesController::close()
{
    VqSettings *store = settings();
    store->webHomepage->set(form->webHomePage->text());
    store->setProxyUsername(form->proxyUsername->text());
    store->setProxyPassword(form->proxyPassword->text());
    dialog->accept();
}

void VqPreferencesController::storeScreenList(const QStringList &list)
{
    // Stored twice: as the list in use, and under the key of the present screen configuration,
    // from which adjustScreensPreferences() brings it back when the same screens are connected
    // again.
    settings()->appScreenList->set(list);
    if (!screenListKey.isEmpty())
        settings()->setValue(screenListKey, list);
}

// Ignores its argument and reads the top button instead, because both buttons are connected here
// and either click arrives with checked true.
void VqPreferencesController::toolbarPositionChanged(bool)
{
    settings()->appToolBarPositionedAtTop->set(form->toolbarAtTopRadioButton->isChecked());
}

void VqPreferencesController::toolbarOrientationVertical(bool checked)
{
    settings()->appToolBarOrientationVertical->set(checked);
}

void VqPreferencesController::toolbarOrientationHorizontal(bool checked)
{
    settings()->appToolBarOrientationVertical->set(!checked);
}

void VqPreferencesController::systemOSKCheckBoxToggled(bool checked)
{
    // The key size applies to the built-in keyboard only.
    form->keyboardPaletteKeyButtonSize->setVisible(!checked);
    form->keyboardPaletteKeyButtonSize_Label->setVisible(!checked);
}

// Pen and marker pages

QList<VqPreferencesController::WidthControl> VqPreferencesController::widthControls() const
{
    // The order is relied on: restorePenTab() takes the first three entries and restoreMarkerTab()
    // the rest. The list is rebuilt on each call from plain pointers, and both pages must exist.
    VqSettings *store = settings();
    return {
        {penProperties->fineSlider, store->boardPenFineWidth, penProperties->fineDisplayFrame},
        {penProperties->mediumSlider, store->boardPenMediumWidth, penProperties->mediumDisplayFrame},
        {penProperties->strongSlider, store->boardPenStrongWidth, penProperties->strongDisplayFrame},
        {markerProperties->fineSlider, store->boardMarkerFineWidth, markerProperties->fineDisplayFrame},
        {markerProperties->mediumSlider, store->boardMarkerMediumWidth, markerProperties->mediumDisplayFrame},
        {markerProperties->strongSlider, store->boardMarkerStrongWidth, markerProperties->strongDisplayFrame},
    };
}

void VqPreferencesController::showWidthPreview(const WidthControl &control)
{
    // Assigning the fields does not repaint the frame, so update() has to follow. The width comes
    // from the slider, so a preview shows the position the user sees and not a finer stored value.
    control.preview->currentPenWidth = control.slider->value() / sliderRatio;
    control.preview->maxPenWidth = 50.0;
    control.preview->update();
}

void VqPreferencesController::showWidthPreviews()
{
    for (const WidthControl &control : widthControls())
        showWidthPreview(control);
}

// Serves all six sliders and finds the right one by comparing with sender(), so it works only when
// run by a slider's signal; a call from ordinary code matches no slider and is only logged.
void VqPreferencesController::widthSliderChanged(int value)
{
    for (const WidthControl &control : widthControls()) {
        if (control.slider == sender()) {
            control.setting->set(value / sliderRatio);
            showWidthPreview(control);
            return;
        }
    }
    qCDebug(lcPreferences) << "widthSliderChanged : unknown sender ... ignoring event";
}

void VqPreferencesController::opacitySliderChanged(int value)
{
    if (sender() == markerProperties->opacitySlider)
        VqDrawingController::instance()->setMarkerAlpha(value / 100.0);
}

// The picker's position in its page's list is the index of the colour to replace. A picker belongs
// to one list only, and indexOf() gives -1 for the others, so at most one branch runs; the boolean
// passed on is true for dark backgrounds. Without a picker as sender the call does nothing.
void VqPreferencesController::colorSelected(QColor color)
{
    auto *picker = qobject_cast<VqColorPicker *>(sender());
    if (!picker)
        return;
    VqDrawingController *drawing = VqDrawingController::instance();
    if (const int i = penProperties->lightBackgroundColorPickers.indexOf(picker); i >= 0)
        drawing->setPenColor(false, color, i);
    else if (const int i = penProperties->darkBackgroundColorPickers.indexOf(picker); i >= 0)
        drawing->setPenColor(true, color, i);
    else if (const int i = markerProperties->lightBackgroundColorPickers.indexOf(picker); i >= 0)
        drawing->setMarkerColor(false, color, i);
    else if (const int i = markerProperties->darkBackgroundColorPickers.indexOf(picker); i >= 0)
        drawing->setMarkerColor(true, color, i);
}

void VqPreferencesController::penPreviewFromSizeChanged(int value)
{
    settings()->setPenPreviewFromSize(value);
}

// Grid tab

VqPreferencesController::CrossColorRow VqPreferencesController::darkRow() const
{
    return {settings()->boardCrossColorDarkBackground, settings()->boardGridDarkBackgroundColors,
            darkBackgroundCrossColorPicker, form->darkBackgroundOpacitySlider};
}

VqPreferencesController::CrossColorRow VqPreferencesController::lightRow() const
{
    return {settings()->boardCrossColorLightBackground, settings()->boardGridLightBackgroundColors,
            lightBackgroundCrossColorPicker, form->lightBackgroundOpacitySlider};
}

void VqPreferencesController::showCrossColor(const CrossColorRow &row)
{
    // QColor comparison includes alpha, so a stored colour matches a list entry only if both carry
    // the same opacity; applyCrossOpacity() therefore updates the two together.
    const QList<QColor> colors = row.colors->colors();
    const QColor crossColor = QColor::fromString(row.crossColor->get().toString());
    row.picker->setColors(colors);
    // -1 when the stored colour is not in the list: the picker shows nothing until clicked.
    row.picker->setSelectedColorIndex(colors.indexOf(crossColor));
    // When a row is shown again after a reset, the slider is already connected; unblocked, it
    // would run the opacity slot and store an alpha rounded through per cent.
    const QSignalBlocker blocker(row.opacitySlider);
    row.opacitySlider->setValue(percentFromAlpha(crossColor.alpha()));
}

// Gives the selected colour a new opacity and stores it in both places, the list entry and the
// current cross colour. For pure red, 50 per cent becomes alpha 128 and the stored name
// "#80ff0000".
void VqPreferencesController::applyCrossOpacity(const CrossColorRow &row, int percent)
{
    const int alpha = alphaFromPercent(percent);
    QList<QColor> colors = row.colors->colors();
    const int index = row.picker->selectedColorIndex();
    if (index >= 0 && index < colors.size()) {
        colors[index].setAlpha(alpha);
        row.picker->setColors(colors);
        row.colors->setColor(index, colors.at(index));
        row.crossColor->set(colors.at(index).name(QColor::HexArgb));
    } else {
        // A cross colour stored outside the list: only the colour itself takes the opacity.
        QColor crossColor = QColor::fromString(row.crossColor->get().toString());
        crossColor.setAlpha(alpha);
        row.crossColor->set(crossColor.name(QColor::HexArgb));
    }
    refreshBoard();
}

void VqPreferencesController::chooseCrossColor(const CrossColorRow &row, const QColor &color)
{
    // HexArgb keeps the opacity in the stored name; the default format of name() would drop it.
    row.crossColor->set(color.name(QColor::HexArgb));
    // The list entry already holds the chosen colour's alpha: only a move by
    // the user rewrites it, so stepping through the colours never drifts one.
    const QSignalBlocker blocker(row.opacitySlider);
    // Unblocked, an alpha of 100 would show as 39 per cent and be stored back as 99.
    row.opacitySlider->setValue(percentFromAlpha(color.alpha()));
    refreshBoard();
}

// Makes the views of the active scene paint their background anew, as a view may keep the old grid
// in its cached content. Does nothing when there is no board controller or no active scene; the
// shared pointer keeps the scene alive during the loop.
void VqPreferencesController::refreshBoard()
{
    VqBoardController *board = VqApplication::boardController;
    const std::shared_ptr<VqGraphicsScene> scene = board ? board->activeScene() : nullptr;
    if (!scene)
        return;
    const QList<QGraphicsView *> views = scene->views();
    for (QGraphicsView *view : views)
        view->resetCachedContent();
}

void VqPreferencesController::darkBackgroundCrossOpacityValueChanged(int value)
{
    applyCrossOpacity(darkRow(), value);
}

void VqPreferencesController::lightBackgroundCrossOpacityValueChanged(int value)
{
    applyCrossOpacity(lightRow(), value);
}

void VqPreferencesController::setCrossColorOnDarkBackground(QColor color)
{
    chooseCrossColor(darkRow(), color);
}

void VqPreferencesController::setCrossColorOnLightBackground(QColor color)
{
    chooseCrossColor(lightRow(), color);
}

// Screens

void VqPreferencesController::adjustScreensPreferences()
{
    // Runs from the constructor and on each availableScreenCountChanged. The group and its
    // placeholder are updated every time, but the list is exchanged only for a different screen
    // configuration.
    VqDisplayManager *displays = VqApplication::displayManager;
    const bool multiDisplay = displays->numScreens() >= 2;
    form->multiDisplayGroupBox->setEnabled(multiDisplay);
    form->screenList->setPlaceholderText(multiDisplay ? tr("Use all available displays") : QString());
    VqSetting *screenList = settings()->appScreenList;
    // Gives each screen configuration its own entry: the setting's path, a hyphen and the joined
    // screen names, so two screens DP-1 and HDMI-2 add "-DP-1_HDMI-2" to the path.
    const QString key
        = screenList->path() + QLatin1Char('-') + screenConfigurationName(displays->availableScreens());
    if (key == screenListKey)
        return;
    // Set before the list is shown, because a screenListChanged from the field runs
    // storeScreenList(), which must write under the new key and not the previous one.
    screenListKey = key;
    const QVariant remembered = settings()->value(key);
    screenList->set(remembered);
    form->screenList->setScreenList(remembered.toStringList());
}

// Default settings

void VqPreferencesController::defaultSettings()
{
    QWidget *tab = form->mainTabWidget->currentWidget();
    if (tab == form->displayTab)
        restoreDisplayTab();
    else if (tab == form->penTab)
        restorePenTab();
    else if (tab == form->markerTab)
        restoreMarkerTab();
    else if (tab == form->aboutTab)
        restoreAboutTab();
    else if (tab == form->networkTab)
        restoreNetworkTab();
    else if (tab == form->gridTab)
        restoreGridTab();
}

// The value returned by reset() goes straight into the control. setChecked() emits no clicked, so
// the check boxes store nothing a second time, and the date columns are refreshed by an explicit
// call.
void VqPreferencesController::restoreDisplayTab()
{
    VqSettings *store = settings();
    form->screenList->clearScreenList();
    const bool atTop = store->appToolBarPositionedAtTop->reset().toBool();
    form->toolbarAtTopRadioButton->setChecked(atTop);
    form->toolbarAtBottomRadioButton->setChecked(!atTop);
    form->toolbarDisplayTextCheckBox->setChecked(store->appToolBarDisplayText->reset().toBool());
    const bool vertical = store->appToolBarOrientationVertical->reset().toBool();
    form->verticalChoice->setChecked(vertical);
    form->horizontalChoice->setChecked(!vertical);
    form->startModeComboBox->setCurrentIndex(0); // its handler stores the board start mode
    form->useSystemOSKCheckBox->setChecked(store->appUseSystemOnScreenKeyboard->reset().toBool());
    form->showDateColumnOnAlphabeticalSort->setChecked(
        store->documentShowDateColumnOnAlphabeticalSort->reset().toBool());
    VqApplication::documentController->refreshDateColumns();
    form->exportBackgroundGrid->setChecked(store->pdfExportBackgroundGrid->reset().toBool());
    form->exportBackgroundColor->setChecked(store->pdfExportBackgroundColor->reset().toBool());
    form->emptyTrashForOlderDocuments->setChecked(store->documentEmptyTrashForOlderDocuments->reset().toBool());
    form->emptyTrashDaysValue->setValue(store->documentEmptyTrashDaysValue->reset().toInt());
}

// Signals are not blocked here, so a slider that moves also runs widthSliderChanged(), which
// stores its position divided by the ratio and redraws its preview.
void VqPreferencesController::restorePenTab()
{
    VqSettings *store = settings();
    for (const WidthControl &control : widthControls().mid(0, 3))
        control.slider->setValue(sliderPosition(control.setting->reset()));
    penProperties->pressureSensitiveCheckBox->setChecked(store->boardPenPressureSensitive->reset().toBool());
    penProperties->circleCheckBox->setChecked(store->boardShowPenPreviewCircle->reset().toBool());
    penProperties->circleSpinBox->setValue(store->boardPenPreviewFromSize->reset().toInt());
    store->boardPenLightBackgroundSelectedColors->reset();
    store->boardPenDarkBackgroundSelectedColors->reset();
    selectRestoredPalette(penProperties);
    // Covers the sliders whose position did not change and so emitted nothing.
    showWidthPreviews();
}

void VqPreferencesController::restoreMarkerTab()
{
    VqSettings *store = settings();
    for (const WidthControl &control : widthControls().mid(3))
        control.slider->setValue(sliderPosition(control.setting->reset()));
    markerProperties->pressureSensitiveCheckBox->setChecked(store->boardMarkerPressureSensitive->reset().toBool());
    markerProperties->opacitySlider->setValue(opacityPosition(store->boardMarkerAlpha->reset()));
    store->boardMarkerLightBackgroundSelectedColors->reset();
    store->boardMarkerDarkBackgroundSelectedColors->reset();
    selectRestoredPalette(markerProperties);
    showWidthPreviews();
}

void VqPreferencesController::selectRestoredPalette(VqBrushPropertiesFrame *page)
{
    // The pickers keep their lists; with the default full lists, whose first
    // colours are the restored palette, position i shows colour i of it.
    for (int i = 0; i < VqSettings::colorPaletteSize; ++i) {
        // at() requires both rows to hold colorPaletteSize pickers, as fillRow() leaves them.
        // Picker 0 has a list of one colour at most, so 0 is the only index that can fit it.
        page->lightBackgroundColorPickers.at(i)->setSelectedColorIndex(i);
        page->darkBackgroundColorPickers.at(i)->setSelectedColorIndex(i);
    }
}

void VqPreferencesController::restoreAboutTab()
{
    form->checkSoftwareUpdateAtLaunchCheckBox->setChecked(
        settings()->appEnableAutomaticSoftwareUpdates->reset().toBool());
}

void VqPreferencesController::restoreNetworkTab()
{
    VqSettings *store = settings();
    form->useExternalBrowserCheckBox->setChecked(store->webUseExternalBrowser->reset().toBool());
    form->displayBrowserPageCheckBox->setChecked(store->webShowPageImediatelyOnMirroredScreen->reset().toBool());
    // The field has to follow the setting, because close() stores whatever text it holds. The
    // proxy name and password are left as they are.
    form->webHomePage->setText(store->webHomepage->reset().toString());
}

void VqPreferencesController::restoreGridTab()
{
    // The opacity slots are not run: they would store the per-cent value's
    // alpha instead of the defaults themselves.
    for (const CrossColorRow &row : {darkRow(), lightRow()}) {
        // Both settings are reset before showCrossColor(), which reads the list and looks the
        // colour up in it.
        row.crossColor->reset();
        row.colors->reset();
        showCrossColor(row);
    }
    refreshBoard();
}
