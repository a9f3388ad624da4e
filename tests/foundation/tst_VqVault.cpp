/*
 * Checks how the settings store keeps secrets in the vault group of its user file, and which
 * settings a proxy is built from. The tests write through the store's setters and then look from
 * two sides: at what the getters give back, and at the raw value or bytes in the file. For damaged
 * entries they write to the file past the setters and read through the store again. cleanup() runs
 * after each data row, so a later test can count on community persistence being off and the proxy
 * group being empty.
 */
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestSettings.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include <QNetworkProxy>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// Shares the process's one settings store; every test leaves the vault, the
// proxy group and the community credentials as it found them.

using VqTestSettings::setUserFileValue;
using VqTestSettings::store;
using VqTestSettings::userFilePath;
using VqTestSettings::userFileValue;

namespace {

// Without the save the bytes could be those from before the last setter, and a check that a secret
// is absent would pass without proving anything.
QByteArray userFileOnDisk()
{
    store()->save(); // syncs the user file
    return VqTestFiles::readFile(userFilePath());
}

// Mixes accented letters with an ASCII tail. The tail reads the same in the file however the
// accented letters are written, so the tests search for it to find clear text.
const QString kSecret = QStringLiteral("Pässwört 42, not for files");

} // namespace

class tst_VqVault final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void secretRoundTripsButNeverReachesTheFileInClear();
    void emptyValueRemovesTheEntry_data();
    void emptyValueRemovesTheEntry();
    void damagedEntryReadsEmpty_data();
    void damagedEntryReadsEmpty();
    void characterReplacedInEntryNeverGivesTheSecret();

    void persistentCommunityPasswordLivesOnlyInTheVault();
    void communityPasswordWithoutPersistenceStaysInMemory();
    void switchingPersistenceFollowsWithTheVault();

    void httpProxy_data();
    void httpProxy();
};

void tst_VqVault::init()
{
    // The pattern matches any message, so a test fails on a warning it did not announce. QTest
    // drops the setting when a test function ends, hence init() and not initTestCase().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqVault::cleanup()
{
    // An empty value removes the vault entry, as emptyValueRemovesTheEntry() checks.
    store()->setProxyUsername(QString());
    store()->setProxyPassword(QString());
    store()->removeVaultValue(QStringLiteral("test.entry"));
    // Turning persistence off drops the vault entry but keeps the password in memory, so the
    // password has to be emptied as well.
    store()->setCommunityPersistence(false);
    store()->setCommunityPassword(QString());
    // Removes the group with all its keys. A port left over from one httpProxy() row would
    // otherwise turn up in the row that expects none.
    VqSettings::getAppSettings()->remove(QStringLiteral("Proxy"));
}

void tst_VqVault::secretRoundTripsButNeverReachesTheFileInClear()
{
    QVERIFY(store()->setProxyUsername(QStringLiteral("proxy-user")));
    QVERIFY(store()->setProxyPassword(kSecret));
    QCOMPARE(store()->proxyUsername(), QStringLiteral("proxy-user"));
    QCOMPARE(store()->proxyPassword(), kSecret);

    const QByteArray onDisk = userFileOnDisk();
    // These two checks come first to show that the file was written at all; the three below would
    // also pass on an empty file.
    QVERIFY2(onDisk.contains("[Vault]"), onDisk.constData());
    QVERIFY(onDisk.contains("http.proxy.pass="));
    QVERIFY(!onDisk.contains("proxy-user"));
    // Finds the secret even if its accented letters are escaped in the file, a case the UTF-8
    // search on the next line would miss.
    QVERIFY(!onDisk.contains("42, not for files"));
    QVERIFY(!onDisk.contains(kSecret.toUtf8()));
}

// Each row carries the setter itself, so one test body covers the general vault call and both
// named proxy setters. The alias is repeated in the test because QFETCH needs exactly the type the
// column was added with.
void tst_VqVault::emptyValueRemovesTheEntry_data()
{
    using Store = std::function<bool(const QString &)>;
    QTest::addColumn<Store>("storeValue");
    QTest::addColumn<QString>("key");
    QTest::newRow("vault entry") << Store([](const QString &v) {
        return store()->setVaultValue(QStringLiteral("test.entry"), v);
    }) << QStringLiteral("Vault/test.entry");
    QTest::newRow("proxy user name") << Store([](const QString &v) { return store()->setProxyUsername(v); })
                                     << QStringLiteral("Vault/http.proxy.user");
    QTest::newRow("proxy password") << Store([](const QString &v) { return store()->setProxyPassword(v); })
                                    << QStringLiteral("Vault/http.proxy.pass");
}

void tst_VqVault::emptyValueRemovesTheEntry()
{
    using Store = std::function<bool(const QString &)>;
    QFETCH(Store, storeValue);
    QFETCH(QString, key);
    QVERIFY(storeValue(kSecret));
    // Shows that the entry was there, so that its absence below proves a removal. An invalid value
    // means the key is missing, not that it holds empty text.
    QVERIFY(userFileValue(key).isValid());
    QVERIFY(storeValue(QString()));
    QVERIFY(!userFileValue(key).isValid());
}

void tst_VqVault::damagedEntryReadsEmpty_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut short") << QStringLiteral("cut");
    QTest::newRow("one block less") << QStringLiteral("block");
    QTest::newRow("not Base64 at all") << QStringLiteral("garbage");
    // This row matches no branch in the test, so the entry is overwritten with the empty string
    // that damaged starts as.
    QTest::newRow("empty") << QStringLiteral("empty");
}

