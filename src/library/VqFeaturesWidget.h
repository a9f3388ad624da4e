#pragma once
#include "gui/VqDockPaletteWidget.h"

#include <QByteArray>
#include <QString>

class QWidget;
class VqFeaturesController;

/// The library tab of the board's right dock palette, as far as the board
/// uses it: it owns the library's controller and keeps captured pictures.
/// The library's views are not built yet.
class VqFeaturesWidget final : public VqDockPaletteWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesWidget)
public:
    /// name becomes the object name.
    VqFeaturesWidget(QWidget *parent, const char *name);
    ~VqFeaturesWidget() override;

    /// The board and over the desktop only.
    bool shownInMode(eVqDockPaletteWidgetMode mode) override;
    VqFeaturesController *featuresController() const { return m_controller; }
    /// Stores the picture data unchanged in the library under fileName.
    void importImage(const QByteArray &data, const QString &fileName);

private:
    VqFeaturesController *m_controller; // child
};
