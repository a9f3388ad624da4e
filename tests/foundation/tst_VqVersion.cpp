/*
 * Checks how a version text becomes a 32-bit number and how two versions compare. The rows fix the
 * number's layout, including texts with missing, unreadable or oversized parts, and the comparison
 * rows check that pre-releases sort before their release.
 */
#include "support/VqTestRunner.h"

#include "foundation/VqVersion.h"

#include <QTest>

class tst_VqVersion final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void toUInt_data();
    void toUInt();
    void compare_data();
    void compare();
};

void tst_VqVersion::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqVersion::toUInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("expected");
    QTest::addColumn<bool>("warns");

    // The number is first * 100,000,000 + second * 1,000,000 + third * 10,000 + stage, where a
    // release has stage 1700, alpha 1000, beta 1100 and release candidate 1500, each plus its own
    // number. So 4.1.0-b.1 gives 400,000,000 + 1,000,000 + 0 + 1101 = 401001101.
    QTest::newRow("application version") << "1.0.0" << 100001700u << false;
    QTest::newRow("two parts") << "2.1" << 201001700u << false;
    QTest::newRow("three parts") << "2.1.0" << 201001700u << false;
    QTest::newRow("alpha") << "4.1.0-a-2" << 401001002u << false;
    QTest::newRow("beta") << "4.1.0-b.1" << 401001101u << false;
    QTest::newRow("release candidate") << "4.1.0.rc.3" << 401001503u << false;
    // A capital 'A' is not taken for alpha and gets the release candidate's 1500, plus 2.
    QTest::newRow("stage letter is case-sensitive") << "4.1.0-A-2" << 401001502u << false;
    QTest::newRow("empty middle part") << "1..2" << 100021700u << false;
    QTest::newRow("part that is not a number") << "1.x.3" << 100031700u << false;
    // 100 * 1,000,000 equals one step of the first part, so 1.100.0 gives the same number as
    // 2.0.0.
    QTest::newRow("second part above 99 spills") << "1.100.0" << 200001700u << false;
    QTest::newRow("largest first part before wrapping") << "42.0.0" << 4200001700u << false;
    // 4,300,001,700 exceeds 32 bits; less 4,294,967,296 it leaves 5,034,404.
    QTest::newRow("first part 43 wraps") << "43.0.0" << 5034404u << false;
    // Both '.' and '-' separate parts. Two, three and five parts are read; one, four and six give
    // 0 and a warning.
    QTest::newRow("four parts") << "1.2.3-beta" << 0u << true;
    QTest::newRow("empty text") << "" << 0u << true;
    QTest::newRow("one part") << "1" << 0u << true;
    QTest::newRow("six parts") << "1.2.3.rc.1.0" << 0u << true;
}

void tst_VqVersion::toUInt()
{
    QFETCH(QString, text);
    QFETCH(quint32, expected);
    QFETCH(bool, warns);
    // Announces the warning that init() would turn into a failure. The test also fails if the
    // announced warning never comes.
    if (warns)
        QTest::ignoreMessage(QtWarningMsg, "Unknown version format.");
    QCOMPARE(VqVersion(text).toUInt(), expected);
}

void tst_VqVersion::compare_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("order"); // -1: left is older, 0: same, 1: left is newer

    QTest::newRow("manifest newer than installed") << "1.0.1" << "1.0.0" << 1;
    QTest::newRow("same version") << "1.0.0" << "1.0.0" << 0;
    QTest::newRow("two and three parts alike") << "2.1" << "2.1.0" << 0;
    QTest::newRow("alpha before beta") << "4.1.0-a-2" << "4.1.0-b.1" << -1;
    QTest::newRow("release candidate before release") << "4.1.0.rc.3" << "4.1.0" << -1;
    // 4.0.99.rc.99 gives 400991599, still below 401001700 for 4.1.0.
    QTest::newRow("release after the previous minor's pre-release") << "4.1.0" << "4.0.99.rc.99" << 1;
}

void tst_VqVersion::compare()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(int, order);
    const VqVersion leftVersion(left);
    const VqVersion rightVersion(right);
    // All three operators are checked in each row, so exactly one of them may hold.
    QCOMPARE(leftVersion < rightVersion, order < 0);
    QCOMPARE(leftVersion == rightVersion, order == 0);
    QCOMPARE(leftVersion > rightVersion, order > 0);
}

VQ_TEST_CLASS(tst_VqVersion)
#include "tst_VqVersion.moc"
