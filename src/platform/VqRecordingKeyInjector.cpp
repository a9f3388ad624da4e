/*
 * Appends a press and then a release to events for each call, so the list keeps typing order.
 */
#include "platform/VqRecordingKeyInjector.h"

quint32 VqRecordingKeyInjector::sendCharacter(char16_t codeUnit)
{
    events.append({true, quint16(codeUnit), true});
    events.append({true, quint16(codeUnit), false});
    return 2;
}

quint32 VqRecordingKeyInjector::sendVirtualKey(quint16 virtualKey)
{
    events.append({false, virtualKey, true});
    events.append({false, virtualKey, false});
    return 2;
}
