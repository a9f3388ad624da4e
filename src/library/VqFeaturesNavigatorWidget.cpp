/*
 * Stacks the element list over a horizontal slider and ties the slider's value to the thumbnail
 * size. The list has stretch 1 and the slider 0, so extra height goes to the list.
 * setSliderValue() moves the slider itself, so a value set by code reaches the list through the
 * same signal as a drag.
 */
#include "library/VqFeaturesNavigatorWidget.h"

#include "library/VqFeaturesListView.h"

#include <QSlider>
#include <QString>
#include <QVBoxLayout>

VqFeaturesNavigatorWidget::VqFeaturesNavigatorWidget(QWidget *parent, const char *name)
    : QWidget(parent)
{
    Q_UNUSED(name)
    setObjectName(QStringLiteral("VqFeaturesNavigatorWidget"));

    m_elementList = new VqFeaturesListView(this, "FeatureList");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setMinimum(smallestThumbnailSize);
    m_slider->setMaximum(largestThumbnailSize);
    m_slider->setValue(smallestThumbnailSize);
    m_slider->setMinimumHeight(20);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_elementList, 1);
    layout->addWidget(m_slider, 0);
    layout->setContentsMargins(0, 0, 0, 0);

    // Connected after the initial value: the controller's sizes hold until the slider moves.
    connect(m_slider, &QSlider::valueChanged, m_elementList, &VqFeaturesListView::thumbnailSizeChanged);
}

VqFeaturesNavigatorWidget::~VqFeaturesNavigatorWidget() = default;

void VqFeaturesNavigatorWidget::setSliderValue(int value)
{
    // With the slider still at its initial 20, a value of 20 or less emits no signal and the list
    // keeps its size.
    m_slider->setValue(value);
}
