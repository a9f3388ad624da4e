#pragma once
#include <QListView>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

/// The library's element list ("FeatureList") and path bar ("PathList"): the
/// controller tells them apart by object name. Takes drops of URLs and
/// pictures, and library elements only onto another folder.
class VqFeaturesListView final : public QListView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesListView)
public:
    VqFeaturesListView(QWidget *parent, const char *name);
    ~VqFeaturesListView() override;

public Q_SLOTS:
    /// Icons of size × size pixels in cells 20 pixels larger; stored as Board/FeatureSliderPosition.
    void thumbnailSizeChanged(int size);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
