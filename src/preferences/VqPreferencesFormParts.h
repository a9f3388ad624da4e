#pragma once
#include <QSizePolicy>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QSlider;
class QSpacerItem;
class QWidget;
class VqColorPicker;

/// Widgets built alike by the preferences forms. Each widget is made with the
/// given parent and object name and belongs to the parent.
class VqPreferencesFormParts final
{
public:
    template<typename Object>
    static Object *named(Object *object, const char *name)
    {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    }

    /// A frame without a border (shape NoFrame, shadow Raised).
    static QFrame *frame(QWidget *parent, const char *name);
    /// At least 32 x 32, with a raised styled panel; no colours yet.
    static VqColorPicker *colorPicker(QWidget *parent, const char *name);
    /// An opacity in per cent, 20 to 100, starting at 50, ticks above every 20.
    static QSlider *opacitySlider(QWidget *parent, const char *name);
    static QSizePolicy sizePolicy(QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical,
                                  int horizontalStretch = 0, int verticalStretch = 0);
    /// A spacer that takes the free width of its row.
    static QSpacerItem *expandingSpacer(int width);

    /// A row frame named prefix + "Frame" holding, left to right, the label
    /// prefix + "Label", a spacer and the colour picker prefix + pickerSuffix,
    /// in the box layout prefix + "Layout".
    static void colorRow(QWidget *parent, const char *prefix, const char *pickerSuffix, QFrame *&frame,
                         QHBoxLayout *&layout, QLabel *&label, QSpacerItem *&spacer, VqColorPicker *&picker);

    /// Names of an opacity row, in the order the row's parts are made.
    struct OpacityRowNames {
        const char *frame;
        const char *layout;
        const char *label;
        const char *slider;
    };
    /// A row frame whose box layout centres a label and an opacity slider between two spacers.
    static void opacityRow(QWidget *parent, const OpacityRowNames &names, QFrame *&frame, QHBoxLayout *&layout,
                           QSpacerItem *&spacerBefore, QLabel *&label, QSlider *&slider, QSpacerItem *&spacerAfter);
};
