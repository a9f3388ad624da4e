/*
 * Builds preconfigured widgets for forms: the single-widget builders create and style one item,
 * and the two row builders combine them inside a new frame. Each row part comes back through a
 * reference parameter, so the caller can go on to set texts, sizes or colours. The row's widgets
 * are children of its frame, while the spacers belong to its layout. Neither row builder puts the
 * frame into a layout of the parent.
 */
#include "preferences/VqPreferencesFormParts.h"

#include "gui/VqColorPicker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QWidget>

QFrame *VqPreferencesFormParts::frame(QWidget *parent, const char *name)
{
    auto *frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
    // With NoFrame nothing is drawn, so the shadow shows only if a caller later picks another
    // shape.
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

VqColorPicker *VqPreferencesFormParts::colorPicker(QWidget *parent, const char *name)
{
    auto *picker = named(new VqColorPicker(parent), name);
    picker->setMinimumSize(32, 32);
    picker->setFrameShape(QFrame::StyledPanel);
    picker->setFrameShadow(QFrame::Raised);
    return picker;
}

QSlider *VqPreferencesFormParts::opacitySlider(QWidget *parent, const char *name)
{
    auto *slider = named(new QSlider(parent), name);
    slider->setMinimum(20);
    slider->setMaximum(100);
    slider->setValue(50);
    slider->setOrientation(Qt::Horizontal);
    slider->setTickPosition(QSlider::TicksAbove);
    // Gives five ticks: 20, 40, 60, 80 and 100.
    slider->setTickInterval(20);
    return slider;
}

QSizePolicy VqPreferencesFormParts::sizePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                                               int horizontalStretch, int verticalStretch)
{
    QSizePolicy policy(horizontal, vertical);
    policy.setHorizontalStretch(horizontalStretch);
    policy.setVerticalStretch(verticalStretch);
    return policy;
}

QSpacerItem *VqPreferencesFormParts::expandingSpacer(int width)
{
    // The width is only a preferred size that may grow or shrink, while 20 is a minimum height.
    // The item has no owner until a layout takes it.
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void VqPreferencesFormParts::colorRow(QWidget *parent, const char *prefix, const char *pickerSuffix, QFrame *&frame,
                                      QHBoxLayout *&layout, QLabel *&label, QSpacerItem *&spacer,
                                      VqColorPicker *&picker)
{
    const QString name = QString::fromLatin1(prefix);
    // The class name is needed because the parameter hides the function of the same name.
    frame = VqPreferencesFormParts::frame(parent, "");
    frame->setObjectName(name + QLatin1String("Frame"));
    layout = new QHBoxLayout(frame);
    layout->setObjectName(name + QLatin1String("Layout"));
    label = new QLabel(frame);
    label->setObjectName(name + QLatin1String("Label"));
    layout->addWidget(label);
    spacer = expandingSpacer(40);
    layout->addItem(spacer);
    picker = colorPicker(frame, "");
    picker->setObjectName(name + QLatin1String(pickerSuffix));
    layout->addWidget(picker);
}

void VqPreferencesFormParts::opacityRow(QWidget *parent, const OpacityRowNames &names, QFrame *&frame,
                                        QHBoxLayout *&layout, QSpacerItem *&spacerBefore, QLabel *&label,
                                        QSlider *&slider, QSpacerItem *&spacerAfter)
{
    frame = VqPreferencesFormParts::frame(parent, names.frame);
    layout = named(new QHBoxLayout(frame), names.layout);
    spacerBefore = expandingSpacer(154);
    layout->addItem(spacerBefore);
    label = named(new QLabel(frame), names.label);
    layout->addWidget(label);
    slider = opacitySlider(frame, names.slider);
    layout->addWidget(slider);
    // Both spacers expand and their hints differ by just 2 pixels, so label and slider stay about
    // centred.
    spacerAfter = expandingSpacer(156);
    layout->addItem(spacerAfter);
}