void tst_VqVault::damagedEntryReadsEmpty()
{
    QFETCH(QString, damage);
    QVERIFY(store()->setProxyPassword(kSecret));
    const QString enciphered = userFileValue(QStringLiteral("Vault/http.proxy.pass")).toString();
    QString damaged;
    // Base64 codes three bytes in four characters, so losing five characters cuts into a group.
    // The block row instead decodes, drops 16 bytes and encodes again: still valid Base64, but
    // shorter data.
    if (damage == QLatin1String("cut"))
        damaged = enciphered.left(enciphered.size() - 5);
    else if (damage == QLatin1String("block"))
        damaged = QString::fromLatin1(QByteArray::fromBase64(enciphered.toLatin1()).chopped(16).toBase64());
    else if (damage == QLatin1String("garbage"))
        damaged = QStringLiteral("%%%%");
    setUserFileValue(QStringLiteral("Vault/http.proxy.pass"), damaged);
    // The entry must read as empty without a warning too, since init() makes any warning a
    // failure.
    QCOMPARE(store()->proxyPassword(), QString());
}

void tst_VqVault::characterReplacedInEntryNeverGivesTheSecret()
{
    QVERIFY(store()->setProxyPassword(kSecret));
    QString enciphered = userFileValue(QStringLiteral("Vault/http.proxy.pass")).toString();
    // The character has to change whatever it was: an 'A' becomes 'B', anything else becomes 'A'.
    // Writing 'A' alone would leave an entry with 'A' in that place intact, and the secret would
    // rightly come back.
    enciphered[2] = enciphered.at(2) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    setUserFileValue(QStringLiteral("Vault/http.proxy.pass"), enciphered);
    // Weaker than the check for damaged entries: empty or different text both pass, only the
    // secret itself does not.
    QVERIFY(store()->proxyPassword() != kSecret);
}

void tst_VqVault::persistentCommunityPasswordLivesOnlyInTheVault()
{
    store()->setCommunityPersistence(true);
    store()->setCommunityPassword(kSecret);
    QCOMPARE(store()->communityPassword->get().toString(), kSecret);
    QCOMPARE(store()->vaultValue(QStringLiteral("community.pass")), kSecret);

    const QByteArray onDisk = userFileOnDisk();
    QVERIFY(onDisk.contains("community.pass="));
    // The line break ties the match to the start of a line, so a longer key that merely ends in
    // "Password" does not count.
    QVERIFY2(!onDisk.contains("\nPassword="), onDisk.constData());
    QVERIFY(!onDisk.contains("42, not for files"));

    store()->setCommunityPassword(QString());
    QVERIFY(!userFileValue(QStringLiteral("Vault/community.pass")).isValid());
}

void tst_VqVault::communityPasswordWithoutPersistenceStaysInMemory()
{
    store()->setCommunityUsername(QStringLiteral("alice"));
    // Persistence is not set here; the test relies on it being off, as cleanup() leaves it.
    store()->setCommunityPassword(kSecret);
    QCOMPARE(store()->communityPassword->get().toString(), kSecret);
    QVERIFY(!userFileValue(QStringLiteral("Vault/community.pass")).isValid());
    QVERIFY(!userFileOnDisk().contains("42, not for files"));

    // Created after the password was set, so the one signal it counts comes from closing().
    QSignalSpy passwordChanged(store()->communityPassword, &VqSetting::changed);
    store()->closing();
    QCOMPARE(passwordChanged.count(), 1);
    QCOMPARE(store()->communityPassword->get().toString(), QString());
    QCOMPARE(store()->communityUsername->get().toString(), QString());
    QVERIFY(!userFileOnDisk().contains("community.pass"));
}

