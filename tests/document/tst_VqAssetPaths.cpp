// Containment of the asset paths that pages name, for paths of every length.
#include "support/VqTestRunner.h"

#include "document/VqAssetPaths.h"

#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// The functions under test have to answer for paths that do not exist: apart from the temporary
// folder, nothing is created on disk.
class tst_VqAssetPaths final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void longPathIsRefusedBeyondWhatNamesAFile_data();
    void longPathIsRefusedBeyondWhatNamesAFile();
};

void tst_VqAssetPaths::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqAssetPaths::longPathIsRefusedBeyondWhatNamesAFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("inside");

    // 2,009 characters: 1,000 times the two of "a/" and the nine of sound.mp3. With the temporary
    // folder in front it stays within the 4,096 bytes, while the next row, at 32,009, goes far
    // beyond.
    QTest::newRow("a thousand folders deep, within what names a file")
        << QStringLiteral("a/").repeated(1000) + QStringLiteral("sound.mp3") << true;
    QTest::newRow("sixteen thousand folders deep") << QStringLiteral("a/").repeated(16000) + QStringLiteral("sound.mp3")
                                                   << false;
    // Qt hands back a path's folder unchanged once its last "/" lies this far in.
    QTest::newRow("last separator 33,000 characters in")
        << QString(33000, QLatin1Char('x')) + QStringLiteral("/sound.mp3") << false;
}

void tst_VqAssetPaths::longPathIsRefusedBeyondWhatNamesAFile()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, inside);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QRegularExpression refusal(QStringLiteral("^a path longer than 4096 bytes is refused: /"));
    if (!inside) {
        // Announced twice because resolveInside and liesInside are each called once below and the
        // refusal has to be logged twice in all; one warning too few or too many fails the test.
        QTest::ignoreMessage(QtWarningMsg, refusal);
        QTest::ignoreMessage(QtWarningMsg, refusal);
    }

    const QString resolved = VqAssetPaths::resolveInside(folder.path(), relativePath);

    // A refused path comes back as an empty string, an accepted one as the plain join of folder
    // and path.
    QCOMPARE(resolved, inside ? folder.filePath(relativePath) : QString());
    QCOMPARE(VqAssetPaths::liesInside(folder.filePath(relativePath), folder.path()), inside);
}

VQ_TEST_CLASS(tst_VqAssetPaths)
#include "tst_VqAssetPaths.moc"
