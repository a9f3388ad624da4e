// A picture stored again in a document's images folder is shared with the
// file that holds its bytes already, however the folder's index came about.
#include "support/VqTestFiles.h"
#include "support/VqTestPng.h"
#include "support/VqTestRunner.h"

#include "scene/VqItemFiles.h"
#include "scene/VqPictureTwins.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <filesystem>
#include <memory>
#include <vector>

namespace {
const QString png = QStringLiteral("png");

QByteArray pictureOf(const QColor &colour)
{
    return VqTestPng::filledPng(QSize(8, 8), colour);
}

// The error text from writeImageFile is dropped, so a failed store shows up only as the false that
// QVERIFY reports.
bool store(const QString &folder, const QUuid &uuid, const QByteArray &data, const QString &extension = png)
{
    QString error;
    return VqItemFiles::writeImageFile(folder, uuid, extension, data, &error);
}
} // namespace

class tst_VqPictureTwins final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedAgain_sharesTheFileHoldingItsBytes_data();
    void storedAgain_sharesTheFileHoldingItsBytes();
};

void tst_VqPictureTwins::storedAgain_sharesTheFileHoldingItsBytes_data()
{
    // The text picks the branch taken between the two stores; "nothing" matches none of them, so
    // both stores follow each other directly.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("shared");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("more folders used than are indexed") << "other folders" << true;
    QTest::newRow("the twin written by another program") << "written outside" << true;
    QTest::newRow("the twin replaced by other bytes") << "replaced" << false;
    QTest::newRow("the same bytes stored as another format") << "other extension" << false;
}

void tst_VqPictureTwins::storedAgain_sharesTheFileHoldingItsBytes()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, shared);
    QTemporaryDir document;
    QVERIFY(document.isValid());
    const QString folder = document.path();
    const QByteArray picture = pictureOf(Qt::red);
    const QUuid first = QUuid::createUuid();
    const QString firstFile = VqItemFiles::imageFilePath(folder, first, png);
    // This path puts the file in place without writeImageFile, so the images folder has to be made
    // by hand in the still empty document.
    if (meanwhile == QLatin1String("written outside"))
        QVERIFY(QDir().mkpath(VqItemFiles::imagesFolder(folder)) && VqTestFiles::writeFile(firstFile, picture));
    else
        QVERIFY(store(folder, first, picture));
    QString extension = png;

    // Held until the test ends, because a QTemporaryDir removes its folder when it is destroyed.
    std::vector<std::unique_ptr<QTemporaryDir>> others;
    if (meanwhile == QLatin1String("other folders")) {
        // The <= gives one folder more than the limit: a limit of 4 would mean 5 other folders,
        // besides the document's own.
        for (int other = 0; other <= VqPictureTwins::indexedFolders; ++other) {
            others.push_back(std::make_unique<QTemporaryDir>());
            QVERIFY(store(others.back()->path(), QUuid::createUuid(), picture));
        }
    } else if (meanwhile == QLatin1String("replaced")) {
        // Removing first makes the blue picture a new file under the old name.
        QVERIFY(QFile::remove(firstFile));
        QVERIFY(VqTestFiles::writeFile(firstFile, pictureOf(Qt::blue)));
    } else if (meanwhile == QLatin1String("other extension")) {
        extension = QStringLiteral("png.jpeg");
    }
    const QUuid second = QUuid::createUuid();
    QVERIFY(store(folder, second, picture, extension));

    const QString secondFile = VqItemFiles::imageFilePath(folder, second, extension);
    // Sharing must not change what is read: in the "replaced" row a link to the first file would
    // give blue here.
    QCOMPARE(VqTestFiles::readFile(secondFile), picture);
    const std::filesystem::path secondPath = secondFile.toStdString();
    const QStringList names = QDir(VqItemFiles::imagesFolder(folder)).entryList(QDir::Files);
    bool sharesAFile = false;
    for (const QString &name : names) {
        const std::filesystem::path path = (VqItemFiles::imagesFolder(folder) + QLatin1Char('/') + name).toStdString();
        // equivalent() asks whether two paths lead to one file, so a mere copy with equal bytes
        // does not count. The second file is equivalent to itself and has to be skipped; that
        // comparison goes by path text, so both paths must be spelled alike.
        if (path != secondPath && std::filesystem::equivalent(path, secondPath))
            sharesAFile = true;
    }
    QCOMPARE(sharesAFile, shared);
}

VQ_TEST_CLASS(tst_VqPictureTwins)
#include "tst_VqPictureTwins.moc"
