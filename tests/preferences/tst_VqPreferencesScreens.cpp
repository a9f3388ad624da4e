// Screen configurations on screens named by a screen file, "DP-2" and "HDMI 1".
// The offscreen platform of Qt 6.4 orders the screens by name and makes the
// first of that order ("DP-2") primary.
#include "preferences/VqPreferencesFixture.h"

#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"
#include "support/VqTestWarnings.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QTest>

#include <QGroupBox>
#include <QLineEdit>

using VqTestSettings::store;

class tst_VqPreferencesScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void announcedListIsRememberedForTheScreenConfiguration();
    void returningConfigurationGetsItsListBack();
};

void tst_VqPreferencesScreens::init()
{
    // Qt drops this rule at the end of a test function, so it is set here again before each one.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
}

void tst_VqPreferencesScreens::announcedListIsRememberedForTheScreenConfiguration()
{
    VqPreferencesFixture fixture;
    QVERIFY(fixture.control<QGroupBox>(QStringLiteral("multiDisplayGroupBox"))->isEnabled());
    auto *field = fixture.control<QLineEdit>(QStringLiteral("screenList"));
    QCOMPARE(field->placeholderText(), QStringLiteral("Use all available displays"));
    fixture.whileOpen([&] { field->setText(QStringLiteral("2,1")); });
    const QStringList list{QStringLiteral("2"), QStringLiteral("1")};
    QCOMPARE(store()->appScreenList->get().toStringList(), list);
    VqPreferencesFixture::savedUserFile();
    // The entry's key joins both screen names in name order with an underscore, and the blank of
    // "HDMI 1" is written as a hyphen. The value keeps the order typed, 2 before 1, so it must not
    // be sorted.
    QCOMPARE(VqTestSettings::userFileValue(QStringLiteral("App/ScreenList-DP-2_HDMI-1")).toStringList(), list);
}

void tst_VqPreferencesScreens::returningConfigurationGetsItsListBack()
{
    const QStringList list{QStringLiteral("2")};
    // The entry is written from a callback handed to the constructor, because the test expects the
    // list to be in the store as soon as the fixture stands. Writing it afterwards would test a
    // change to a running store instead of a list found at the start.
    VqPreferencesFixture fixture(
        [&] { VqTestSettings::setUserFileValue(QStringLiteral("App/ScreenList-DP-2_HDMI-1"), list); });
    QCOMPARE(store()->appScreenList->get().toStringList(), list);
    QCOMPARE(fixture.control<QLineEdit>(QStringLiteral("screenList"))->text(), QStringLiteral("2"));
}

VQ_TEST_SCENARIO(tst_VqPreferencesScreens)
#include "tst_VqPreferencesScreens.moc"
