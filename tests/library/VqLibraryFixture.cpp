/*
 * Gives library tests a known, empty set of folders and small pictures to put into them. One list
 * of setting names drives both the settings and the folder paths, so the two cannot drift apart.
 * reset() points the settings at those folders, then empties all that scannedFolders() returns and
 * removes the favourites file. The picture helpers work on their own and need no earlier call.
 */
#include "library/VqLibraryFixture.h"

#include "foundation/VqSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {
// Each name is used twice, as the setting's name after "Library/" and as the name of its folder
// under fixture-library.
const QStringList settingNames = {
    QStringLiteral("ShapeDirectory"),          QStringLiteral("ImageDirectory"),
    QStringLiteral("ApplicationsDirectory"),   QStringLiteral("InteractivitiesDirectory"),
    QStringLiteral("AudiosDirectory"),         QStringLiteral("VideosDirectory"),
    QStringLiteral("AnimationsDirectory"),     QStringLiteral("SearchDirectory"),
};

// Removes the folder itself with its contents and makes it again, so it exists afterwards even if
// it was missing before.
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
    // These are the user's folders, and reset() deletes what they hold, so it must only run where
    // they belong to the test.
    folders << VqSettings::userAudioDirectory() << VqSettings::userVideoDirectory()
            << VqSettings::userImageDirectory() << VqSettings::userInteractiveContentDirectory()
            << VqSettings::userAnimationDirectory() << VqSettings::userTrashDirPath();
    return folders;
}

QString favoritesFile()
{
    return VqSettings::userDataDirectory() + QStringLiteral("/favorites.dat");
}

bool writePicture(const QString &path, int width, const char *format)
{
    QDir().mkpath(QFileInfo(path).path());
    // The added 1 keeps the height above zero for a width of 1; a width of 8 gives 8 x 5.
    QImage picture(width, width / 2 + 1, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture.save(path, format);
}

QByteArray pngBytes(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "png");
    return bytes;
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