void tst_VqVault::switchingPersistenceFollowsWithTheVault()
{
    // Set while persistence is off, so the password is in memory only; switching persistence on
    // must copy it into the vault without a second call to the setter.
    store()->setCommunityPassword(kSecret);
    store()->setCommunityPersistence(true);
    QCOMPARE(store()->vaultValue(QStringLiteral("community.pass")), kSecret);

    store()->setCommunityPersistence(false);
    QVERIFY(!userFileValue(QStringLiteral("Vault/community.pass")).isValid());
    QCOMPARE(store()->communityPassword->get().toString(), kSecret);
}

void tst_VqVault::httpProxy_data()
{
    QTest::addColumn<QVariantMap>("proxyGroup");
    QTest::addColumn<bool>("made");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("port");
    const QVariantMap complete = {{QStringLiteral("Enabled"), QStringLiteral("true")},
                                  {QStringLiteral("Type"), QStringLiteral("Socks5")},
                                  {QStringLiteral("HostName"), QStringLiteral("proxy.school.example")},
                                  {QStringLiteral("Port"), QStringLiteral("3128")},
                                  {QStringLiteral("UserName"), QStringLiteral("machine-user")},
                                  {QStringLiteral("Password"), QStringLiteral("machine-pass")}};
    // The rows share this map and each edit carries over: the row without a port has no type
    // either. A row keeps the copy it was given, so later edits do not reach it.
    QVariantMap variant = complete;
    QTest::newRow("SOCKS 5") << complete << true << int(QNetworkProxy::Socks5Proxy) << 3128;
    variant[QStringLiteral("Type")] = QStringLiteral("socks5");
    QTest::newRow("other letter case gives HTTP") << variant << true << int(QNetworkProxy::HttpProxy) << 3128;
    variant.remove(QStringLiteral("Type"));
    QTest::newRow("no type gives HTTP") << variant << true << int(QNetworkProxy::HttpProxy) << 3128;
    variant.remove(QStringLiteral("Port"));
    QTest::newRow("no port gives 1080") << variant << true << int(QNetworkProxy::HttpProxy) << 1080;
    // A port that is present but unreadable gives 0; the default of 1080 applies only when the key
    // is missing.
    variant[QStringLiteral("Port")] = QStringLiteral("http");
    QTest::newRow("port not a number gives 0") << variant << true << int(QNetworkProxy::HttpProxy) << 0;
    variant = complete;
    variant[QStringLiteral("Enabled")] = QStringLiteral("false");
    // The type and port are placeholders here, as the test returns before comparing them.
    QTest::newRow("disabled") << variant << false << 0 << 0;
    variant.remove(QStringLiteral("Enabled"));
    QTest::newRow("not enabled") << variant << false << 0 << 0;
}

void tst_VqVault::httpProxy()
{
    QFETCH(QVariantMap, proxyGroup);
    QFETCH(bool, made);
    QFETCH(int, type);
    QFETCH(int, port);
    // Differs from the password in the proxy group, so the last check can tell which of the two
    // was used.
    QVERIFY(store()->setProxyPassword(QStringLiteral("vault-pass")));
    for (auto entry = proxyGroup.cbegin(); entry != proxyGroup.cend(); ++entry)
        VqSettings::getAppSettings()->setValue(QStringLiteral("Proxy/") + entry.key(), entry.value());

    const std::unique_ptr<QNetworkProxy> proxy = store()->httpProxy();
    QCOMPARE(bool(proxy), made);
    // Reached without a proxy only when the row expects none; otherwise the comparison above has
    // already ended the test.
    if (!proxy)
        return;
    QCOMPARE(int(proxy->type()), type);
    QCOMPARE(int(proxy->port()), port);
    QCOMPARE(proxy->hostName(), QStringLiteral("proxy.school.example"));
    // The machine file's own pair, not the vault's.
    QCOMPARE(proxy->user(), QStringLiteral("machine-user"));
    QCOMPARE(proxy->password(), QStringLiteral("machine-pass"));
}

VQ_TEST_CLASS(tst_VqVault)
#include "tst_VqVault.moc"
