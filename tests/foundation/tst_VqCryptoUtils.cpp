/*
 * Checks that VqCryptoUtils turns text into a stable Base64 value and back, using a stored value
 * as the fixed point. The cipher is a singleton that takes its pass phrase from the machine file
 * when it starts, so a test that changes the phrase has to destroy the cipher first. Tests in the
 * first class otherwise share one instance and expect the built-in key. The second class writes
 * its own phrase to the machine file before the cipher starts, and checks that the phrase changes
 * the values and stays out of the log.
 */
#include "support/VqTestRunner.h"

#include "foundation/VqCryptoUtils.h"
#include "foundation/VqSettings.h"

#include <QLoggingCategory>
#include <QObject>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

namespace {
const QString kPassPhraseKey = QStringLiteral("Crypto/PassPhrase");
// Written by a build with the built-in pass phrase and salt: changing either
// makes every stored vault entry unreadable.
const QString kPlainText = QStringLiteral("proxy-password");
// The 24 characters hold 16 bytes, one cipher block: the 14 bytes of the plain text and 2 bytes of
// padding.
const QString kStoredWithBuiltInKey = QStringLiteral("MNBQJaowbGe9xyua+zOsYw==");

// Starts the next instance() from the machine file as it is now.
VqCryptoUtils *freshCipher()
{
    // Pointers from earlier instance() calls must not be used after this.
    VqCryptoUtils::destroy();
    return VqCryptoUtils::instance();
}
} // namespace

class tst_VqCryptoUtils final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();

    void builtInKeyReadsStoredValues();
    void cipherTextLength_data();
    void cipherTextLength();
    void roundTrip_data();
    void roundTrip();
    void equalTextsGiveEqualValues();
    void damagedTextNeverReadsAsTheOriginal_data();
    void damagedTextNeverReadsAsTheOriginal();
    void failureLeavesTheCipherUsable();
    void passPhraseIsNotWrittenToTheMachineFile();
    void emptyPassPhraseFallsBackToTheBuiltInOne();
    void singletonLivesUnderTheStaticParent();
};

void tst_VqCryptoUtils::init()
{
    // No test here announces a warning, so damaged values have to be handled without one.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqCryptoUtils::cleanupTestCase()
{
    VqCryptoUtils::destroy();
}

void tst_VqCryptoUtils::builtInKeyReadsStoredValues()
{
    VqCryptoUtils *cipher = freshCipher();
    // Comparing the encrypted text, and not just a round trip, notices a change of key or method
    // that would still be consistent with itself.
    QCOMPARE(cipher->encryptText(kPlainText), kStoredWithBuiltInKey);
    QCOMPARE(cipher->decryptText(kStoredWithBuiltInKey), kPlainText);
}

// The padding is always 1 to 16 bytes, so n bytes of text take n / 16 + 1 blocks, rounded down.
// Base64 then turns every 3 bytes, or a started group of 3, into 4 characters. For example, 16
// bytes give 2 blocks, 32 bytes and 44 characters.
void tst_VqCryptoUtils::cipherTextLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base64Length");
    QTest::newRow("empty text, one padding block") << QString() << 24;
    QTest::newRow("15 bytes") << QString(15, QLatin1Char('x')) << 24;
    QTest::newRow("16 bytes, a whole padding block") << QString(16, QLatin1Char('x')) << 44;
    QTest::newRow("17 bytes") << QString(17, QLatin1Char('x')) << 44;
    QTest::newRow("32 bytes") << QString(32, QLatin1Char('x')) << 64;
    // Counted in UTF-8 bytes, not characters.
    QTest::newRow("15 bytes in 8 characters") << (QString(7, QChar(0xE9)) + QLatin1Char('a')) << 24;
    QTest::newRow("16 bytes in 8 characters") << QString(8, QChar(0xE9)) << 44;
}

void tst_VqCryptoUtils::cipherTextLength()
{
    QFETCH(QString, text);
    QFETCH(int, base64Length);
    const QString stored = VqCryptoUtils::instance()->encryptText(text);
    QCOMPARE(stored.size(), base64Length);
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY2(decoded, "not standard Base64");
    // Encoding the decoded bytes again has to give the same characters, so the value is in the
    // usual form, including the "=" signs at the end.
    QCOMPARE(decoded.decoded.toBase64(), stored.toLatin1());
}

void tst_VqCryptoUtils::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("j.doe@proxy.example");
    // The emoji takes two QChars and four bytes in UTF-8, so a conversion through an 8-bit
    // character set would lose it.
    QTest::newRow("cyrillic and emoji") << QStringLiteral("пароль \U0001F511 Grüße");
    QTest::newRow("exactly one block") << QStringLiteral("0123456789abcdef");
    QTest::newRow("long") << QString(1000, QLatin1Char('z'));
}

