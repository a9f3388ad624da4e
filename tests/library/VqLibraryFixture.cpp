#include "VqLibraryFixture.h"

#include "foundation/VqSettings.h"

#include <QDir>
#include <QFile>

namespace {
const QStringList settingNames = {
    QStringLiteral("ShapeDirectory"),          QStringLiteral("ImageDirectory"),
    QStringLiteral("ApplicationsDirectory"),   QStringLiteral("InteractivitiesDirectory"),
    QStringLiteral("AudiosDirectory"),         QStringLiteral("VideosDirectory"),
    QStringLiteral("AnimationsDirectory"),     QStringLiteral("SearchDirectory"),
};

void emptyFolder(const QString &path)
{
    QDir folder(path);
    folder.removeRecursively();
    QDir().mkpath(path);
}
} // namespace

namespace VqLibraryFixture {
QString libraryFolder(const QString &settingName)
{
    return VqSettings::userDataDirectory() + QStringLiteral("/fixture-library/") + settingName;
}

QStringList scannedFolders()
{
    QStringList folders;
    for (const QString &name : settingNames)
        folders << libraryFolder(name);
    folders << VqSettings::userAudioDirectory() << VqSettings::userVideoDirectory()
            << VqSettings::userImageDirectory() << VqSettings::userInteractiveContentDirectory()
            << VqSettings::userAnimationDirectory() << VqSettings::userTrashDirPath();
    return folders;
}

QString favoritesFile()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/favorites.dat");
}

void reset()
{
    VqSettings *settings = VqSettings::instance();
    for (const QString &name : settingNames)
        settings->setValue(QStringLiteral("Library/") + name, libraryFolder(name));
    for (const QString &folder : scannedFolders())
        emptyFolder(folder);
    QFile::remove(favoritesFile());
}
} // namespace VqLibraryFixture
