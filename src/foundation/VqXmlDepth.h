#pragma once

class QByteArray;

/// The nesting depth of an XML text, measured before Qt's DOM reads it: the
/// DOM takes time quadratic in the depth (60,000 levels cost tens of seconds).
class VqXmlDepth final
{
public:
    VqXmlDepth() = delete;

    /// Whether text's elements nest deeper than limit levels, found in one
    /// linear pass. A text that is not well-formed ends the pass where it
    /// breaks; the DOM refuses it as well.
    static bool exceeds(const QByteArray &text, int limit);
};
