/*
 * Static helpers for strings, dates and URLs, none of which changes its arguments. The two that
 * work with numbers in names share one backward regular expression search and differ in their
 * pattern. The date helpers write UTC text, and the parser turns such text back into local time.
 */
#include "foundation/VqTextUtils.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The match that starts furthest right. QString::lastIndexOf only walks
// non-overlapping matches, so it would take the 2 of "img_2.5.png" instead of the 5.
QRegularExpressionMatch lastOverlappingMatch(const QRegularExpression &expression, const QString &text)
{
    // Anchoring tests only a match that begins at position, so the first hit of this backward walk
    // starts furthest right. Empty text skips the loop and gives a result without a match.
    for (qsizetype position = text.size() - 1; position >= 0; --position) {
        QRegularExpressionMatch match = expression.match(
            text, position, QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption);
        if (match.hasMatch())
            return match;
    }
    return {};
}

} // namespace

bool VqTextUtils::startsWithAny(const QStringList &prefixes, const QString &text,
                                Qt::CaseSensitivity sensitivity)
{
    // An empty list gives false.
    return std::any_of(prefixes.cbegin(), prefixes.cend(), [&](const QString &prefix) {
        return text.startsWith(prefix, sensitivity);
    });
}

QStringList VqTextUtils::sortByLastNumber(const QStringList &names)
{
    static const QRegularExpression numberBeforeDot(QStringLiteral("\\D(\\d+)\\."));

    // Pairs compare by number first, then by name, so "b10.png", "a9.png", "c.png" come out as
    // "c.png", "a9.png", "b10.png". A name without a match gets -1 and sorts ahead of every
    // numbered one.
    std::vector<std::pair<qlonglong, QString>> numbered;
    numbered.reserve(names.size());
    for (const QString &name : names) {
        const QRegularExpressionMatch match = lastOverlappingMatch(numberBeforeDot, name);
        numbered.emplace_back(match.hasMatch() ? match.captured(1).toLongLong() : -1, name);
    }
    // Equal names carry equal numbers, so after sorting every duplicate sits next to
    // its first occurrence.
    std::sort(numbered.begin(), numbered.end());

    QStringList sorted;
    sorted.reserve(names.size());
    for (const auto &entry : numbered)
        sorted.append(entry.second);
    sorted.removeDuplicates();
    return sorted;
}

QString VqTextUtils::nextNumberedName(const QString &name)
{
    // No dot is needed here, so digits at the end of a name count. A non-digit must still come
    // before them: "12" has no match and becomes "12 1".
    static const QRegularExpression numberAfterNonDigit(QStringLiteral("\\D(\\d+)"));

    const QRegularExpressionMatch match = lastOverlappingMatch(numberAfterNonDigit, name);
    if (!match.hasMatch())
        return name + QLatin1String(" 1");
    const QString digits = match.captured(1);
    return QString(name).replace(digits, QString::number(digits.toLongLong() + 1));
}

QString VqTextUtils::uuidWithoutBraces(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

QString VqTextUtils::shortUtcDateTime(const QDateTime &dateTime)
{
    // MM is the month and mm the minutes; seconds are dropped.
    return dateTime.toUTC().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

QString VqTextUtils::utcIsoDateTime(const QDateTime &dateTime)
{
    return dateTime.toUTC().toString(Qt::ISODate);
}

QDateTime VqTextUtils::parseUtcIsoDateTime(const QString &text)
{
    // Tolerates the doubled zone letter ("...05ZZ") found in older metadata.
    const QString iso = QString(text).replace(QLatin1String("ZZ"), QLatin1String("Z"));
    const QDateTime read = QDateTime::fromString(iso, Qt::ISODate);
    // ISO text without a zone letter is read as local time. Rebuilding the value from its date and
    // time as UTC gives the same moment with or without the Z.
    return QDateTime(read.date(), read.time(), Qt::UTC).toLocalTime();
}

QStringList VqTextUtils::trimmedNonEmpty(const QStringList &texts)
{
    QStringList kept;
    for (const QString &text : texts) {
        const QString trimmed = text.trimmed();
        // Tested after trimming, so texts of white space alone drop out too; order and duplicates
        // stay.
        if (!trimmed.isEmpty())
            kept.append(trimmed);
    }
    return kept;
}

QString VqTextUtils::extractHtmlDocument(const QString &text)
{
    const qsizetype start = text.indexOf(QLatin1String("<!doctype"), 0, Qt::CaseInsensitive);
    const qsizetype endTag = text.indexOf(QLatin1String("</html"), 0, Qt::CaseInsensitive);
    // indexOf counts a negative start from the end of the text, so a missing tag is handled apart.
    const qsizetype endTagClose = endTag < 0 ? -1 : text.indexOf(QLatin1Char('>'), endTag);
    // Fragments often carry neither marker; they are usable HTML as they stand.
    if (start < 0 || endTagClose < 0 || endTag < start)
        return text;
    // The closing bracket is included: in "x<!doctype html></html>y" start is 1 and endTagClose
    // 22, which gives 22 characters.
    return text.mid(start, endTagClose + 1 - start);
}

QString VqTextUtils::urlForLog(const QUrl &url)
{
    // Scheme, host and path remain readable.
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}
