#pragma once
#include "foundation/VqKeyStroke.h"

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

    /// A key that types what it shows, with no dead key and no combinations.
    static constexpr VqKeyboardKey plain(QChar normalSymbol, QChar shiftedSymbol, bool capsLockShifts)
    {
        return deadKey(normalSymbol, shiftedSymbol, capsLockShifts, 0, 0);
    }
    /// A key starting dead key normalDeadKey or shiftedDeadKey on its level
    /// (0 = types at once); its own symbols are its strokes 0 and 1.
    static constexpr VqKeyboardKey deadKey(QChar normalSymbol, QChar shiftedSymbol, bool capsLockShifts,
                                           qint32 normalDeadKey, qint32 shiftedDeadKey)
    {
        return VqKeyboardKey(normalSymbol, shiftedSymbol, capsLockShifts, normalDeadKey, shiftedDeadKey,
                             normalSymbol.unicode(), shiftedSymbol.unicode(), 0, 0, 0, 0, 0, 0);
    }
    /// A plain key that combines with the pending dead key: strokes 2 to 7,
    /// unshifted then shifted for dead keys 1 to 3 (0 = no combination).
    static constexpr VqKeyboardKey combining(QChar normalSymbol, QChar shiftedSymbol, bool capsLockShifts,
                                             VqKeyStroke s2, VqKeyStroke s3, VqKeyStroke s4, VqKeyStroke s5,
                                             VqKeyStroke s6, VqKeyStroke s7)
    {
        return VqKeyboardKey(normalSymbol, shiftedSymbol, capsLockShifts, 0, 0, normalSymbol.unicode(),
                             shiftedSymbol.unicode(), s2, s3, s4, s5, s6, s7);
    }

    static constexpr int strokeCount = 8;

    QChar normalSymbol;
    QChar shiftedSymbol;
    bool capsLockShifts;
    qint32 normalDeadKey;
    qint32 shiftedDeadKey;
    VqKeyStroke strokes[strokeCount];
};
