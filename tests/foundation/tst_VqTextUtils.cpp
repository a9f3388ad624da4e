#include "support/VqTestRunner.h"

#include "foundation/VqTextUtils.h"

#include <QTest>

class tst_VqTextUtils final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startsWithAny_data();
    void startsWithAny();
    void sortByLastNumber_data();
    void sortByLastNumber();
    void nextNumberedName_data();
    void nextNumberedName();
    void uuidWithoutBraces_data();
    void uuidWithoutBraces();
    void utcTexts_data();
    void utcTexts();
    void parseUtcIsoDateTime_data();
    void parseUtcIsoDateTime();
    void trimmedNonEmpty_data();
    void trimmedNonEmpty();
    void urlForLog_data();
    void urlForLog();
};

void tst_VqTextUtils::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqTextUtils::startsWithAny_data()
{
    QTest::addColumn<QStringList>("prefixes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::CaseSensitivity>("sensitivity");
    QTest::addColumn<bool>("expected");

    QTest::newRow("empty list") << QStringList() << "Arial" << Qt::CaseSensitive << false;
    QTest::newRow("empty prefix matches any text") << QStringList{"Times", ""} << "Arial" << Qt::CaseSensitive << true;
    QTest::newRow("empty prefix matches empty text") << QStringList{""} << "" << Qt::CaseSensitive << true;
    QTest::newRow("a later prefix matches") << QStringList{"Times", "Ari"} << "Arial" << Qt::CaseSensitive << true;
    QTest::newRow("whole text as prefix") << QStringList{"Arial"} << "Arial" << Qt::CaseSensitive << true;
    QTest::newRow("prefix longer than text") << QStringList{"Arial Black"} << "Arial" << Qt::CaseSensitive << false;
    QTest::newRow("other case, sensitive") << QStringList{"ari"} << "Arial" << Qt::CaseSensitive << false;
    QTest::newRow("other case, insensitive") << QStringList{"ari"} << "Arial" << Qt::CaseInsensitive << true;
}

void tst_VqTextUtils::startsWithAny()
{
    QFETCH(QStringList, prefixes);
    QFETCH(QString, text);
    QFETCH(Qt::CaseSensitivity, sensitivity);
    QFETCH(bool, expected);
    QCOMPARE(VqTextUtils::startsWithAny(prefixes, text, sensitivity), expected);
}

void tst_VqTextUtils::sortByLastNumber_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("numeric order, duplicate dropped, unnumbered first")
        << QStringList{"page10.png", "page2.png", "cover.png", "page2.png"}
        << QStringList{"cover.png", "page2.png", "page10.png"};
    QTest::newRow("same number in text order")
        << QStringList{"b3.png", "a3.png"} << QStringList{"a3.png", "b3.png"};
    QTest::newRow("case-sensitive order, both cases kept")
        << QStringList{"b1.png", "B1.png"} << QStringList{"B1.png", "b1.png"};
    QTest::newRow("leading zeros read as decimal")
        << QStringList{"p010.png", "p9.png"} << QStringList{"p9.png", "p010.png"};
    QTest::newRow("digits at the start count as no number")
        << QStringList{"a1.png", "12.png", "cover.png"} << QStringList{"12.png", "cover.png", "a1.png"};
    QTest::newRow("digits not before a dot count as no number")
        << QStringList{"page1.png", "page2"} << QStringList{"page2", "page1.png"};
    QTest::newRow("last digit run before a dot counts")
        << QStringList{"img_2.5.png", "img_3.png"} << QStringList{"img_3.png", "img_2.5.png"};
    QTest::newRow("empty list") << QStringList() << QStringList();
}

void tst_VqTextUtils::sortByLastNumber()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QCOMPARE(VqTextUtils::sortByLastNumber(names), expected);
}

void tst_VqTextUtils::nextNumberedName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("number grows a digit") << "Page 9" << "Page 10";
    QTest::newRow("no number") << "Untitled" << "Untitled 1";
    QTest::newRow("empty name") << "" << " 1";
    QTest::newRow("number without a non-digit before it") << "12" << "12 1";
    QTest::newRow("leading zeros lost") << "Copy007" << "Copy8";
    QTest::newRow("only the last number counts") << "v2 draft 3" << "v2 draft 4";
    QTest::newRow("equal digit runs all replaced") << "a1b1" << "a2b2";
}

