#include "preferences/VqPreferencesFormParts.h"

#include "gui/VqColorPicker.h"

#include <QFrame>
#include <QSlider>
#include <QSpacerItem>
#include <QWidget>

QFrame *VqPreferencesFormParts::frame(QWidget *parent, const char *name)
{
    auto *frame = named(new QFrame(parent), name);
    frame->setFrameShape(QFrame::NoFrame);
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
    return new QSpacerItem(width, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
