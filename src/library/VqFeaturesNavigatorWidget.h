#pragma once
#include <QWidget>

class QSlider;
class VqFeaturesListView;

/// The library palette's list page: the element list ("FeatureList") above a
/// slider for the size of its thumbnails, 20 to 100 pixels.
class VqFeaturesNavigatorWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesNavigatorWidget)
public:
    /// The slider's range: the element list's icons are 20 to 100 pixels square.
    static constexpr int smallestThumbnailSize = 20;
    static constexpr int largestThumbnailSize = 100;

    /// The object name is always "VqFeaturesNavigatorWidget"; name is not used.
    explicit VqFeaturesNavigatorWidget(QWidget *parent = nullptr, const char *name = nullptr);
    ~VqFeaturesNavigatorWidget() override;

    VqFeaturesListView *elementList() const { return m_elementList; }
    /// The slider clamps value to 20..100; the list follows only a real change.
    void setSliderValue(int value);

private:
    VqFeaturesListView *m_elementList = nullptr; // child
    QSlider *m_slider = nullptr;                  // child
};
