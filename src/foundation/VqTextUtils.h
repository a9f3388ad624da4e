#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

class QUrl;

/// Text and date helpers shared by the document, page-file, metadata, board and
/// import code. Stateless; safe to call from any thread.
class VqTextUtils final
{
public:
    VqTextUtils() = delete;

    /// True when \a text starts with any of \a prefixes; false for an empty list.
    /// An empty prefix matches every text.
    static bool startsWithAny(const QStringList &prefixes, const QString &text,
                              Qt::CaseSensitivity sensitivity);

    /// Orders file names by the last digit run that follows a non-digit and precedes
    /// a dot ("img_2.5.png" sorts as 5); names without one come first. Names with
    /// the same number are in case-sensitive text order; duplicates are dropped.
    static QStringList sortByLastNumber(const QStringList &names);

    /// "Page 9" gives "Page 10", "Untitled" gives "Untitled 1". The last digit run
    /// that follows a non-digit is increased by one, and every equal digit run in the
    /// name with it ("a1b1" gives "a2b2"); leading zeros are lost ("Copy007" gives "Copy8").
    static QString nextNumberedName(const QString &name);

    /// The 36-character lower-case form, as written into files.
    static QString uuidWithoutBraces(const QUuid &uuid);

    /// "dd/MM/yyyy hh:mm" of \a dateTime in UTC; empty for an invalid date-time.
    static QString shortUtcDateTime(const QDateTime &dateTime);
    /// ISO 8601 of \a dateTime in UTC without milliseconds ("2024-03-01T11:30:05Z");
    /// empty for an invalid date-time.
    static QString utcIsoDateTime(const QDateTime &dateTime);
    /// Reads an ISO 8601 text as UTC, whatever zone or offset it names (the offset is
    /// not applied; "ZZ" is read as "Z"), and returns it in local time. Invalid when
    /// the text is unreadable.
    static QDateTime parseUtcIsoDateTime(const QString &text);

    /// The entries trimmed at both ends, empty ones dropped, order kept.
    static QStringList trimmedNonEmpty(const QStringList &texts);

    /// The HTML document inside text: from the first "<!doctype" to the ">" that
    /// closes the first "</html" (both found regardless of letter case). text
    /// unchanged when either is missing or the end tag comes first.
    static QString extractHtmlDocument(const QString &text);

    /// url as it may appear in the log: its display form without user name,
    /// password and query, which can carry secrets.
    static QString urlForLog(const QUrl &url);
};
