// The entry's argument handling: decoding, the web-engine process flag, the file to hand off.
#include "support/VqTestRunner.h"

#include "support/VqTestFiles.h"

#include "app/VqProgramEntry.h"

#include "app/VqApplication.h"

#include <QTest>

#include <memory>
#include <vector>

using SentMessages = QList<QPair<QByteArray, int>>;

// A file name no text stands for: the byte 0xff is never valid UTF-8.
const QByteArray undecodableName("\xff.svg");

// Calls the static functions of VqProgramEntry directly with made-up command lines, so neither the
// program nor a second instance is started. The tests that look for files share one temporary
// folder, filled once and made the current folder; their relative names mean nothing without that
// setup. Folder and current path are put back at the end. The hand-off test stands a lambda in for
// the running instance and records what is sent to it, in which order and with which timeout.
class tst_VqProgramEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void decodedArguments();
    void needsProcessPerSiteFlag_data();
    void needsProcessPerSiteFlag();
    void fileToHandOff_data();
    void fileToHandOff();
    void undecodableFile_data();
    void undecodableFile();
    void handOff_data();
    void handOff();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startFolder;
};

void tst_VqProgramEntry::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    // Opening for writing is enough to create each file; both stay empty, as only their names
    // matter here.
    for (const QString &name : {QStringLiteral("lesson.vqz"), QStringLiteral("other.pdf")}) {
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }
    // An existing name that is not a file, for the "folder skipped" row.
    QVERIFY(dir.mkdir(QStringLiteral("folder")));
    // Made from raw bytes, because a QString cannot carry this name: 0xff decodes to a replacement
    // character, which encodes back to other bytes.
    QVERIFY(VqTestFiles::createNamedByBytes(dir.path(), undecodableName));
    // Relative names are resolved against the current folder.
    m_startFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void tst_VqProgramEntry::cleanupTestCase()
{
    // The current folder is about to be deleted, so the process leaves it first.
    QDir::setCurrent(m_startFolder);
    // Needs the path, so it comes before the reset that deletes the folder.
    QVERIFY(VqTestFiles::removeNamedByBytes(m_dir->path(), undecodableName));
    m_dir.reset();
}

void tst_VqProgramEntry::init()
{
    // The pattern matches any text, so a single warning fails the test. Qt drops the pattern after
    // each test function, which is why it is set here and not in initTestCase().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqProgramEntry::decodedArguments()
{
    QByteArray program("/usr/bin/veltro");
    // The literals are split because a hex escape takes in every hex digit that follows: without
    // the gaps, the "b" of "bung" and the final "e" would become part of the escapes.
    QByteArray file("\xc3\x9c" "bung \xe2\x80\x93 Stra\xc3\x9f" "e.vqz"); // "Übung – Straße.vqz" in UTF-8
    char *argv[] = {program.data(), file.data(), nullptr};

    QCOMPARE(VqProgramEntry::decodedArguments(2, argv),
             (QStringList{QStringLiteral("/usr/bin/veltro"), QStringLiteral("Übung – Straße.vqz")}));
}

void tst_VqProgramEntry::needsProcessPerSiteFlag_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("needed");

    QTest::newRow("program only") << QStringList{"veltro"} << true;
    QTest::newRow("a file") << QStringList{"veltro", "lesson.vqz"} << true;
    QTest::newRow("single process") << QStringList{"veltro", "--single-process"} << false;
    QTest::newRow("process per site after a file") << QStringList{"veltro", "lesson.vqz", "--process-per-site"}
                                                   << false;
    QTest::newRow("other case") << QStringList{"veltro", "--Single-Process"} << true;
    // The first entry is the program's own path, so a flag standing there does not count.
    QTest::newRow("flag as program path") << QStringList{"--single-process", "lesson.vqz"} << true;
}

void tst_VqProgramEntry::needsProcessPerSiteFlag()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, needed);
    QCOMPARE(VqProgramEntry::needsProcessPerSiteFlag(arguments), needed);
}

