/*
 * Finds uuid texts in raw bytes without parsing the page. forEach() does the search and reports
 * offsets, at() turns an offset into a lower-case string, and bracedIn() keeps only the matches
 * that stand in braces.
 */
#include "document/VqPageUuids.h"

namespace {
constexpr qsizetype uuidLength = 36;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads up to 36 bytes without a bounds check; the caller makes sure they exist.
bool isUuidAt(const char *text)
{
    for (qsizetype i = 0; i < uuidLength; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

bool isBracedAt(const QByteArray &bytes, qsizetype offset)
{
    return offset > 0 && offset + uuidLength < bytes.size() && bytes.at(offset - 1) == '{'
        && bytes.at(offset + uuidLength) == '}';
}

void collectBraced(const QByteArray &bytes, QSet<QString> &into)
{
    VqPageUuids::forEach(bytes, [&](qsizetype offset) {
        if (isBracedAt(bytes, offset))
            into.insert(QLatin1Char('{') + VqPageUuids::at(bytes, offset) + QLatin1Char('}'));
    });
}
} // namespace

void VqPageUuids::forEach(const QByteArray &bytes, const std::function<void(qsizetype)> &found)
{
    const char *data = bytes.constData();
    // A uuid's first dash stands 8 characters in: look for dashes, then check around them.
    for (qsizetype dash = bytes.indexOf('-', 8); dash >= 0 && dash - 8 + uuidLength <= bytes.size();) {
        const qsizetype start = dash - 8;
        // A hexadecimal digit on either side means a longer run of digits, which is no uuid.
        if (isUuidAt(data + start) && (start == 0 || !isHexDigit(data[start - 1]))
            && (start + uuidLength == bytes.size() || !isHexDigit(data[start + uuidLength]))) {
            found(start);
            // Matches do not overlap: after one at 0 the next can start at 36, its first dash at
            // 44.
            dash = bytes.indexOf('-', start + uuidLength + 8);
        } else {
            // The next dash may still be the first one of a uuid, so only this one is passed over.
            dash = bytes.indexOf('-', dash + 1);
        }
    }
}

QString VqPageUuids::at(const QByteArray &bytes, qsizetype offset)
{
    return QString::fromLatin1(bytes.mid(offset, uuidLength)).toLower();
}

QSet<QString> VqPageUuids::bracedIn(QStringView text)
{
    QSet<QString> uuids;
    // Most values a page holds (points, colours, numbers) have no brace.
    if (text.contains(u'{'))
        collectBraced(text.toLatin1(), uuids);
    return uuids;
}
