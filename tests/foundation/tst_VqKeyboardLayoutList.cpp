/*
 * Checks the list of virtual keyboard layouts that VqPlatformUtils builds: its order, the data of
 * each entry, translated names and the state after shutdown. The list is shared by the whole
 * process, so init() records whether it existed and sets the platform up, and cleanup() rebuilds
 * or destroys it to match. Tests may therefore rebuild or destroy the layouts freely, but must not
 * keep layout pointers beyond that.
 */
#include "support/VqTestRunner.h"

#include "foundation/VqKeyTables.h"
#include "foundation/VqKeyboardLayout.h"
#include "foundation/VqPlatformUtils.h"

#include <QTest>

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QTranslator>

namespace tst_VqKeyboardLayoutListHelpers {
// Translates the layout names as a French interface would.
class FrenchLayoutNames final : public QTranslator
{
public:
    // A null string tells Qt that this translator has no entry, so the lookup goes on and ends at
    // the source text. English, Russian and French therefore keep their names.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "VqPlatformUtils") != 0)
            return {};
        if (qstrcmp(sourceText, "German") == 0)
            return QStringLiteral("Allemand");
        if (qstrcmp(sourceText, "Swiss French") == 0)
            return QStringLiteral("Français (Suisse)");
        return {};
    }
    // The base class reports itself empty because no .qm file is loaded, and installTranslator()
    // would then return false and send no LanguageChange event.
    bool isEmpty() const override { return false; }
};

// Icons cannot be compared directly, so they are rendered at one fixed size and compared as
// images. A null icon becomes a null image, which the caller can test for instead of crashing.
QImage flagImage(const QIcon *icon)
{
    return icon ? icon->pixmap(QSize(24, 16)).toImage() : QImage();
}
} // namespace tst_VqKeyboardLayoutListHelpers

using namespace tst_VqKeyboardLayoutListHelpers;

class tst_VqKeyboardLayoutList final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layoutsInTheOrderTheSettingsStore_data();
    void layoutsInTheOrderTheSettingsStore();
    void namesFollowTheInterfaceLanguage();
    void shutdownLeavesNoVirtualKeyboard();

private:
    bool m_hadVirtualKeyboard = false;
};

void tst_VqKeyboardLayoutList::init()
{
    // QTest drops this setting after each test function, so it is made in init() rather than once
    // for the class.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Has to be read before initializePlatform(), or it would record the state set up here instead
    // of the one to restore.
    m_hadVirtualKeyboard = VqPlatformUtils::hasVirtualKeyboard();
    VqPlatformUtils::initializePlatform();
}

void tst_VqKeyboardLayoutList::cleanup()
{
    // Runs after failed tests too. Rebuilding replaces layouts that a test destroyed or built
    // under another translator.
    if (m_hadVirtualKeyboard)
        VqPlatformUtils::buildKeyboardLayouts();
    else
        VqPlatformUtils::destroyPlatform();
}

void tst_VqKeyboardLayoutList::layoutsInTheOrderTheSettingsStore_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("localeCode");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<const void *>("keyTable");

    QTest::newRow("English") << 0 << "English" << "en" << ":/images/flags/en.png"
                             << static_cast<const void *>(englishKeyTable);
    QTest::newRow("Russian") << 1 << "Russian" << "ru" << ":/images/flags/ru.png"
                             << static_cast<const void *>(russianKeyTable);
    QTest::newRow("French") << 2 << "French" << "fr" << ":/images/flags/fr.png"
                            << static_cast<const void *>(frenchKeyTable);
    // Shares its flag with French, so the locale code, name and key table are what tell the two
    // entries apart.
    QTest::newRow("Swiss French shows the French flag")
        << 3 << "Swiss French" << "fr-CH" << ":/images/flags/fr.png" << static_cast<const void *>(swissFrenchKeyTable);
    QTest::newRow("German") << 4 << "German" << "de" << ":/images/flags/de.png"
                            << static_cast<const void *>(germanKeyTable);
}

void tst_VqKeyboardLayoutList::layoutsInTheOrderTheSettingsStore()
{
    QFETCH(int, index);
    QFETCH(QString, displayName);
    QFETCH(QString, localeCode);
    QFETCH(QString, flag);
    QFETCH(const void *, keyTable);

    QVERIFY(VqPlatformUtils::hasVirtualKeyboard());
    int count = 0;
    VqKeyboardLayout **layouts = VqPlatformUtils::keyboardLayouts(count);
    // Comes before the array access below, so a short list fails here rather than being read past
    // its end.
    QCOMPARE(count, 5);
    const VqKeyboardLayout *layout = layouts[index];
    QCOMPARE(layout->displayName(), displayName);
    QCOMPARE(layout->localeCode(), localeCode);
    // Compares addresses, not contents: the layout must point at the built-in table itself.
    QCOMPARE(static_cast<const void *>(layout->keyTable()), keyTable);
    // Index 46 is the last record of a 47-record table, so it is in range for all five layouts.
    QCOMPARE(&layout->keyAt(46), layout->keyTable() + 46);
    const QImage shown = flagImage(layout->flagIcon());
    // Two null images compare equal, so a missing flag resource would pass the next comparison
    // without this check.
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, QIcon(flag).pixmap(QSize(24, 16)).toImage());
}

void tst_VqKeyboardLayoutList::namesFollowTheInterfaceLanguage()
{
    FrenchLayoutNames translator;
    QCoreApplication::installTranslator(&translator);
    // Declared after the translator, so it runs before that object is destroyed, also when a
    // comparison returns early. The translator is thus gone by the time cleanup() rebuilds the
    // layouts.
    const auto removeTranslator = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    // The layouts from init() were built before the translator was installed, so they are built
    // again under it.
    VqPlatformUtils::buildKeyboardLayouts();

    int count = 0;
    VqKeyboardLayout **layouts = VqPlatformUtils::keyboardLayouts(count);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(layouts[i]->displayName());
    QCOMPARE(names, (QStringList{"English", "Russian", "French", "Français (Suisse)", "Allemand"}));
}

void tst_VqKeyboardLayoutList::shutdownLeavesNoVirtualKeyboard()
{
    VqPlatformUtils::destroyPlatform();
    QVERIFY(!VqPlatformUtils::hasVirtualKeyboard());
    // Starts at -1 so that the 0 expected below proves that the call writes the count even when
    // there are no layouts.
    int count = -1;
    QCOMPARE(VqPlatformUtils::keyboardLayouts(count), nullptr);
    QCOMPARE(count, 0);

    // Shutting down twice must be harmless; cleanup() may call it once more after this test.
    VqPlatformUtils::destroyPlatform();
    QVERIFY(!VqPlatformUtils::hasVirtualKeyboard());
}

VQ_TEST_CLASS(tst_VqKeyboardLayoutList)
#include "tst_VqKeyboardLayoutList.moc"