void tst_VqCryptoUtils::roundTrip()
{
    QFETCH(QString, text);
    VqCryptoUtils *cipher = VqCryptoUtils::instance();
    QCOMPARE(cipher->decryptText(cipher->encryptText(text)), text);
}

void tst_VqCryptoUtils::equalTextsGiveEqualValues()
{
    VqCryptoUtils *cipher = VqCryptoUtils::instance();
    const QString first = cipher->encryptText(kPlainText);
    const QString other = cipher->encryptText(kPlainText + QLatin1Char('!'));
    // The result is not needed. The call puts a decryption between the two equal encryptions, so
    // state left over from one call would change the next value.
    cipher->decryptText(other);
    QCOMPARE(cipher->encryptText(kPlainText), first);
    QVERIFY(other != first);
}

// Rows marked readsEmpty do not decode to a positive number of whole 16-byte blocks and must give
// an empty text. The others are whole blocks with wrong content, which may by chance end in valid
// padding, so they only have to differ from the original.
void tst_VqCryptoUtils::damagedTextNeverReadsAsTheOriginal_data()
{
    const QString stored = kStoredWithBuiltInKey; // 16 cipher bytes
    QString replacedInFirstBlock = stored;
    replacedInFirstBlock[2] = replacedInFirstBlock[2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    QString replacedNearEnd = stored;
    // Character 20 carries the upper six bits of the 16th and last byte. The next character would
    // be a poor choice, since its lower four bits are not used and a change there could leave the
    // bytes as they were.
    replacedNearEnd[20] = replacedNearEnd[20] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    QTest::addColumn<QString>("damaged");
    QTest::addColumn<bool>("readsEmpty");
    QTest::newRow("empty") << QString() << true;
    // The 20 characters that remain decode to 15 bytes, one short of a block.
    QTest::newRow("cut by four characters") << stored.left(stored.size() - 4) << true;
    QTest::newRow("one character missing") << stored.mid(1) << true;
    const QByteArray oneBlockMore = QByteArray::fromBase64(stored.toLatin1()) + QByteArray(16, '\0');
    QTest::newRow("one block more") << QString::fromLatin1(oneBlockMore.toBase64()) << false;
    QTest::newRow("character replaced") << replacedInFirstBlock << false;
    QTest::newRow("character replaced near the end") << replacedNearEnd << false;
    // With the foreign characters skipped, "notbase64" remains and decodes to 6 bytes.
    QTest::newRow("not Base64 at all") << QStringLiteral("!!! not *** base64 ###") << true;
    QTest::newRow("non-Latin-1 text") << QStringLiteral("пароль") << true;
}

void tst_VqCryptoUtils::damagedTextNeverReadsAsTheOriginal()
{
    QFETCH(QString, damaged);
    QFETCH(bool, readsEmpty);
    const QString read = VqCryptoUtils::instance()->decryptText(damaged);
    QVERIFY(read != kPlainText);
    if (readsEmpty)
        QCOMPARE(read, QString());
}

void tst_VqCryptoUtils::failureLeavesTheCipherUsable()
{
    VqCryptoUtils *cipher = VqCryptoUtils::instance();
    // Twelve characters are 9 bytes, not a whole block, so decrypting fails. The next line uses
    // the same instance and must not notice that failure.
    QCOMPARE(cipher->decryptText(kStoredWithBuiltInKey.left(12)), QString());
    QCOMPARE(cipher->decryptText(kStoredWithBuiltInKey), kPlainText);
    // Characters outside the Base64 alphabet, such as a line break added by
    // hand in the settings file, are skipped.
    QString wrapped = kStoredWithBuiltInKey;
    wrapped.insert(8, QStringLiteral("\n "));
    QCOMPARE(cipher->decryptText(wrapped), kPlainText);
}

void tst_VqCryptoUtils::passPhraseIsNotWrittenToTheMachineFile()
{
    // Starts the cipher anew, so that its handling of a missing pass phrase happens within this
    // test.
    freshCipher();
    QSettings *machine = VqSettings::getAppSettings();
    // Writes pending changes and reads the file again, so the next line would also see a key that
    // the cipher had only just set.
    machine->sync();
    QVERIFY(!machine->contains(kPassPhraseKey));
}

void tst_VqCryptoUtils::emptyPassPhraseFallsBackToTheBuiltInOne()
{
    QSettings *machine = VqSettings::getAppSettings();
    machine->setValue(kPassPhraseKey, QString());
    // Runs even when the comparison below fails and returns early. Without it, the later tests
    // would find the empty entry in the file.
    const auto restore = qScopeGuard([machine] {
        machine->remove(kPassPhraseKey);
        VqCryptoUtils::destroy();
    });
    QCOMPARE(freshCipher()->encryptText(kPlainText), kStoredWithBuiltInKey);
}

void tst_VqCryptoUtils::singletonLivesUnderTheStaticParent()
{
    // The parent set below can only take effect on a cipher that is created afterwards.
    VqCryptoUtils::destroy();
    // The application gives its static parent so; any object serves here.
    QObject *staticParent = new QObject;
    VqCryptoUtils::setInstanceParent(staticParent);
    const auto dropStaticParent = [&staticParent] {
        delete staticParent;
        // The guard calls this lambda a second time at the end of the test. Deleting a null
        // pointer does nothing, so the second call is harmless.
        staticParent = nullptr;
    };
    const auto restore = qScopeGuard(dropStaticParent);

    VqCryptoUtils *cipher = VqCryptoUtils::instance();
    QCOMPARE(cipher->parent(), staticParent);
    QCOMPARE(VqCryptoUtils::instance(), cipher);

    // Deleting the parent, as the application object does last, takes the
    // cipher with it; a later call makes a new one with the same key.
    dropStaticParent();
    QCOMPARE(VqCryptoUtils::instance()->decryptText(kStoredWithBuiltInKey), kPlainText);
}

/// A fresh process whose machine file sets its own pass phrase before the
/// cipher first starts.
class tst_VqCryptoUtilsPassPhrase final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // First, so that it sees the machine file being opened too.
    void passPhraseNeverReachesTheLog();
    void machinePassPhraseChangesTheCipherText();

private:
    const QString m_passPhrase = QStringLiteral("site-specific phrase 7f3a9c \u00e9t\u00e9 2024 #machine-wide");
};

