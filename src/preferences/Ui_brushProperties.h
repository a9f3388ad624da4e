#pragma once

class QCheckBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QSpinBox;
class QVBoxLayout;
class VqCircleFrame;
class VqColorPicker;

/// One pen or marker page of the preferences: widths with previews, the two
/// colour rows, pressure, opacity and preview-circle rows. Every pointer is
/// non-owning: the widgets and layouts belong to the frame given to setupUi.
class Ui_brushProperties
{
public:
    QGridLayout *gridLayout = nullptr;
    QFrame *pressureFrame = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QCheckBox *pressureSensitiveCheckBox = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QFrame *opacityFrame = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpacerItem *horizontalSpacer_2 = nullptr;
    QLabel *opacityLabel = nullptr;
    QSlider *opacitySlider = nullptr;
    QSpacerItem *horizontalSpacer_3 = nullptr;
    QFrame *colorFrame = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *lightBackgroundFrame = nullptr;
    QHBoxLayout *lightBackgroundLayout = nullptr;
    QLabel *lightBackgroundLabel = nullptr;
    QSpacerItem *horizontalSpacer_4 = nullptr;
    VqColorPicker *lightBackgroundColorPicker0 = nullptr;
    QSpacerItem *horizontalSpacer_5 = nullptr;
    QFrame *darkBackgroundFrame = nullptr;
    QHBoxLayout *darkBackgroundLayout = nullptr;
    QLabel *darkBackgroundLabel = nullptr;
    QSpacerItem *horizontalSpacer_6 = nullptr;
    VqColorPicker *darkBackgroundColorPicker0 = nullptr;
    QGroupBox *lineWidthGroupBox = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QSpacerItem *horizontalSpacer_7 = nullptr;
    QSpacerItem *horizontalSpacer_8 = nullptr;
    QSlider *fineSlider = nullptr;
    QLabel *mediumLabel = nullptr;
    QSlider *mediumSlider = nullptr;
    QLabel *strongLabel = nullptr;
    QSlider *strongSlider = nullptr;
    VqCircleFrame *fineDisplayFrame = nullptr;
    VqCircleFrame *mediumDisplayFrame = nullptr;
    VqCircleFrame *strongDisplayFrame = nullptr;
    QLabel *fineLabel = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QSpacerItem *horizontalSpacer_9 = nullptr;
    QFrame *circleFrame = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QCheckBox *circleCheckBox = nullptr;
    QSpinBox *circleSpinBox = nullptr;
    QLabel *pxlabel = nullptr;

    /// Builds the page on root (named "brushProperties" when it has no name).
    void setupUi(QFrame *root);
    void retranslateUi(QFrame *root);
};

namespace Ui {
class brushProperties : public Ui_brushProperties
{
};
} // namespace Ui
