#pragma once
#include <QtGlobal>

/// One character a key of the on-screen keyboard can type. Empty when
/// character is 0. Only the low 16 bits of character are typed.
class VqKeyStroke final
{
public:
    constexpr VqKeyStroke() = default;
    constexpr VqKeyStroke(qint32 character) // NOLINT: tables are written as plain numbers
        : character(character)
    {
    }

    constexpr bool isEmpty() const { return character == 0; }

    qint32 character = 0;
    quint8 code = 0;     // always 0, never read
    qint32 modifier = 0; // always 0, never read
};
