#pragma once
#include "platform/VqKeyInjector.h"

#include <QList>

/// Records what would be typed instead of typing it; every call inserts
/// its two events.
class VqRecordingKeyInjector final : public VqKeyInjector
{
public:
    struct Event
    {
        bool unicode;  // a character event, else a virtual key
        quint16 code;  // the UTF-16 code unit or the virtual key
        bool press;    // press, else release
        bool operator==(const Event &other) const
        {
            return unicode == other.unicode && code == other.code && press == other.press;
        }
    };

    VqRecordingKeyInjector() = default;

    quint32 sendCharacter(char16_t codeUnit) override;
    quint32 sendVirtualKey(quint16 virtualKey) override;

    QList<Event> events;
};
