/*
 * Builds a form page for brush settings in code and fills in its texts. setupUi creates the
 * controls on the given frame, places them in a grid, calls retranslateUi for the wording and
 * finally connects slots by object name, so both later steps depend on the controls being there.
 * The helpers in the namespace give the repeated check boxes, sliders and previews the same
 * settings, while shared rows come from VqPreferencesFormParts. The created objects are kept in
 * public members, through which other code reaches them.
 */
#include "preferences/Ui_brushProperties.h"

#include "preferences/VqPreferencesFormParts.h"
#include "gui/VqCircleFrame.h"
#include "gui/VqColorPicker.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

using Parts = VqPreferencesFormParts;

namespace Ui_brushPropertiesParts {

// The minimum-expanding policy treats the size hint as the least width, so the text is not
// squeezed, and lets the box take spare width; its height stays fixed.
QCheckBox *rowCheckBox(QFrame *parent, const char *name)
{
    auto *box = Parts::named(new QCheckBox(parent), name);
    box->setSizePolicy(Parts::sizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    box->setChecked(false);
    return box;
}

// A width slider shows the width times 10.
QSlider *widthSlider(QGroupBox *parent, const char *name)
{
    auto *slider = Parts::named(new QSlider(parent), name);
    // With the factor of 10 the range 5 to 500 stands for widths from 0.5 to 50. The start value
    // is the minimum.
    slider->setMinimum(5);
    slider->setMaximum(500);
    slider->setValue(5);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksAbove);
    // One tick for every 10 units of width, as 100 / 10 = 10.
    slider->setTickInterval(100);
    return slider;
}

VqCircleFrame *widthPreview(QGroupBox *parent, const char *name)
{
    auto *preview = Parts::named(new VqCircleFrame(parent), name);
    preview->setSizePolicy(Parts::sizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed, 60, 60));
    // Under a fixed policy the layout goes by the size hint; this minimum guarantees 60 by 60
    // pixels whatever that hint is.
    preview->setMinimumSize(60, 60);
    preview->setFrameShape(QFrame::StyledPanel);
    preview->setFrameShadow(QFrame::Raised);
    return preview;
}

} // namespace Ui_brushPropertiesParts

using namespace Ui_brushPropertiesParts;

