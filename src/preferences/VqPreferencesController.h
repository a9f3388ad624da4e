#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

class QFrame;
class QHBoxLayout;
class QScreen;
class QSlider;
class QWidget;
class VqBrushPropertiesFrame;
class VqCircleFrame;
class VqColorListSetting;
class VqColorPicker;
class VqPreferencesDialog;
class VqSetting;
namespace Ui {
class preferencesDialog;
}

/// Behind the preferences dialog: builds it, ties each control to its setting
/// and runs it modally from show(). A value is stored only when the user
/// changes a control (or restores a tab's defaults); opening and closing the
/// dialog changes no setting. "Close" also stores the home page and the proxy
/// credentials, which the close box and Escape drop.
class VqPreferencesController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqPreferencesController)
public:
    /// A width slider shows the width times this, truncated.
    static constexpr double sliderRatio = 10.0;

    /// parent (the main window) owns the controller and the dialog; the
    /// application's display manager must exist.
    explicit VqPreferencesController(QWidget *parent);
    ~VqPreferencesController() override;

    /// Grid opacity in per cent of an alpha (0 to 255) and back, both rounded:
    /// a per-cent value survives the round trip, so repeated changes never drift.
    static int percentFromAlpha(int alpha);
    static int alphaFromPercent(int percent);
    /// The screen names joined by "_", every run of characters other than
    /// ASCII letters and digits made one "-", so the name is safe in a settings key.
    static QString screenConfigurationName(const QList<QScreen *> &screens);

public Q_SLOTS:
    /// Loads the controls from the settings and runs the dialog until it is hidden.
    void show();

protected Q_SLOTS:
    void close();
    /// Restores the settings of the tab shown and shows them.
    void defaultSettings();
    void penPreviewFromSizeChanged(int value);
    void darkBackgroundCrossOpacityValueChanged(int value);
    void lightBackgroundCrossOpacityValueChanged(int value);
    /// Stores the width of the pen or marker slider that sent it.
    void widthSliderChanged(int value);
    void opacitySliderChanged(int value);
    /// Stores the colour of the pen or marker picker that sent it.
    void colorSelected(QColor color);
    void setCrossColorOnDarkBackground(QColor color);
    void setCrossColorOnLightBackground(QColor color);
    void toolbarPositionChanged(bool checked);
    void toolbarOrientationVertical(bool checked);
    void toolbarOrientationHorizontal(bool checked);
    void systemOSKCheckBoxToggled(bool checked);

private Q_SLOTS:
    /// Offers the multi-display options with two or more screens and gives
    /// each screen configuration its own remembered screen list.
    void adjustScreensPreferences();

private:
    /// The controls and settings of one background (dark or light) of the grid tab.
    struct CrossColorRow
    {
        VqSetting *crossColor;
        VqColorListSetting *colors;
        VqColorPicker *picker;
        QSlider *opacitySlider;
    };
    /// A width slider with its setting and preview.
    struct WidthControl
    {
        QSlider *slider;
        VqSetting *setting;
        VqCircleFrame *preview;
    };

    void wire();
    void wireDisplayTab();
    void wireGridTab();
    void wireBrushPages();
    void fillFromSettings();

    CrossColorRow darkRow() const;
    CrossColorRow lightRow() const;
    VqColorPicker *addCrossColorPicker(QFrame *frame, QHBoxLayout *layout);
    void wireCrossColorRow(const CrossColorRow &row, void (VqPreferencesController::*colorSlot)(QColor),
                           void (VqPreferencesController::*opacitySlot)(int));
    void showCrossColor(const CrossColorRow &row);
    void applyCrossOpacity(const CrossColorRow &row, int percent);
    void chooseCrossColor(const CrossColorRow &row, const QColor &color);
    void refreshBoard();

    QList<WidthControl> widthControls() const;
    void showWidthPreview(const WidthControl &control);
    void showWidthPreviews();

    void storeScreenList(const QStringList &list);
    void restoreDisplayTab();
    void restorePenTab();
    void restoreMarkerTab();
    void selectRestoredPalette(VqBrushPropertiesFrame *page);
    void restoreNetworkTab();
    void restoreAboutTab();
    void restoreGridTab();

    VqPreferencesDialog *dialog = nullptr;      // deleted by the destructor
    Ui::preferencesDialog *form = nullptr;      // owned; its widgets belong to the dialog
    VqBrushPropertiesFrame *penProperties = nullptr;    // owned; its widgets belong to penFrame
    VqBrushPropertiesFrame *markerProperties = nullptr; // owned; its widgets belong to markerFrame
    VqColorPicker *darkBackgroundCrossColorPicker = nullptr;  // child of the dialog
    VqColorPicker *lightBackgroundCrossColorPicker = nullptr; // child of the dialog
    QString screenListKey; // settings key of the current screen configuration's list
};
