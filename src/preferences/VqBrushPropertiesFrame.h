#pragma once
#include "preferences/Ui_brushProperties.h"

#include <QColor>
#include <QList>

class QFrame;
class VqColorPicker;
class VqPreferencesController;

/// One pen or marker page of the preferences, built into a host frame. Picker
/// 0 of each row shows the first colour of the full list; pickers 1 to 4 edit
/// entries 1 to 4 of the selected list and report to the controller's
/// colorSelected(QColor) slot.
class VqBrushPropertiesFrame final : public Ui::brushProperties
{
public:
    /// The widgets belong to host. controller may be null (then the pickers report to nobody).
    VqBrushPropertiesFrame(QFrame *host, const QList<QColor> &lightBackgroundColors,
                           const QList<QColor> &darkBackgroundColors,
                           const QList<QColor> &lightBackgroundSelectedColors,
                           const QList<QColor> &darkBackgroundSelectedColors, VqPreferencesController *controller);
    virtual ~VqBrushPropertiesFrame();

    QList<VqColorPicker *> lightBackgroundColorPickers; ///< in row order; the position is the selected-list index
    QList<VqColorPicker *> darkBackgroundColorPickers;

private:
    Q_DISABLE_COPY_MOVE(VqBrushPropertiesFrame)
};