namespace {
// A Qt message handler is a plain function and cannot carry data, so the recorded lines and the
// previous handler are kept here.
QStringList s_logLines;
QtMessageHandler s_testHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_logLines.append(message);
    // Passing the message on keeps Qt Test working as usual, including the failure on warnings set
    // in init().
    s_testHandler(type, context, message);
}
} // namespace

void tst_VqCryptoUtilsPassPhrase::initTestCase()
{
    const QString etc = qEnvironmentVariable("VELTRO_ETC_DIR");
    // Without an existing folder in this variable the test stops before it writes any settings.
    QVERIFY2(!etc.isEmpty() && QDir(etc).exists(), "run through tests/isolated");
    // Uses its own QSettings object, not VqSettings::getAppSettings(), so the program's settings
    // are first opened later, in the test that records the log.
    QSettings file(etc + QStringLiteral("/Veltro.config"), QSettings::IniFormat);
    file.setValue(kPassPhraseKey, m_passPhrase);
    // Brings the value to disk before the cipher starts. Write errors show in status() only after
    // this.
    file.sync();
    QCOMPARE(file.status(), QSettings::NoError);
}

void tst_VqCryptoUtilsPassPhrase::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqCryptoUtilsPassPhrase::cleanupTestCase()
{
    VqCryptoUtils::destroy();
}

void tst_VqCryptoUtilsPassPhrase::machinePassPhraseChangesTheCipherText()
{
    VqCryptoUtils *cipher = VqCryptoUtils::instance();
    const QString stored = cipher->encryptText(kPlainText);
    QVERIFY(stored != kStoredWithBuiltInKey);
    // The length depends on the text alone, so another key gives a different value of the same
    // size.
    QCOMPARE(stored.size(), kStoredWithBuiltInKey.size());
    QCOMPARE(cipher->decryptText(stored), kPlainText);
    // A value stored under the built-in phrase must not be readable with another one. It may give
    // any other text, so only the difference is checked.
    QVERIFY(cipher->decryptText(kStoredWithBuiltInKey) != kPlainText);
}

void tst_VqCryptoUtilsPassPhrase::passPhraseNeverReachesTheLog()
{
    // Switches on the debug output of these categories too, so the check covers more than the
    // messages that are shown by default.
    QLoggingCategory::setFilterRules(QStringLiteral("vq.*=true"));
    s_testHandler = qInstallMessageHandler(recordMessage);
    const auto restore = qScopeGuard([] {
        qInstallMessageHandler(s_testHandler);
        QLoggingCategory::setFilterRules(QString());
    });

    // The cipher has to start again while messages are being recorded, because that is when the
    // pass phrase is read.
    VqCryptoUtils::destroy();
    VqCryptoUtils::instance()->decryptText(VqCryptoUtils::instance()->encryptText(kPlainText));
    for (const QString &line : std::as_const(s_logLines))
        QVERIFY2(!line.contains(m_passPhrase), qPrintable(line));
}

// The second class needs a process in which neither the cipher nor the machine settings have been
// used yet, so it is registered as a scenario of its own.
VQ_TEST_CLASS(tst_VqCryptoUtils)
VQ_TEST_SCENARIO(tst_VqCryptoUtilsPassPhrase)
#include "tst_VqCryptoUtils.moc"
