#include "support/VqTestRunner.h"

#include "foundation/VqPlatformUtils.h"
#include "foundation/VqSettings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// The folders are computed once per process from a machine file written
// before anything opens it, so this class runs in a process of its own
// (settings_user_folders), and its first tests depend on their order.

namespace {

QString location(QStandardPaths::StandardLocation standard)
{
    return QStandardPaths::writableLocation(standard);
}

QString searchFolder()
{
    return QDir::temp().filePath(QStringLiteral("library search"));
}

QString expectedLogin()
{
    const QString login = VqPlatformUtils::osUserLoginName();
    return login.isEmpty() ? QStringLiteral("{UserLoginName}") : login;
}

} // namespace

class tst_VqUserFolders final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void mediaFolderAskedBeforeMachineFileIsOpenIgnoresItsSetting();
    void dataFolderThatCannotBeCreatedFallsBackToStandardPlace();
    void foldersBelowDataFolderAreCreated();
    void configuredFoldersExpandPlaceholdersAndAreCreated();
    void mediaFolderThatCannotBeCreatedFallsBack();
    void cachedFoldersKeepTheirPlaceLibraryFoldersFollowAtOnce();

    void replaceWildcard_data();
    void replaceWildcard();
    void libraryFolder_data();
    void libraryFolder();

private:
    QString m_blocker; // a file, so no folder can be made below it
};

void tst_VqUserFolders::initTestCase()
{
    if (QCoreApplication::instance()->findChild<VqSettings *>())
        QSKIP("needs a process of its own; run it through its CTest scenario");
    // A folder named like the organisation higher up in the path must survive.
    qputenv("XDG_DATA_HOME",
            QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Veltro/share")).toUtf8());

    m_blocker = QDir::temp().filePath(QStringLiteral("blocker"));
    QFile blocker(m_blocker);
    QVERIFY2(blocker.open(QIODevice::WriteOnly), qPrintable(blocker.errorString()));

    const QByteArray machineFile = "[App]\n"
                                   "DataDirectory="
        + m_blocker.toUtf8()
        + "/data\n"
          "UserImageDirectory={Home}/pictures of {UserLoginName}\n"
          "UserVideoDirectory="
        + m_blocker.toUtf8()
        + "/videos\n"
          "UserAudioDirectory={Home}/configured audio\n"
          "UserInteractiveContentDirectory={Documents}/content/{Documents}\n"
          "\n[Podcast]\n"
          "RecordingDirectory={Desktop}/casts\n"
          "\n[Library]\n"
          "SearchDirectory="
        + searchFolder().toUtf8() + "\n";
    QFile file(VqPlatformUtils::applicationEtcDirectory() + QStringLiteral("/Veltro.config"));
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(machineFile) == machineFile.size(),
             qPrintable(file.errorString()));
}

void tst_VqUserFolders::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqUserFolders::mediaFolderAskedBeforeMachineFileIsOpenIgnoresItsSetting()
{
    const QString fallback = location(QStandardPaths::MusicLocation) + QStringLiteral("/Veltro");
    QCOMPARE(VqSettings::userAudioDirectory(), fallback);
    QVERIFY(QDir(fallback).exists());
    VqSettings::getAppSettings();
    QCOMPARE(VqSettings::userAudioDirectory(), fallback);
}

void tst_VqUserFolders::dataFolderThatCannotBeCreatedFallsBackToStandardPlace()
{
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^Impossible to create datadirpath .*blocker/data")));
    const QString dataFolder = VqSettings::userDataDirectory();
    QCOMPARE(dataFolder, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Veltro"));
    QVERIFY(dataFolder.contains(QLatin1String("/Veltro/share/")));
    QVERIFY2(!QDir(dataFolder).exists(), "the standard place is not created by asking for it");
}

void tst_VqUserFolders::foldersBelowDataFolderAreCreated()
{
    const QString data = VqSettings::userDataDirectory();
    const QStringList folders
        = {VqSettings::userDocumentDirectory(), VqSettings::userTrashDirPath(), VqSettings::userAnimationDirectory(),
           VqSettings::userInteractiveFavoritesDirectory(), VqSettings::instance()->userGipLibraryDirectory()};
    QCOMPARE(folders,
             QStringList({data + QStringLiteral("/document"), data + QStringLiteral("/libraryPalette/trash"),
                          data + QStringLiteral("/animationUserDirectory"),
                          data + QStringLiteral("/interactive favorites"), data + QStringLiteral("/library/gips")}));
    for (const QString &folder : folders)
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
}

void tst_VqUserFolders::configuredFoldersExpandPlaceholdersAndAreCreated()
{
    const QString documents = location(QStandardPaths::DocumentsLocation);
    const QStringList folders = {VqSettings::userImageDirectory(), VqSettings::userInteractiveContentDirectory(),
                                 VqSettings::podcastRecordingDirectory()};
    QCOMPARE(folders,
             QStringList({location(QStandardPaths::HomeLocation) + QStringLiteral("/pictures of ") + expectedLogin(),
                          documents + QStringLiteral("/content/") + documents,
                          location(QStandardPaths::DesktopLocation) + QStringLiteral("/casts")}));
    for (const QString &folder : folders)
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
}

void tst_VqUserFolders::mediaFolderThatCannotBeCreatedFallsBack()
{
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(QStringLiteral("^failed to create video directory .*blocker/videos")));
    const QString fallback = location(QStandardPaths::MoviesLocation) + QStringLiteral("/Veltro");
    QCOMPARE(VqSettings::userVideoDirectory(), fallback);
    QVERIFY(QDir(fallback).exists());
}

