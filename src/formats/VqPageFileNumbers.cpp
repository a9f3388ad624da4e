#include "formats/VqPageFileNumbers.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Enough for any double in fixed form: 309 integer digits, sign, point, decimals.
constexpr int formatBufferSize = 400;

QString formatted(qreal value, std::chars_format format, int precision)
{
    std::array<char, formatBufferSize> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), double(value), format, precision);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

// Hands handler the text as ASCII bytes, without the white space around it and
// without a leading "+" (which from_chars refuses and QString::toFloat
// accepts). A non-ASCII character becomes a NUL, which no number holds.
template<typename Handler>
auto withAsciiNumberText(QStringView text, Handler handler)
{
    text = text.trimmed();
    if (text.size() > 1 && text.at(0) == u'+' && text.at(1) != u'-' && text.at(1) != u'+')
        text = text.mid(1);
    constexpr int stackSize = 64;
    std::array<char, stackSize> stackBuffer;
    QByteArray heapBuffer;
    char *bytes = stackBuffer.data();
    if (text.size() > stackSize) {
        heapBuffer.resize(text.size());
        bytes = heapBuffer.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        bytes[i] = c < 0x80 ? char(c) : '\0'; // a NUL never parses, so a non-ASCII text is refused
    }
    return handler(bytes, bytes + text.size());
}

template<typename T>
T failed(bool *ok)
{
    if (ok)
        *ok = false;
    return 0;
}
} // namespace

QString VqPageFileNumbers::shortForm(qreal value)
{
    return formatted(value, std::chars_format::general, 6);
}

QString VqPageFileNumbers::sixDecimals(qreal value)
{
    return formatted(value, std::chars_format::fixed, 6);
}

QString VqPageFileNumbers::twoDecimals(qreal value)
{
    return formatted(value, std::chars_format::fixed, 2);
}

qreal VqPageFileNumbers::toReal(QStringView text, bool *ok)
{
    return withAsciiNumberText(text, [ok](const char *first, const char *last) -> qreal {
        double value = 0;
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        if (first == last || result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
            return failed<qreal>(ok);
        // Single precision, as QString::toFloat reads: what the float cannot hold is no number.
        const float single = float(value);
        if (!std::isfinite(single))
            return failed<qreal>(ok);
        if (ok)
            *ok = true;
        return qreal(single);
    });
}

int VqPageFileNumbers::toInt(QStringView text, bool *ok)
{
    return withAsciiNumberText(text, [ok](const char *first, const char *last) -> int {
        int value = 0;
        const auto result = std::from_chars(first, last, value, 10);
        if (first == last || result.ec != std::errc() || result.ptr != last)
            return failed<int>(ok);
        if (ok)
            *ok = true;
        return value;
    });
}

bool VqPageFileNumbers::isTrue(QStringView text)
{
    return text == u"true" || text == u"1";
}

QString VqPageFileNumbers::truthText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
