#pragma once
#include <QSizePolicy>
#include <QString>

class QFrame;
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
};