void tst_VqUserFolders::cachedFoldersKeepTheirPlaceLibraryFoldersFollowAtOnce()
{
    const QString images = VqSettings::userImageDirectory();
    VqSettings::getAppSettings()->setValue(QStringLiteral("App/UserImageDirectory"),
                                           QStringLiteral("{Home}/elsewhere"));
    QCOMPARE(VqSettings::userImageDirectory(), images);

    VqSettings *settings = VqSettings::instance();
    QCOMPARE(VqSettings::librarySearchDirectory(), searchFolder());
    QVERIFY(QDir(searchFolder()).exists());
    settings->setValue(QStringLiteral("Library/SearchDirectory"), QStringLiteral("/srv/search"));
    QCOMPARE(VqSettings::librarySearchDirectory(), searchFolder());

    const QString before = settings->libraryImageDirectory();
    settings->setValue(QStringLiteral("Library/ImageDirectory"), QStringLiteral("/srv/pictures"));
    QCOMPARE(settings->libraryImageDirectory(), QStringLiteral("/srv/pictures"));
    QVERIFY(before != QLatin1String("/srv/pictures"));
}

void tst_VqUserFolders::replaceWildcard_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expanded");
    const QString documents = location(QStandardPaths::DocumentsLocation);
    const QString home = location(QStandardPaths::HomeLocation);
    QTest::newRow("documents twice") << QStringLiteral("{Documents}/a/{Documents}")
                                     << documents + QStringLiteral("/a/") + documents;
    QTest::newRow("only the leading placeholder")
        << QStringLiteral("{Home}/a/{Documents}/{Desktop}") << home + QStringLiteral("/a/{Documents}/{Desktop}");
    QTest::newRow("desktop not at the start") << QStringLiteral("/srv/{Desktop}") << QStringLiteral("/srv/{Desktop}");
    QTest::newRow("other letter case") << QStringLiteral("{home}/a") << QStringLiteral("{home}/a");
    QTest::newRow("pictures") << QStringLiteral("{Pictures}/a")
                              << location(QStandardPaths::PicturesLocation) + QStringLiteral("/a");
    QTest::newRow("movies") << QStringLiteral("{Movies}") << location(QStandardPaths::MoviesLocation);
    QTest::newRow("login name anywhere") << QStringLiteral("/srv/{UserLoginName}/x/{UserLoginName}")
                                         << QStringLiteral("/srv/%1/x/%1").arg(expectedLogin());
    QTest::newRow("login name after a placeholder")
        << QStringLiteral("{Home}/{UserLoginName}") << home + QLatin1Char('/') + expectedLogin();
    QTest::newRow("nothing to expand") << QStringLiteral("C:\\data/x") << QStringLiteral("C:\\data/x");
}

void tst_VqUserFolders::replaceWildcard()
{
    QFETCH(QString, path);
    QFETCH(QString, expanded);
    QCOMPARE(VqSettings::replaceWildcard(path), expanded);
}

void tst_VqUserFolders::libraryFolder_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("folder");
    const QString program = VqPlatformUtils::applicationResourcesDirectory();
    QTest::newRow("default") << QString() << program + QStringLiteral("/library/shape");
    QTest::newRow("two leading dots") << QStringLiteral("../shapes") << program + QStringLiteral("./shapes");
    QTest::newRow("dot without slash") << QStringLiteral(".shapes") << program + QStringLiteral("shapes");
    QTest::newRow("absolute, placeholder kept")
        << QStringLiteral("/srv/{Home}/shapes") << QStringLiteral("/srv/{Home}/shapes");
    QTest::newRow("relative without dot") << QStringLiteral("shapes") << QStringLiteral("shapes");
}

void tst_VqUserFolders::libraryFolder()
{
    QFETCH(QString, stored);
    QFETCH(QString, folder);
    VqSettings *settings = VqSettings::instance();
    const QString key = QStringLiteral("Library/ShapeDirectory");
    if (stored.isNull())
        settings->removeSetting(key);
    else
        settings->setValue(key, stored);
    QCOMPARE(settings->libraryShapeDirectory(), folder);
    QVERIFY2(!QDir(folder).exists(), "library folders are not created");
}

VQ_TEST_SCENARIO(tst_VqUserFolders)
#include "tst_VqUserFolders.moc"