void tst_VqTextUtils::nextNumberedName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(VqTextUtils::nextNumberedName(name), expected);
}

void tst_VqTextUtils::uuidWithoutBraces_data()
{
    QTest::addColumn<QUuid>("uuid");
    QTest::addColumn<QString>("expected");

    QTest::newRow("upper-case input")
        << QUuid(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"))
        << "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
    QTest::newRow("null") << QUuid() << "00000000-0000-0000-0000-000000000000";
}

void tst_VqTextUtils::uuidWithoutBraces()
{
    QFETCH(QUuid, uuid);
    QFETCH(QString, expected);
    QCOMPARE(VqTextUtils::uuidWithoutBraces(uuid), expected);
}

void tst_VqTextUtils::utcTexts_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("iso");
    QTest::addColumn<QString>("shortText");

    QTest::newRow("one hour ahead of UTC")
        << QDateTime(QDate(2024, 3, 1), QTime(12, 30, 5), Qt::OffsetFromUTC, 3600)
        << "2024-03-01T11:30:05Z" << "01/03/2024 11:30";
    QTest::newRow("back across new year")
        << QDateTime(QDate(2024, 1, 1), QTime(0, 30), Qt::OffsetFromUTC, 2 * 3600)
        << "2023-12-31T22:30:00Z" << "31/12/2023 22:30";
    QTest::newRow("milliseconds dropped")
        << QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7, 999), Qt::UTC)
        << "2024-03-01T09:05:07Z" << "01/03/2024 09:05";
    QTest::newRow("invalid") << QDateTime() << "" << "";
}

void tst_VqTextUtils::utcTexts()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, iso);
    QFETCH(QString, shortText);
    QCOMPARE(VqTextUtils::utcIsoDateTime(dateTime), iso);
    QCOMPARE(VqTextUtils::shortUtcDateTime(dateTime), shortText);
}

void tst_VqTextUtils::parseUtcIsoDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime written(QDate(2024, 3, 1), QTime(11, 30, 5), Qt::UTC);
    QTest::newRow("UTC") << "2024-03-01T11:30:05Z" << written;
    QTest::newRow("doubled zone letter") << "2024-03-01T11:30:05ZZ" << written;
    QTest::newRow("offset not applied") << "2024-03-01T11:30:05+02:00" << written;
    QTest::newRow("no zone") << "2024-03-01T11:30:05" << written;
    QTest::newRow("unreadable") << "yesterday" << QDateTime();
}

void tst_VqTextUtils::parseUtcIsoDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = VqTextUtils::parseUtcIsoDateTime(text);
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(parsed, expected);
        QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
    }
}

void tst_VqTextUtils::trimmedNonEmpty_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("spaces and empty entries")
        << QStringList{" a ", "", "   ", "b"} << QStringList{"a", "b"};
    QTest::newRow("tabs and newlines, inner space kept")
        << QStringList{"\tc d\n", "\n"} << QStringList{"c d"};
    QTest::newRow("empty list") << QStringList() << QStringList();
}

void tst_VqTextUtils::trimmedNonEmpty()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    QCOMPARE(VqTextUtils::trimmedNonEmpty(texts), expected);
}

void tst_VqTextUtils::urlForLog_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("logged");

    QTest::newRow("plain address") << QUrl("https://example.org/lessons/page.html")
                                   << "https://example.org/lessons/page.html";
    QTest::newRow("user and password") << QUrl("https://teacher:secret@example.org/page.html")
                                       << "https://example.org/page.html";
    QTest::newRow("token in the query") << QUrl("https://example.org/file.pdf?token=abc123&x=1")
                                        << "https://example.org/file.pdf";
    QTest::newRow("port and fragment kept") << QUrl("http://user@example.org:8080/a?b=c#part")
                                            << "http://example.org:8080/a#part";
    QTest::newRow("local file") << QUrl::fromLocalFile("/home/user/lesson.vqz") << "file:///home/user/lesson.vqz";
    QTest::newRow("empty") << QUrl() << "";
}

void tst_VqTextUtils::urlForLog()
{
    QFETCH(QUrl, url);
    QFETCH(QString, logged);
    QCOMPARE(VqTextUtils::urlForLog(url), logged);
}

VQ_TEST_CLASS(tst_VqTextUtils)
#include "tst_VqTextUtils.moc"