// The row and column given to the grid decide where a part appears, not the order of the blocks:
// colours are in row 1, opacity in 2, widths in 4, the preview circle in 5 and pressure in 6. The
// order of creation still matters, because Qt's default tab order follows it, so moving a block
// changes how the Tab key walks through the page.
void Ui_brushProperties::setupUi(QFrame *root)
{
    if (root->objectName().isEmpty())
        root->setObjectName(QStringLiteral("brushProperties"));
    root->resize(605, 808);
    root->setFrameShape(QFrame::NoFrame);
    root->setFrameShadow(QFrame::Plain);
    gridLayout = Parts::named(new QGridLayout(root), "gridLayout");

    pressureFrame = Parts::frame(root, "pressureFrame");
    horizontalLayout_4 = Parts::named(new QHBoxLayout(pressureFrame), "horizontalLayout_4");
    // The row's own layout would otherwise add the style's margins inside those of the page and
    // indent the check box.
    horizontalLayout_4->setContentsMargins(0, 0, 0, 0);
    pressureSensitiveCheckBox = rowCheckBox(pressureFrame, "pressureSensitiveCheckBox");
    horizontalLayout_4->addWidget(pressureSensitiveCheckBox);
    horizontalSpacer = Parts::expandingSpacer(198);
    horizontalLayout_4->addItem(horizontalSpacer);
    gridLayout->addWidget(pressureFrame, 6, 1, 1, 4);

    // The helper creates the row and hands its parts back through the members passed to it;
    // opacityFrame is null before this call and is placed in the grid right after it.
    Parts::opacityRow(root, {"opacityFrame", "horizontalLayout", "opacityLabel", "opacitySlider"}, opacityFrame,
                      horizontalLayout, horizontalSpacer_2, opacityLabel, opacitySlider, horizontalSpacer_3);
    gridLayout->addWidget(opacityFrame, 2, 1, 1, 4);

    colorFrame = Parts::frame(root, "colorFrame");
    // Set explicitly, so the colour rows keep their left-to-right order even when the application
    // runs in a right-to-left language.
    colorFrame->setLayoutDirection(Qt::LeftToRight);
    verticalLayout = Parts::named(new QVBoxLayout(colorFrame), "verticalLayout");
    verticalLayout->setSpacing(0);
    Parts::colorRow(colorFrame, "lightBackground", "ColorPicker0", lightBackgroundFrame, lightBackgroundLayout,
                    lightBackgroundLabel, horizontalSpacer_4, lightBackgroundColorPicker0);
    verticalLayout->addWidget(lightBackgroundFrame);
    horizontalSpacer_5 = Parts::expandingSpacer(40);
    verticalLayout->addItem(horizontalSpacer_5);
    Parts::colorRow(colorFrame, "darkBackground", "ColorPicker0", darkBackgroundFrame, darkBackgroundLayout,
                    darkBackgroundLabel, horizontalSpacer_6, darkBackgroundColorPicker0);
    verticalLayout->addWidget(darkBackgroundFrame);
    gridLayout->addWidget(colorFrame, 1, 1, 1, 4);

    lineWidthGroupBox = Parts::named(new QGroupBox(root), "lineWidthGroupBox");
    lineWidthGroupBox->setSizePolicy(Parts::sizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred));
    gridLayout_2 = Parts::named(new QGridLayout(lineWidthGroupBox), "gridLayout_2");
    // Fixed gaps of 40 pixels in columns 1 and 3 part the labels in column 0, the sliders in 2 and
    // the previews in 4. They stand in row 1 alone, but a grid column has one width for its whole
    // height, so the other rows get the same gaps.
    horizontalSpacer_7 = new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout_2->addItem(horizontalSpacer_7, 1, 1);
    horizontalSpacer_8 = new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    gridLayout_2->addItem(horizontalSpacer_8, 1, 3);
    fineSlider = widthSlider(lineWidthGroupBox, "fineSlider");
    gridLayout_2->addWidget(fineSlider, 1, 2);
    mediumLabel = Parts::named(new QLabel(lineWidthGroupBox), "mediumLabel");
    gridLayout_2->addWidget(mediumLabel, 2, 0);
    mediumSlider = widthSlider(lineWidthGroupBox, "mediumSlider");
    gridLayout_2->addWidget(mediumSlider, 2, 2);
    strongLabel = Parts::named(new QLabel(lineWidthGroupBox), "strongLabel");
    gridLayout_2->addWidget(strongLabel, 3, 0);
    strongSlider = widthSlider(lineWidthGroupBox, "strongSlider");
    gridLayout_2->addWidget(strongSlider, 3, 2);
    fineDisplayFrame = widthPreview(lineWidthGroupBox, "fineDisplayFrame");
    gridLayout_2->addWidget(fineDisplayFrame, 1, 4);
    mediumDisplayFrame = widthPreview(lineWidthGroupBox, "mediumDisplayFrame");
    gridLayout_2->addWidget(mediumDisplayFrame, 2, 4);
    strongDisplayFrame = widthPreview(lineWidthGroupBox, "strongDisplayFrame");
    gridLayout_2->addWidget(strongDisplayFrame, 3, 4);
    fineLabel = Parts::named(new QLabel(lineWidthGroupBox), "fineLabel");
    gridLayout_2->addWidget(fineLabel, 1, 0);
    gridLayout->addWidget(lineWidthGroupBox, 4, 1, 1, 4);

    // Row 3 holds nothing else and takes up the spare height between the opacity row and the width
    // group.
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    gridLayout->addItem(verticalSpacer, 3, 2);
    horizontalSpacer_9 = Parts::expandingSpacer(198);
    gridLayout->addItem(horizontalSpacer_9, 5, 3);

    circleFrame = Parts::frame(root, "circleFrame");
    horizontalLayout_5 = Parts::named(new QHBoxLayout(circleFrame), "horizontalLayout_5");
    horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
    circleCheckBox = rowCheckBox(circleFrame, "circleCheckBox");
    horizontalLayout_5->addWidget(circleCheckBox);
    // No range is set here, so QSpinBox's default of 0 to 99 holds until other code changes it.
    circleSpinBox = Parts::named(new QSpinBox(circleFrame), "circleSpinBox");
    horizontalLayout_5->addWidget(circleSpinBox);
    pxlabel = Parts::named(new QLabel(circleFrame), "pxlabel");
    horizontalLayout_5->addWidget(pxlabel);
    gridLayout->addWidget(circleFrame, 5, 1);

    retranslateUi(root);
    // Qt looks for slots of root named on_objectName_signalName and matches them with the
    // children's object names. Changing a name string above therefore breaks such a connection
    // without a compile error.
    QMetaObject::connectSlotsByName(root);
}

// Can be called again after a language change, since it only sets texts on existing controls. The
// context "brushProperties" and the English text together form the lookup key; altering either one
// loses the existing translation.
void Ui_brushProperties::retranslateUi(QFrame *root)
{
    root->setWindowTitle(QString());
    pressureSensitiveCheckBox->setText(QCoreApplication::translate("brushProperties", "Pen is Pressure Sensitive"));
    opacityLabel->setText(QCoreApplication::translate("brushProperties", "Opacity"));
    lightBackgroundLabel->setText(QCoreApplication::translate("brushProperties", "On Light Background"));
    darkBackgroundLabel->setText(QCoreApplication::translate("brushProperties", "On Dark Background"));
    lineWidthGroupBox->setTitle(QCoreApplication::translate("brushProperties", "Line Width"));
    mediumLabel->setText(QCoreApplication::translate("brushProperties", "Medium"));
    strongLabel->setText(QCoreApplication::translate("brushProperties", "Strong"));
    fineLabel->setText(QCoreApplication::translate("brushProperties", "Fine"));
    circleCheckBox->setText(QCoreApplication::translate("brushProperties", "Show preview circle from"));
    pxlabel->setText(QCoreApplication::translate("brushProperties", "px"));
}
