/*
 * Runs data-driven checks over five built-in keyboard layout tables. One test walks a whole table
 * and holds each record to the same rules, then compares its dead-key, combination and Caps Lock
 * data with expected values; the other looks up single records by index. QTest calls the slot
 * ending in _data first to fill the rows, and the test slot of the same name then runs once per
 * row, fetching the columns by name. A table travels through a row as a pointer with its length,
 * so the records themselves are not copied.
 */
#include "support/VqTestRunner.h"

#include "foundation/VqKeyTables.h"

#include <QTest>

#include <QList>

namespace tst_VqKeyTablesHelpers {
// Borrows the records and never frees them, so the array must outlive the test rows. The defaults
// give an empty table, and QTest needs the type to be default-constructible to carry it in a
// column.
struct KeyTable
{
    const VqKeyboardKey *records = nullptr;
    int count = 0;
};

// N is deduced from the array type, so the count cannot drift from the table. This needs the array
// bound to be visible in the declaration; a plain pointer would not compile.
template <std::size_t N>
KeyTable tableOf(const VqKeyboardKey (&records)[N])
{
    return {records, int(N)};
}

// Strokes 0 and 1 are the plain and shifted characters, so the search starts at 2. A single
// non-empty stroke from there on is enough to return true.
bool hasCombinations(const VqKeyboardKey &key)
{
    for (int i = 2; i < VqKeyboardKey::strokeCount; ++i) {
        if (!key.strokes[i].isEmpty())
            return true;
    }
    return false;
}
} // namespace tst_VqKeyTablesHelpers

using namespace tst_VqKeyTablesHelpers;
// The macro specialises a Qt template, so it has to stand outside the helper namespace, name the
// type in full and come before the first addColumn<KeyTable>.
Q_DECLARE_METATYPE(tst_VqKeyTablesHelpers::KeyTable)

class tst_VqKeyTables final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyRecordTypesWhatItShows_data();
    void everyRecordTypesWhatItShows();
    void correctedRecords_data();
    void correctedRecords();
};

void tst_VqKeyTables::everyRecordTypesWhatItShows_data()
{
    QTest::addColumn<KeyTable>("table");
    QTest::addColumn<int>("recordCount");
    QTest::addColumn<int>("capsLockKeys");
    // Both lists hold record indexes, not counts: {23} in the French row means that record 23 is
    // expected to start a dead key and no other record is.
    QTest::addColumn<QList<int>>("deadKeys");
    QTest::addColumn<QList<int>>("combiningKeys");

    QTest::newRow("English") << tableOf(englishKeyTable) << 47 << 26 << QList<int>{} << QList<int>{};
    QTest::newRow("Russian") << tableOf(russianKeyTable) << 47 << 33 << QList<int>{} << QList<int>{};
    QTest::newRow("French") << tableOf(frenchKeyTable) << 47 << 47 << QList<int>{23}
                            << QList<int>{13, 15, 18, 19, 20, 21};
    // This table has 48 records where the other four have 47, so index 47 is valid here alone.
    QTest::newRow("Swiss French") << tableOf(swissFrenchKeyTable) << 48 << 26 << QList<int>{12, 24}
                                  << QList<int>{15, 19, 20, 21, 25, 38};
    QTest::newRow("German") << tableOf(germanKeyTable) << 47 << 44 << QList<int>{} << QList<int>{};
}

