#pragma once
#include "keyboard/VqKeyStroke.h"

#include <QChar>

/// One character key of a keyboard layout: its two labels, how caps lock
/// treats it, the dead keys it starts and the strokes it types. Stroke
/// 2 * d + s is typed with dead key d pending (0 = none) on level s
/// (1 = shifted). Records live in static key tables and own nothing.
class VqKeyboardKey final
{
public:
    constexpr VqKeyboardKey(QChar normalSymbol, QChar shiftedSymbol, bool capsLockShifts, qint32 normalDeadKey,
                            qint32 shiftedDeadKey, VqKeyStroke s0, VqKeyStroke s1, VqKeyStroke s2, VqKeyStroke s3,
                            VqKeyStroke s4, VqKeyStroke s5, VqKeyStroke s6, VqKeyStroke s7)
        : normalSymbol(normalSymbol)
        , shiftedSymbol(shiftedSymbol)
        , capsLockShifts(capsLockShifts)
        , normalDeadKey(normalDeadKey)
        , shiftedDeadKey(shiftedDeadKey)
        , strokes{s0, s1, s2, s3, s4, s5, s6, s7}
    {
    }

    static constexpr int strokeCount = 8;

    QChar normalSymbol;
    QChar shiftedSymbol;
    bool capsLockShifts;
    qint32 normalDeadKey;
    qint32 shiftedDeadKey;
    VqKeyStroke strokes[strokeCount];
};