void tst_VqProgramEntry::fileToHandOff_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedName"); // in the test folder; "" for none

    // Ends every list but the last one. Even the shortest of those then has three entries, while
    // the last row has two and yields no file although lesson.vqz exists.
    const QString flag = QStringLiteral("--process-per-site");
    QTest::newRow("relative name") << QStringList{"veltro", "lesson.vqz", flag} << "lesson.vqz";
    QTest::newRow("missing before existing") << QStringList{"veltro", "missing.vqz", "other.pdf", flag}
                                             << "other.pdf";
    QTest::newRow("first of two files") << QStringList{"veltro", "other.pdf", "lesson.vqz", flag} << "other.pdf";
    QTest::newRow("folder skipped") << QStringList{"veltro", "folder", "lesson.vqz", flag} << "lesson.vqz";
    // The argument after "-lang" is its value, even when a file of that name exists.
    QTest::newRow("language code naming a file") << QStringList{"veltro", "-lang", "lesson.vqz", flag} << "";
    QTest::newRow("file after the language code") << QStringList{"veltro", "-lang", "de", "other.pdf", flag}
                                                  << "other.pdf";
    QTest::newRow("options only") << QStringList{"veltro", "-log", flag} << "";
    QTest::newRow("two entries never hand off") << QStringList{"veltro", "lesson.vqz"} << "";
}

void tst_VqProgramEntry::fileToHandOff()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedName);
    const QString expected = expectedName.isEmpty() ? QString() : QDir::current().filePath(expectedName);
    QCOMPARE(VqProgramEntry::fileToHandOff(arguments), expected);
}

void tst_VqProgramEntry::undecodableFile_data()
{
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QByteArray>("expectedName"); // in the test folder; "" for none

    QTest::newRow("byte invalid in the locale") << QByteArrayList{"veltro", undecodableName} << undecodableName;
    // 0xfe is not valid UTF-8 either, and no file has this name, so the search must go on to the
    // next argument.
    QTest::newRow("after a missing one") << QByteArrayList{"veltro", "\xfe.svg", undecodableName}
                                         << undecodableName;
    // The file exists, but its name survives decoding, so it is not reported here.
    QTest::newRow("decodable name") << QByteArrayList{"veltro", "lesson.vqz"} << QByteArray();
    QTest::newRow("missing file") << QByteArrayList{"veltro", "\xfe.svg"} << QByteArray();
    QTest::newRow("language code") << QByteArrayList{"veltro", "-lang", undecodableName} << QByteArray();
}

void tst_VqProgramEntry::undecodableFile()
{
    QFETCH(QByteArrayList, arguments);
    QFETCH(QByteArray, expectedName);
    std::vector<char *> argv;
    // The pointers lead into the byte arrays of arguments, which must stay unchanged until the
    // call below is over.
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    // The result is text, so the name is expected as QFile::decodeName() gives it, not as raw
    // bytes.
    const QString expected =
        expectedName.isEmpty() ? QString() : QDir::current().filePath(QFile::decodeName(expectedName));

    QCOMPARE(VqProgramEntry::undecodableFile(int(argv.size()), argv.data()), expected);
}

void tst_VqProgramEntry::handOff_data()
{
    QTest::addColumn<int>("acknowledged"); // messages the running instance acknowledges
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("sentCount");

    QTest::newRow("ping fails") << 0 << 1 << 1;
    QTest::newRow("path fails") << 1 << 1 << 2;
    QTest::newRow("both acknowledged") << 2 << 0 << 2;
}

void tst_VqProgramEntry::handOff()
{
    QFETCH(int, acknowledged);
    QFETCH(int, exitCode);
    QFETCH(int, sentCount);
    const QString file = QStringLiteral("/tmp/Übung.vqz");
    SentMessages sent;
    const auto sender = [&sent, acknowledged](const QByteArray &message, int timeoutMs) {
        sent.append({message, timeoutMs});
        // The size already includes the current message. With acknowledged = 1 the ping gives 1 <=
        // 1, true, and the path 2 <= 1, false.
        return sent.size() <= acknowledged;
    };
    QString errorText;
    QTextStream errors(&errorText);

    QCOMPARE(VqProgramEntry::handOff(file, sender, errors), exitCode);

    const SentMessages expected{{VqApplication::pingMessage.toUtf8(), 20000}, {file.toUtf8(), 1000000}};
    // Both the order and the timeouts count. When the ping fails, only the first entry is
    // expected: the path must not be sent after it.
    QCOMPARE(sent, expected.mid(0, sentCount));
    QCOMPARE(errorText, exitCode == 0 ? QString()
                                      : QStringLiteral("Veltro: could not hand /tmp/Übung.vqz to the running instance\n"));
}

VQ_TEST_CLASS(tst_VqProgramEntry)
#include "tst_VqProgramEntry.moc"