void tst_VqKeyTables::everyRecordTypesWhatItShows()
{
    QFETCH(KeyTable, table);
    QFETCH(int, recordCount);
    QFETCH(int, capsLockKeys);
    QFETCH(QList<int>, deadKeys);
    QFETCH(QList<int>, combiningKeys);

    // A failed QCOMPARE returns from the slot, so a table of the wrong length is reported before
    // any record is visited.
    QCOMPARE(table.count, recordCount);
    int capsLockCount = 0;
    for (int i = 0; i < table.count; ++i) {
        const VqKeyboardKey &key = table.records[i];
        // Names the failing record, because the row name alone identifies just the table.
        const QByteArray where = "record " + QByteArray::number(i);
        QVERIFY2(key.strokes[0].character == key.normalSymbol.unicode(), where);
        QVERIFY2(key.strokes[1].character == key.shiftedSymbol.unicode(), where);
        // Without this check a record with empty symbols and zero characters would pass the two
        // comparisons above, as 0 equals 0.
        QVERIFY2(!key.normalSymbol.isNull() && !key.shiftedSymbol.isNull(), where);
        // Strokes must carry characters alone; a key code or modifier in any of them, combinations
        // included, fails the record.
        for (const VqKeyStroke &stroke : key.strokes)
            QVERIFY2(stroke.code == 0 && stroke.modifier == 0, where);
        // A dead-key number above 3 would index past the eight strokes.
        QVERIFY2(key.normalDeadKey >= 0 && key.normalDeadKey <= 3, where);
        QVERIFY2(key.shiftedDeadKey >= 0 && key.shiftedDeadKey <= 3, where);
        const bool startsDeadKey = key.normalDeadKey != 0 || key.shiftedDeadKey != 0;
        // Comparing two booleans checks both directions: a dead key at an unlisted index fails,
        // and so does a listed index without one.
        QVERIFY2(startsDeadKey == deadKeys.contains(i), where);
        QVERIFY2(hasCombinations(key) == combiningKeys.contains(i), where);
        // Just the total is compared after the loop, so a wrong flag shows up as a count that is
        // off by one, without a record number.
        capsLockCount += key.capsLockShifts ? 1 : 0;
    }
    QCOMPARE(capsLockCount, capsLockKeys);
}

void tst_VqKeyTables::correctedRecords_data()
{
    QTest::addColumn<KeyTable>("table");
    QTest::addColumn<int>("index");
    QTest::addColumn<QChar>("normalSymbol");
    QTest::addColumn<QChar>("shiftedSymbol");

    QTest::newRow("English: question mark above the solidus") << tableOf(englishKeyTable) << 46 << QChar(u'/')
                                                              << QChar(u'?');
    QTest::newRow("German: circumflex, degree sign") << tableOf(germanKeyTable) << 0 << QChar(u'^')
                                                     << QChar(u'\u00B0');
    QTest::newRow("German: acute below grave") << tableOf(germanKeyTable) << 12 << QChar(u'\u00B4') << QChar(u'`');
    QTest::newRow("German: number sign below apostrophe") << tableOf(germanKeyTable) << 36 << QChar(u'#')
                                                          << QChar(u'\'');
    QTest::newRow("German: hyphen below low line") << tableOf(germanKeyTable) << 46 << QChar(u'-') << QChar(u'_');
    QTest::newRow("Russian: quotation mark above 2") << tableOf(russianKeyTable) << 2 << QChar(u'2') << QChar(u'"');
    QTest::newRow("Russian: low line above hyphen") << tableOf(russianKeyTable) << 11 << QChar(u'-') << QChar(u'_');
    QTest::newRow("Swiss French: question mark above apostrophe") << tableOf(swissFrenchKeyTable) << 11
                                                                  << QChar(u'\'') << QChar(u'?');
    QTest::newRow("Swiss French: u umlaut above e grave") << tableOf(swissFrenchKeyTable) << 23 << QChar(u'\u00E8')
                                                          << QChar(u'\u00FC');
    QTest::newRow("Swiss French: hyphen stays on the unbound last record") << tableOf(swissFrenchKeyTable) << 47
                                                                           << QChar(u'-') << QChar(u'_');
}

void tst_VqKeyTables::correctedRecords()
{
    QFETCH(KeyTable, table);
    QFETCH(int, index);
    QFETCH(QChar, normalSymbol);
    QFETCH(QChar, shiftedSymbol);

    // The index is used without a range check, so a new row must stay below its table's count: 46
    // is the last valid index for English, 47 for Swiss French.
    QCOMPARE(table.records[index].normalSymbol, normalSymbol);
    QCOMPARE(table.records[index].shiftedSymbol, shiftedSymbol);
}

// The Q_OBJECT class lives in a source file, so its moc output has to be included below the class
// definition.
VQ_TEST_CLASS(tst_VqKeyTables)
#include "tst_VqKeyTables.moc"
